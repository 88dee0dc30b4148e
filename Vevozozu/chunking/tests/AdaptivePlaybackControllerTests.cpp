/*
 * Feeds the adaptive playback controller scripted submissions, ready reports and playback events,
 * and checks the numbers and reasons it answers with. Times are plain seconds passed in by the
 * tests, so no clock is read. A controller starts from a profile of earlier observations, learns
 * from what is recorded and decides from both. It carries state from call to call, so the order of
 * calls and their rising times are part of what is tested.
 */
#include "Vevozozu/chunking/AdaptivePlaybackController.h"
#include "shared-identity/EngineIdentifiers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vz;
using Controller = AdaptivePlaybackController;
using Event = Controller::PlaybackEvent;
using Role = AdaptivePlaybackRole;

namespace {

// A chunk's index is its place in the list, and its role follows from that place. No tuning is
// given, so these controllers run with the defaults, on which the expected numbers below depend.
Controller make(const QList<qint64>& lengths, qint64 maxWorkers = 2,
                const AdaptivePlaybackProfile& profile = AdaptivePlaybackProfile::fresh())
{
    Controller::Configuration c{
        QString(EngineIdentifier::tindrel), QStringLiteral("tindrel|key"), maxWorkers, {}};
    for (int i = 0; i < lengths.size(); ++i)
        c.chunks.push_back({i, lengths[i],
                            i == 0   ? Role::kickoff
                            : i == 1 ? Role::recovery
                                     : Role::sustained});
    return Controller(c, profile);
}

AdaptivePlaybackProfile withNonKickoffEvidence()
{
    // One cold recovery observation: evidence exists, the model stays untrusted and fast.
    AdaptivePlaybackProfile p;
    // The fields are length, role, synthesis seconds, audio seconds, concurrency, cold and log
    // residual; the last is empty where there was no prediction to compare with.
    p.add({100, Role::recovery, 0.16, 6.0, 1, true, std::nullopt});
    return p;
}

// An absent rate leaves that worker count out of the profile, which stands for a count never
// measured; 0.0 is a measured rate like any other.
AdaptivePlaybackProfile withRates(std::optional<double> m1, std::optional<double> m2, qint64 samples = 5)
{
    AdaptivePlaybackProfile p;
    if (m1)
        p.concurrencyRates.push_back({1, samples, *m1});
    if (m2)
        p.concurrencyRates.push_back({2, samples, *m2});
    return p;
}

Controller::DecisionInput input(qint64 next, qint64 ready, double buffered, double now = 0)
{
    Controller::DecisionInput in;
    in.nextIndex = next;
    in.readyCount = ready;
    in.bufferedSeconds = buffered;
    in.now = now;
    return in;
}

} // namespace

TEST(AdaptivePlaybackController, FreshModelPriors)
{
    auto c = make({100, 100});
    const auto& m = c.model();
    EXPECT_TRUE(m.warm.empty() && m.cold.empty() && m.audio.empty());
    EXPECT_DOUBLE_EQ(m.synthesisSigma, 0.2);
    EXPECT_DOUBLE_EQ(m.audioSigma, 0.08);
    EXPECT_DOUBLE_EQ(m.audioBias, 0.03);
    EXPECT_DOUBLE_EQ(m.synthesisBias, 0.33);
    EXPECT_DOUBLE_EQ(m.drift, 1);
    EXPECT_FALSE(m.trusted);
    // For 100 characters the cold prediction is 1.6 times the warm 2.75 s, and two workers make it
    // 1.3 times. Audio comes to 0.05 s a character at 100, but a single character still gets 0.1
    // s.
    EXPECT_DOUBLE_EQ(c.predictSynthesisSeconds(100, false, 1), 2.75);
    EXPECT_DOUBLE_EQ(c.predictSynthesisSeconds(100, true, 1), 4.4);
    EXPECT_DOUBLE_EQ(c.predictSynthesisSeconds(100, false, 2), 3.575);
    EXPECT_DOUBLE_EQ(c.predictAudioSeconds(1), 0.1);
    EXPECT_DOUBLE_EQ(c.predictAudioSeconds(100), 5.0);

    AdaptivePlaybackProfile old = withNonKickoffEvidence();
    old.version = 1;
    EXPECT_EQ(make({10}, 1, old).profile(), AdaptivePlaybackProfile::fresh());
}

