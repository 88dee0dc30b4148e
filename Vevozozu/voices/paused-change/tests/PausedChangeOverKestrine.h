/*
 * Builds a paused read's change from the state, host and rig that a TimelineOverKestrine already
 * holds, then connects three of its signals back to that same timeline. A read kept paused becomes
 * a backward seek signal, a rollback refreshes the player, and a rewritten read seeks to the
 * location carried over. The caller owns the returned change, which works on the fixture's
 * objects.
 */
#pragma once
// The paused read's change wired over a timeline on a real service as the composition root wires it, for
// the end-to-end tests and the benchmark.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/queue-timeline/tests/TimelineOverKestrine.h"
#include "Vevozozu/read-policies/ReadActionTimingRecording.h"
#include "Vevozozu/voices/paused-change/PausedReadConfigurationChange.h"
#include "Vevozozu/voices/paused-change/StorePausedReadConfigurationHost.h"

#include <memory>

namespace vz::test {

inline std::unique_ptr<PausedReadConfigurationChange> pausedChangeOverKestrine(TimelineOverKestrine& over)
{
    AppState& state = *over.state;
    StandInTimelineHost& host = *over.host;
    auto change = std::make_unique<PausedReadConfigurationChange>(
        PausedReadConfigurationChange::Dependencies::fromServices(
            state.services(), state, over.timeline(), host.lookahead(), host.cache, host.readActionTiming(),
            std::make_shared<StorePausedReadConfigurationHost>(state.services().historyStore),
            std::make_shared<TTSServiceWorkerResetting>(over.rig.service), nullptr));
    using Change = PausedReadConfigurationChange;
    // The lambdas hold this reference without a context object, so the timeline has to outlive the
    // change that emits.
    QueueTimeline& timeline = over.timeline();
    QObject::connect(change.get(), &Change::readKeptPaused,
                     [&timeline] { Q_EMIT timeline.seekWentBackInBookReading(); });
    QObject::connect(change.get(), &Change::rolledBack, [&timeline] { timeline.refreshPlayer(); });
    QObject::connect(change.get(), &Change::readRewritten,
                     [&timeline](const ReadNowPlaybackLocation& location, bool preservesPause) {
                         timeline.seekTimeline(location, preservesPause);
                     });
    return change;
}

} // namespace vz::test
