#include "Vevozozu/statistics/InMemoryPlaybackStatisticsStore.h"
#include "Vevozozu/statistics/PlaybackStatisticsRecorder.h"
#include "Vevozozu/statistics/SQLitePlaybackStatisticsStore.h"
#include "Vevozozu/statistics/tests/StatisticsTestSupport.h"
#include "platform/async/Awaitables.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

#include <QTemporaryDir>

#include <cmath>

using namespace vz;
using namespace vz::testing;
using State = StreamingPlaybackTimelineState;
using Identity = PlaybackStatisticsRecorder::PlaybackIdentity;

namespace {

const Identity heart{kokoroID, "af_heart", "Kokoro", "Heart"};
const Identity bella{kokoroID, "af_bella", "Kokoro", "Bella"};

// An in-memory store whose writes can be made to fail or to wait until released.
class ScriptedStore final : public PlaybackStatisticsStoring {
public:
    bool failing = false;
    bool holding = false;
    int attempts = 0;
    std::vector<PlaybackStatisticsRecord> written;
    WaiterList<> gate;

    Task<void> insert(PlaybackStatisticsRecord record) override
    {
        ++attempts;
        if (holding)
            co_await gate.wait();
        if (failing)
            throw PlaybackStatisticsStoreFailure(SQLitePlaybackStatisticsStoreError{
                SQLitePlaybackStatisticsStoreError::Kind::stepFailed, "database is locked"});
        co_await inner.insert(record);
        written.push_back(record);
    }
    Task<bool> hasRecords() override { return inner.hasRecords(); }
    Task<PlaybackStatisticsSummary> summary(PlaybackStatisticsPeriod period, QDateTime now,
                                            PlaybackStatisticsCalendar calendar) override
    {
        return inner.summary(period, now, calendar);
    }
    Task<void> deleteAllRecords() override { return inner.deleteAllRecords(); }

private:
    InMemoryPlaybackStatisticsStore inner;
};

StreamingPlaybackTimelineSnapshot clock(double elapsed, State state = State::playing,
                                        bool authoritative = true)
{
    StreamingPlaybackTimelineSnapshot s;
    s.playbackRequestID = QUuid::createUuid();
    s.state = state;
    s.elapsedSeconds = elapsed;
    s.durationSeconds = 10000;
    s.isClockAuthoritative = authoritative;
    return s;
}

struct RecorderTest : ::testing::Test {
    ManualExecutor loop;
    std::shared_ptr<ScriptedStore> store = std::make_shared<ScriptedStore>();
    std::shared_ptr<PlaybackStatisticsRecorder> recorder = PlaybackStatisticsRecorder::create(store);
    QDateTime now = utc("2025-03-15T10:00:00");
    double uptime = 100;