TEST(AdaptivePlaybackController, ReadyReportsAreCountedOnceAndValidated)
{
    auto c = make({100, 120, 140});
    c.recordSubmission(1, 1, false, 10);
    // Zero, negative and NaN audio and an index outside the plan are turned away without using up
    // the chunk's one report: the 6 s of audio that follow still count, with 12 - 10 = 2 s of
    // synthesis. The repeat at 20 would add 10 s if it were counted.
    c.recordChunkReady(1, 0, 12);
    c.recordChunkReady(1, -1, 12);
    c.recordChunkReady(7, 3, 12);
    c.recordChunkReady(1, NAN, 12);
    EXPECT_TRUE(c.pendingEvents().isEmpty());
    c.recordChunkReady(1, 6, 12);
    ASSERT_EQ(c.pendingEvents().size(), 1);
    const auto observation = *c.pendingEvents()[0].observation;
    EXPECT_DOUBLE_EQ(observation.synthesisSeconds, 2);
    EXPECT_EQ(observation.role, Role::recovery);
    EXPECT_FALSE(observation.logResidual); // no basis yet
    c.recordChunkReady(1, 9, 20);
    EXPECT_EQ(c.pendingEvents().size(), 1);
    EXPECT_EQ(c.profile().observations.size(), 1);
    EXPECT_DOUBLE_EQ(c.profile().observations[0].synthesisSeconds, 2);
}

TEST(AdaptivePlaybackController, PausedSynthesisIsOnlyProvisional)
{
    for (bool cold : {false, true}) {
        auto c = make({100, 120});
        c.recordSubmission(1, 1, cold, 10);
        // The pause from 11 to 15 lies inside the synthesis from 10 to 16, so the 6 s measured may
        // not show the engine's speed. No event reaches the profile; the warm run keeps one
        // provisional sample, the cold run none.
        c.record(Event::paused, 11);
        c.record(Event::resumed, 15);
        c.recordChunkReady(1, 6, 16);
        EXPECT_TRUE(c.pendingEvents().isEmpty());
        EXPECT_EQ(c.provisionalSampleCount(), cold ? 0u : 1u);
        EXPECT_EQ(c.model().audio.size(), 1u); // its audio still counts
    }
}

TEST(AdaptivePlaybackController, AStopRecordsNoSlowChunk)
{
    // Stopped at 13 with chunk 2 in flight since 11: nothing is observed for it at the stop, the
    // short read is no clean session, and the engine's time once it ends (at 16) is observed whole.
    auto c = make({100, 120, 140});
    c.recordSubmission(0, 1, false, 10);
    c.recordChunkReady(0, 5, 11);
    c.recordSubmission(1, 1, false, 11);
    c.record(Event::playing, 12);
    c.record(Event::stopped, 13);
    // The one event is chunk 0, made in 11 - 10 = 1 s. Taking it empties the pending list, so the
    // next take shows only what came after the stop, while the profile keeps both observations.
    ASSERT_EQ(c.takePendingEvents().size(), 1);
    EXPECT_EQ(c.profile().observations.size(), 1);
    c.recordChunkReady(1, 6, 16);
    const auto late = c.takePendingEvents();
    ASSERT_EQ(late.size(), 1);
    ASSERT_TRUE(late[0].observation);
    EXPECT_DOUBLE_EQ(late[0].observation->synthesisSeconds, 5);
    EXPECT_EQ(late[0].observation->concurrency, 1);
    EXPECT_FALSE(late[0].observation->cold);
    EXPECT_EQ(c.profile().observations.size(), 2);
    EXPECT_EQ(c.profile().cleanSessions, 0);
}

TEST(AdaptivePlaybackController, EffectiveConcurrency)
{
    // Each submission claims concurrency 1, yet the observation carries the number of chunks in
    // flight together, limited by the three workers: five at once are stored as 3.
    for (auto [overlapping, expected] : {std::pair{2, 2}, {5, 3}, {1, 1}}) {
        auto c = make({100, 100, 100, 100, 100, 100}, 3);
        for (int i = 1; i <= overlapping; ++i)
            c.recordSubmission(i, 1, false, 10);
        for (int i = 1; i <= overlapping; ++i)
            c.recordChunkReady(i, 5, 12);
        for (const auto& e : c.pendingEvents())
            EXPECT_EQ(e.observation->concurrency, expected);
    }
}

TEST(AdaptivePlaybackController, PlaybackEventsAndCleanSessions)
{
    // A clean session takes at least 8 s of playback, no starvation and a chunk that became ready
    // after playback started. Each failing row breaks one of these conditions, with 7.9 against
    // 8.0 marking the limit.
    struct Case {
        double played;
        bool starve;
        bool readyAfterStart;
        bool clean;
    } cases[] = {{7.9, false, true, false},
                 {8.0, false, true, true},
                 {20, true, true, false},
                 {20, false, false, false}};
    for (const auto& k : cases) {
        auto c = make({100, 100});
        c.recordChunkReady(0, 3, 0);
        c.record(Event::playing, 100);
        if (k.readyAfterStart)
            c.recordChunkReady(1, 3, 101);
        if (k.starve) {
            c.record(Event::starved, 101);
            c.record(Event::starved, 101.5);
            c.record(Event::playing, 102);
        }
        c.record(Event::stopped, k.starve ? 102 + k.played : 100 + k.played);
        // Were this second stop counted, the 7.9 s row would pass the 8 s limit and come out
        // clean.
        c.record(Event::stopped, 500);
        // No chunk is submitted here, so the ready reports bring no observation events and only
        // starvation and clean sessions can appear.
        QList<AdaptivePlaybackProfileEvent> expected;
        if (k.starve)
            expected.push_back(AdaptivePlaybackProfileEvent::starvation());
        if (k.clean)
            expected.push_back(AdaptivePlaybackProfileEvent::cleanSession());
        EXPECT_EQ(c.pendingEvents(), expected) << k.played;
        c.record(Event::starved, 600); // after the end: ignored
        EXPECT_EQ(c.pendingEvents(), expected);
    }
    auto c = make({100});
    c.record(Event::playing, 0);
    c.record(Event::paused, 2);
    c.record(Event::paused, 3);
    c.record(Event::resumed, 5);
    c.record(Event::resumed, 6);
    c.record(Event::starved, 7);
    c.record(Event::stopped, 9);
    // Played from 0 to 2 and from 5 to 7. The repeated pause at 3 and resume at 6 change nothing;
    // had either moved its mark, the sum would be 5 or 3.
    EXPECT_DOUBLE_EQ(c.playedSeconds(), 4);
    EXPECT_NEAR(c.profile().cautionSeconds, 0.95, 1e-12);
}

