// Stop and close: the request, its confirmation, the stop through the coordinator with its once-only
// finish, the explicit stop that rewinds the Playlist, and the waiters that let it finish first.

#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/PlaybackActivity.h"
#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/ReadTiming.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/records/RawValues.h"
#include "Vevozozu/diagnostics/AppStatePlaybackStatistics.h"
#include "Vevozozu/playback-coordinator/ReadNowPlaybackCoordinating.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/queue-timeline/lookahead/QueueLookahead.h"
#include "Vevozozu/read-policies/ReadActionTimingRecording.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"
#include "Vevozozu/text-inspection/TextInspectionOperations.h"
#include "Vevozozu/voices/paused-change/PausedReadConfigurationChange.h"

namespace vz {

namespace {

QString originName(ControlOrigin origin)
{
    // The enum value is the index into the recorder's name table, so the table must keep the same
    // order and have an entry for each origin passed in.
    return QString::fromLatin1(FlightRecorderEvent::controlOriginNames[size_t(origin)]);
}

} // namespace

// A stop acts at once, while a close only raises the confirmation and leaves playback running
// until it is confirmed. The request is recorded before the activity check, so ignored presses
// show up in the record too.
void ReadNowTransport::requestReadNowStop(bool isStop, ControlOrigin origin)
{
    record(isStop ? QStringLiteral("stop_requested") : QStringLiteral("close_requested"), origin);
    if (!PlaybackActivity::hasActiveReadWork(m_state)) {
        logStop(QStringLiteral("stop request ignored: canStopPlayback is false origin=") +
                originName(origin));
        return;
    }
    // The flags mean: keep the player, keep it presented, flush the cursor, and treat this as an
    // explicit stop, which rewinds the item.
    if (isStop)
        (void)stopReadNow(false, true, true, true);
    else
        m_state.player().setReadNowOverlayStopConfirmationContext(
            ReadNowOverlayStopConfirmationContext::standard);
}

// Handles a confirmed close. If reading is still active, it is stopped without a rewind and the
// player closes when the stop finishes. If the work ended while the question was open, only the
// confirmation is cleared and the player dismissed, except for a history reading, whose player
// stays.
void ReadNowTransport::confirmReadNowOverlayStopConfirmation()
{
    record(QStringLiteral("close_stop_confirmed"));
    PlayerTexts& texts = m_state.player();
    // Copied out, because the context is cleared below before its value decides whether the player
    // goes.
    const auto context = texts.readNowOverlayStopConfirmationContext();
    if (!context) {
        logStop(QStringLiteral("confirmed stop ignored: no stop confirmation is pending"));
        return;
    }
    if (PlaybackActivity::hasActiveReadWork(m_state)) {
        // An accepted stop clears the confirmation itself. A declined one leaves it up, so the
        // user can answer again.
        const bool accepted = stopReadNow(true, false, true, false);
        if (!accepted)
            logStop(QStringLiteral("confirmed stop was declined; leaving the confirmation surface visible"));
        return;
    }
    texts.setReadNowOverlayStopConfirmationContext(std::nullopt);
    if (*context != ReadNowOverlayStopConfirmationContext::historyHugeReading)
        dismissPlayer();
}

void ReadNowTransport::cancelReadNowOverlayStopConfirmation()
{
    record(QStringLiteral("close_stop_cancelled"));
    m_state.player().setReadNowOverlayStopConfirmationContext(std::nullopt);
}

// While a player panel exists the confirmation is kept, since it is still on view for the user to
// answer.
void ReadNowTransport::clearStopConfirmationWithoutPlayer()
{
    if (!m_neighbors->hasPlayerPanel())
        m_state.player().setReadNowOverlayStopConfirmationContext(std::nullopt);
}

// Prefers the Playlist item behind the current queue item and falls back to the recorded location.
// It is asked when the stop is requested, because the finish clears the timeline's playback state
// before it rewinds.
std::optional<QUuid> ReadNowTransport::restartPlaylistItemIDForStop() const
{
    if (const auto item = QueueViews::currentQueueItem(m_state))
        if (const auto id = m_state.playlist().playlistItemID(item->id))
            return id;
    if (const auto& location = m_state.playlist().currentPlaylistLocation())
        return location->itemID;
    return std::nullopt;
}

// Looks the item up anew, as it may have left the Playlist during the fade. A missing item or one
// without segments gives false and leaves the location unchanged.
bool ReadNowTransport::rewindPlaylist(const QUuid& itemID)
{
    const auto& items = m_state.playlist().playlistItems();
    const auto item =
        std::find_if(items.cbegin(), items.cend(), [&](const PlaylistItem& i) { return i.id() == itemID; });
    if (item == items.cend() || item->segments().isEmpty())
        return false;
    m_playlist.recordPlaylistLocation(item->segments().front().id, 0, 0, std::nullopt, false);
    // Reads back the location recorded just above, so the two calls must stay in this order.
    m_state.playback().setStoppedPlaylistStartLocation(m_state.playlist().currentPlaylistLocation());
    return true;
}

// Run only for explicit stops, whether fresh or taking over another. The finish repeats the
// lookahead and voice switch cancels, so those must allow being called twice.
void ReadNowTransport::cancelPlaybackSideWorkForStop()
{
    liftMemoryPressureSuspension();
    m_lookahead.cancelQueueLookahead();
    m_timeline.seek().cancelTimelineNavigation();
    m_pausedChange.cancelPausedVoiceSwitch();
    m_state.playback().setIsPausedVoiceSwitchInProgress(false);
    m_playlist.savedAudio().cancelIdlePlaylistReaderHydration();
}

// The reading still under way is stopped and released by its control; one already let go only stops.
void ReadNowTransport::stopBookReadingSession(const std::shared_ptr<BookReadingSessionControlling>& book)
{
    // An empty pointer is normal: it means no book reading was active when the stop was requested.
    if (!book)
        return;
    if (m_state.capture().activeBookReadingSession() == book)
        emit activeReadingStopped();
    else
        book->stop();
}

// The flag is cleared before the waiters resume, so code that continues from the wait can use the
// controls that refuse to act during a pending stop. It also runs when the coordinator declines
// and after ordinary stops.
void ReadNowTransport::completeExplicitPlaybackStop()
{
    PlaybackFlags& flags = m_state.playback();
    flags.setIsExplicitPlaybackStopPending(false);
    m_explicitStopWaiters.resumeAll();
}

// Returns at once when no explicit stop is pending. Otherwise it suspends until
// completeExplicitPlaybackStop resumes the waiters.
Task<void> ReadNowTransport::waitForExplicitPlaybackStop()
{
    if (!m_state.playback().isExplicitPlaybackStopPending())
        co_return;
    co_await m_explicitStopWaiters.wait();
}

// Asks the coordinator to end the session and returns whether the stop was accepted, not whether
// it is done. The teardown runs in the callback, either inside the request or later. A second
// request is refused, except for an explicit stop that arrives during an ordinary one and takes it
// over.
bool ReadNowTransport::stopReadNow(bool closesPlayer, bool keepsPlayerPresented, bool flushesPlaylistCursor,
                                   bool isExplicit, std::function<void()> afterStop)
{
    PlaybackFlags& flags = m_state.playback();
    if (flags.isExplicitPlaybackStopPending())
        return false;
    if (const auto inFlight = m_pendingStop) {
        if (!isExplicit)
            return false;
        // The user's stop during another stop's fade: keep the player and rewind instead of closing.
        inFlight->rewindsPlaylist = true;
        // The ordinary stop did not note an item to rewind to, so it is found now, while the queue
        // still has one.
        inFlight->restartItemID = restartPlaylistItemIDForStop();
        flags.setIsExplicitPlaybackStopPending(true);
        flags.advanceExplicitPlaybackStopGeneration();
        cancelPlaybackSideWorkForStop();
        stopBookReadingSession(m_state.capture().activeBookReadingSession());
        return true;
    }
    record(QStringLiteral("stop_confirmed"));
    // Shared between the member and the callback, so an explicit stop arriving later can still
    // change how this one finishes.
    auto pending = std::make_shared<ReadNowPendingStop>();
    pending->rewindsPlaylist = isExplicit;
    if (isExplicit)
        pending->restartItemID = restartPlaylistItemIDForStop();
    m_pendingStop = pending;
    // Set before the request, because the callback may run inside it and clears this flag. Setting
    // it afterwards would leave the controls blocked after the stop had ended.
    if (isExplicit)
        flags.setIsExplicitPlaybackStopPending(true);
    pending->book = m_state.capture().activeBookReadingSession();

    // Lets the finish run once only, and tells the code after the request whether it has already
    // run.
    auto finished = std::make_shared<bool>(false);
    const bool accepted = m_coordinator->requestNormalTermination(
        SessionTerminationReason::stopped,
        [this, alive = m_lifetime.weak(), finished, pending, closesPlayer, keepsPlayerPresented,
         flushesPlaylistCursor, afterStop = std::move(afterStop)](ReadNowStopResult) {
            // The lifetime is tested first: if the transport is gone, none of its members may be
            // touched.
            if (!alive || *finished)
                return;
            *finished = true;
            // Clears only its own record, so a newer pending stop is left in place.
            if (m_pendingStop == pending)
                m_pendingStop.reset();
            const bool rewinds = pending->rewindsPlaylist;
            // An explicit stop overrides the arguments of the first request. A confirmed close
            // passes closesPlayer true and keepsPlayerPresented false; taken over during its fade,
            // it finishes with false and true, and the player stays.
            finishReadNowStop(rewinds ? false : closesPlayer, rewinds ? true : keepsPlayerPresented,
                              flushesPlaylistCursor, pending->restartItemID, pending->book);
            if (afterStop)
                afterStop();
        });
    if (!accepted) {
        // Undoes what was set up before the request. Side work and the book reading are still
        // untouched, since they are cancelled only after acceptance.
        m_pendingStop.reset();
        if (isExplicit)
            completeExplicitPlaybackStop();
        logStop(QStringLiteral("stop request declined by the playback coordinator"));
        return false;
    }
    if (isExplicit) {
        flags.advanceExplicitPlaybackStopGeneration();
        // If the finish has already run, it did this cleanup itself, and cancelling again could
        // hit work that afterStop has just started.
        if (!*finished) {
            cancelPlaybackSideWorkForStop();
            stopBookReadingSession(pending->book);
        }
    }
    m_state.player().setReadNowOverlayStopConfirmationContext(std::nullopt);
    return true;
}

// Takes the session down in order: sample and close the records that need the live state, clear
// the timeline and the flags, rewind, release the waiters, and only then settle and redraw the
// player.
void ReadNowTransport::finishReadNowStop(bool closesPlayer, bool keepsPlayerPresented,
                                         bool flushesPlaylistCursor,
                                         const std::optional<QUuid>& restartItemID,
                                         const std::shared_ptr<BookReadingSessionControlling>& book)
{
    // Built before the playback state is cleared below. When the player closes, the short circuit
    // skips it and no idle request is made.
    const bool builtIdleRequest = !closesPlayer && m_textInspection.refreshIdleHugeReadingRequest();
    m_statistics.samplePlaybackStatistics();
    m_readActionTiming.abandonReadActionTiming();
    m_state.readTiming().stopAwaitingReadActionTiming();
    m_state.player().setBookReadingSuspensionNotice(std::nullopt);
    m_notices->withdrawBookReadingSuspensionFeedback();
    m_pausedChange.cancelPausedVoiceSwitch();
    PlaybackFlags& flags = m_state.playback();
    flags.setIsPausedVoiceSwitchInProgress(false);
    stopBookReadingSession(book);
    // Ends the session only if it is still the one this stop was made for; a reading that has
    // replaced it goes on.
    if (m_state.capture().activeBookReadingSession() == book)
        m_state.capture().endActiveBookReadingSession();
    // Needs the ID of the playing item, so it comes before the timeline's playback state is
    // cleared.
    if (m_state.timeline().currentPlaybackItemID())
        m_timeline.history().interruptHistoryEntry(m_state.timeline().currentPlaybackItemID());
    m_lookahead.cancelQueueLookahead();
    m_timeline.abandonPlaybackAttempts();
    m_timeline.clearTimelinePlaybackState();
    flags.setIsPlayingAudio(false);
    flags.setIsSynthesizing(false);
    flags.setIsPlaybackPaused(false);
    m_state.status().setPlaybackStatus(QStringLiteral("Playback stopped."));
    m_state.status().setReadNowSessionSummary(QStringLiteral("Zero Zov is idle."));
    m_tracker.resetOverlayPlaybackProgress(false);
    // Rewinds before the waiters resume and the cursor is flushed, so both see the item's start.
    // Without a restart item the location stays where reading stopped.
    const bool rewound = restartItemID && rewindPlaylist(*restartItemID);
    completeExplicitPlaybackStop();
    if (flushesPlaylistCursor)
        flushPlaylistCursorSoon();
    m_neighbors->settleReadNowOverlayAfterPlayback(builtIdleRequest, !closesPlayer, keepsPlayerPresented,
                                                   rewound);
    updatePlayer();
    m_state.runtimeUnload().endReadNowRuntimeActivity();
}

} // namespace vz
