// The reading window's session: what a new timeline resets and carries over, the following rules of
// click-to-jump, and the Playlist pane's reveal handshake.

#include "Vevozozu/player-presenter/ReadNowOverlayChromeState.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vz {
namespace {

const TextInspectionChunkID target{QUuid::createUuid(), 3};

TEST(ReadingSessionTest, ANewTimelineResetsTheReaderAndKeepsATargetChosenInIt)
{
    HugeReadingSession session;
    const QUuid first = QUuid::createUuid(), second = QUuid::createUuid();
    session.syncTimelineID(first);
    session.setShowsFind(true);
    session.setSearchQuery(QStringLiteral("fox"));
    session.setSelectedMatchIndex(2);
    session.setMode(TextInspectionMode::original);
    session.requestFocus();
    {
        QSignalSpy changes(&session, &HugeReadingSession::changed);
        session.syncTimelineID(first);
        EXPECT_EQ(changes.count(), 0) << "the same timeline changes nothing";
        EXPECT_TRUE(session.showsFind());
    }
    session.beginPlaybackNavigation(true, target, second);
    session.syncTimelineID(second);
    EXPECT_FALSE(session.showsFind());
    EXPECT_TRUE(session.searchQuery().isEmpty());
    EXPECT_FALSE(session.selectedMatchIndex());
    EXPECT_EQ(session.mode(), TextInspectionMode::current);
    EXPECT_EQ(session.focusRequest(), 0);
    EXPECT_EQ(session.returnRequest(), 0);
    EXPECT_EQ(session.pendingPlaybackNavigationTarget(), target) << "chosen in this timeline";
    EXPECT_FALSE(session.pendingPlaybackNavigationTimelineID());
    EXPECT_TRUE(session.isBrowsing());

    session.beginPlaybackNavigation(true, target, first);
    session.syncTimelineID(QUuid::createUuid());
    EXPECT_FALSE(session.pendingPlaybackNavigationTarget());
    EXPECT_FALSE(session.isBrowsing());

    // A target without a timeline survives a change to no timeline.
    session.beginPlaybackNavigation(true, target, std::nullopt);
    session.syncTimelineID(std::nullopt);
    EXPECT_EQ(session.pendingPlaybackNavigationTarget(), target);
}

TEST(ReadingSessionTest, AClickedPassageWaitsForPlaybackThenFollowingResumes)
{
    HugeReadingSession session;
    EXPECT_TRUE(session.followsPlayback(true));
    EXPECT_FALSE(session.followsPlayback(false));

    session.beginPlaybackNavigation(true, target, std::nullopt);
    EXPECT_FALSE(session.followsPlayback(true));
    session.playbackDidActivateChunk(std::nullopt, true);
    EXPECT_EQ(session.pendingPlaybackNavigationTarget(), target) << "no chunk is no arrival";
    session.playbackDidActivateChunk(TextInspectionChunkID{target.itemID, 2}, true);
    EXPECT_EQ(session.pendingPlaybackNavigationTarget(), target);
    session.playbackDidActivateChunk(target, true);
    EXPECT_FALSE(session.pendingPlaybackNavigationTarget());
    EXPECT_TRUE(session.followsPlayback(true));
    EXPECT_EQ(session.returnRequest(), 1);

    // Scrolling away in between drops the wait and stays browsing.
    session.beginPlaybackNavigation(true, target, std::nullopt);
    session.noteUserNavigation();
    EXPECT_FALSE(session.pendingPlaybackNavigationTarget());
    EXPECT_TRUE(session.isBrowsing());
    session.playbackDidActivateChunk(target, true);
    EXPECT_TRUE(session.isBrowsing());
    EXPECT_EQ(session.returnRequest(), 1);

    session.returnToPlayback(true);
    EXPECT_FALSE(session.isBrowsing());
    EXPECT_EQ(session.returnRequest(), 2);

    // Without following, a click starts no wait and clears one.
    session.beginPlaybackNavigation(true, target, std::nullopt);
    session.beginPlaybackNavigation(false, target, std::nullopt);
    EXPECT_FALSE(session.pendingPlaybackNavigationTarget());
    session.resumeFollowingPlayback(true, false);
    EXPECT_EQ(session.returnRequest(), 2) << "nothing plays to return to";

    session.setShowsFind(true);
    session.setSearchQuery(QStringLiteral("x"));
    session.closeFind();
    EXPECT_FALSE(session.showsFind());
    EXPECT_TRUE(session.searchQuery().isEmpty());
    EXPECT_EQ(session.focusRequest(), 1);
}

TEST(ReadingSessionTest, ThePlaylistRevealsItsCurrentRowOnceTheWindowHasGrown)
{
    HugeReadingSession session;
    EXPECT_FALSE(session.consumePendingPlaylistReveal()) << "nothing asked for";

    // Opened while the window still grows to the large view: the reveal waits for the completion.
    session.beginPlaylistOpen();
    const qint64 version = session.playlistRevealRequestVersion();
    EXPECT_FALSE(session.consumePendingPlaylistReveal());
    session.completePlaylistOpen();
    EXPECT_EQ(session.playlistRevealRequestVersion(), version + 1);
    EXPECT_TRUE(session.consumePendingPlaylistReveal());
    EXPECT_FALSE(session.consumePendingPlaylistReveal()) << "once per reveal";

    // In the large view already: due at once; showing the same pane again asks for nothing more.
    session.closeSidePane();
    session.showSidePane(HugeReadingSidePane::playlist);
    session.showSidePane(HugeReadingSidePane::playlist);
    EXPECT_TRUE(session.consumePendingPlaylistReveal());
    EXPECT_FALSE(session.consumePendingPlaylistReveal());

    // Closing during the handshake leaves nothing pending.
    session.beginPlaylistOpen();
    session.closeSidePane();
    session.completePlaylistOpen();
    EXPECT_FALSE(session.consumePendingPlaylistReveal());
}

} // namespace
} // namespace vz