TEST(AdaptivePlaybackController, AcquisitionWindows)
{
    auto c = make({100, 100});
    // Nothing has been submitted yet, so this wait is booked as acquiring the runtime; after the
    // first submission the waits are booked as acquiring a slot.
    c.recordSlotAcquisition(0.3);
    EXPECT_TRUE(c.slotAcquisitionSeconds().empty());
    EXPECT_EQ(c.runtimeAcquisitionSeconds(), std::vector<double>{0.3});
    c.recordSubmission(0, 1, true, 0);
    for (double v : {1.0, 2.0, 3.0, 4.0, 5.0, -1.0, double(NAN)})
        c.recordSlotAcquisition(v);
    // The window holds the latest four values: 1.0 falls out when 5.0 arrives, while -1.0 and NaN
    // are refused on entry and push nothing out. The scheduling window has eight places, so of 1
    // to 9 it keeps 2 to 9.
    EXPECT_EQ(c.slotAcquisitionSeconds(), (std::vector<double>{2, 3, 4, 5}));
    for (int i = 1; i <= 9; ++i)
        c.recordSchedulingOverhead(i);
    EXPECT_EQ(c.recentSchedulingOverheadSeconds().front(), 2);
    EXPECT_EQ(c.recentSchedulingOverheadSeconds().size(), 8u);
}

TEST(AdaptivePlaybackController, OverheadCharacters)
{
    auto warm = [](std::vector<std::pair<qint64, double>> samples) {
        AdaptivePlaybackProfile p;
        for (auto [length, synthesis] : samples)
            p.add({length, Role::sustained, synthesis, 5, 1, false, std::nullopt});
        return make({100}, 1, p).model().overheadCharacters;
    };
    // The first two lists give 0 although a line through them has a fixed cost; this one fits
    // 0.005 * (length + 100) exactly. It has only three samples, and the next spans only 100 to
    // 140 characters, while the lists that give a result have four samples spanning 100 to 150.
    EXPECT_EQ(warm({{100, 1}, {200, 1.5}, {400, 2.5}}), 0);
    EXPECT_EQ(warm({{100, 1}, {140, 1.2}, {100, 1.1}, {140, 1.3}}), 0);
    // synthesis = 0.01 * (length + 50): 50 characters of fixed cost.
    EXPECT_NEAR(warm({{100, 1.5}, {150, 2.0}, {100, 1.5}, {150, 2.0}}), 50, 1e-6);
    EXPECT_EQ(warm({{100, 4.5}, {150, 5.0}, {100, 4.5}, {150, 5.0}}), 200); // 350 reported as 200
}

TEST(AdaptivePlaybackController, DriftFollowsTheRecentResiduals)
{
    auto run = [](std::vector<double> residuals) {
        AdaptivePlaybackProfile p;
        for (int i = 0; i < 6; ++i)
            p.add({200, Role::sustained, 2.0, 10, 1, false, std::nullopt});
        QList<qint64> lengths(qsizetype(residuals.size()) + 1, 200);
        auto c = make(lengths, 1, p);
        double t = 0;
        for (size_t i = 0; i < residuals.size(); ++i) {
            const qint64 index = qint64(i) + 1;
            // Asked for anew on every turn, because each report changes the model. Taking exactly
            // predicted * exp(residual) seconds makes the log of actual over predicted equal to
            // the wanted residual.
            const double predicted = c.predictSynthesisSeconds(200, false, 1);
            c.recordSubmission(index, 1, false, t);
            t += predicted * std::exp(residuals[i]);
            c.recordChunkReady(index, 10, t);
        }
        EXPECT_EQ(c.sessionResiduals().size(), residuals.size());
        return std::pair{c.model().drift, c.model().synthesisSigma};
    };
    auto [drift, sigma] = run({1, 1, 1});
    // Three residuals of 1 alone would mean a factor of e; the drift uses their mean less a margin
    // that shrinks with the square root of their number. Residuals of 0.1 and -0.1 cancel out, and
    // a single 1 is too little evidence to move the drift from 1.
    EXPECT_NEAR(drift, std::exp(1 - 1.65 * sigma / std::sqrt(3.0)), 1e-9);
    EXPECT_GT(drift, 1);
    EXPECT_DOUBLE_EQ(run({0.1, -0.1}).first, 1);
    EXPECT_DOUBLE_EQ(run({1}).first, 1);
}