    // A sample taken `passed` seconds after the previous one (by default as long as the clock step).
    void observe(double elapsed, State state = State::playing, std::optional<Identity> identity = heart,
                 bool tracking = true, bool authoritative = true)
    {
        spawn(loop, recorder->observe(clock(elapsed, state, authoritative), identity, tracking, now, uptime));
        loop.runUntilIdle();
    }
    void flush()
    {
        spawn(loop, recorder->flush(now));
        loop.runUntilIdle();
    }
    void wait(double seconds)
    {
        uptime += seconds;
        now = now.addMSecs(qint64(seconds * 1000));
    }
    double segmentSeconds() const
    {
        return recorder->activeSegment() ? recorder->activeSegment()->playedDurationSeconds : -1;
    }
    double writtenSeconds() const
    {
        double total = 0;
        for (const auto& r : store->written)
            total += r.playedDurationSeconds;
        return total;
    }
};

TEST_F(RecorderTest, CountsTheClockStepsAndAFlushKeepsTheSegmentOpen)
{
    observe(10.0);
    wait(2.5);
    observe(12.5);
    wait(2.5);
    observe(15.0);
    EXPECT_EQ(segmentSeconds(), 5.0);
    EXPECT_TRUE(store->written.empty());
    flush();
    ASSERT_EQ(store->written.size(), 1u);
    EXPECT_EQ(store->written[0].playedDurationSeconds, 5.0);
    EXPECT_EQ(store->written[0].occurredAt, now);
    EXPECT_EQ(store->written[0].voiceDisplayName, "Heart");
    EXPECT_EQ(segmentSeconds(), 0.0) << "still open, at its clock position";
    wait(1);
    observe(16.0);
    EXPECT_EQ(segmentSeconds(), 1.0) << "the second after the flush is counted, once";
    flush();
    flush(); // nothing more to write
    EXPECT_EQ(store->written.size(), 2u);
    EXPECT_EQ(writtenSeconds(), 6.0);
}

TEST_F(RecorderTest, ThirtyCountedSecondsFlushAtOnce)
{
    observe(0);
    wait(29.99);
    observe(29.99);
    EXPECT_TRUE(store->written.empty());
    wait(0.01);
    observe(30.0);
    ASSERT_EQ(store->written.size(), 1u);
    EXPECT_DOUBLE_EQ(store->written[0].playedDurationSeconds, 30.0);
}

TEST_F(RecorderTest, SamplesThatDoNotCountWriteAndEndTheSegment)
{
    struct Case {
        const char* what;
        State state;
        std::optional<Identity> identity;
        bool tracking;
        bool authoritative;
    } cases[] = {
        {"paused", State::paused, heart, true, true},
        {"starved", State::starved, heart, true, true},
        {"clock not authoritative", State::playing, heart, true, false},
        {"no identity", State::playing, std::nullopt, true, true},
        {"tracking off", State::playing, heart, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store->written.clear();
        observe(0);
        wait(4);
        observe(4);
        wait(1);
        observe(5, c.state, c.identity, c.tracking, c.authoritative);
        ASSERT_EQ(store->written.size(), 1u);
        EXPECT_EQ(store->written[0].playedDurationSeconds, 4.0);
        EXPECT_FALSE(recorder->activeSegment());
        wait(1);
        observe(6); // the first sample of a new segment counts nothing
        EXPECT_EQ(segmentSeconds(), 0.0);
        recorder->discardActiveSegment();
    }
}

TEST_F(RecorderTest, DrainingCountsLikePlaying)
{
    observe(1);
    wait(2);
    observe(3, State::draining);
    EXPECT_EQ(segmentSeconds(), 2.0);
}

TEST_F(RecorderTest, ABackwardClockOrAnotherIdentityStartsANewSegment)
{
    observe(50); // a large first sample counts nothing
    EXPECT_EQ(segmentSeconds(), 0.0);
    wait(1);
    observe(51);
    wait(1);
    observe(51); // an equal clock adds 0 and keeps the segment
    EXPECT_EQ(segmentSeconds(), 1.0);
    const QUuid first = recorder->activeSegment()->id;
    wait(1);
    observe(20); // backwards
    EXPECT_EQ(store->written.size(), 1u);
    EXPECT_NE(recorder->activeSegment()->id, first);
    EXPECT_EQ(recorder->activeSegment()->lastElapsedSeconds, 20);
    wait(1);
    observe(21);
    Identity renamed = heart;
    renamed.voiceDisplayName = "Heart (renamed)";
    wait(1);
    observe(22, State::playing, renamed); // a new display name is a new identity
    ASSERT_EQ(store->written.size(), 2u);
    EXPECT_EQ(store->written[1].voiceDisplayName, "Heart");
    EXPECT_EQ(recorder->activeSegment()->identity, renamed);
    wait(1);
    observe(23, State::playing, bella);
    EXPECT_EQ(store->written.size(), 2u) << "the renamed segment had counted nothing yet";
    EXPECT_EQ(recorder->activeSegment()->identity, bella);
}

TEST_F(RecorderTest, AForwardJumpCountsOnlyTheTimeThatPassed)
{
    struct Case {
        double passed;
        double step;
        double counted;
    } cases[] = {
        {0.12, 0.12, 0.12},  // steady play
        {0.12, 0.30, 0.30},  // the audio clock's coarse step catches up within the tolerance
        {0.12, 600.0, 0.12}, // a seek forward: the skipped audio was never heard
        {30.0, 0.10, 0.10},  // a resume after a long pause: only the clock's own advance
        {0.00, 5.00, 0.00},  // no time passed at all
    };
    for (const auto& c : cases) {
        recorder->discardActiveSegment();
        observe(100);
        wait(c.passed);
        observe(100 + c.step);
        EXPECT_NEAR(segmentSeconds(), c.counted, 1e-9) << c.passed << " s passed, clock step " << c.step;
    }
}

TEST_F(RecorderTest, NothingIsWrittenWithoutCountedSeconds)
{
    flush();
    observe(5);
    flush();
    EXPECT_EQ(store->attempts, 0);
}

TEST_F(RecorderTest, RefusedRecordsWaitInMemoryAndGoOutFirstWithTheNextFlush)
{
    store->failing = true;
    observe(0);
    wait(7);
    observe(7);
    flush();
    EXPECT_FALSE(recorder->isFlushing());
    ASSERT_EQ(recorder->unwrittenRecords().size(), 1u);
    const PlaybackStatisticsRecord refused = recorder->unwrittenRecords().front();
    EXPECT_EQ(refused.playedDurationSeconds, 7.0);
    // Counting goes on, and a change of voice no longer loses what the store refused.
    wait(3);
    observe(10);
    wait(1);
    observe(11, State::playing, bella);
    EXPECT_EQ(recorder->unwrittenRecords().size(), 2u);

    store->failing = false;
    const QDateTime refusedAt = refused.occurredAt;
    wait(60);
    flush(); // the bella segment has nothing counted; the two waiting records go out in order
    ASSERT_EQ(store->written.size(), 2u);
    EXPECT_EQ(store->written[0].id, refused.id);
    EXPECT_EQ(store->written[0].occurredAt, refusedAt) << "kept the time its seconds were written";
    EXPECT_EQ(store->written[1].playedDurationSeconds, 3.0);
    EXPECT_TRUE(recorder->unwrittenRecords().empty());
}

TEST_F(RecorderTest, AFlushWhileAnotherWaitsForTheStoreWritesNothing)
{
    store->holding = true;
    observe(0);
    wait(5);
    observe(5);
    spawn(loop, recorder->flush(now));
    loop.runUntilIdle();
    EXPECT_TRUE(recorder->isFlushing());
    // Seconds counted during the write stay in the segment.
    wait(2);
    observe(7);
    flush();
    EXPECT_EQ(store->attempts, 1);
    EXPECT_EQ(segmentSeconds(), 2.0);
    store->gate.resumeAll();
    loop.runUntilIdle();
    EXPECT_FALSE(recorder->isFlushing());
    ASSERT_EQ(store->written.size(), 1u);
    EXPECT_EQ(store->written[0].playedDurationSeconds, 5.0);
    EXPECT_EQ(segmentSeconds(), 2.0);
}

TEST_F(RecorderTest, DiscardingDuringAWriteLetsThatWriteLandAndDropsTheRest)
{
    store->holding = true;
    observe(0);
    wait(5);
    observe(5);
    spawn(loop, recorder->flush(now));
    loop.runUntilIdle();
    wait(2);
    observe(7);
    recorder->discardActiveSegment();
    recorder->discardUnwrittenRecords();
    store->holding = false;
    store->gate.resumeAll();
    loop.runUntilIdle();
    EXPECT_EQ(writtenSeconds(), 5.0);
    EXPECT_FALSE(recorder->activeSegment());
    EXPECT_TRUE(recorder->unwrittenRecords().empty());
}

TEST_F(RecorderTest, SecondsCountedBeforeMidnightAreStampedWithTheFlush)
{
    now = utc("2025-03-15T23:59:50");
    observe(0);
    wait(20);
    observe(20);
    flush();
    EXPECT_EQ(store->written[0].occurredAt, utc("2025-03-16T00:00:10"));
}

TEST(PlaybackStatisticsRecorderPreferenceTest, TrackingIsOnUntilTheUserSwitchesIt)
{
    InMemoryPreferenceStore defaults;
    EXPECT_TRUE(PlaybackStatisticsRecorder::trackingEnabled(defaults));
    defaults.setBool(PlaybackStatisticsRecorder::trackingEnabledKey, false);
    EXPECT_FALSE(PlaybackStatisticsRecorder::trackingEnabled(defaults));
    defaults.setBool(PlaybackStatisticsRecorder::trackingEnabledKey, true);
    EXPECT_TRUE(PlaybackStatisticsRecorder::trackingEnabled(defaults));
}

// A read of known length, driven as the application drives the recorder: progress ticks every 0.12 s,
// one more sample and a flush on pause, seek and stop, a restart of the application (the shutdown flush,
// then a new store and recorder on the same file) and a wall clock set back by a day. What the database
// holds at the end is exactly the audio that played: every second once, skipped audio never.
TEST(PlaybackStatisticsRecorderCountingTest, AReadsPlayedTimeIsStoredExactlyOnce)
{
    QTemporaryDir folder;
    const QString path = folder.path() + "/playback_statistics.sqlite";
    ManualExecutor loop;
    auto store = std::make_shared<SQLitePlaybackStatisticsStore>(path);
    auto recorder = PlaybackStatisticsRecorder::create(store);

    QDateTime wall = utc("2025-03-15T23:58:00");
    double uptime = 1000;
    double elapsed = 0;
    double played = 0; // what the listener heard
    const double tick = 0.125;

    const auto sample = [&](State state = State::playing) {
        run(loop, recorder->observe(clock(elapsed, state), heart, true, wall, uptime));
    };
    const auto sampleAndFlush = [&](State state = State::playing) {
        sample(state);
        run(loop, recorder->flush(wall));
    };
    const auto advance = [&](double seconds) {
        uptime += seconds;
        wall = wall.addMSecs(qint64(std::llround(seconds * 1000)));
    };
    const auto play = [&](double seconds) {
        for (int i = 0; i < int(std::lround(seconds / tick)); ++i) {
            advance(tick);
            elapsed += tick;
            played += tick;
            sample();
        }
    };

    sample();         // playback starts
    play(40);         // crosses the 30-second write
    sampleAndFlush(); // pause
    advance(90);
    play(12.5);       // resumed
    sampleAndFlush(); // a seek forward begins: 200 s of the read are skipped
    elapsed += 200;
    play(20);
    sampleAndFlush(); // a seek back: 50 s are heard again
    elapsed -= 50;
    sample(); // the first tick at the new position
    play(15);
    wall = wall.addDays(-1); // the clock is set back a day while the read goes on
    play(10);
    sampleAndFlush(State::paused);    // stop
    run(loop, recorder->flush(wall)); // shutdown

    recorder.reset();
    store.reset();
    store = std::make_shared<SQLitePlaybackStatisticsStore>(path);
    recorder = PlaybackStatisticsRecorder::create(store);
    advance(300);
    sample(); // the next launch resumes the read where it stopped
    play(33);
    sampleAndFlush(); // the read completes
    run(loop, recorder->flush(wall));

    const PlaybackStatisticsCalendar calendar(QTimeZone("UTC"),
                                              QLocale(QLocale::English, QLocale::UnitedStates));
    const auto all = run(loop, store->summary(PlaybackStatisticsPeriod::allTime, wall, calendar));
    EXPECT_NEAR(played, 40 + 12.5 + 20 + 15 + 10 + 33, 1e-9);
    EXPECT_NEAR(all.totalPlayedDurationSeconds, played, 1e-6);
    ASSERT_EQ(all.voices.size(), 1u);
    // Records stamped before the clock went back lie in the future now: only all time holds them.
    const auto today = run(loop, store->summary(PlaybackStatisticsPeriod::today, wall, calendar));
    EXPECT_GT(today.totalPlayedDurationSeconds, 0);
    EXPECT_LT(today.totalPlayedDurationSeconds, played);
}

} // namespace
