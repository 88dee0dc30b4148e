// The picker and the lock notice as the application shows them, on a private X server of 1440x900:
// frameless popups under their control, kept on screen; pictures in a light and a dark theme, with the
// rating menu open, and of the lock notice, for a person to look at.

#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/player-views/ReadNowSymbols.h"
#include "Vevozozu/player-views/ReadNowThemeColors.h"
#include "Vevozozu/voice-picker/UnifiedVoicePickerQtWindow.h"
#include "Vevozozu/voice-picker/VoiceSelectionLockNoticePresenter.h"
#include "Vevozozu/voice-picker/tests/PickerFixture.h"
#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-testing/GuiTestApplication.h"
#include "platform/desktop-testing/QuickItems.h"
#include "platform/desktop-testing/XvfbServer.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace vz::test {
namespace {

// Being a base listed after PickerTest, it runs before the members of the test class are built, so
// the application exists when the appearance object and the QML engine are made.
struct GuiFirst {
    GuiFirst() { vz::testing::ensureGuiApplication(); }
};

class PickerWindowTest : public PickerTest, private GuiFirst {
public:
    void SetUp() override
    {
        // Window positions and popup flags are checked against a real X server, so another
        // platform skips the test.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
        // Fixes the system's appearance to light, so the pictures don't depend on the desktop the
        // tests run on.
        system.setDarkOverride(false);
        installReadNowPlayerViews(engine, &system);
        auto owned = std::make_unique<UnifiedVoicePickerQtWindow>(engine, voicePreviews());
        // The presenter takes ownership below; this plain pointer is kept to reach the popup and
        // is valid while the presenter holds the window.
        window = owned.get();
        presenter.useWindowing(std::move(owned));
        // Saving an image does not create missing folders.
        QDir().mkpath(vz::test::treePath(VOICE_PICKER_SCREENSHOT_DIR));
        // Sarah's clip counts as ready and the others get the default state, so the pictures show
        // rows that differ.
        previewClipState = [](const BackendVoiceOption& voice) {
            if (voice.id == QStringLiteral("af_sarah"))
                return VoicePreviewCacheState{VoicePreviewCacheState::Kind::ready,
                                              VoicePreviewCacheEntry{QStringLiteral("/c/a.wav"), {}}};
            return VoicePreviewCacheState{};
        };
    }
    void TearDown() override { presenter.dismiss(false); }
    // Waits in real time, because the X server answers on its own clock and the executor can't be
    // drained to wait for it.
    void settle(int ms = 300)
    {
        QTest::qWait(ms);
        QCoreApplication::processEvents();
    }
    void shoot(QQuickWindow* shown, const char* name)
    {
        ASSERT_TRUE(shown);
        // A window that is not yet exposed may have nothing drawn, so the grab waits for it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
        settle();
        const QString path =
            vz::test::treePath(VOICE_PICKER_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name));
        EXPECT_TRUE(shown->grabWindow().save(path)) << path.toStdString();
    }
    static QQuickItem* find(QQuickItem* from, const QString& name)
    {
        return vz::testing::findItem(from, name);
    }
    // Gives the rows different ratings and one running generation, so that one picture shows
    // several looks.
    void rateAFew()
    {
        VoiceSelection::setVoiceRating(state(), VoiceFavoriteRating::favoriteStarred,
                                       QStringLiteral("bf_emma"));
        VoiceSelection::setVoiceRating(state(), VoiceFavoriteRating::starred, QStringLiteral("af_sarah"));
        VoiceSelection::setVoiceRating(state(), VoiceFavoriteRating::none, QStringLiteral("am_adam"));
        browser().setGeneratingVoiceID(rowID("am_adam"));
    }

    // The order matters on destruction: the presenter, which owns the window, goes before the
    // engine and the appearance object that its views use.
    ReadNowSystemAppearance system;
    QQmlEngine engine;
    UnifiedVoicePickerPresenter presenter;
    UnifiedVoicePickerQtWindow* window = nullptr;
    std::vector<UnifiedVoicePickerDismissalReason> reasons;
};

