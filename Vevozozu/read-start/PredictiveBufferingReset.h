#pragma once
// Whether a read is in flight, its live adaptive snapshot, and the two resets of what the application
// learned about engine speed ("Reset Current Engine", "Reset All Engines"), refused while any read is
// under way or waits for the user's choice. Main thread only.

#include "Vevozozu/chunking/ReadNowAdaptiveDiagnostics.h"

#include <optional>

namespace vz {

class AppState;
class ReadStartHost;

namespace PredictiveBufferingReset {
bool hasReadInFlight(const AppState& state);
std::optional<ReadNowAdaptivePlaybackSnapshot> liveAdaptivePlaybackSnapshot(const AppState& state);
bool canResetPredictiveBuffering(const AppState& state);
void resetPredictiveBufferingForCurrentEngine(AppState& state, ReadStartHost& host);
void resetPredictiveBufferingForAllEngines(AppState& state, ReadStartHost& host);
} // namespace PredictiveBufferingReset

} // namespace vz
