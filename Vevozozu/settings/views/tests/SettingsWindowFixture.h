/*
 * Gives each test one real settings window controller wired to fakes, and the tools to act on it
 * as a user would. The first call of window() builds the controller from the state's services,
 * presents it and keeps it; quickWindow(), navigation() and the item finders go through that call,
 * so using any of them builds the window too. Actions such as click(), type() and choose() end in
 * settle(), which drives the executor and Qt's events, so that a check can follow directly. What
 * the window asks of the outside world is left in members a test can read: opened URLs, the
 * onboarding count, the update engine and a temporary autostart folder.
 */
#pragma once
// The settings window over a state on a hand-driven loop with in-memory preferences, offscreen or on the
// test's X server: items are found by objectName (in the window's content, where popups live too),
// brought into view in their page, clicked and typed into.

#include "Vevozozu/app-shortcuts/tests/AppShortcutsFixture.h"
#include "Vevozozu/app-state/settings/SupportCaptureSwitch.h"
#include "Vevozozu/player-views/ReadNowSymbols.h"
#include "Vevozozu/player-views/ReadNowThemeColors.h"
#include "Vevozozu/settings/SettingsNavigation.h"
#include "Vevozozu/settings/views/SettingsWindowController.h"
#include "Vevozozu/shell/tests/ShellFakes.h"
#include "Vevozozu/voices/selection/VoicePreviews.h"
#include "platform/desktop-testing/QuickItems.h"
#include "platform/windowing/DesktopCompositing.h"

#include <QApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

namespace vz::test {

inline void ensureSettingsApplication()
{
    // The graphics API has to be chosen before the first Quick window exists, and the style before
    // Qt Quick Controls loads, so both come ahead of the application.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    qputenv("QT_QUICK_CONTROLS_STYLE", "Fusion");
    // QApplication keeps a reference to argc and the argv pointer for its whole life, so these are
    // static rather than locals that end with the call.
    static int argc = 1;
    static char name[] = "settings-views-tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt Quick down in exit handlers crashes in its theme clean-up.
    static QApplication* app = new QApplication(argc, argv);
    Q_UNUSED(app);
    // A fixed font family keeps text widths comparable between machines, which the layout checks
    // depend on.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans")));
}

// A desktop whose answers the test sets.
class FakePrivacyAccess final : public PrivacyAccess {
public:
    bool accessibility = false;
    bool screenCapture = false;
    DesktopSessionType session = DesktopSessionType::x11;
    DesktopSessionType sessionType() const override { return session; }
    // The argument is ignored: asking with or without it gives the field's current value and
    // changes nothing.
    bool isAccessibilityTrusted(bool) override { return accessibility; }
    bool screenCaptureAccessAvailable() override { return screenCapture; }
    bool requestScreenCaptureAccess() override { return screenCapture; }
    bool openScreenCaptureSettings() override { return false; }
};

class SettingsWindowTest : public AppShortcutsTest {
protected:
    SettingsWindowTest()
    {
        // The hook shares the fixture's object with the state, so a test can change its fields
        // later and the next read by the window sees them.
        configureEnvironment = [this](AppStateEnvironment& env) { env.services.privacyAccess = privacy; };
    }
    // Runs before the first fixture of the suite is constructed, because the fixture's members
    // already include a QQmlEngine.
    static void SetUpTestSuite() { ensureSettingsApplication(); }

