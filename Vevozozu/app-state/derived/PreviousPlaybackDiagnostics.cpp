#include "Vevozozu/app-state/derived/PreviousPlaybackDiagnostics.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/ReadTiming.h"
#include "Vevozozu/app-state/groups/Voices.h"

namespace vz::PreviousPlaybackDiagnosticsRecording {

namespace {

// A snapshot in which every value is absent, zero or false: nothing was measured.
bool isEmpty(const ReadNowAdaptivePlaybackSnapshot& snapshot)
{
    ReadNowAdaptivePlaybackSnapshot empty;
    empty.activeWorkerCount = 0;
    empty.preferredWorkerCount = 0;
    return snapshot == empty;
}

} // namespace

void recordPreviousPlaybackDiagnostics(AppState& state, const std::optional<QString>& backendID,
                                       const std::optional<QString>& voiceBackendID,
                                       const std::optional<QString>& voiceID,
                                       const std::optional<QString>& terminalStage,
                                       const std::optional<QString>& terminalReason)
{
    const ReadTiming& timing = state.readTiming();
    const auto& adaptive = timing.adaptivePlaybackSnapshot();

    PreviousPlaybackDiagnostics record;
    record.backendID = backendID  ? *backendID
                       : adaptive ? adaptive->backendID
                                  : state.voices().selectedBackendID();
    record.terminalStage = terminalStage ? terminalStage
                           : adaptive    ? std::optional(adaptive->stage)
                                         : std::nullopt;
    if (!record.terminalStage && timing.currentPlaybackTimingSnapshot() &&
        isEmpty(*timing.currentPlaybackTimingSnapshot()))
        return;
    record.timingSnapshot = timing.currentPlaybackTimingSnapshot();
    record.terminalSnapshot = adaptive;
    const ReadActionLatencies& latencies = timing.currentPlaybackLatencies();
    record.handoffSeconds = latencies.handoffSeconds;
    record.firstAudibleOutputLatencySeconds = latencies.firstAudibleOutputSeconds;
    record.firstAudioScheduledLatencySeconds = latencies.firstAudioScheduledSeconds;
    record.terminalReason = terminalReason;
    if (voiceBackendID && *voiceBackendID == record.backendID)
        record.voiceID = voiceID;
    record.timedFromPlay = timing.readActionTimingOwner() && timing.readActionTimingOwner()->timesFromPlay;
    state.diagnostics().recordPreviousPlaybackDiagnostics(std::move(record));
}

} // namespace vz::PreviousPlaybackDiagnosticsRecording
