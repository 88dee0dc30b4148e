/*
 * Judges from the playback flags, the read-action timing and the timeline whether a read is under
 * way, and wipes measured engine speed when none is. Both resets pass the same gate, then clear
 * the stored profiles, the diagnostics history and the timing held in the state, and last mark the
 * reset as done for this launch. The current-engine reset filters by the selected backend ID,
 * while the other one clears without a filter.
 */
#include "Vevozozu/read-policies/PredictiveBufferingReset.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/PlaybackActivity.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/PlaybackConflicts.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/ReadTiming.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/playback-coordinator/CoordinatorRecordSources.h"

namespace vz::PredictiveBufferingReset {

namespace {

bool sessionFlagSet(const AppState& state)
{
    const auto& flags = state.playback();
    return flags.isSynthesizing() || flags.isPlayingAudio() || flags.isPlaybackPaused();
}

// A read action still waits for its playback to be timed.
bool readActionAwaitsTiming(const AppState& state)
{
    // An owner or a pending start stamp is enough by itself. An awaiting attempt counts only while
    // the timeline says it still runs, so the ID of an ended attempt does not keep the resets
    // blocked.
    const auto& timing = state.readTiming();
    if (timing.readActionTimingOwner() || timing.pendingReadActionStartedAt())
        return true;
    const auto& awaiting = timing.awaitingReadActionTimingAttemptID();
    return awaiting && state.timeline().isPlaybackAttemptRunning(*awaiting);
}

void clearCurrentTiming(AppState& state)
{
    auto& timing = state.readTiming();
    timing.setCurrentPlaybackTimingSnapshot(std::nullopt);
    timing.clearCurrentPlaybackLatencies();
}

} // namespace

bool hasReadInFlight(const AppState& state)
{
    // Views that ask are refreshed whenever a first-sound figure changes.
    (void)state.readTiming().firstSoundDiagnosticsRevision();
    return sessionFlagSet(state) || readActionAwaitsTiming(state);
}

std::optional<ReadNowAdaptivePlaybackSnapshot> liveAdaptivePlaybackSnapshot(const AppState& state)
{
    // A snapshot can stay in the state after its session; without a session flag it is withheld,
    // so old figures do not pass for live ones.
    return sessionFlagSet(state) ? state.readTiming().adaptivePlaybackSnapshot() : std::nullopt;
}

bool canResetPredictiveBuffering(const AppState& state)
{
    if (hasReadInFlight(state) || PlaybackActivity::hasActiveReadWork(state))
        return false;
    return !state.conflicts().pendingPlaybackConflictRequest();
}

void resetPredictiveBufferingForCurrentEngine(AppState& state, AdaptivePlaybackProfileStoring* profiles,
                                              CoordinatorPerformanceStoring* performance)
{
    // Asked again here, so a caller that did not check first changes nothing during a read.
    if (!canResetPredictiveBuffering(state))
        return;
    const QString backendID = state.voices().selectedBackendID();
    if (profiles)
        profiles->reset(backendID);
    if (performance)
        performance->removeProfile(backendID);
    // The history is filtered as a copy and handed back through the setter, because the state
    // takes it only as a whole.
    auto history = state.diagnostics().playbackDiagnosticsHistory();
    history.removeIf([&](const PreviousPlaybackDiagnostics& entry) { return entry.backendID == backendID; });
    state.diagnostics().setPlaybackDiagnosticsHistory(std::move(history));
    auto& timing = state.readTiming();
    // Timing measured on another engine stays: with engine A selected, a snapshot of engine B
    // survives together with its latencies.
    if (timing.currentPlaybackTimingSnapshot() &&
        timing.currentPlaybackTimingSnapshot()->backendID == backendID)
        clearCurrentTiming(state);
    if (timing.adaptivePlaybackSnapshot() && timing.adaptivePlaybackSnapshot()->backendID == backendID)
        timing.setAdaptivePlaybackSnapshot(std::nullopt);
    // Set even when no store was given or no entry matched: it records that the reset ran, not
    // that something was removed.
    state.diagnostics().setPredictiveBufferingResetThisLaunch(true);
}

void resetPredictiveBufferingForAllEngines(AppState& state, AdaptivePlaybackProfileStoring* profiles,
                                           CoordinatorPerformanceStoring* performance)
{
    if (!canResetPredictiveBuffering(state))
        return;
    if (profiles)
        profiles->resetAll();
    if (performance)
        performance->removeAllProfiles();
    state.diagnostics().setPlaybackDiagnosticsHistory({});
    clearCurrentTiming(state);
    state.readTiming().setAdaptivePlaybackSnapshot(std::nullopt);
    state.diagnostics().setPredictiveBufferingResetThisLaunch(true);
}

} // namespace vz::PredictiveBufferingReset