TEST(AdaptivePlaybackController, InitialWorkerCount)
{
    // Against a one-worker rate of 0.0, a two-worker rate of 0.65 selects one worker and 0.5
    // selects two, so the switch lies between them. Without a rate for two workers the count stays
    // at the limit and is not called measured.
    struct Case {
        std::optional<double> m1, m2;
        qint64 limit;
        qint64 expected;
        bool measured;
    } cases[] = {
        {0.0, 0.65, 2, 1, true}, {0.0, 0.5, 2, 2, true},          {0.0, std::nullopt, 2, 2, false},
        {0.0, 0.5, 1, 1, false}, {std::nullopt, 0.5, 2, 2, true},
    };
    for (const auto& k : cases) {
        auto c = make({100, 100}, 2, withRates(k.m1, k.m2));
        EXPECT_EQ(c.initialWorkerCount(k.limit), k.expected);
        // Must follow the count: the same rates are measured under limit 2 but not under limit 1,
        // and this call is not given the limit.
        EXPECT_EQ(c.initialWorkerCountWasMeasured(), k.measured);
    }
}

TEST(AdaptivePlaybackController, DeliveryPrediction)
{
    // The next missing chunk goes on the idle lane: q = 2.75, deficit 2.75 + 1.65 * 0.55 + 2.75 * 0.33.
    auto c = make({30, 100}, 1);
    c.recordChunkReady(0, 2, 0);
    auto d = c.predictDeliveries(input(0, 1, 2), 1);
    // 0.55 is the fresh sigma of 0.2 applied to 2.75 s, and 0.33 is the synthesis bias: 2.75 +
    // 0.9075 + 0.9075 = 4.565.
    EXPECT_NEAR(d.deficit, 4.565, 1e-9);
    EXPECT_NEAR(*d.readyTimes[1], 2.75, 1e-12);

    // In flight: 2.75 s predicted, 1.75 s elapsed.
    c.recordSubmission(1, 1, false, 10);
    d = c.predictDeliveries(input(0, 1, 2, 11.75), 1);
    EXPECT_NEAR(*d.readyTimes[1], 1.0, 1e-9);
    // In flight, the bias applies to the 1.0 s still to come, while 0.55 remains that of the whole
    // prediction.
    EXPECT_NEAR(d.deficit, 1.0 + 1.65 * 0.55 + 0.33, 1e-9);
    // At 13.75 the chunk is 1.0 s overdue, and the wait expected is a quarter of the predicted
    // 2.75 s plus half the delay. After 500 s the same sum would be about 249 s, but the result is
    // held at 120.
    EXPECT_NEAR(*c.predictDeliveries(input(0, 1, 2, 13.75), 1).readyTimes[1], 0.6875 + 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(*c.predictDeliveries(input(0, 1, 2, 510), 1).readyTimes[1], 120);

    // Three in flight with two workers: the next chunk waits for the earlier of the two latest lanes.
    auto lanes = make({100, 100, 100, 100}, 2);
    lanes.recordSubmission(0, 1, false, 0);
    lanes.recordSubmission(1, 1, false, 1);
    lanes.recordSubmission(2, 1, false, 2);
    d = lanes.predictDeliveries(input(0, 0, 0, 2), 2);
    const double q = lanes.predictSynthesisSeconds(100, false, 2);
    EXPECT_NEAR(*d.readyTimes[3], *d.readyTimes[1] + q, 1e-9);
}

TEST(AdaptivePlaybackController, GateReasons)
{
    struct Case {
        const char* name;
        AdaptivePlaybackProfile profile;
        Controller::DecisionInput in;
        const char* reason;
        bool open;
    };
    auto playing = [](Controller::DecisionInput in, bool authoritative) {
        in.playing = true;
        in.clockAuthoritative = authoritative;
        return in;
    };
    auto allReady = [](Controller::DecisionInput in) {
        in.allReady = true;
        return in;
    };
    auto paused = [](Controller::DecisionInput in) {
        in.paused = true;
        return in;
    };
    // Neighbouring rows differ in little, so each shows what turns the decision. Two ready chunks
    // with 10 s wait on a fresh profile, open the gate once a recovery chunk has been observed,
    // and lack the reserve with 0.5 s. A pause wins even when all audio is ready, and allReady
    // does not open the gate when nothing is left to append.
    const Case cases[] = {
        {"fresh profile", AdaptivePlaybackProfile::fresh(), input(0, 2, 10), "awaiting_post_kickoff_evidence",
         false},
        {"one ready, untrusted", withNonKickoffEvidence(), input(0, 1, 10), "awaiting_contiguous_audio",
         false},
        {"two ready with the reserve", withNonKickoffEvidence(), input(0, 2, 10),
         "delivery_reserve_satisfied", true},
        {"two ready without the reserve", withNonKickoffEvidence(), input(0, 2, 0.5),
         "awaiting_delivery_reserve", false},
        {"clock unavailable", withNonKickoffEvidence(), playing(input(0, 2, 10), false),
         "audio_clock_unavailable", false},
        {"paused", withNonKickoffEvidence(), paused(allReady(input(2, 1, 3))), "paused", false},
        {"all ready", AdaptivePlaybackProfile::fresh(), allReady(input(2, 1, 3)), "all_audio_ready", true},
        {"all ready, nothing to append", AdaptivePlaybackProfile::fresh(), allReady(input(4, 0, 0)),
         "awaiting_post_kickoff_evidence", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // A new controller for every row, because decisions leave state behind that a later row
        // would see.
        auto c = make({30, 100, 100, 1}, 2, k.profile);
        const auto d = c.decide(k.in);
        EXPECT_EQ(d.reason, QString::fromLatin1(k.reason));
        EXPECT_EQ(d.allowPlayback, k.open);
    }

    auto c = make({30, 100}, 2);
    const auto fresh = c.decide(input(0, 2, 10));
    EXPECT_DOUBLE_EQ(fresh.uncertainty, 0.65);
    auto everything = make({30, 100}, 2);
    everything.recordChunkReady(0, 2, 0);
    everything.recordChunkReady(1, 5, 0);
    const auto all = everything.decide(allReady(input(1, 1, 3)));
    EXPECT_EQ(all.reason, QStringLiteral("all_audio_ready"));
    EXPECT_EQ(all.requiredReserve, 0);
    EXPECT_EQ(all.desiredWorkers, 1);
    EXPECT_EQ(all.workerReason, QStringLiteral("all_ready"));
    EXPECT_FALSE(all.reevaluateAfterSeconds);
    EXPECT_FALSE(all.nextDeliverySeconds);
    const auto clock =
        make({30, 100, 100}, 2, withNonKickoffEvidence()).decide(playing(input(0, 2, 10), false));
    // The 10 s passed in count for nothing without an authoritative clock.
    EXPECT_EQ(clock.availableReserve, 0);
}

TEST(AdaptivePlaybackController, RequiredReserveAndReevaluation)
{
    // A 1-character missing chunk keeps the requirement below the floor.
    auto small = [] { return make({30, 1, 1}, 1, withNonKickoffEvidence()); };
    auto c = small();
    EXPECT_DOUBLE_EQ(c.decide(input(0, 2, 0)).requiredReserve, 1.45);
    // The wait is half the shortfall, held between 0.05 and 0.25. Against 1.45, having 1.2 gives
    // 0.125; 0.0 would give 0.725 and is cut to 0.25; 1.4 would give 0.025 and is raised to 0.05.
    for (auto [available, wait] : {std::pair{1.2, 0.125}, {0.0, 0.25}, {1.4, 0.05}}) {
        const auto d = small().decide(input(0, 2, available));
        EXPECT_FALSE(d.allowPlayback);
        ASSERT_TRUE(d.reevaluateAfterSeconds);
        EXPECT_NEAR(*d.reevaluateAfterSeconds, wait, 1e-12) << available;
    }
    c = small();
    c.record(Event::playing, 0);
    c.record(Event::starved, 1);
    EXPECT_DOUBLE_EQ(c.decide(input(0, 2, 0, 1)).requiredReserve, 2.0);

    // Fresh profile, 100-character chunk missing: need = 0.65 + 4.565, whatever starved.
    auto big = make({30, 100}, 1);
    big.recordChunkReady(0, 2, 0);
    // 0.65 is the uncertainty of a fresh profile and 4.565 the deficit worked out in
    // DeliveryPrediction.
    EXPECT_NEAR(big.decide(input(0, 1, 0)).requiredReserve, 5.215, 1e-9);
    big.record(Event::playing, 0);
    big.record(Event::starved, 1);
    // The starvation raised the caution by 0.75 and z through the profile copy.
    EXPECT_NEAR(big.decide(input(0, 1, 0)).requiredReserve, 5.215 + 0.75 + 0.15 * 0.55, 1e-9);

    // z grows with recent starvations, capped at four.
    for (auto [starvations, z] : {std::pair{0, 1.65}, {2, 1.95}, {4, 2.25}, {7, 2.25}}) {
        // Each recent starvation adds 0.15 to z, up to four: 1.65 + 4 * 0.15 = 2.25, and seven
        // give the same. Only the count is set here, so the 0.65 does not grow as it did after a
        // recorded starvation.
        AdaptivePlaybackProfile p;
        p.recentStarvations = starvations;
        auto k = make({30, 100}, 1, p);
        k.recordChunkReady(0, 2, 0);
        EXPECT_NEAR(k.decide(input(0, 1, 0)).requiredReserve, 0.65 + 2.75 + z * 0.55 + 0.9075, 1e-9);
    }

    // Bad readings never reach the reserve or the wait.
    auto bad = input(0, 2, NAN);
    bad.scheduledSeconds = INFINITY;
    const auto d = small().decide(bad);
    EXPECT_EQ(d.availableReserve, 0);
    EXPECT_TRUE(std::isfinite(*d.reevaluateAfterSeconds));
}

TEST(AdaptivePlaybackController, ATuningRecordMovesTheGateAndItsWait)
{
    EXPECT_EQ(Controller::Configuration{}.tuning, AdaptivePlaybackTuning{});
    AdaptivePlaybackTuning tuning;
    tuning.untrustedMinimumReserveSeconds = 3;
    tuning.maximumReevaluationSeconds = 0.5;
    tuning.untrustedContiguousChunks = 3;
    Controller::Configuration c{
        QString(EngineIdentifier::tindrel), QStringLiteral("tindrel|key"), 1, {}, tuning};
    for (qint64 i = 0; i < 3; ++i)
        c.chunks.push_back({i, i == 0 ? 30 : 1, i == 0 ? Role::kickoff : Role::sustained});
    Controller tuned(c, withNonKickoffEvidence());
    const auto d = tuned.decide(input(0, 2, 0));
    // The tuned 3 s take the place of the 1.45 seen with the defaults. Half of the 3 s shortfall
    // would be a wait of 1.5 s, which the tuned maximum cuts to 0.5.
    EXPECT_DOUBLE_EQ(d.requiredReserve, 3);
    EXPECT_EQ(d.reason, QStringLiteral("awaiting_contiguous_audio")); // two ready chunks are no longer enough
    EXPECT_NEAR(*d.reevaluateAfterSeconds, 0.5, 1e-12);
}

TEST(AdaptivePlaybackController, TrustedModelLowersTheFloor)
{
    AdaptivePlaybackProfile p;
    // Twenty lengths from 100 to 290 at exactly 0.01 s a character, with residuals of 0.01 either
    // way, are regular enough for the model to be trusted.
    for (int i = 0; i < 20; ++i)
        p.add({100 + 10 * i, Role::sustained, 0.01 * (100 + 10 * i), 6, 1, false, i % 2 ? 0.01 : -0.01});
    auto c = make({30, 20, 20}, 1, p);
    EXPECT_TRUE(c.model().trusted);
    // The missing chunks have only 20 characters, so the floor decides: 0.75 instead of the 1.45
    // of an untrusted model. One ready chunk is now enough; 0.7 s falls short and 0.8 s opens the
    // gate.
    const auto one = c.decide(input(0, 1, 0.7));
    EXPECT_TRUE(one.predictionsTrusted);
    EXPECT_DOUBLE_EQ(one.requiredReserve, 0.75);
    EXPECT_EQ(one.reason, QStringLiteral("awaiting_delivery_reserve"));
    EXPECT_TRUE(c.decide(input(0, 1, 0.8)).allowPlayback);
}

TEST(AdaptivePlaybackController, TrustFollowsTheTypicalChunkOfALoadedMachine)
{
    // Short reads of the end-to-end bench on a loaded machine (four threads, AVX2): each read taught its
    // first two or three chunks, as (characters, role, synthesis, audio, residual) in order.
    struct Observed {
        qint64 length;
        Role role;
        double synthesis, audio;
        std::optional<double> residual;
    };
    const std::vector<Observed> oneBurst = {
        {21, Role::kickoff, 0.50, 1.78, {}},   {16, Role::recovery, 0.37, 1.25, {}},
        {21, Role::kickoff, 2.03, 1.78, 1.40}, {16, Role::recovery, 0.36, 1.25, -0.05}, // other work
        {21, Role::kickoff, 0.57, 1.78, 0.13}, {16, Role::recovery, 0.39, 1.25, 0.03},
    };
    const std::vector<Observed> oneSlowChunk = {
        {21, Role::kickoff, 0.61, 1.78, {}},     {16, Role::recovery, 0.44, 1.25, {}},
        {21, Role::kickoff, 1.24, 1.78, 0.71},   {16, Role::recovery, 0.59, 1.25, 0.24},
        {27, Role::recovery, 0.73, 2.15, -0.31},
    };
    // The machine swamped for a while: chunks took three to ten times as long, and once that was over
    // the predictions, still leaning on those samples, came out far too slow.
    const std::vector<Observed> swamped = {
        {21, Role::kickoff, 0.56, 1.78, {}},      {16, Role::recovery, 0.45, 1.25, {}},
        {21, Role::kickoff, 1.48, 1.78, 0.97},    {16, Role::recovery, 0.39, 1.25, -0.15},
        {27, Role::recovery, 0.61, 2.15, -0.22},  {21, Role::kickoff, 4.81, 1.78, 2.17},
        {16, Role::recovery, 4.10, 1.25, 2.21},   {27, Role::recovery, 4.64, 2.15, 1.81},
        {34, Role::sustained, 4.72, 2.83, 0.75},  {70, Role::sustained, 7.39, 5.75, -0.27},
        {50, Role::sustained, 0.98, 4.03, -1.70}, {139, Role::sustained, 2.42, 10.68, -1.74},
        {21, Role::kickoff, 0.50, 1.78, -1.09},   {16, Role::recovery, 0.35, 1.25, -0.85},
    };
    // Every chunk half again as slow as predicted: steady, but the model is wrong.
    std::vector<Observed> biased;
    // A residual of 0.4 is a factor of about 1.49. The first observation of each length has none,
    // as nothing was known to predict from. Residuals this even have no spread to object to, so it
    // is their distance from zero that must cost the trust.
    for (int i = 0; i < 12; ++i)
        biased.push_back({i % 2 ? 16 : 21, i % 2 ? Role::recovery : Role::kickoff, i % 2 ? 0.55 : 0.75,
                          i % 2 ? 1.25 : 1.78, i < 2 ? std::nullopt : std::optional<double>(0.4)});
    struct Case {
        const char* name;
        const std::vector<Observed>* observed;
        bool trusted;
        const char* reasonWithTheFirstChunk;
    };
    const Case cases[] = {
        {"one burst of other work", &oneBurst, true, "delivery_reserve_satisfied"},
        {"one slow chunk", &oneSlowChunk, true, "delivery_reserve_satisfied"},
        {"a swamped machine", &swamped, false, "awaiting_contiguous_audio"},
        {"a biased model", &biased, false, "awaiting_contiguous_audio"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        AdaptivePlaybackProfile p;
        for (const Observed& o : *k.observed)
            p.add({o.length, o.role, o.synthesis, o.audio, 1, false, o.residual});
        // The bench text's first chunks.
        auto c = make({21, 16, 27, 34, 70, 50, 139, 212}, 1, p);
        const Controller::Model& m = c.model();
        EXPECT_EQ(m.trusted, k.trusted);
        // Only the first chunk is ready, with its 1.78 s of audio. A trusted model may start on
        // that, while an untrusted one waits for a second chunk even with a large reserve.
        const auto d = c.decide(input(0, 1, 1.78));
        EXPECT_EQ(d.reason, QString::fromLatin1(k.reasonWithTheFirstChunk));
        if (k.observed == &oneBurst) { // the burst no longer costs trust, but still widens the reserve
            EXPECT_GT(m.synthesisSigma, 2 * m.typicalSpread);
        }
    }
}

TEST(AdaptivePlaybackController, WorkerGrowthAndHolding)
{
    // Short of reserve with one of two workers: grow at once.
    auto c = make({30, 100, 100, 100}, 2);
    auto in = input(0, 1, 0);
    auto d = c.decide(in);
    EXPECT_EQ(d.desiredWorkers, 2);
    EXPECT_EQ(d.workerReason, QStringLiteral("grow_for_reserve"));
    // ... unless two workers are measured no faster.
    auto ruledOut = make({30, 100, 100, 100}, 2, withRates(0.0, 0.7));
    // A rate of 0.7 lies beyond the 0.65 at which InitialWorkerCount already settles on one
    // worker, so the shortage that made the first controller grow changes nothing.
    EXPECT_EQ(ruledOut.decide(in).workerReason, QStringLiteral("hold"));
    // One worker allowed: always hold, except when everything is ready.
    auto single = make({30, 100}, 1);
    EXPECT_EQ(single.decide(in).workerReason, QStringLiteral("hold"));
    in.allReady = true;
    EXPECT_EQ(single.decide(in).workerReason, QStringLiteral("all_ready"));
}

TEST(AdaptivePlaybackController, ShrinkNeedsSettlingAndLastingComfort)
{
    auto c = make({30, 100, 100, 100}, 2);
    for (int i = 0; i < 4; ++i)
        c.recordChunkReady(i, 5, 0);
    c.recordSubmission(3, 1, false, 0);
    auto in = input(3, 0, 0);
    in.playing = in.clockAuthoritative = true;
    in.scheduledSeconds = 30;
    in.activeWorkers = 1;
    (void)c.decide(in);
    // The budget changed to 2: two settling seconds, then two of continuous safety.
    in.activeWorkers = 2;
    // These decisions share one controller and must come in rising time. The budget reads 2 from
    // 10 on and has settled at 12; the 30 s reserve must then stay comfortable until 14. The calls
    // at 11.9 and 13.9 fall just short of each limit.
    auto at = [&](double now) {
        in.now = now;
        return c.decide(in);
    };
    EXPECT_EQ(at(10).workerReason, QStringLiteral("hold"));
    EXPECT_EQ(at(11.9).workerReason, QStringLiteral("hold"));
    EXPECT_EQ(at(12).workerReason, QStringLiteral("hold")); // safe since 12
    EXPECT_EQ(at(13.9).workerReason, QStringLiteral("hold"));
    const auto shrink = at(14);
    EXPECT_EQ(shrink.workerReason, QStringLiteral("shrink_comfortable"));
    EXPECT_EQ(shrink.desiredWorkers, 1);
    EXPECT_EQ(c.exploringBelow(), 2); // one worker was never measured
}

TEST(AdaptivePlaybackController, ExplorationStateMachine)
{
    // Two workers measured, one not: a lasting comfortable reserve explores one worker.
    auto p = withRates(std::nullopt, 0.0);
    auto c = make({30, 100, 100, 100, 100}, 2, p);
    c.recordChunkReady(0, 5, 0);
    auto in = input(1, 0, 0);
    in.playing = in.clockAuthoritative = true;
    in.scheduledSeconds = 40;
    in.activeWorkers = 2;
    in.now = 0;
    EXPECT_EQ(c.decide(in).workerReason, QStringLiteral("hold")); // comfortable since 0
    in.now = 3;
    // Comfort has lasted from 0 to 3. One worker has no rate yet, so the step down is a trial, and
    // exploringBelow keeps the count of 2 to go back to.
    const auto explore = c.decide(in);
    EXPECT_EQ(explore.workerReason, QStringLiteral("explore_lower"));
    EXPECT_EQ(explore.desiredWorkers, 1);
    EXPECT_EQ(c.exploringBelow(), 2);
    // One worker gets measured while exploring: clearly slower, so the budget goes back up.
    double t = 10;
    for (int index = 1; index <= 3; ++index) {
        c.recordSubmission(index, 1, false, t);
        // Each chunk takes 5 * exp(0.5), about 8.24 s, for 5 s of audio. The three samples give
        // one worker a rate to set against the 0.0 of two workers.
        t += 5 * std::exp(0.5);
        c.recordChunkReady(index, 5, t);
    }
    // The worker count and position are moved on by hand, as if the last decision had been carried
    // out. The reserve still reads 40 s, so it is the measured speed and not a shortage that takes
    // the budget back to 2.
    in.activeWorkers = 1;
    in.nextIndex = 4;
    in.now = t;
    const auto revert = c.decide(in);
    EXPECT_EQ(revert.workerReason, QStringLiteral("revert_exploration"));
    EXPECT_EQ(revert.desiredWorkers, 2);
}

TEST(AdaptivePlaybackController, TrustIsJudgedOnWhatTheModelNowPredicts)
{
    // Short reads of the end-to-end bench (AVX2, four threads), replayed as they came: each read learns
    // from a profile its predecessors taught, as (characters, synthesis, audio) per chunk. Residuals
    // against the first reads' sparse models said little of the model later on, and kept it untrusted.
    struct Observed {
        qint64 length;
        double synthesis, audio;
    };
    using Read = std::vector<Observed>;
    const std::vector<Read> steady = {
        // load 18
        {{21, 0.73, 1.78}, {16, 0.68, 1.25}},
        {{21, 0.93, 1.78}, {16, 0.43, 1.25}, {27, 0.62, 2.15}},
        {{21, 0.62, 1.78}, {16, 0.44, 1.25}},
    };
    const std::vector<Read> swamped = {
        // load 20: the same chunks took from a third of their audio to two and a half times it
        {{21, 1.67, 1.78}, {16, 1.95, 1.25}, {27, 0.59, 2.15}, {34, 0.93, 2.83}, {70, 1.99, 5.75}},
        {{21, 4.66, 1.78}, {16, 4.20, 1.25}, {27, 4.72, 2.15}, {34, 4.86, 2.83}, {70, 7.80, 5.75}},
        {{21, 4.63, 1.78}, {16, 4.12, 1.25}, {27, 4.68, 2.15}, {34, 4.97, 2.83}, {70, 4.59, 5.75}},
    };
    struct Case {
        const char* name;
        const std::vector<Read>* reads;
        bool trusted;
        const char* reasonWithTheFirstChunk;
    };
    const Case cases[] = {
        {"steady chunks", &steady, true, "delivery_reserve_satisfied"},
        {"a swamped machine", &swamped, false, "awaiting_contiguous_audio"},
    };
    const QList<qint64> plan = {21, 16, 27, 34, 70, 50, 139, 212}; // the bench text's first chunks
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        AdaptivePlaybackProfile p;
        for (const Read& read : *k.reads) {
            // A new controller for every read, given nothing but the profile its predecessor left.
            auto c = make(plan, 1, p);
            double t = 0;
            // Replays only the chunks the read delivered, two to five of the eight planned. Each
            // is submitted the moment the one before is done, so no two overlap.
            for (qint64 i = 0; i < qint64(read.size()); ++i) {
                c.recordSubmission(i, 1, false, t);
                t += read[size_t(i)].synthesis;
                c.recordChunkReady(i, read[size_t(i)].audio, t);
            }
            // Passes on what this read taught; without it every read would start from an empty
            // profile, and so would the controller judged at the end.
            p = c.profile();
        }
        auto next = make(plan, 1, p);
        EXPECT_EQ(next.model().trusted, k.trusted);
        EXPECT_EQ(next.decide(input(0, 1, 1.78)).reason, QString::fromLatin1(k.reasonWithTheFirstChunk));
    }
}
