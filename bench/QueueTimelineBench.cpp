// The queue timeline end to end: coordinator, speech service, Kokoro adapter and a kestrine process with
// the default payload, rendered by the clocked headless output at real-time pace.
//
//   vz_queue_timeline_bench [rounds] [--no-lookahead]
//
// The timeline runs with the application's lookahead, which prepares the next read while one plays, unless
// --no-lookahead leaves the next read to be synthesised when its turn comes. Each round queues three reads and plays them as one timeline. It prints, per round:
// - the item boundary: from the first read's session completion (its last sample played) to the first
//   audible sample of the second read, which the timeline starts on its own;
// - a seek while playing to an item whose first chunk is not prepared: from the seek to the first audible
//   sample of the new position, and as a ratio to that chunk's own synthesis time;
// - a seek back to the first read, whose chunks are prepared (their audio is kept): from the seek to its
//   first audible sample.
// Every seek includes the timeline's settling delay of 150 ms, which a burst of seeks collapses into one start.

#include "Vevozozu/queue-timeline/lookahead/QueueTimelineAssembly.h"
#include "Vevozozu/queue-timeline/tests/TimelineOverKestrine.h"
#include "bench/LoadAverage.h"

#include <QElapsedTimer>
#include <cstdio>
#include <cstring>

using namespace vz;
namespace Events = ReadNowPlaybackEvents;

namespace {

// Times every event of every plan it passes on, by the plan's title.
class TimingCoordinator final : public ReadNowPlaybackCoordinating {
public:
    explicit TimingCoordinator(std::shared_ptr<ReadNowPlaybackCoordinating> inner) : m_inner(std::move(inner))
    {
        clock.start();
    }

    struct Mark {
        QString title;
        double at = 0;
        ReadNowPlaybackEvent event;
    };
    QList<Mark> marks;
    QElapsedTimer clock;

    double now() const { return double(clock.nsecsElapsed()) / 1e9; }

    // The first event of the kind for the title at or after `from`; -1 when none.
    template <class E> double first(const QString& title, double from = 0) const
    {
        for (const Mark& m : marks)
            if (m.title == title && m.at >= from && std::holds_alternative<E>(m.event))
                return m.at;
        return -1;
    }
    // The synthesis time of the first chunk ready for the title at or after `from`.
    double firstSynthesis(const QString& title, double from) const
    {
        for (const Mark& m : marks)
            if (const auto* ready = std::get_if<Events::ChunkReady>(&m.event); ready && m.title == title && m.at >= from)
                return ready->synthesisDurationSeconds.value_or(-1);
        return -1;
    }

    void enqueue(ReadNowPlaybackPlan plan, bool appendsToQueue, ReadNowPlaybackEventHandler onEvent) override
    {
        const QString title = plan.request.titleOverride.value_or(QString());
        m_inner->enqueue(std::move(plan), appendsToQueue,
                         [this, title, onEvent = std::move(onEvent)](const ReadNowPlaybackEvent& event) {
                             marks.append({title, now(), event});
                             onEvent(event);
                         });
    }
    bool requestNormalTermination(SessionTerminationReason r, ReadNowStopCompletion c) override
    {
        return m_inner->requestNormalTermination(r, std::move(c));
    }
    void interruptActiveSession() override { m_inner->interruptActiveSession(); }
    void pause(std::optional<std::uint64_t> fade, std::function<void()> completion) override
    {
        m_inner->pause(fade, std::move(completion));
    }
    void resume() override { m_inner->resume(); }
    void resumeSynthesisAfterSuspension() override { m_inner->resumeSynthesisAfterSuspension(); }
    bool isSynthesisSuspended() const override { return m_inner->isSynthesisSuspended(); }
    Task<bool> suspendSynthesisForRuntimeUnload() override { return m_inner->suspendSynthesisForRuntimeUnload(); }

private:
    std::shared_ptr<ReadNowPlaybackCoordinating> m_inner;
};

} // namespace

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
    std::shared_ptr<TimingCoordinator> timing;
    test::TimelineOverKestrine over(
        [&](std::shared_ptr<ReadNowPlaybackCoordinator> coordinator) {
            timing = std::make_shared<TimingCoordinator>(std::move(coordinator));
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
    const double settle = QueueTimeline::navigationSettlingSeconds;
    std::printf("round  boundary-gap-ms  seek-unprepared-ms (after settling)  synthesis-ms  ratio (after settling)"
                "  seek-prepared-ms (after settling)\n");
    for (int round = 0; round < rounds; ++round) {
        const QString a = QStringLiteral("A%1").arg(round), b = QStringLiteral("B%1").arg(round),
                      c = QStringLiteral("C%1").arg(round);
        const QList<QueueItem> items{
            test::kokoroRead(a, QStringLiteral("The first read ends here, after two short sentences. Then the next one begins.")),
            test::kokoroRead(b, QStringLiteral("The second read begins without a pause. It goes on for a while, long enough "
                                   "to be left behind by a seek in the middle of its second sentence.")),
            test::kokoroRead(c, QStringLiteral("The third read is where the seek lands, and its first chunk was never "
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
                        (bSound - aEnd) * 1000, unprepared * 1000, (unprepared - settle) * 1000, prepared * 1000,
                        (prepared - settle) * 1000);
        else
            std::printf("%5d  %15.1f  %18.1f (%5.1f)  %12.1f  %5.2f (%5.2f)  %16.1f (%5.1f)\n", round,
                        (bSound - aEnd) * 1000, unprepared * 1000, (unprepared - settle) * 1000, cSynthesis * 1000,
                        unprepared / cSynthesis, (unprepared - settle) / cSynthesis, prepared * 1000,
                        (prepared - settle) * 1000);
        // Stop the timeline before the next round.
        state.timeline().playbackAttemptIDByItemID.clear();
        rig.coordinator->interruptActiveSession();
        timeline.clearTimelinePlaybackState();
        timeline.finishTimelineSeek(std::nullopt);
        rig.runUntil([] { return false; }, 0.5);
    }
    return 0;
}