TEST_F(PickerWindowTest, APopupUnderItsControlInALightTheme)
{
    state().look().setReadNowOverlayBarTheme(ReadNowBarTheme::macLight);
    rateAFew();
    // In screen coordinates, centred at x = 712. A popup 920 wide then starts at 252 and ends at
    // 1172, inside the 1440 of the screen, so it can be centred exactly.
    const QRectF anchor(700, 28, 24, 24);
    presenter.present(state(), anchor, [this](auto reason) { reasons.push_back(reason); });
    QQuickWindow* shown = window->popup().window();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    EXPECT_TRUE(shown->flags().testFlag(Qt::Popup));
    EXPECT_TRUE(shown->flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(shown->objectName(), unifiedVoicePickerIdentifier);
    EXPECT_EQ(shown->size(), QSize(920, 560));
    EXPECT_NEAR(shown->x() + shown->width() / 2.0, anchor.center().x(), 1);
    // The control ends at y = 52, and the popup may start there or lower.
    EXPECT_GE(shown->y(), anchor.bottom());
    shoot(shown, "voice-picker-light");

    // The rating menu of the first row.
    QQuickItem* row =
        find(window->popup().contentItem(), QStringLiteral("voicePickerRow.") + rowID("bf_emma"));
    ASSERT_TRUE(row);
    QQuickItem* rating = find(row, QStringLiteral("voicePickerRatingButton"));
    ASSERT_TRUE(rating);
    // The click needs window coordinates, so the button's centre is mapped from its own to the
    // scene's.
    QTest::mouseClick(shown, Qt::LeftButton, {},
                      rating->mapToScene(QPointF(rating->width() / 2, rating->height() / 2)).toPoint());
    settle();
    shoot(shown, "voice-picker-rating-menu");

    // The desktop hiding the popup (a click outside) is the picker closing on its own.
    shown->hide();
    settle(50);
    // Comparing the whole list also proves that the reason was reported once.
    EXPECT_EQ(reasons, std::vector<UnifiedVoicePickerDismissalReason>{
                           UnifiedVoicePickerDismissalReason::clickedOutside});
    EXPECT_FALSE(browser().isPresented());
}

TEST_F(PickerWindowTest, ADarkThemeAndAControlAtTheBottomOfTheScreen)
{
    state().look().setReadNowOverlayBarTheme(ReadNowBarTheme::minimalBlack);
    rateAFew();
    browser().setLanguageSelection({});
    // Too close to the corner for the usual place. Below the control the popup would reach 880 +
    // 560 = 1440 on a screen 900 high, and centred it would end at 1430 + 460 = 1890 instead of
    // 1440, so it has to go above and shift left.
    const QRectF anchor(1420, 860, 20, 20);
    presenter.present(state(), anchor, {});
    QQuickWindow* shown = window->popup().window();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    EXPECT_LE(shown->y() + shown->height(), anchor.top());
    EXPECT_LE(shown->x() + shown->width(), 1440);
    shoot(shown, "voice-picker-dark");
}

// Calls showNotice() twice with no turn of the event loop between, so the first notice has to be
// hidden by the second call itself.
TEST_F(PickerWindowTest, TheLockNoticeReplacesItsEarlierNotice)
{
    VoiceSelectionLockNoticePresenter notices(engine);
    const QRectF anchor(600, 28, 24, 24);
    notices.showNotice(QStringLiteral("Preparing the selected voice for paused playback."), anchor,
                       QStringLiteral("macLight"));
    QQuickWindow* first = notices.popup().window();
    ASSERT_TRUE(first);
    notices.showNotice(QStringLiteral("Pause or stop playback to change voices or engines."), anchor,
                       QStringLiteral("macLight"));
    QQuickWindow* shown = notices.popup().window();
    ASSERT_TRUE(shown);
    EXPECT_NE(first, shown);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(shown->width(), 290);
    // 72 is a least height, and a longer message may make the notice taller; the width is fixed.
    EXPECT_GE(shown->height(), 72);
    EXPECT_EQ(find(notices.popup().contentItem(), QStringLiteral("voiceSelectionLockNoticeMessage"))
                  ->property("text")
                  .toString(),
              "Pause or stop playback to change voices or engines.");
    shoot(shown, "voice-lock-notice");
}

} // namespace
} // namespace vz::test

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The server has to run and be exported before the first test creates the GUI application,
    // which chooses its platform and display at that moment. It stays up until the tests have
    // returned.
    vz::testing::XvfbServer display(QStringLiteral("1440x900x24"));
    display.exportToQt();
    return RUN_ALL_TESTS();
}
