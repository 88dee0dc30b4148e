// The queue timeline end to end: coordinator, speech service, Kokoro adapter and a kestrine process with
// the default payload, rendered by the clocked headless output at real-time pace.
//
//   vz_queue_timeline_bench [rounds] [--no-lookahead]
//
// The timeline runs with the application's lookahead, which prepares the next read while one plays, unless
// --no-lookahead leaves the next read to be synthesised when its turn comes. Each round queues three reads
// and plays them as one timeline. It prints, per round:
// - the item boundary: from the first read's session completion (its last sample played) to the first
//   audible sample of the second read, which the timeline starts on its own;
// - a seek while playing to an item whose first chunk is not prepared: from the seek to the first audible
//   sample of the new position, and as a ratio to that chunk's own synthesis time;
// - a seek back to the first read, whose chunks are prepared (their audio is kept): from the seek to its
//   first audible sample.
// Every seek includes the timeline's settling delay of 150 ms, which a burst of seeks collapses into one
// start.

#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/queue-timeline/lookahead/tests/support/QueueTimelineAssembly.h"
#include "Vevozozu/queue-timeline/tests/CoordinatorDecorators.h"
#include "Vevozozu/queue-timeline/tests/TimelineOverKestrine.h"
#include "bench/LoadAverage.h"

#include <QElapsedTimer>
#include <cstdio>
#include <cstring>

using namespace vz;
namespace Events = ReadNowPlaybackEvents;

int main(int argc, char** argv)
{
    int rounds = 3;
    bool lookahead = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-lookahead") == 0)
            lookahead = false;
        else
            rounds = std::max(1, std::atoi(argv[i]));
    }
    std::shared_ptr<test::TimingCoordinator> timing;
    test::TimelineOverKestrine over(
        [&](std::shared_ptr<ReadNowPlaybackCoordinator> coordinator) {
            timing = std::make_shared<test::TimingCoordinator>(
                std::move(coordinator), [](const ReadNowPlaybackPlan& plan) {
                    return plan.request.titleOverride.value_or(QString());
                });
            return timing;
        },
        !lookahead);
    auto& rig = over.rig;
    AppState& state = *over.state;
    std::unique_ptr<QueueTimelineAssembly> assembly;
    if (lookahead) {
        assembly = std::make_unique<QueueTimelineAssembly>(state, rig.service, nullptr);
        over.host = assembly->host();
    }
    QueueTimeline& timeline = over.timeline();

    // The engine is warm before the first round is timed.
    timeline.insertQueueItem(test::kokoroRead(QStringLiteral("warm-up"), QStringLiteral("Warming up.")), 0);
    timeline.playQueueItem(state.queue().queueItems()[0], true, std::nullopt);
    rig.runUntil([&] { return state.queue().queueItems().isEmpty(); }, 60);

    std::printf("load average %s, lookahead %s\n", loadAverage().constData(), lookahead ? "on" : "off");
    // After the settling delay: what the start itself costs.
    const double settle = TimelineSeek::navigationSettlingSeconds;
    std::printf(
        "round  boundary-gap-ms  seek-unprepared-ms (after settling)  synthesis-ms  ratio (after settling)"
        "  seek-prepared-ms (after settling)\n");
    for (int round = 0; round < rounds; ++round) {
        const QString a = QStringLiteral("A%1").arg(round), b = QStringLiteral("B%1").arg(round),
                      c = QStringLiteral("C%1").arg(round);
        const QList<QueueItem> items{
            test::kokoroRead(
                a, QStringLiteral(
                       "The first read ends here, after two short sentences. Then the next one begins.")),
            test::kokoroRead(
                b,
                QStringLiteral("The second read begins without a pause. It goes on for a while, long enough "
                               "to be left behind by a seek in the middle of its second sentence.")),
            test::kokoroRead(
                c, QStringLiteral("The third read is where the seek lands, and its first chunk was never "
                                  "prepared before the seek.")),
        };
        for (const QueueItem& item : items)
            timeline.insertQueueItem(item, state.queue().queueItems().size());
        const double start = timing->now();
        timeline.playQueueItem(items[0], true, std::nullopt);
        rig.runUntil([&] { return timing->first<Events::FirstAudibleOutput>(b, start) >= 0; }, 60);
        const double aEnd = timing->first<Events::SessionCompleted>(a, start);
        const double bSound = timing->first<Events::FirstAudibleOutput>(b, start);

        const double seekAt = timing->now();
        timeline.seekTimeline({items[2].id, 0, std::nullopt}, false);
        rig.runUntil([&] { return timing->first<Events::FirstAudibleOutput>(c, seekAt) >= 0; }, 60);
        const double cSound = timing->first<Events::FirstAudibleOutput>(c, seekAt);
        const double cSynthesis = timing->firstSynthesis(c, seekAt);

        const double backAt = timing->now();
        timeline.seekTimeline({items[0].id, 0, std::nullopt}, false);
        rig.runUntil([&] { return timing->first<Events::FirstAudibleOutput>(a, backAt) >= 0; }, 60);
        const double aSound = timing->first<Events::FirstAudibleOutput>(a, backAt);

        const double unprepared = cSound - seekAt, prepared = aSound - backAt;
        if (cSynthesis < 0) // the lookahead had the third read's first chunk ready before the seek
            std::printf("%5d  %15.1f  %18.1f (%5.1f)  prepared ahead  %16.1f (%5.1f)\n", round,
                        (bSound - aEnd) * 1000, unprepared * 1000, (unprepared - settle) * 1000,
                        prepared * 1000, (prepared - settle) * 1000);
        else
            std::printf("%5d  %15.1f  %18.1f (%5.1f)  %12.1f  %5.2f (%5.2f)  %16.1f (%5.1f)\n", round,
                        (bSound - aEnd) * 1000, unprepared * 1000, (unprepared - settle) * 1000,
                        cSynthesis * 1000, unprepared / cSynthesis, (unprepared - settle) / cSynthesis,
                        prepared * 1000, (prepared - settle) * 1000);
        // Stop the timeline before the next round.
        timeline.dropPlaybackAttempts();
        rig.coordinator->interruptActiveSession();
        timeline.clearTimelinePlaybackState();
        timeline.seek().finishTimelineSeek(std::nullopt);
        rig.runUntil([] { return false; }, 0.5);
    }
    return 0;
}
