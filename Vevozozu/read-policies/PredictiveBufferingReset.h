#pragma once
// Whether a read is in flight, its live adaptive snapshot, and the two resets of what the application
// learned about engine speed ("Reset Current Engine", "Reset All Engines"), refused while any read is
// under way or waits for the user's choice. Main thread only.

#include "Vevozozu/chunking/ReadNowAdaptiveDiagnostics.h"

#include <optional>

namespace vz {

class AdaptivePlaybackProfileStoring;
class AppState;
class CoordinatorPerformanceStoring;

namespace PredictiveBufferingReset {
bool hasReadInFlight(const AppState& state);
std::optional<ReadNowAdaptivePlaybackSnapshot> liveAdaptivePlaybackSnapshot(const AppState& state);
bool canResetPredictiveBuffering(const AppState& state);
// `profiles`: what the engines learned; `performance`: their older start-up profiles; none: nothing is
// stored.
void resetPredictiveBufferingForCurrentEngine(AppState& state, AdaptivePlaybackProfileStoring* profiles,
                                              CoordinatorPerformanceStoring* performance);
void resetPredictiveBufferingForAllEngines(AppState& state, AdaptivePlaybackProfileStoring* profiles,
                                           CoordinatorPerformanceStoring* performance);
} // namespace PredictiveBufferingReset

} // namespace vz
