// The popover as the application shows it, on a private X server of 1440x900: a frameless popup placed
// under its button and closed by selecting; pictures in two themes for a person to look at.

#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/player-views/ReadNowSymbols.h"
#include "Vevozozu/player-views/ReadNowThemeColors.h"
#include "Vevozozu/voices/favorites/LightningFavoritesPopoverWindow.h"
#include "Vevozozu/voices/favorites/tests/PopoverFixture.h"
#include "platform/desktop-testing/GuiTestApplication.h"
#include "platform/desktop-testing/XvfbServer.h"

#include "platform/core/tests/TreePaths.h"
#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace vz;
using namespace vz::test;
using namespace vz::testing;

namespace {

// Bases are built in order, then members in order: the application exists before the state, and
// the popover comes after the engine and the previews it is constructed with. Destruction runs the
// other way, so the popover goes before both.
class PopoverWindow : public ::testing::Test, private GuiFirst, public PopoverState {
protected:
    void SetUp() override
    {
        // The skip returns from SetUp, and GoogleTest then leaves out the test body, so no window
        // is asked for on another platform.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
        // Pins the system appearance, so that the pictures do not vary with the desktop the tests
        // run on.
        system.setDarkOverride(false);
        installReadNowPlayerViews(engine, &system);
        installLightningFavoritesPopoverViews(engine);
        QDir().mkpath(vz::test::treePath(FAVORITES_SCREENSHOT_DIR));
    }
    void settle(int ms = 400)
    {
        QTest::qWait(ms);
        QCoreApplication::processEvents();
    }
    void shoot(const char* name)
    {
        QQuickWindow* window = popover.window();
        // The assertions leave only shoot(); the calling test carries on, but is marked as failed.
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        settle();
        // The directory is joined to the file pattern by the preprocessor, so the macro has to be
        // a string literal.
        const QString path = vz::test::treePath(FAVORITES_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name));
        EXPECT_TRUE(window->grabWindow().save(path)) << path.toStdString();
    }
    // Four rows in four conditions: the current voice, one generating, one waiting, and one whose
    // engine is gone and whose long name has to be cut short.
    void showMixedFavorites()
    {
        favour({{kokoroID, QStringLiteral("af_sarah")},
                {kokoroID, QStringLiteral("bf_emma")},
                {kokoroID, QStringLiteral("ef_dora")},
                {QStringLiteral("gone_engine"),
                 QStringLiteral("a_voice_with_a_rather_long_name_that_must_be_truncated")}});
        state->voices().voicePreviewBrowser()->setGeneratingVoiceID(
            engineVoiceKey(kokoroID, QStringLiteral("bf_emma")));
        state->voices().voicePreviewBrowser()->setPendingVoiceID(
            engineVoiceKey(kokoroID, QStringLiteral("ef_dora")));
    }

    ReadNowSystemAppearance system;
    QQmlEngine engine;
    LightningFavoritesPopoverWindow popover{engine, voicePreviews};
    int closes = 0;
};

TEST_F(PopoverWindow, APopupUnderItsButtonThatSelectingCloses)
{
    showMixedFavorites();
    const QRectF button(700, 120, 28, 28);
    ASSERT_TRUE(popover.show(*state, button, [this] { ++closes; }, {}));
    QQuickWindow* window = popover.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(window->flags().testFlag(Qt::Popup));
    EXPECT_TRUE(window->flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window->objectName(), lightningFavoritesPopoverIdentifier);
    EXPECT_EQ(window->width(), 340);
    EXPECT_EQ(window->height(), int(popover.contentItem()->height()));
    // The button's centre is x = 714, so a window 340 wide should start near 544; the tolerance of
    // 1 allows for whole pixel positions. The button's lower edge is 148, and the window must not
    // start above it.
    EXPECT_NEAR(window->x() + window->width() / 2.0, button.center().x(), 1);
    EXPECT_GE(window->y(), button.bottom());
    shoot("lightning-favorites-popover");

    // Called by name through the meta-object, as the view does it, so the test needs no access to
    // the popover's own model type. The id is the key of engine and voice together.
    QMetaObject::invokeMethod(popover.contentItem()->property("model").value<QObject*>(), "select",
                              Q_ARG(QString, engineVoiceKey(kokoroID, QStringLiteral("ef_dora"))));
    settle(100);
    EXPECT_FALSE(popover.isShown());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(state->voices().selectedVoiceID(), "ef_dora");
}

TEST_F(PopoverWindow, EmptyInADarkThemeAboveAButtonAtTheBottom)
{
    // Set before the popover is shown, so that its first picture already has the dark theme.
    state->look().setReadNowOverlayBarTheme(ReadNowBarTheme::minimalBlack);
    // The button ends at 888 on a screen 900 high. The 12 pixels left cannot hold the popover, so
    // its lower edge must lie at or above 860.
    const QRectF button(300, 860, 28, 28);
    ASSERT_TRUE(popover.show(*state, button, [this] { ++closes; }, {}));
    QQuickWindow* window = popover.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_LE(window->y() + window->height(), button.top());
    shoot("lightning-favorites-popover-empty");
    popover.close();
    EXPECT_EQ(closes, 1);
    popover.close();
    EXPECT_EQ(closes, 1); // told once
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The server has to run and be exported before the first fixture creates the application,
    // since Qt reads its display settings at that moment. It is a local of main, so it outlives
    // all the tests.
    vz::testing::XvfbServer display(QStringLiteral("1440x900x24"));
    display.exportToQt();
    return RUN_ALL_TESTS();
}
