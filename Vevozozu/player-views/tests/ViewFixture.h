/*
 * Gives a test one player view in a real window, along with the model behind it and a recorder for
 * its actions. A test sets the model's state, calls load() and then works with items, clicks and
 * pixels; setState() changes a view that is already up. Calls that change the view end in
 * settle(), so the next look at it sees the result. playingState() supplies a filled state to
 * start from.
 */
#pragma once
// Loads one player view into its own window with a view model and an actions recorder, finds items by
// objectName, clicks them and samples their pixels.

#include "Vevozozu/player-views/ReadNowPlayerViewModel.h"
#include "Vevozozu/player-views/ReadNowSymbols.h"
#include "Vevozozu/player-views/tests/ActionRecorder.h"
#include "platform/desktop-testing/GuiTestApplication.h"
#include "platform/desktop-testing/QuickItems.h"
#include "platform/windowing/DesktopCompositing.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace vz::testing {

class ViewFixture {
public:
    // The light scheme is forced before the views are installed, so results do not depend on the
    // desktop's setting.
    ViewFixture()
    {
        system.setDarkOverride(false);
        installReadNowPlayerViews(engine, &system);
        model.setActions(recorder.actions());
    }
    // A parent item does not own its children, so the view is deleted by hand. It goes before the
    // window, and before the engine and model its bindings use. If nothing was loaded, root is
    // null and the delete does nothing.
    ~ViewFixture()
    {
        delete root;
        window.reset();
    }

    // Loads <moduleRoot><file> with the model as its player and the given further properties.
    bool load(const QString& file, QVariantMap properties = {}, QSize size = {})
    {
        // One load per fixture, as root holds a single view. The file's root object has to be a
        // QQuickItem. If creation fails, the QML errors are reported as a test failure and no
        // window is made.
        QQmlComponent component(&engine, QUrl(moduleRoot + file));
        if (providesPlayer)
            properties.insert(QStringLiteral("player"), QVariant::fromValue<QObject*>(&model));
        QObject* object = component.createWithInitialProperties(properties);
        if (!object) {
            ADD_FAILURE() << component.errorString().toStdString();
            return false;
        }
        root = qobject_cast<QQuickItem*>(object);
        window = std::make_unique<QQuickWindow>();
        window->setColor(Qt::transparent);
        root->setParentItem(window->contentItem());
        // A default QSize is invalid, which means the view keeps its own size and the window
        // follows it. A valid size is imposed on both.
        const QSize windowSize = size.isValid() ? size : QSize(int(root->width()), int(root->height()));
        if (size.isValid()) {
            root->setWidth(size.width());
            root->setHeight(size.height());
        }
        window->resize(windowSize);
        window->show();
        settle();
        return QTest::qWaitForWindowExposed(window.get());
    }

    // Several rounds, since handling one event can queue another, as when a binding leads to a new
    // layout and then a repaint. Takes at least about 30 ms.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(10);
        }
    }

    QList<QQuickItem*> items(const QString& name)
    {
        // From the window's content: popups live in its overlay, beside the view.
        return window ? vz::testing::findItems(window->contentItem(), name) : QList<QQuickItem*>{};
    }
    // The first match, or null if there is none; click() reports that null as a failure.
    QQuickItem* item(const char* name)
    {
        const auto found = items(QString::fromLatin1(name));
        return found.isEmpty() ? nullptr : found.first();
    }
    QPoint centre(QQuickItem* target) const
    {
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    }
    // The offset counts from the item's centre. A null target ends only this call, not the test
    // that made it.
    void click(QQuickItem* target, QPointF offset = {})
    {
        ASSERT_TRUE(target);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(target) + offset.toPoint());
        settle();
    }
    QImage grab() { return window->grabWindow(); }
    // The grabbed image is in device pixels, items are in logical ones: at a ratio of 2 the point
    // (50, 20) is read at (100, 40). Each call grabs the whole window anew.
    QColor pixel(QQuickItem* target, QPointF offset = {})
    {
        const QImage image = grab();
        const qreal ratio = image.devicePixelRatio();
        const QPointF at = (QPointF(centre(target)) + offset) * ratio;
        return image.pixelColor(at.toPoint());
    }
    void setState(const ReadNowOverlayPresentationState& state)
    {
        model.setState(state);
        settle();
    }

    // Members are built in the order they are declared, so this one creates the application before
    // the QML engine. The same order lets system take the address of compositing, and model use
    // system.
    struct Application {
        Application() { ensureGuiApplication(); }
    } application; // before anything that needs it
    QQmlEngine engine;
    // A desktop with a compositing manager unless the test takes it away.
    InMemoryDesktopCompositing compositing;
    ReadNowSystemAppearance system{nullptr, &compositing};
    ReadNowPlayerViewModel model{system};
    ActionRecorder recorder;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* root = nullptr;
    bool providesPlayer = true; // views that draw a player get the model as `player`
    // Where load() finds its files: the player views' module, or one built on it.
    QString moduleRoot = QStringLiteral("qrc:/qt/qml/Vevozozu/PlayerViews/qml/");
};

// A playing read in the mini strip, the word "quick" highlighted.
inline ReadNowOverlayPresentationState playingState(ReadNowBarTheme theme)
{
    ReadNowOverlayPresentationState state;
    state.applyTheme(theme);
    AttributedText text(
        QStringLiteral("The quick brown fox jumps over the lazy dog while the strip turns its "
                       "pages along with the voice."));
    // Start and length: "The " takes 4 characters, "quick" the next 5.
    text.setForegroundColor({4, 5}, TextColor::systemBlue);
    state.readNowOverlayDisplayedAttributedText = text;
    state.readNowOverlayDisplayedDetail =
        QStringLiteral("Chunk 2 of 5 \u2022 Preparing next \u2022 RTF: 0.8\u00D7");
    state.readNowOverlayCompactRemainingLabelText = QStringLiteral("-1:24");
    state.readNowOverlayPauseButtonSymbolName = QStringLiteral("pause.fill");
    state.playPauseAccessibilityTitle = QStringLiteral("Pause Reading");
    // Kept in step with the label set above: 124 - 40 = 84 seconds, which is 1:24 remaining.
    state.readNowOverlayCurrentMessageElapsedSeconds = 40;
    state.readNowOverlayCurrentMessageDurationSeconds = 124;
    state.readNowOverlayQueueNavigationPosition = ReadNowOverlayQueueNavigationPosition{2, 10};
    state.canTogglePausePlayback = true;
    state.canStopPlayback = true;
    state.readNowOverlayCanStepToPreviousSentence = true;
    state.readNowOverlayCanStepToNextSentence = true;
    state.readNowOverlayCanStepToPreviousQueueItem = true;
    // The one step that is off, so a view shows both enabled and disabled buttons.
    state.readNowOverlayCanStepToNextQueueItem = false;
    state.edgeOutlineRecipe =
        ReadNowOverlayEdgeOutlineRecipe::forStyle(ReadNowOverlayBarOutlineStyle::standard);
    state.outerStyle = ReadNowOuterStyle::glass;
    state.stopConfirmationTitle = QStringLiteral("Stop Zero Zov?");
    state.stopConfirmationMessage = QStringLiteral("Playback stops and the player closes.");
    return state;
}

} // namespace vz::testing
