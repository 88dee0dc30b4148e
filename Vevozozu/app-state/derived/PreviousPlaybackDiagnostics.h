#pragma once
// Recording how a finished read went: its engine and stage, the timing snapshots and latencies of the
// current playback, and the voice when it belongs to that engine. Kept newest first, two at most.

#include <QString>
#include <optional>

namespace vz {

class AppState;

namespace PreviousPlaybackDiagnosticsRecording {

// Nothing is recorded for a read without a stage whose timing snapshot is present but empty.
void recordPreviousPlaybackDiagnostics(AppState& state, const std::optional<QString>& backendID,
                                       const std::optional<QString>& voiceBackendID,
                                       const std::optional<QString>& voiceID,
                                       const std::optional<QString>& terminalStage,
                                       const std::optional<QString>& terminalReason);

} // namespace PreviousPlaybackDiagnosticsRecording
} // namespace vz
