#pragma once
// The paused read's change wired over a timeline on a real service as the composition root wires it, for
// the end-to-end tests and the benchmark.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/queue-timeline/tests/TimelineOverKestrine.h"
#include "Vevozozu/voices/paused-change/PausedReadConfigurationChange.h"
#include "Vevozozu/voices/paused-change/TimelinePausedReadConfigurationHost.h"

#include <memory>

namespace vz::test {

inline PausedReadConfigurationChange::Dependencies pausedChangeOverKestrine(TimelineOverKestrine& over)
{
    AppState& state = *over.state;
    return PausedReadConfigurationChange::Dependencies::fromServices(
        state.services(), state,
        std::make_shared<TimelinePausedReadConfigurationHost>(
            TimelinePausedReadConfigurationHost::Dependencies::fromServices(
                state.services(), state, over.host->cache, over.timeline(), over.host->lookahead(),
                *over.host, over.host->readActionTiming(), over.rig.service)));
}

} // namespace vz::test