    // Builds the window (once) and shows it.
    SettingsWindowController& window(bool withUpdates = false)
    {
        // The argument counts on the first call alone. A test that wants updates must call
        // window(true) before any helper, since the helpers call window() and would build it
        // without them.
        if (!m_controller) {
            // Pins the light appearance, so colours don't follow the machine's setting.
            system.setDarkOverride(false);
            installReadNowPlayerViews(engine, &system);
            auto engineFake = std::make_unique<testing::FakeUpdateEngine>();
            // The raw pointer is taken before ownership moves away. Without updates the fake is
            // not moved and dies at the end of this block, which is why the pointer is then set
            // back to null.
            updateEngine = engineFake.get();
            updates = std::make_unique<AppUpdateController>(withUpdates ? std::move(engineFake) : nullptr);
            updates->start();
            if (!withUpdates)
                updateEngine = nullptr;
            SettingsWindowController::Dependencies deps;
            deps.state = &state();
            deps.voicePreviews = std::make_shared<VoicePreviews>(
                VoicePreviews::Dependencies::fromServices(state().services(), state()));
            deps.shortcuts = &shortcuts();
            deps.updates = updates.get();
            deps.privacyAccess = state().services().privacyAccess;
            deps.permissionGuidance = state().services().permissionGuidancePresenter;
            deps.supportCapture = state().services().supportCaptureStore;
            deps.supportCaptureSwitch = std::make_shared<SupportCaptureSwitch>(deps.supportCapture);
            deps.savePanel = state().services().saveFilePanel;
            deps.closedAppShortcutHelper = {state().services().shortcutHelperLaunchAgentManager,
                                            state().services().distributedNotificationCenter};
            deps.playbackStatisticsRecorder = state().services().playbackStatisticsRecorder;
            deps.applicationLoginItem.emplace(QStringLiteral("com.vevozozu.app"), QStringLiteral("Vevozozu"),
                                              QCoreApplication::applicationFilePath(),
                                              autostartFolder.path());
            // These callbacks capture the fixture, so the controller that holds them must not
            // outlive it.
            deps.showOnboarding = [this] { ++onboardingShown; };
            deps.openURL = [this](const QUrl& url) {
                openedURLs << url;
                return true;
            };
            m_controller = std::make_unique<SettingsWindowController>(engine, std::move(deps));
            // EXPECT rather than ASSERT: a fatal assertion returns without a value, which this
            // function can't do.
            EXPECT_TRUE(m_controller->present());
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m_controller->window()));
            settle();
        }
        return *m_controller;
    }
    // The controller was given plain pointers to the state, the shortcuts and the updates, so it
    // goes first, while they are all alive.
    void TearDown() override { m_controller.reset(); }
    QQuickWindow* quickWindow() { return window().window(); }
    SettingsNavigation& navigation() { return window().navigation(); }

    // Executor work can post Qt events and events can queue executor work, hence alternating
    // rounds. Each waits 10 ms, so the default five take at least 50 ms; no condition is checked.
    void settle(int rounds = 5)
    {
        for (int i = 0; i < rounds; ++i) {
            executor.runUntilIdle();
            QCoreApplication::processEvents();
            QTest::qWait(10);
        }
    }
    QList<QQuickItem*> items(const QString& name, QQuickItem* under = nullptr)
    {
        return vz::testing::findItems(under ? under : quickWindow()->contentItem(), name);
    }
    QQuickItem* item(const QString& name, QQuickItem* under = nullptr)
    {
        // The first match wins and nothing found gives null, so names that repeat need a narrower
        // root.
        const auto found = items(name, under);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Popups (dialogs, menus) are objects beside the items.
    QObject* object(const QString& name)
    {
        return quickWindow()->findChild<QObject*>(name)
                   ? quickWindow()->findChild<QObject*>(name)
                   : window().window()->rootObject()->findChild<QObject*>(name);
    }
    // The control inside a named wrapper (a toggle's switch, a picker's box).
    QQuickItem* inside(const QString& wrapper, const QString& control)
    {
        // Names such as settingsSwitch repeat in many wrappers; searching under the wrapper picks
        // the right one.
        QQuickItem* outer = item(wrapper);
        return outer ? item(control, outer) : nullptr;
    }
    bool shown(const QString& name)
    {
        QQuickItem* found = item(name);
        // Visibility includes the ancestors' but not scrolling: an item scrolled out of view still
        // counts as shown.
        return found && found->isVisible();
    }
    // A missing item and an empty text both give an empty string.
    QString text(QQuickItem* of) { return of ? of->property("text").toString() : QString(); }
    QString text(const QString& name) { return text(item(name)); }

    // Scrolls the page so the item is on screen.
    void reveal(QQuickItem* target)
    {
        // An item with no settings page above it, such as a sidebar row, is left where it is.
        for (QQuickItem* up = target->parentItem(); up; up = up->parentItem()) {
            if (up->objectName() != u"settingsSectionPage")
                continue;
            const double contentHeight = up->property("contentHeight").toDouble();
            QQuickItem* content = up->property("contentItem").value<QQuickItem*>();
            const double y = target->mapToItem(content, QPointF(0, 0)).y();
            // Leaves 40 pixels above the item within the scroll range. With content 900 high, a
            // page of 600 and y = 500, 460 is cut to 300; y = 20 gives 0. The inner max keeps the
            // upper bound from going below zero when the content is shorter than the page.
            const double top = std::clamp(y - 40, 0.0, std::max(0.0, contentHeight - up->height()));
            up->setProperty("contentY", top);
            settle(2);
            return;
        }
    }
    QPoint centre(QQuickItem* target)
    {
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    }
    void click(QQuickItem* target, QPoint offset = {})
    {
        // A failure here leaves click() but not the calling test. The item's centre is computed
        // after reveal(), because scrolling moves it.
        ASSERT_TRUE(target);
        reveal(target);
        QTest::mouseClick(quickWindow(), Qt::LeftButton, {}, centre(target) + offset);
        settle();
    }
    void click(const QString& name) { click(item(name)); }
    void type(const QString& text)
    {
        // Keys go to whatever has the focus, so click a field first. Characters outside Latin-1
        // can't be typed this way.
        for (QChar c : text)
            QTest::keyClick(quickWindow(), c.toLatin1());
        settle();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(quickWindow(), key, modifiers);
        settle();
    }
    // A pop-up picker's choice, as the user's pick of that row reports it.
    void choose(const QString& picker, int row)
    {
        QQuickItem* box = inside(picker, QStringLiteral("settingsPickerBox"));
        ASSERT_TRUE(box) << picker.toStdString();
        // As the box does: the row becomes current, then it reports the activation.
        box->setProperty("currentIndex", row);
        QMetaObject::invokeMethod(box, "activated", Q_ARG(int, row));
        settle();
    }
    bool highlighted(const QString& target)
    {
        // Any alpha above zero counts, even in mid-fade. A block that isn't there reads as not
        // highlighted.
        QQuickItem* block = item(QStringLiteral("settingsBlock.") + target);
        QQuickItem* highlight = block ? item(QStringLiteral("settingsBlockHighlight"), block) : nullptr;
        return highlight && highlight->property("color").value<QColor>().alpha() > 0;
    }
    void openSection(const char* section)
    {
        navigation().chooseSection(QString::fromLatin1(section));
        settle();
    }

    std::shared_ptr<FakePrivacyAccess> privacy = std::make_shared<FakePrivacyAccess>();
    QQmlEngine engine;
    // Declared before the appearance object, which is constructed with its address.
    InMemoryDesktopCompositing compositing;
    ReadNowSystemAppearance system{nullptr, &compositing};
    std::unique_ptr<AppUpdateController> updates;
    testing::FakeUpdateEngine* updateEngine = nullptr;
    int onboardingShown = 0;
    QList<QUrl> openedURLs;
    // The application's autostart entry goes here, not into the user's folder.
    QTemporaryDir autostartFolder;

private:
    std::unique_ptr<SettingsWindowController> m_controller;
};

} // namespace vz::test
