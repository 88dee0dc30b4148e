// Book / Document Reading as the program composes it, on an X server of the test's own: a small document
// viewer of two pages is read through the program's capture, recognition, speech and page-turn key, across
// its page turn, while a second program's window, which holds the focus when the reading starts, never
// receives a key. During the read the floating player and the tray's popover are grabbed for a person to
// look at.

#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app/tests/BookReadingRig.h"
#include "Vevozozu/app/tests/TrayPopoverHarness.h"
#include "Vevozozu/player-views/ReadNowPlayerViewModel.h"
#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-testing/XvfbServer.h"

#include <QDir>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

const QString pageOne = QStringLiteral("The first page tells of quiet rivers and green hills.");
const QString pageTwo = QStringLiteral("The second page speaks of tall mountains and cold snow.");

class BookReadingProgramTest : public ::testing::Test, public BookReadingRig {
protected:
    BookReadingProgramTest()
        : BookReadingRig(vz::test::treePath(VZ_TWO_PAGE_DOCUMENT_WINDOW), Player::floating)
    {
        tray.emplace(loop, *live, QRect(1300, 0, 24, 24));
    }
    ~BookReadingProgramTest() override
    {
        tray.reset();
        release();
    }

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "no X server for the test";
        if (!speechReady())
            GTEST_SKIP() << "no speech engine is ready in this build";
    }

    static void saveScreenshot(QQuickWindow& window, const char* name)
    {
        QDir().mkpath(vz::test::treePath(APP_SCREENSHOT_DIR));
        const QString path = vz::test::treePath(APP_SCREENSHOT_DIR) + u'/' + QLatin1String(name);
        EXPECT_TRUE(window.grabWindow().save(path)) << name;
    }

    std::optional<TrayPopoverHarness> tray;
};

TEST_F(BookReadingProgramTest, ReadsThePageTurnsItAndEndsOnTheUnchangedLastPageWithNoKeyElsewhere)
{
    ViewerProgram book;
    const QRect bookFrame(80, 80, 960, 240);
    const quint32 bookWindow =
        startViewer(book, QStringLiteral("Two-page document"), bookFrame, {pageOne, pageTwo});
    ASSERT_NE(bookWindow, 0u) << book.process.readAllStandardError().toStdString();
    // The book program as the popover records it: the window in front at the click.
    const auto facts = X11DesktopWindows(qEnvironmentVariable("DISPLAY")).keyboardFocusWindow();
    ASSERT_TRUE(facts && facts->windowID == bookWindow);
    ASSERT_EQ(facts->processID, book.process.processId());

    // Another program's window takes the focus before the start and must keep every key to itself.
    ViewerProgram bystander;
    ASSERT_NE(startViewer(bystander, QStringLiteral("Notes"), QRect(80, 520, 600, 200),
                          {QStringLiteral("Notes that nobody turns.")}),
              0u);
    std::string why;
    ASSERT_TRUE(startReading(qint32(book.process.processId()), facts->className, bookWindow,
                             bookFrame.adjusted(10, 10, -10, -10), BookPageTurnKey::downArrow, &why))
        << why;

    // Every view the session takes, and every phase it shows.
    QStringList views;
    QList<BookReadingPhase::Kind> phases;
    const auto follow = [&] {
        BookReadingSession* s = session();
        if (!s)
            return;
        const QString view = s->capturedRegionTexts().join(u' ');
        if (!view.isEmpty() && (views.isEmpty() || views.last() != view))
            views << view;
        if (phases.isEmpty() || phases.last() != s->phase().kind())
            phases << s->phase().kind();
    };
    // While the second page is read: the player's badge and the popover, for a person to look at.
    std::optional<ReadNowOverlayBookBadge> badgeDuringRead;
    bool rowEnabledDuringRead = true;
    ASSERT_TRUE(serve([&] {
        follow();
        if (!badgeDuringRead && views.size() == 2 &&
            session()->phase().kind() == BookReadingPhase::Kind::reading &&
            state().playback().isPlayingAudio() && player->panel()) {
            ReadNowOverlayQtPanel& panel = *player->panel();
            QQuickWindow& window = tray->togglePopover();
            EXPECT_TRUE(serve([&] { return window.isExposed() && panel.window()->isExposed(); }, 5000));
            badgeDuringRead = panel.model().state().bookReadingBadge;
            rowEnabledDuringRead = isMenuBarPopoverActionEnabled(MenuBarPopoverAction::bookReading,
                                                                 menuBarPopoverConditions(state()));
            saveScreenshot(*panel.window(), "app-book-reading-player.png");
            saveScreenshot(window, "app-book-reading-popover.png");
            tray->togglePopover();
        }
        return !session() || session()->phase().isFinal() || session()->phase().isSuspended();
    })) << "phase "
        << int(session()->phase().kind()) << "; views " << views.join(u'|').toStdString();

    ASSERT_TRUE(session()) << "the session went: " << state().status().captureStatus().toStdString()
                           << "; views " << views.join(u'|').toStdString();
    EXPECT_EQ(session()->phase(), BookReadingPhase::suspended(BookReadingSuspensionReason::unchangedView))
        << state().status().captureStatus().toStdString();
    ASSERT_EQ(views.size(), 2) << views.join(u'|').toStdString();
    EXPECT_TRUE(BookReadingRig::readsAs(views[0], pageOne)) << views[0].toStdString();
    EXPECT_TRUE(BookReadingRig::readsAs(views[1], pageTwo)) << views[1].toStdString();
    EXPECT_TRUE(phases.contains(BookReadingPhase::Kind::reading));
    EXPECT_EQ(badgeDuringRead,
              (ReadNowOverlayBookBadge{QStringLiteral("book.fill"), QStringLiteral("Reading"), true}));
    EXPECT_FALSE(rowEnabledDuringRead) << "a second reading could start during the first";
    EXPECT_TRUE(phases.contains(BookReadingPhase::Kind::transitioning));
    EXPECT_EQ(state().status().captureStatus(),
              QStringLiteral("Book / Document Reading paused because the page did not change. Select "
                             "Continue to retry, or Stop to end this reading."));

    // Each page was heard as a queue item of its own.
    QStringList heard;
    for (const QueueItem& item : state().queue().queueItems())
        if (item.source == ContentSource::bookDocument)
            heard << item.fullText.load().value();
    ASSERT_EQ(heard.size(), 2) << heard.join(u'|').toStdString();
    EXPECT_TRUE(BookReadingRig::readsAs(heard[1], pageTwo)) << heard[1].toStdString();

    // One press of Down after each page; the first turned the page, the second found the last one.
    const QByteArray down = QByteArray::number(int(Qt::Key_Down));
    EXPECT_EQ(book.lines("key "), (QList<QByteArray>{down, down}));
    EXPECT_EQ(book.lines("page "), (QList<QByteArray>{"1", "2"}));
    QTest::qWait(200);
    EXPECT_TRUE(bystander.lines("key ").isEmpty()) << bystander.output.toStdString();
}

} // namespace
} // namespace vz::test

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const vz::testing::XvfbServer display(QStringLiteral("1440x900x24"));
    display.exportToQt();
    return RUN_ALL_TESTS();
}
