// The "Player hidden" reminder's presenter over fake panels: the "don't show again" preference, one
// reminder at a time, showing off screen, the dismiss from the reminder itself, and where it goes.

#include "Vevozozu/player-chrome/detail/ReadNowPlayerHiddenNotice.h"
#include "Vevozozu/player-chrome/detail/ReadNowPlayerHiddenNoticePresenter.h"
#include "Vevozozu/player-chrome/tests/ChromeFixture.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

#include <gtest/gtest.h>

using namespace vz;

namespace {

// Owns the content it is given and deletes it; a null content is allowed, as deleting null does
// nothing. The log is a reference and has to outlive the panel.
struct FakeReminderPanel final : ReadNowPlayerHiddenNoticePanel {
    explicit FakeReminderPanel(ReadNowPlayerHiddenNotice* c, QStringList& log) : content(c), log(log) {}
    ~FakeReminderPanel() override { delete content; }
    QSizeF fittingSize() const override { return size; }
    void setFrame(const QRectF& f) override { frame = f; }
    void orderFrontRegardless() override { log << QStringLiteral("front"); }
    void announce(const QString& text, int priority) override
    {
        log << QStringLiteral("announce %1: %2").arg(priority).arg(text);
    }
    void close() override { log << QStringLiteral("close"); }

    ReadNowPlayerHiddenNotice* content;
    QStringList& log;
    QSizeF size{360, 118};
    QRectF frame;
};

class HiddenNotice : public ::testing::Test {
protected:
    HiddenNotice()
    {
        ReadNowPlayerHiddenNoticePresenter::Windowing windowing;
        windowing.visibleFrames = [this] { return screens; };
        windowing.makePanel = [this](ReadNowPlayerHiddenNotice* content) {
            // Counts every panel built, whether or not it is ever shown.
            ++made;
            return std::make_unique<FakeReminderPanel>(content, log);
        };
        presenter = std::make_unique<ReadNowPlayerHiddenNoticePresenter>(std::move(windowing));
    }
    // Null while no reminder is up, which the tests use to tell whether one exists.
    FakeReminderPanel* panel() const { return static_cast<FakeReminderPanel*>(presenter->panel()); }
    std::optional<bool> suppressed() const
    {
        // Empty until a value has been stored, so an untouched preference can be told from one set
        // to false.
        return defaults->boolValue(QStringLiteral("readNowPlayerHiddenNoticeSuppressed"));
    }

