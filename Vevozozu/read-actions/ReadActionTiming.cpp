/*
 * Measures how long a read takes from the user's action to handoff, first scheduled audio and
 * first audible sound. An action leaves a pending stamp; when a session starts, the stamp becomes
 * an owner tied to an item and a playback attempt, and later events count only if they come from
 * that attempt. The figures live in AppState's ReadTiming group, so several instances of this
 * class can work on the same measurement, but each holds its own confirmation task. Ending or
 * replacing a started measurement first records it as previous diagnostics and then clears it.
 */
#include "Vevozozu/read-actions/ReadActionTiming.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/PreviousPlaybackDiagnostics.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/ReadTiming.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app-state/records/PlaybackDiagnosticsRecords.h"
#include "platform/async/Async.h"
#include "platform/log/Log.h"

namespace vz {

namespace {

// Works in whole milliseconds, so 1500 ms gives 1.5. The result is negative when the second time
// is earlier.
double secondsBetween(const QDateTime& from, const QDateTime& to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

} // namespace

ReadActionTiming::ReadActionTiming(AppState& state) : m_state(&state) {}

ReadTiming& ReadActionTiming::timing() const
{
    return m_state->readTiming();
}

QDateTime ReadActionTiming::now() const
{
    return m_state->executor().wallClock();
}

void ReadActionTiming::bumpRevision() const
{
    timing().setFirstSoundDiagnosticsRevision(timing().firstSoundDiagnosticsRevision() + 1);
}

// A second action before any session starts replaces the first stamp, so timing runs from the
// latest one.
void ReadActionTiming::beginReadActionTiming()
{
    timing().stampPendingReadAction(now());
    bumpRevision();
}

// Moves the start forward so that this time is not counted: a stamp of 10:00:00 with 3000 ms
// excluded becomes 10:00:03. Only a pending stamp is moved; an owner that already took it is
// unaffected.
void ReadActionTiming::excludeFromPendingReadActionTiming(qint64 milliseconds)
{
    const auto& pending = timing().pendingReadActionStartedAt();
    if (!pending || milliseconds <= 0)
        return;
    timing().stampPendingReadAction(pending->addMSecs(milliseconds));
    bumpRevision();
}

void ReadActionTiming::cancelPendingReadActionTiming()
{
    if (!timing().pendingReadActionStartedAt())
        return;
    timing().clearPendingReadAction();
    bumpRevision();
}

// Does nothing for an owner whose clock never started. It hands the whole state to the recording,
// so it must run before the owner, snapshot and latencies are cleared.
void ReadActionTiming::recordAbandonedDiagnostics()
{
    const auto& owner = timing().readActionTimingOwner();
    if (!owner || !owner->startedAt)
        return;
    const auto& snapshot = timing().adaptivePlaybackSnapshot();
    const PlayerProgress& progress = m_state->playerProgress();
    PreviousPlaybackDiagnosticsRecording::recordPreviousPlaybackDiagnostics(
        *m_state, snapshot ? std::optional(snapshot->backendID) : progress.activePlaybackBackendID(),
        progress.activePlaybackBackendID(), progress.activePlaybackVoiceID(),
        PlaybackTerminalStage::stoppedOrInterrupted, std::nullopt);
}

// Gives the attempt an owner. An explicit startedAt wins and leaves the pending stamp alone;
// otherwise the pending stamp is used up. With neither, the existing owner stays and keeps its
// figures.
void ReadActionTiming::adoptReadActionTiming(const std::optional<QUuid>& itemID,
                                             const std::optional<QUuid>& playbackAttemptID,
                                             const std::optional<QDateTime>& startedAt,
                                             bool keepsOwnerForSameItem)
{
    ReadTiming& t = timing();
    if (t.awaitingReadActionTimingAttemptID() == playbackAttemptID)
        t.stopAwaitingReadActionTiming();
    // The same item goes on under another attempt, so only the attempt changes; token, start time
    // and figures so far are kept.
    if (keepsOwnerForSameItem && t.readActionTimingOwner() && t.readActionTimingOwner()->itemID == itemID) {
        t.setTimingOwnerAttempt(playbackAttemptID);
        return;
    }
    std::optional<QDateTime> start = startedAt;
    if (!startedAt) {
        // Copied out before the next call clears it.
        start = t.pendingReadActionStartedAt();
        cancelPendingReadActionTiming();
    }
    if (!start)
        return;
    // From here the old measurement is replaced. Its diagnostics are recorded first, because the
    // lines below wipe the figures.
    recordAbandonedDiagnostics();
    cancelFirstSoundConfirmation();
    t.setFirstSoundConfirmationTimedOut(false);
    t.clearLatestReadActionLatencies();
    t.setCurrentPlaybackTimingSnapshot(std::nullopt);
    t.clearCurrentPlaybackLatencies();
    t.setReadActionTimingOwner(
        ReadActionTimingOwner{QUuid::createUuid(), start, itemID, playbackAttemptID, false, false});
    bumpRevision();
}

// Starts the clock of an owner that has an attempt but no start time, as
// restartReadActionTimingFromPlay leaves behind once a session has claimed it. Calling it again
// has no effect.
void ReadActionTiming::startReadActionTimingFromPlay()
{
    ReadTiming& t = timing();
    const auto& owner = t.readActionTimingOwner();
    if (!owner || owner->startedAt || !owner->playbackAttemptID)
        return;
    t.startTimingOwner(now());
    // Audio was already scheduled when Play came, so the wait for it is zero instead of negative
    // or missing.
    if (owner->scheduledAudioBeforeStart && !t.latestReadActionLatencies().firstAudioScheduledSeconds)
        t.recordFirstAudioScheduled(0.0);
    bumpRevision();
}

// Arms the check only when audio is scheduled, not yet heard, and playback is not paused. An
// earlier task is cancelled so that one wait at a time runs for this object.
void ReadActionTiming::beginFirstAudibleConfirmation()
{
    ReadTiming& t = timing();
    const auto& owner = t.readActionTimingOwner();
    const ReadActionLatencies& latest = t.latestReadActionLatencies();
    if (!owner || !owner->startedAt || !latest.firstAudioScheduledSeconds ||
        latest.firstAudibleOutputSeconds || m_state->playback().isPlaybackPaused())
        return;
    m_firstSoundConfirmation.cancel();
    m_firstSoundConfirmation = m_state->tasks().spawn(confirmFirstSound(m_state, owner->token));
}

void ReadActionTiming::cancelFirstSoundConfirmation()
{
    m_firstSoundConfirmation.cancel();
    m_firstSoundConfirmation = {};
}

// Takes a guarded pointer and a token by value, since both the state and the owner can be replaced
// during the sleep.
Task<void> ReadActionTiming::confirmFirstSound(QPointer<AppState> state, QUuid token)
{
    try {
        co_await sleepFor(firstSoundConfirmationSeconds);
    } catch (const CancellationError&) {
        co_return;
    }
    if (!state)
        co_return;
    ReadTiming& t = state->readTiming();
    // All conditions are tested again after the sleep. A new token means another measurement took
    // over, even if it is for the same item, and this timeout must not be charged to it.
    if (!t.readActionTimingOwner() || t.readActionTimingOwner()->token != token ||
        !t.latestReadActionLatencies().firstAudioScheduledSeconds ||
        t.latestReadActionLatencies().firstAudibleOutputSeconds || state->playback().isPlaybackPaused())
        co_return;
    t.setFirstSoundConfirmationTimedOut(true);
    t.setFirstSoundDiagnosticsRevision(t.firstSoundDiagnosticsRevision() + 1);
    const PlayerProgress& progress = state->playerProgress();
    // Prefers the backend playing now, then the one in the last snapshot, then the selected one.
    const QString backend = progress.activePlaybackBackendID() ? *progress.activePlaybackBackendID()
                            : t.adaptivePlaybackSnapshot()     ? t.adaptivePlaybackSnapshot()->backendID
                                                               : state->voices().selectedBackendID();
    logInfo(logCategory("tts.diagnostics"),
            QStringLiteral("playback trace event=first_audible_unconfirmed backend=") + backend +
                QStringLiteral(" afterSeconds=2.000"));
}

// Clears the owner and the latest latencies but keeps the current playback latencies, snapshot and
// any pending stamp, so a new action already stamped is not lost.
void ReadActionTiming::finishReadActionTiming()
{
    ReadTiming& t = timing();
    cancelFirstSoundConfirmation();
    t.setFirstSoundConfirmationTimedOut(false);
    t.clearReadActionTimingOwner();
    t.clearLatestReadActionLatencies();
    bumpRevision();
}

void ReadActionTiming::abandonReadActionTiming()
{
    recordAbandonedDiagnostics();
    finishReadActionTiming();
}

// Sets up an owner with neither start time nor attempt. A session starting for the same item with
// keepsOwnerForSameItem supplies the attempt, and Play then starts the clock, so time spent
// waiting before Play is not measured.
void ReadActionTiming::restartReadActionTimingFromPlay(const std::optional<QUuid>& itemID)
{
    abandonReadActionTiming();
    ReadTiming& t = timing();
    t.stopAwaitingReadActionTiming();
    t.setAdaptivePlaybackSnapshot(std::nullopt);
    t.setCurrentPlaybackTimingSnapshot(std::nullopt);
    t.clearCurrentPlaybackLatencies();
    t.setReadActionTimingOwner(
        ReadActionTimingOwner{QUuid::createUuid(), std::nullopt, itemID, std::nullopt, true, false});
    bumpRevision();
}

// Withdraws such a waiting owner, but only for the same item and before an attempt has claimed it.
void ReadActionTiming::cancelUnstartedReadActionTiming(const std::optional<QUuid>& itemID)
{
    const auto& owner = timing().readActionTimingOwner();
    if (owner && !owner->startedAt && !owner->playbackAttemptID && owner->itemID == itemID)
        finishReadActionTiming();
}

// Tells a caller whether events of its attempt belong to the measurement. When another attempt
// owns it, the result also says whether the caller's session had started.
ReadActionTimingOwnership
ReadActionTiming::readActionTimingOwnership(const std::optional<QUuid>& playbackAttemptID,
                                            bool sessionHasStarted) const
{
    const auto& owner = timing().readActionTimingOwner();
    if (!owner)
        return ReadActionTimingOwnership::none;
    if (owner->playbackAttemptID == playbackAttemptID)
        return ReadActionTimingOwnership::owned;
    return sessionHasStarted ? ReadActionTimingOwnership::otherStartedAttempt
                             : ReadActionTimingOwnership::otherAttempt;
}

bool ReadActionTiming::hasPendingReadActionTiming() const
{
    const ReadTiming& t = timing();
    if (t.readActionTimingOwner() || t.pendingReadActionStartedAt())
        return true;
    // An awaited attempt counts only while the timeline still runs it, so one that ended does not
    // keep timing pending.
    return t.awaitingReadActionTimingAttemptID() &&
           m_state->timeline().isPlaybackAttemptRunning(*t.awaitingReadActionTimingAttemptID());
}

void ReadActionTiming::recordSessionStarting(const std::optional<QUuid>& itemID,
                                             const std::optional<QUuid>& playbackAttemptID,
                                             const std::optional<QDateTime>& startedAt,
                                             bool keepsOwnerForSameItem)
{
    adoptReadActionTiming(itemID, playbackAttemptID, startedAt, keepsOwnerForSameItem);
    ReadTiming& t = timing();
    const auto& owner = t.readActionTimingOwner();
    if (!owner || owner->playbackAttemptID != playbackAttemptID)
        return;
    // Recorded once per measurement: a stamp at 10:00:00.000 and a session at 10:00:00.250 give
    // 0.25. An owner still waiting for Play has no start here and gets no handoff figure.
    if (!t.latestReadActionLatencies().handoffSeconds && owner->startedAt) {
        t.recordActionHandoff(secondsBetween(*owner->startedAt, now()));
        bumpRevision();
    }
    // A session that starts paused leaves the clock stopped until playback is resumed through
    // startReadActionTimingFromPlay.
    if (!m_state->playback().isPlaybackPaused())
        startReadActionTimingFromPlay();
}

// Only the first chunk of the owning attempt matters; later chunks find the figure set and return.
void ReadActionTiming::recordChunkPlaying(const std::optional<QUuid>& playbackAttemptID,
                                          bool sessionHasStarted)
{
    ReadTiming& t = timing();
    if (readActionTimingOwnership(playbackAttemptID, sessionHasStarted) != ReadActionTimingOwnership::owned ||
        t.latestReadActionLatencies().firstAudioScheduledSeconds)
        return;
    const auto& owner = *t.readActionTimingOwner();
    // Without a start time there is nothing to measure from, so the fact is only marked, and
    // startReadActionTimingFromPlay turns it into 0.0.
    if (!owner.startedAt) {
        t.markTimingOwnerScheduledAudioBeforeStart();
        return;
    }
    t.recordFirstAudioScheduled(secondsBetween(*owner.startedAt, now()));
    bumpRevision();
    beginFirstAudibleConfirmation();
}

void ReadActionTiming::recordFirstAudibleOutput(const std::optional<QUuid>& playbackAttemptID,
                                                bool sessionHasStarted, const QDateTime& detectedAt)
{
    ReadTiming& t = timing();
    if (readActionTimingOwnership(playbackAttemptID, sessionHasStarted) != ReadActionTimingOwnership::owned ||
        t.latestReadActionLatencies().firstAudibleOutputSeconds || !t.readActionTimingOwner()->startedAt)
        return;
    // The detection time comes from the caller and can lie before the start, so a result such as
    // -0.05 is raised to 0.
    t.recordFirstAudibleOutput(
        std::max(0.0, secondsBetween(*t.readActionTimingOwner()->startedAt, detectedAt)));
    // Sound was heard, so the waiting check is stopped and a timeout it may already have reported
    // is withdrawn.
    cancelFirstSoundConfirmation();
    t.setFirstSoundConfirmationTimedOut(false);
    bumpRevision();
}

void ReadActionTiming::recordAdaptiveDiagnostics(const ReadNowAdaptivePlaybackSnapshot& snapshot)
{
    // A snapshot without startup figures is ignored, so it cannot replace an earlier one that has
    // them.
    const bool hasStartupTiming = snapshot.workerPreparationSeconds || snapshot.firstChunkBuildSeconds ||
                                  snapshot.firstChunkSynthesisSeconds || snapshot.startupGateWaitSeconds;
    if (!hasStartupTiming)
        return;
    ReadTiming& t = timing();
    t.setCurrentPlaybackTimingSnapshot(snapshot);
    t.adoptLatestAsCurrentPlaybackLatencies();
    bumpRevision();
}

// An attempt that ends before its session started is no longer awaited. The measurement is
// abandoned only if this attempt owns it, so a late end of an old attempt leaves its successor's
// timing alone.
void ReadActionTiming::recordAttemptEnded(const std::optional<QUuid>& playbackAttemptID,
                                          bool sessionHasStarted)
{
    ReadTiming& t = timing();
    if (!sessionHasStarted && t.awaitingReadActionTimingAttemptID() == playbackAttemptID)
        t.stopAwaitingReadActionTiming();
    if (readActionTimingOwnership(playbackAttemptID, sessionHasStarted) != ReadActionTimingOwnership::owned)
        return;
    abandonReadActionTiming();
}

} // namespace vz
