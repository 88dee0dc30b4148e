/*
 * Loads the stop button and the window control cluster from QML into a test window, sends them
 * real mouse events and checks what they emit, show and register. A test sets the state, loads the
 * control, moves or clicks the pointer, then reads signal spies, item properties and the shared
 * interaction registry. Since that registry outlives a single control, the tests also check that
 * removed controls leave nothing behind in it.
 */
#include "Vevozozu/player-chrome/controls/ReadNowPlayerChromeInteractionRegions.h"
#include "Vevozozu/player-views/tests/ViewFixture.h"

#include <QQmlProperty>
#include <QSignalSpy>

namespace vz {
namespace {

using testing::playingState;

// One registry serves the whole process, so a region or hover token left by one test would show up
// in the next.
auto& registry()
{
    return ReadNowPlayerChromeInteractionRegions::shared();
}

// An attached property ("Accessible.name", "ToolTip.text") as the item's own QML context reads it.
QString attached(QQuickItem* item, const char* name)
{
    // The item's own context supplies the imports through which the attached type's name is
    // resolved. A property that can't be found reads as an empty string.
    return QQmlProperty(item, QString::fromLatin1(name), qmlContext(item)).read().toString();
}

struct ControlViewTest : ::testing::Test {
    // The file names given to load are relative to this module, so the root has to be set before a
    // test body runs.
    ControlViewTest() { view.moduleRoot = QStringLiteral("qrc:/qt/qml/Vevozozu/PlayerChromeControls/qml/"); }
    void press(QQuickItem* item)
    {
        // Press and release are separate so that a test can inspect the button while it is held
        // down.
        QTest::mousePress(view.window.get(), Qt::LeftButton, {}, view.centre(item));
    }
    void release(QQuickItem* item)
    {
        QTest::mouseRelease(view.window.get(), Qt::LeftButton, {}, view.centre(item));
    }
    void hover(QPoint at)
    {
        QTest::mouseMove(view.window.get(), at);
        view.settle();
    }
    double labelScale(QQuickItem* button)
    {
        // The window may hold several feedback labels, so each one's parents are followed upwards
        // until the wanted button turns up.
        const auto labels = view.items(QStringLiteral("readNowPressFeedbackLabel"));
        for (QQuickItem* label : labels)
            for (QQuickItem* p = label; p; p = p->parentItem())
                if (p == button)
                    return label->scale();
        // Records the failure without ending the test; the 0 returned matches neither of the
        // scales the caller expects.
        ADD_FAILURE() << "no label";
        return 0;
    }
    testing::ViewFixture view;
};

TEST_F(ControlViewTest, theStopButtonIsTintedWithTheAccentAndStopsOnlyWhilePlaybackCanStop)
{
    auto state = playingState(ReadNowBarTheme::hearth);
    view.model.setState(state);
    ASSERT_TRUE(view.load(QStringLiteral("ReadNowStopButton.qml"), {{"diameter", 34}}, QSize(60, 60)));
    QQuickItem* button = view.root;
    // 13 + 34 + 13 fills the window's 60, which centres the button and leaves a margin around it.
    button->setPosition({13, 13});
    button->setSize({34, 34});
    view.settle();
    EXPECT_EQ(button->property("tint").value<QColor>(), view.model.colors()->accent());
    EXPECT_EQ(attached(button, "Accessible.name"), "Stop Reading");
    // The signal is declared in QML, so there is no C++ member pointer to name; the spy has to
    // find it by its signature.
    QSignalSpy actions(button, SIGNAL(action()));

    view.click(button);
    EXPECT_EQ(actions.count(), 1);
    // The offset lands about 21.2 from the centre, beyond the radius of 17 but still inside the 34
    // by 34 frame.
    view.click(button, {-15, -15}); // the frame's corner lies outside the circle
    EXPECT_EQ(actions.count(), 1);

    hover(view.centre(button));
    EXPECT_GT(view.item("readNowStopButtonHover")->property("color").value<QColor>().alphaF(), 0.05);

    // The pointer still rests on the button, so the zero alpha below shows that disabling removes
    // the hover fill without the pointer leaving.
    state.canStopPlayback = false;
    view.setState(state);
    view.click(button);
    EXPECT_EQ(actions.count(), 1) << "a disabled button takes no press";
    EXPECT_EQ(view.item("readNowStopButtonHover")->property("color").value<QColor>().alphaF(), 0);
    EXPECT_TRUE(registry().regions().isEmpty()) << "the stop button registers no region";
}

TEST_F(ControlViewTest, pressFeedbackShrinksThePressedLabelOnlyWhileItIsTurnedOn)
{
    auto state = playingState(ReadNowBarTheme::hearth);
    for (bool feedback : {true, false}) {
        state.readNowOverlayChromePressFeedbackEnabled = feedback;
        // Set before loading, so each new button starts out with the setting under test.
        view.model.setState(state);
        ASSERT_TRUE(view.load(QStringLiteral("ReadNowStopButton.qml"), {}, QSize(40, 40)));
        QQuickItem* button = view.root;
        QSignalSpy actions(button, SIGNAL(action()));
        press(button);
        // Leaves time for a press animation to finish, as the scale is compared almost exactly.
        QTest::qWait(200);
        EXPECT_NEAR(labelScale(button), feedback ? 0.9 : 1.0, 1e-9) << feedback;
        release(button);
        view.settle();
        EXPECT_EQ(actions.count(), 1) << "the press runs the action either way";
        // The next round loads a fresh button, so this one is removed and the fixture's pointer
        // cleared rather than left dangling.
        delete view.root;
        view.root = nullptr;
    }
}

// One presentation with the buttons it should show, the size button to click, and the expected
// select arguments joined by a space.
struct ClusterCase {
    const char* presentation;
    QStringList visibleButtons;
    const char* sizeButton;
    QString expectedSelect;
};

TEST_F(ControlViewTest, theClusterShowsEachPresentationsButtonsAndAsksForTheNeighbour)
{
    // hugeReading and iconPill are the two ends of the size order, so each lacks one size button;
    // miniStrip lies between them and has both.
    const ClusterCase cases[] = {
        {"hugeReading",
         {"readNowPlayerCloseButton", "readNowPlayerMinimizeButton", "readNowPlayerSmallerButton"},
         "readNowPlayerSmallerButton",
         "miniStrip smaller_player"},
        {"miniStrip",
         {"readNowPlayerCloseButton", "readNowPlayerMinimizeButton", "readNowPlayerSmallerButton",
          "readNowPlayerBiggerButton"},
         "readNowPlayerBiggerButton",
         "hugeReading larger_player"},
        {"iconPill",
         {"readNowPlayerCloseButton", "readNowPlayerMinimizeButton", "readNowPlayerBiggerButton"},
         "readNowPlayerBiggerButton",
         "miniStrip larger_player"},
    };
    view.providesPlayer = false;
    for (const auto& c : cases) {
        ASSERT_TRUE(view.load(QStringLiteral("ReadNowOverlayPresentationControlCluster.qml"),
                              {{"presentation", c.presentation},
                               {"colors", QVariant::fromValue<QObject*>(view.model.colors())},
                               {"shellOpacity", 0.5}},
                              QSize(200, 40)));
        // Names are collected in a fixed order, so expected lists must follow it. A button that
        // isn't found counts as not shown.
        QStringList shown;
        for (const char* name : {"readNowPlayerCloseButton", "readNowPlayerMinimizeButton",
                                 "readNowPlayerSmallerButton", "readNowPlayerBiggerButton"})
            if (QQuickItem* b = view.item(name); b && b->isVisible())
                shown << QString::fromLatin1(name);
        EXPECT_EQ(shown, c.visibleButtons) << c.presentation;
        EXPECT_NEAR(view.item("readNowWindowControlsCapsule")->property("color").value<QColor>().alphaF(),
                    0.432 * view.model.colors()->protectedSurface().alphaF(), 0.01);

        // Every enabled button keeps its region registered in the player's window.
        hover({199, 39}); // away from every button: a hovered one blocks every drag
        QQuickItem* size = view.item(c.sizeButton);
        // Checked at two points: the size button's centre must yield a token, and the empty corner
        // must yield none.
        EXPECT_FALSE(registry().interactiveTokens(QPointF(view.centre(size)), view.window.get()).isEmpty())
            << c.presentation;
        EXPECT_TRUE(registry().interactiveTokens({199, 39}, view.window.get()).isEmpty());

        QSignalSpy spy(view.root, SIGNAL(select(QString, QString)));
        view.click(size);
        ASSERT_EQ(spy.count(), 1) << c.presentation;
        EXPECT_EQ(spy.at(0).at(0).toString() + " " + spy.at(0).at(1).toString(), c.expectedSelect);
        QSignalSpy closes(view.root, SIGNAL(close()));
        // Closing is tried in each presentation, since all three show this button.
        view.click(view.item("readNowPlayerCloseButton"));
        EXPECT_EQ(closes.count(), 1);
        delete view.root;
        view.root = nullptr;
        // Each presentation gets its own window. After the control and window are gone, the
        // registry must be empty before the next round begins.
        view.window.reset();
        EXPECT_TRUE(registry().regions().isEmpty()) << "a control that goes takes its region along";
    }
}

TEST_F(ControlViewTest, hoveringAnEnabledButtonPutsItsTokenInTheHoverSetUntilThePointerLeaves)
{
    view.providesPlayer = false;
    ASSERT_TRUE(view.load(
        QStringLiteral("ReadNowOverlayPresentationControlCluster.qml"),
        {{"presentation", "miniStrip"}, {"colors", QVariant::fromValue<QObject*>(view.model.colors())}},
        QSize(200, 40)));
    QQuickItem* minimize = view.item("readNowPlayerMinimizeButton");
    // Starting from the empty corner makes the next move a true entry, wherever the pointer was
    // before.
    hover({199, 39});
    hover(view.centre(minimize));
    EXPECT_TRUE(minimize->property("isHovered").toBool());
    // The token joins the presentation and the button's role with a dot.
    EXPECT_EQ(minimize->property("hoverToken").toString(), "miniStrip.minimize");
    EXPECT_TRUE(registry().hoveredTokens().contains("miniStrip.minimize"))
        << QStringList(registry().hoveredTokens().begin(), registry().hoveredTokens().end())
               .join(",")
               .toStdString();
    EXPECT_EQ(minimize->property("spec").toMap().value("help").toString(), "Minimize Mini Strip");
    hover({199, 39});
    EXPECT_TRUE(registry().hoveredTokens().isEmpty());

    // The button is deleted with the pointer still on it, so its token must go through the removal
    // itself and not through the pointer leaving.
    hover(view.centre(minimize));
    delete view.root;
    view.root = nullptr;
    EXPECT_TRUE(registry().hoveredTokens().isEmpty()) << "a button that disappears takes its token along";
}

} // namespace
} // namespace vz