    // Before the presenter: its panels log into it until they close.
    QStringList log;
    int made = 0;
    QList<QRectF> screens{QRectF(0, 0, 1440, 875)};
    // Shared with the reminders, so the test reads the very store they write to.
    std::shared_ptr<InMemoryPreferenceStore> defaults = std::make_shared<InMemoryPreferenceStore>();
    std::unique_ptr<ReadNowPlayerHiddenNoticePresenter> presenter;
    // Its centre is (710, 432). A reminder of 360 x 118 centred there has its corner at (710 -
    // 180, 432 - 59) = (530, 373).
    const QRectF player{500, 400, 420, 64};
};

TEST_F(HiddenNotice, ShowsCentredOnThePlayerAndAnnouncesItself)
{
    presenter->show(player, defaults, true);
    ASSERT_TRUE(panel());
    EXPECT_EQ(panel()->frame, QRectF(530, 373, 360, 118));
    // Compares the whole log, so the order counts too: the panel comes to the front before it is
    // announced, and nothing else happens.
    EXPECT_EQ(log, (QStringList{QStringLiteral("front"),
                                QStringLiteral(
                                    "announce 50: Player hidden. Closing the player pauses reading. Use the "
                                    "tray icon to resume or show the player again.")}));
    EXPECT_FALSE(panel()->content->suppressReminder());
}

TEST_F(HiddenNotice, SuppressedPreferenceShowsAndAnnouncesNothing)
{
    defaults->setBool(QStringLiteral("readNowPlayerHiddenNoticeSuppressed"), true);
    presenter->show(player, defaults, true);
    EXPECT_FALSE(panel());
    // The preference is looked at before anything is built, so not even an unused panel is made.
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(HiddenNotice, TheCheckboxStoresEveryChangeAndTheNextCloseShowsNothing)
{
    presenter->show(player, defaults, true);
    ReadNowPlayerHiddenNotice* content = panel()->content;
    content->setSuppressReminder(true);
    // Written as the box changes, without waiting for the reminder to close.
    EXPECT_EQ(suppressed(), true);
    content->setSuppressReminder(false);
    EXPECT_EQ(suppressed(), false);
    EXPECT_TRUE(panel()) << "the reminder stays open either way";

    content->setSuppressReminder(true);
    // The content belongs to the panel, so the pointer is not used again after this.
    content->dismiss();
    EXPECT_FALSE(panel());
    presenter->show(player, defaults, true);
    EXPECT_FALSE(panel());
    // The second call stopped at the stored preference and built no panel.
    EXPECT_EQ(made, 1);
}

TEST_F(HiddenNotice, ANewCloseReplacesTheReminderAndOffScreenOneIsOnlyClosedLater)
{
    presenter->show(player, defaults, true);
    presenter->show(player.translated(100, 0), defaults, false);
    EXPECT_EQ(made, 2);
    ASSERT_TRUE(panel());
    // The second player lies 100 further right, so x is 530 + 100.
    EXPECT_EQ(panel()->frame.x(), 630);
    // The first was closed; the second built but neither ordered front nor announced.
    EXPECT_EQ(log.mid(2), QStringList{QStringLiteral("close")});
    presenter->dismiss();
    EXPECT_FALSE(panel());
    EXPECT_EQ(log.last(), "close");
    presenter->dismiss(); // safe again
    // One close for each of the two panels; the repeated dismissal added none.
    EXPECT_EQ(log.count(QStringLiteral("close")), 2);
}

TEST_F(HiddenNotice, DismissFromTheReminderAfterThePresenterIsGoneDoesNothing)
{
    // Content that outlives the presenter, as a view may on its last turn.
    std::unique_ptr<ReadNowPlayerHiddenNotice> content;
    ReadNowPlayerHiddenNoticePresenter::Windowing windowing;
    windowing.makePanel = [&](ReadNowPlayerHiddenNotice* c) {
        // The test takes ownership here and gives the panel null instead, as otherwise both would
        // delete the same object.
        content.reset(c);
        return std::make_unique<FakeReminderPanel>(nullptr, log);
    };
    auto short_lived = std::make_unique<ReadNowPlayerHiddenNoticePresenter>(std::move(windowing));
    short_lived->show(player, defaults, true);
    short_lived.reset();
    ASSERT_TRUE(content);
    // The reminder's way back to its presenter must notice that the presenter is gone and do
    // nothing.
    content->dismiss();
    content->setSuppressReminder(true);
    EXPECT_EQ(suppressed(), true) << "the store is held by the reminder";
}

struct NoticePlacementCase {
    const char* name;
    QRectF player;
    QList<QRectF> screens;
    QRectF frame;
};

class HiddenNoticePlacement : public ::testing::TestWithParam<NoticePlacementCase> {};

// Calls the two static steps directly, with no presenter or panel: first the screen area is chosen
// from the player's frame, then the reminder is fitted into that area.
TEST_P(HiddenNoticePlacement, FitsIntoTheScreenThePlayerWasOn)
{
    const NoticePlacementCase& c = GetParam();
    const QRectF area = ReadNowPlayerHiddenNoticePresenter::screenArea(c.player, c.screens);
    EXPECT_EQ(ReadNowPlayerHiddenNoticePresenter::frame(QSizeF(360, 118), c.player, area), c.frame);
}

const QRectF noticeMainScreen(0, 0, 1440, 875);
// Begins 200 below the main screen and ends at 855, so the two bottoms and tops differ.
const QRectF noticeRightScreen(1440, -200, 1920, 1055);

// The 12 point inset explains the corners: at the second screen's edge x is 1440 + 1920 - 12 - 360
// = 2988, and off every screen the corner is (1440 - 12 - 360, 875 - 12 - 118) = (1068, 745). Near
// the bottom, centring would give y 20 - 59 = -39, which is raised to 12 + 76 = 88.
INSTANTIATE_TEST_SUITE_P(
    Cases, HiddenNoticePlacement,
    ::testing::Values(
        NoticePlacementCase{"centredOnThePlayer",
                            QRectF(500, 400, 420, 64),
                            {noticeMainScreen, noticeRightScreen},
                            QRectF(530, 373, 360, 118)},
        NoticePlacementCase{"onTheSecondScreen",
                            QRectF(2000, 300, 420, 64),
                            {noticeMainScreen, noticeRightScreen},
                            QRectF(2030, 273, 360, 118)},
        // Beside the second screen's right edge: kept 12 inside it.
        NoticePlacementCase{"atTheSecondScreensEdge",
                            QRectF(3300, 300, 100, 64),
                            {noticeMainScreen, noticeRightScreen},
                            QRectF(2988, 273, 360, 118)},
        // On no screen: fitted into the main one, here its top right.
        NoticePlacementCase{"offEveryScreen",
                            QRectF(5000, 5000, 420, 64),
                            {noticeMainScreen, noticeRightScreen},
                            QRectF(1068, 745, 360, 118)},
        // No screen at all: the 1024 x 768 stand-in.
        NoticePlacementCase{"noScreens", QRectF(5000, 5000, 420, 64), {}, QRectF(652, 638, 360, 118)},
        // Near the bottom: the lowest 76 points above the inset stay free.
        NoticePlacementCase{
            "nearTheBottom", QRectF(500, 0, 420, 40), {noticeMainScreen}, QRectF(530, 88, 360, 118)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
