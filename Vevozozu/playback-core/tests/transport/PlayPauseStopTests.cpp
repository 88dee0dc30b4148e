// Play and pause, the pause fade's two halves, resume, and stop and close with their races.

#include "TransportFixture.h"
#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/tests/BookReadingSessionStandIn.h"

#include <QSignalSpy>

namespace vz::test {
namespace {

using Arrange = std::function<void(AppState&, RecordingNeighbors&)>;

// Tests set playback flags in the state, press through the transport and compare the event log
// with the calls that reached the recording neighbours. A pause has two halves: the press, which
// starts the fade, and finishPause(), which stands for the coordinator reporting that the fade is
// over.
class PlayPauseTest : public TransportTest {
protected:
    // A Playlist item in the store and the state, its cursor moved in the state and not yet written.
    PlaylistPlaybackLocation placeUnwrittenPlaylistCursor()
    {
        // The item is put in both the store and the state, but the cursor goes in the state alone.
        // A location found in the store later was therefore written by the code under test. EXPECT
        // is used because ASSERT cannot be used in a function that returns a value.
        const PlaylistItem item = playlistItem(uuid(10), {uuid(1)});
        EXPECT_TRUE(playlistStore->appendItem(item));
        s().playlist().setPlaylistItems({item});
        const PlaylistPlaybackLocation location{uuid(10), uuid(1), 3, 0};
        s().playlist().setCurrentPlaylistLocation(location);
        return location;
    }
};

TEST_F(PlayPauseTest, TheToggleDecidesFromTheStateInOrder)
{
    // Several cases set two conditions at once, so the expected calls show which of them is looked
    // at first. The events and calls are compared as whole lists, so an extra one fails the case
    // too.
    const struct Case {
        const char* name;
        Arrange arrange;
        QStringList events;
        QStringList calls;
        bool pausedAfter;
    } cases[] = {
        {"an idle request with a play action plays it",
         [](AppState& s, RecordingNeighbors&) {
             s.playlist().setCurrentPlaylistLocation(PlaylistPlaybackLocation{uuid(10), uuid(1)});
             s.playerTransport().setIdleHugeReadingRequest(
                 makePanelRequest(TextInspectionPanelSource::queue));
         },
         {"play_pause_requested player"},
         {"playIdle"},
         false},
        {"nothing to act on is rejected",
         [](AppState&, RecordingNeighbors&) {},
         {"play_pause_requested player", "play_pause_rejected player"},
         {},
         false},
        {"an explicit stop makes the press inert even when paused",
         [](AppState& s, RecordingNeighbors&) {
             // Paused alone would resume. With the stop pending as well, the press is logged as
             // requested and nothing more happens: no resume, no rejection, and the pause stays.
             s.playback().setIsPlaybackPaused(true);
             s.playback().setIsExplicitPlaybackStopPending(true);
         },
         {"play_pause_requested player"},
         {},
         true},
        {"a paused voice switch takes the press: playback starts when the change is ready",
         [](AppState& s, RecordingNeighbors&) {
             // Both flags are set, and the call is "resumeBook" instead of the "resume" of a plain
             // paused read. The voice switch therefore has to be tested before the pause.
             s.playback().setIsPlaybackPaused(true);
             s.playback().setIsPausedVoiceSwitchInProgress(true);
         },
         {"play_pause_requested player", "playback_resumed player"},
         {"resumeBook"},
         false},
        {"a paused read resumes",
         [](AppState& s, RecordingNeighbors&) { s.playback().setIsPlaybackPaused(true); },
         {"play_pause_requested player", "playback_resumed player"},
         {"resume"},
         false},
        {"a playing read pauses and waits for its fade",
         [](AppState& s, RecordingNeighbors&) { s.playback().setIsPlayingAudio(true); },
         {"play_pause_requested player"},
         {"pause"},
         true},
    };
    for (const Case& c : cases) {
        // Starting anew keeps the flags, events and calls of one case out of the exact lists
        // expected of the next.
        fresh();
        c.arrange(s(), *neighbors);
        transport().toggleReadNowPlayPause(ControlOrigin::player);
        EXPECT_EQ(events(), c.events) << c.name;
        EXPECT_EQ(neighbors->calls, c.calls) << c.name;
        EXPECT_EQ(s().playback().isPlaybackPaused(), c.pausedAfter) << c.name;
    }
}

// While a paused read's voice change is prepared, play/pause only flips what happens once it is ready: the
// coordinator is not asked, and the player shows the flip at once.
TEST_F(PlayPauseTest, DuringAPausedVoiceSwitchThePressOnlySaysWhatHappensWhenReady)
{
    const struct {
        bool pausedBefore;
        const char* status;
        const char* event;
        const char* bookCall;
    } cases[] = {
        {true, "Playback will start when the change is ready.", "playback_resumed player", "resumeBook"},
        {false, "Playback will stay paused when the change is ready.", "playback_paused player", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        fresh();
        s().playback().setIsPlaybackPaused(c.pausedBefore);
        // Playing audio and a running fade are set up by hand so that the checks below mean
        // something: the press has to clear both, whichever way it flips the pause.
        s().playback().setIsPlayingAudio(true);
        s().playback().setIsPausedVoiceSwitchInProgress(true);
        s().playerProgress().beginPauseFade();
        // The spy counts from its construction on, so it is made after the set-up and just before
        // the press.
        QSignalSpy pauses(&transport(), &ReadNowTransport::playbackPaused);
        transport().toggleReadNowPlayPause(ControlOrigin::player);
        EXPECT_EQ(s().playback().isPlaybackPaused(), !c.pausedBefore);
        EXPECT_FALSE(s().playback().isPlayingAudio());
        EXPECT_FALSE(s().playerProgress().isPauseFadeInProgress());
        EXPECT_EQ(s().status().playbackStatus(), QString::fromLatin1(c.status));
        EXPECT_EQ(events().last(), QString::fromLatin1(c.event));
        // The two directions differ. A flip to playing asks the book reading to go on and emits no
        // pause signal, while a flip to paused makes no call and emits playbackPaused once.
        // Neither reaches the coordinator's own pause or resume.
        EXPECT_EQ(neighbors->calls,
                  c.bookCall ? QStringList{QString::fromLatin1(c.bookCall)} : QStringList{});
        EXPECT_EQ(pauses.size(), c.bookCall ? 0 : 1);
        EXPECT_EQ(neighbors->playerUpdates, 1);
        EXPECT_TRUE(s().playback().isPausedVoiceSwitchInProgress()) << "the change goes on";
    }
}

TEST_F(PlayPauseTest, PauseStatusFollowsSynthesisAndTheFadeCompletesThePause)
{
    // Synthesis is not stopped by a pause, and the status says so while it runs. The fade and the
    // saved position have to behave the same in both cases.
    for (const bool synthesizing : {true, false}) {
        fresh();
        const PlaylistPlaybackLocation cursor = placeUnwrittenPlaylistCursor();
        s().playback().setIsPlayingAudio(true);
        s().playback().setIsSynthesizing(synthesizing);
        transport().toggleReadNowPlayPause(ControlOrigin::menuBar);
        EXPECT_EQ(s().status().playbackStatus(),
                  synthesizing ? QStringLiteral("Playback paused while audio keeps preparing.")
                               : QStringLiteral("Playback paused."));
        // Right after the press the read already counts as not playing, and the fade flag shows
        // that the audio is still on its way out.
        EXPECT_TRUE(s().playerProgress().isPauseFadeInProgress());
        EXPECT_FALSE(s().playback().isPlayingAudio());
        // The recorded neighbour holds the pause completion back until this call, which lets the
        // test look at the state between the two halves.
        neighbors->finishPause();
        executor.runUntilIdle();
        EXPECT_FALSE(s().playerProgress().isPauseFadeInProgress());
        EXPECT_EQ(events().last(), QStringLiteral("playback_paused menuBar"));
        // The write is not finished when the completion returns, so the loop is run until the
        // store has a location.
        EXPECT_TRUE(executor.runUntil([&] { return savedPlaylistLocation().has_value(); }));
        EXPECT_EQ(savedPlaylistLocation(), cursor) << "the Playlist position is written at once";
    }
}

TEST_F(PlayPauseTest, AResumeDuringTheFadeWinsOverTheLateCompletion)
{
    placeUnwrittenPlaylistCursor();
    s().playback().setIsPlayingAudio(true);
    transport().toggleReadNowPlayPause(ControlOrigin::player);
    // The second press comes while the first one's fade is still open, so the pause completion
    // that arrives next belongs to a pause that no longer holds. It has to check the present state
    // and not merely carry on.
    transport().toggleReadNowPlayPause(ControlOrigin::player);
    neighbors->finishPause();
    EXPECT_FALSE(s().playback().isPlaybackPaused());
    EXPECT_FALSE(events().contains(QStringLiteral("playback_paused player")));
    EXPECT_TRUE(events().contains(QStringLiteral("playback_resumed player")));
    // Running the loop dry gives a write that was queued by mistake the chance to land, without
    // which the check for an empty store would prove nothing.
    executor.runUntilIdle();
    EXPECT_FALSE(savedPlaylistLocation()) << "the Playlist position is not written";
}

// Nothing has been heard yet, so the resume must not claim that audio is playing. It clears the
// pause and leaves it to the next chunk to start the sound; the status promises such a chunk only
// while synthesis runs.
TEST_F(PlayPauseTest, AResumeBeforeAnyAudioWaitsForTheNextChunk)
{
    for (const bool synthesizing : {true, false}) {
        fresh();
        s().playback().setIsPlaybackPaused(true);
        s().playback().setIsSynthesizing(synthesizing);
        transport().toggleReadNowPlayPause(ControlOrigin::player);
        EXPECT_FALSE(s().playback().isPlayingAudio());
        EXPECT_EQ(s().status().playbackStatus(),
                  synthesizing ? QStringLiteral("Playback will start when the next prepared chunk is ready.")
                               : QStringLiteral("Playback resumed."));
    }
}

TEST_F(PlayPauseTest, AResumeWithProgressRestartsTheClock)
{
    playItem(queueItem(uuid(1)));
    // A begun chunk is what sets this apart from the test before: there is progress to go on from,
    // so the resume marks audio as playing at once and sets the clock going again.
    tracker().beginOverlayPlaybackChunk(QStringLiteral("one two three"), 1, 1, std::nullopt, 3);
    transport().toggleReadNowPlayPause(ControlOrigin::player);
    neighbors->finishPause();
    EXPECT_FALSE(tracker().isTracking());
    transport().toggleReadNowPlayPause(ControlOrigin::player);
    EXPECT_TRUE(s().playback().isPlayingAudio());
    EXPECT_TRUE(tracker().isTracking());
}

// Hiding must not act as a toggle, or a read that was already paused would start playing as the
// player disappears. Synthesis without sound counts as running, because its audio would otherwise
// start after the player is hidden.
TEST_F(PlayPauseTest, HidingThePlayerPausesOnlyARunningRead)
{
    const struct {
        const char* name;
        Arrange arrange;
        bool pauses;
    } cases[] = {
        {"playing", [](AppState& s, RecordingNeighbors&) { s.playback().setIsPlayingAudio(true); }, true},
        {"synthesizing", [](AppState& s, RecordingNeighbors&) { s.playback().setIsSynthesizing(true); },
         true},
        {"paused", [](AppState& s, RecordingNeighbors&) { s.playback().setIsPlaybackPaused(true); }, false},
        {"idle", [](AppState&, RecordingNeighbors&) {}, false},
    };
    for (const auto& c : cases) {
        fresh();
        c.arrange(s(), *neighbors);
        transport().pauseReadNowWhenPlayerHidden();
        EXPECT_EQ(neighbors->calls.contains(QStringLiteral("pause")), c.pauses) << c.name;
    }
}

// Stop and close -----------------------------------------------------------------------------------------

class StopTest : public TransportTest {
protected:
    // A Playlist item of two segments, the second playing.
    void playPlaylistItem()
    {
        // The queue item has the id of the second segment, which links it to the Playlist. Playing
        // the second one makes a rewind visible, since the first segment's id differs from the
        // current one.
        s().playlist().setPlaylistItems({playlistItem(uuid(10), {uuid(1), uuid(2)})});
        playItem(queueItem(uuid(2)));
    }
};

TEST_F(StopTest, AStopWithNothingToStopIsLoggedAndIgnored)
{
    // The request is logged before it is judged, so the event appears even though nothing can be
    // stopped. The reason goes to the log and the coordinator is not asked.
    transport().requestReadNowStop(true, ControlOrigin::menuBar);
    EXPECT_EQ(events(), QStringList{QStringLiteral("stop_requested menuBar")});
    EXPECT_EQ(neighbors->logs,
              QStringList{QStringLiteral("stop request ignored: canStopPlayback is false origin=menuBar")});
    EXPECT_TRUE(neighbors->calls.isEmpty());
}

TEST_F(StopTest, TheUsersStopRewindsThePlaylistAndKeepsThePlayer)
{
    playPlaylistItem();
    // With true the stop begins without a confirmation and counts as the user's own. The pending
    // flag is raised at once and the generation goes from 0 to 1; finishStop() later stands for
    // the coordinator reporting the end.
    transport().requestReadNowStop(true, ControlOrigin::player);
    EXPECT_TRUE(s().playback().isExplicitPlaybackStopPending());
    EXPECT_EQ(s().playback().explicitPlaybackStopGeneration(), 1u);

    // While the stop is pending a press must not reach the coordinator, or a pause could be
    // started on a read that is already being taken down.
    transport().toggleReadNowPlayPause(ControlOrigin::player);
    EXPECT_FALSE(neighbors->calls.contains(QStringLiteral("pause"))) << "play/pause waits for the stop";

    neighbors->finishStop();
    EXPECT_FALSE(s().playback().isExplicitPlaybackStopPending());
    EXPECT_FALSE(transport().hasPendingStop());
    EXPECT_EQ(s().status().playbackStatus(), QStringLiteral("Playback stopped."));
    EXPECT_EQ(s().status().readNowSessionSummary(), QStringLiteral("Zero Zov is idle."));
    const auto& location = s().playlist().currentPlaylistLocation();
    ASSERT_TRUE(location);
    EXPECT_EQ(location->itemID, uuid(10));
    // The second segment was playing, yet the cursor goes to the first one at index 0 and chunk 0,
    // so the next play starts the whole item over.
    EXPECT_EQ(location->segmentID, uuid(1)) << "the start of the item's first segment";
    EXPECT_EQ(location->sourceUTF16Index, 0);
    EXPECT_EQ(location->chunkIndex, 0);
    EXPECT_EQ(neighbors->calls.last(), QStringLiteral("settle 0 1 1 1"));
}

TEST_F(StopTest, AConfirmedCloseStopsWithoutRewindingAndLetsThePlayerGo)
{
    playPlaylistItem();
    // With false the request only puts up the confirmation. The stop itself begins when that is
    // confirmed, in the call below.
    transport().requestReadNowStop(false, ControlOrigin::player);
    EXPECT_EQ(s().player().readNowOverlayStopConfirmationContext(),
              ReadNowOverlayStopConfirmationContext::standard);
    transport().confirmReadNowOverlayStopConfirmation();
    EXPECT_FALSE(s().player().readNowOverlayStopConfirmationContext());
    // A close does not raise the explicit-stop flag, and this is what separates it from the user's
    // stop when it finishes.
    EXPECT_FALSE(s().playback().isExplicitPlaybackStopPending());
    neighbors->finishStop();
    // The set-up gave the Playlist no cursor, so an empty one here means that the close wrote
    // nothing. The settle call differs from that of the user's stop as well.
    EXPECT_FALSE(s().playlist().currentPlaylistLocation()) << "no location is recorded";
    EXPECT_EQ(neighbors->calls.last(), QStringLiteral("settle 0 0 0 0"));
}

TEST_F(StopTest, ConfirmingAfterTheReadEndedDismissesThePlayer)
{
    // The confirmation is put up by hand with no read under way, as happens when the read ends
    // while the question is on screen. Confirming then has nothing to stop and goes straight to
    // dismissing the player.
    s().player().setReadNowOverlayStopConfirmationContext(ReadNowOverlayStopConfirmationContext::standard);
    transport().confirmReadNowOverlayStopConfirmation();
    EXPECT_FALSE(s().player().readNowOverlayStopConfirmationContext());
    EXPECT_EQ(neighbors->calls, QStringList{QStringLiteral("dismissPlayer")});
}

TEST_F(StopTest, AStopDuringACloseFadeUpgradesItToTheUsersStop)
{
    playPlaylistItem();
    s().player().setReadNowOverlayStopConfirmationContext(ReadNowOverlayStopConfirmationContext::standard);
    transport().confirmReadNowOverlayStopConfirmation();
    // The stop begun by the close is still open. The second request must not start another one,
    // but it raises the explicit flag on the one in flight, and the finish then goes by the flag
    // as it stands at that time.
    transport().requestReadNowStop(true, ControlOrigin::player);
    EXPECT_EQ(neighbors->stopCompletions.size(), 1u) << "one stop in flight";
    EXPECT_TRUE(s().playback().isExplicitPlaybackStopPending());
    neighbors->finishStop();
    EXPECT_EQ(neighbors->calls.last(), QStringLiteral("settle 0 1 1 1")) << "kept and rewound";
    EXPECT_FALSE(s().playback().isExplicitPlaybackStopPending());
}

TEST_F(StopTest, AStopDuringAPauseFadeFinishesOnceAndLeavesNothingPaused)
{
    playPlaylistItem();
    transport().toggleReadNowPlayPause(ControlOrigin::player);
    transport().requestReadNowStop(true, ControlOrigin::player);
    // The completions come in an awkward order: the stop ends first, then the fade that it
    // overtook, then the stop reports once more. The late fade must not bring the pause back, and
    // the repeated end must not settle a second time.
    neighbors->finishStop();
    neighbors->finishPause(); // the coordinator's late fade completion
    neighbors->finishStop();
    EXPECT_FALSE(s().playback().isPlaybackPaused());
    EXPECT_FALSE(s().playerProgress().isPauseFadeInProgress());
    EXPECT_EQ(neighbors->calls.filter(QStringLiteral("settle")).size(), 1);
}

TEST_F(StopTest, ADeclinedStopReleasesTheFlagAndItsWaiters)
{
    playPlaylistItem();
    // A coordinator that declines will never report an end, so the transport has to clear the flag
    // itself. If it stayed up, play/pause, scrubbing and stepping would remain inert.
    neighbors->acceptsStops = false;
    transport().requestReadNowStop(true, ControlOrigin::player);
    EXPECT_TRUE(events().contains(QStringLiteral("stop_confirmed")));
    EXPECT_EQ(neighbors->logs,
              QStringList{QStringLiteral("stop request declined by the playback coordinator")});
    EXPECT_FALSE(s().playback().isExplicitPlaybackStopPending());
    EXPECT_FALSE(transport().hasPendingStop());
}

TEST_F(StopTest, WaitersResumeWhenTheExplicitStopHasFinished)
{
    playPlaylistItem();
    transport().requestReadNowStop(true, ControlOrigin::player);
    bool resumed = false;
    // The coroutine takes what it needs as parameters and captures nothing, because its frame does
    // not keep the captures of a lambda alive. The referenced flag and transport live until the
    // end of the test.
    auto waiter = [](ReadNowTransport& t, bool& flag) -> Task<void> {
        co_await t.waitForExplicitPlaybackStop();
        flag = true;
    };
    auto handle = spawn(executor, waiter(transport(), resumed));
    // This first run brings the waiter to its suspension point. Without it the flag would be false
    // simply because the coroutine had not started.
    executor.runUntilIdle();
    EXPECT_FALSE(resumed);
    neighbors->finishStop();
    // The loop is run again after the stop has finished so that the waiter can go on, and only
    // then is the flag checked.
    executor.runUntilIdle();
    EXPECT_TRUE(resumed);
}

// The phase is a plain public field, so a test can see whether stop() was called on a given
// session: it starts as reading and nothing but stop() changes it here.
class BookSession final : public test::BookReadingSessionStandIn {
public:
    BookReadingPhase current = BookReadingPhase::Kind::reading;
    BookReadingPhase phase() const override { return current; }
    void stop() override { current = BookReadingPhase::Kind::stopped; }
};

// The stop ends the Book reading that was under way when it began, whoever asked for it, and leaves alone
// a reading begun after it.
TEST_F(StopTest, AFinishedStopEndsTheBookReadingItBeganWithAndNoLaterOne)
{
    const struct {
        const char* name;
        bool explicitStop;
    } cases[] = {{"the user's stop", true}, {"read start's stop", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        playPlaylistItem();
        auto first = std::make_shared<BookSession>(), later = std::make_shared<BookSession>();
        s().capture().setActiveBookReadingSession(QUuid::createUuid(), first);
        // As the book-reading control does: the reading under way stops and is let go.
        neighbors->onStopBookReadingSession = [this] {
            if (auto session = s().capture().releaseActiveBookReadingSession())
                session->stop();
        };
        // The last argument marks the user's stop. In that case the reading is already ended when
        // this call returns; in the other case it would go on until the stop finishes, so the
        // block below ends it by other means.
        ASSERT_TRUE(transport().stopReadNow(false, !c.explicitStop, true, c.explicitStop));
        if (!c.explicitStop) {
            // The reading was stopped meanwhile by someone else (the Playlist cleared).
            first->stop();
            (void)s().capture().releaseActiveBookReadingSession();
        }
        EXPECT_EQ(first->phase(), BookReadingPhase::Kind::stopped);
        const QUuid laterID = QUuid::createUuid();
        // The new reading begins while the old stop is still in flight. The finish must notice
        // that the active session is no longer the one it started with and leave it active, with
        // its id and its phase unchanged.
        s().capture().setActiveBookReadingSession(laterID, later);

        neighbors->finishStop();
        EXPECT_EQ(s().capture().activeBookReadingSession(), later);
        EXPECT_EQ(s().capture().activeBookReadingSessionID(), laterID);
        EXPECT_EQ(later->phase(), BookReadingPhase::Kind::reading);
    }
    // With no reading begun since, the finished stop ends the one under way.
    fresh();
    playPlaylistItem();
    auto only = std::make_shared<BookSession>();
    s().capture().setActiveBookReadingSession(QUuid::createUuid(), only);
    // The hook is set again because the state was started anew above.
    neighbors->onStopBookReadingSession = [this] {
        if (auto session = s().capture().releaseActiveBookReadingSession())
            session->stop();
    };
    // This is a stop that is not the user's, and nobody steps in this time. The reading therefore
    // goes on until the completion, and the session active then is still the one from the
    // beginning, so it is ended and released together with its id.
    ASSERT_TRUE(transport().stopReadNow(false, false, true, false));
    EXPECT_EQ(only->phase(), BookReadingPhase::Kind::reading) << "until the stop has finished";
    neighbors->finishStop();
    EXPECT_EQ(only->phase(), BookReadingPhase::Kind::stopped);
    EXPECT_FALSE(s().capture().activeBookReadingSession());
    EXPECT_FALSE(s().capture().activeBookReadingSessionID());
}

} // namespace
} // namespace vz::test
