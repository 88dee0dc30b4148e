#pragma once
// The large view's Experiments pane over the composed application: the state, its Draft Reader actions,
// the flight recorder, read start and the speech service's startup metrics, with the joke messages of the
// application's resource folder.

#include "Vevozozu/experiments/views/ExperimentsPane.h"

namespace vz {

struct LiveAppState;

ExperimentsPaneSources liveExperimentsPaneSources(LiveAppState& live, QString resourceFolder);

} // namespace vz
