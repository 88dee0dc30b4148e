/*
 * Drives the playback statistics hooks against an in-memory app state and checks what reaches the
 * store, the observable state, the preferences and the window's view model. The fixture gives the
 * state and the hooks the same speech service, recorder and store, so a test can set a timeline or
 * a failure in one place and read the outcome in another. Hook calls leave work on a manual loop,
 * so records and totals are read after the loop has run until idle. To stand for played time, the
 * tests move the clock and the reported position by the same amount.
 */
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/Statistics.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/diagnostics/AppStatePlaybackStatistics.h"
#include "Vevozozu/diagnostics/AppStatePlaybackStatisticsViewHost.h"
#include "Vevozozu/statistics/InMemoryPlaybackStatisticsStore.h"
#include "Vevozozu/statistics/window/PlaybackStatisticsViewModel.h"
#include "platform/async/ManualExecutor.h"
#include "platform/preferences/InMemoryPreferenceStore.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace vz;
using Period = PlaybackStatisticsPeriod;

namespace {

// Shared by the queue item and the records that run() inserts, so both refer to the same engine.
const QString kokoroID{EngineIdentifier::tindrel};

// A speech service whose timeline the test sets.
class TimelineSpeechService final : public IdleSpeechService {
public:
    // Empty until a test sets it. Tests set it just before samplePlaybackStatistics(), which takes
    // no snapshot, whereas observePlaybackStatistics() is handed one.
    std::optional<StreamingPlaybackTimelineSnapshot> snapshot;
    Task<bool> retireInteractiveRuntime(InteractiveRuntimeRetirementReason, InteractiveRuntimeEpoch) override
    {
        co_return true;
    }
    Task<bool> isInteractiveRuntimeResident() override { co_return false; }
    std::optional<StreamingPlaybackTimelineSnapshot> streamingPlaybackTimelineSnapshot() override
    {
        return snapshot;
    }
    std::shared_ptr<InteractiveRuntimeEpochClock> interactiveRuntimeEpochClock() const override
    {
        return m_clock;
    }

private:
    // Created once per service, so repeated calls return the same clock object and not a fresh one
    // each time.
    std::shared_ptr<InteractiveRuntimeEpochClock> m_clock = std::make_shared<InteractiveRuntimeEpochClock>();
};

// The in-memory store, with failures on demand.
class FailingStore final : public PlaybackStatisticsStoring {
public:
    // Looked at on each store call, so a test can turn it on after records exist and off again
    // without losing them.
    bool failing = false;
    // Public so that tests can insert and count records directly, past the failure switch.
    InMemoryPlaybackStatisticsStore inner;
    Task<void> insert(PlaybackStatisticsRecord record) override
    {
        // The check comes before the forwarded call, so a failing insert leaves the inner store as
        // it was. Since it throws inside the coroutine body, the exception goes to the task's
        // promise.
        check();
        co_await inner.insert(std::move(record));
    }
    Task<bool> hasRecords() override
    {
        check();
        co_return co_await inner.hasRecords();
    }
    Task<PlaybackStatisticsSummary> summary(Period period, QDateTime now,
                                            PlaybackStatisticsCalendar calendar) override
    {
        check();
        co_return co_await inner.summary(period, now, calendar);
    }
    Task<void> deleteAllRecords() override
    {
        check();
        co_await inner.deleteAllRecords();
    }

private:
    void check() const
    {
        // The tests look for this message in the load error and in the status line, so changing
        // the text here breaks them.
        if (failing)
            throw PlaybackStatisticsStoreFailure(SQLitePlaybackStatisticsStoreError{
                SQLitePlaybackStatisticsStoreError::Kind::stepFailed, "database is locked"});
    }
};

StreamingPlaybackTimelineSnapshot playing(double elapsed)
{
    StreamingPlaybackTimelineSnapshot s;
    s.elapsedSeconds = elapsed;
    // Longer than the largest position used here, 42 seconds, so no sample reaches the end of the
    // read.
    s.durationSeconds = 600;
    s.isClockAuthoritative = true;
    return s;
}

struct HooksTest : ::testing::Test {
    // The platform variable has to be set before the application object exists, because Qt picks
    // its platform plugin while constructing it. A value already present in the environment is
    // kept.
    static void SetUpTestSuite()
    {
        // The window's model resolves colours against the application palette.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // QGuiApplication keeps referring to argc and argv for its whole life, so they are static
        // and not locals that end with this function.
        static int argc = 1;
        static char name[] = "diagnostics-tests";
        static char* argv[] = {name, nullptr};
        // Built once and never deleted, so the application object outlives the tests that need its
        // palette.
        static QGuiApplication* app = new QGuiApplication(argc, argv);
        Q_UNUSED(app);
    }

    // Declared first and therefore destroyed last, after the state that is built on it.
    ManualExecutor loop{QDateTime(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC)};
    std::shared_ptr<InMemoryPreferenceStore> defaults = std::make_shared<InMemoryPreferenceStore>();
    std::shared_ptr<TimelineSpeechService> speech = std::make_shared<TimelineSpeechService>();
    std::shared_ptr<FailingStore> store = std::make_shared<FailingStore>();
    // Writes through the failing store, so what it records can be read from store->inner.
    std::shared_ptr<PlaybackStatisticsRecorder> recorder = PlaybackStatisticsRecorder::create(store);
    std::unique_ptr<AppState> state;
    // Constructed with a reference to *state, so it is declared after the state and destroyed
    // before it.
    std::unique_ptr<AppStatePlaybackStatistics> hooks;

    void SetUp() override
    {
        // The objects put into the environment here are the same ones handed to the hooks below.
        // With separate instances, a test would set a snapshot or read a store that the other side
        // does not use.
        AppStateEnvironment env = AppStateEnvironment::inMemory(loop);
        env.preferences = AppStatePreferenceStores::sharing(defaults);
        env.services.ttsService = speech;
        env.services.playbackStatisticsStore = store;
        env.services.playbackStatisticsRecorder = recorder;
        state = std::make_unique<AppState>(std::move(env));
        hooks = std::make_unique<AppStatePlaybackStatistics>(
            *state, AppStatePlaybackStatistics::Dependencies{
                        speech, recorder, store, [](const QString& voiceID, const QString&) {
                            // The known voice gets a name that differs from its identifier, so a
                            // test can tell a resolved name from a raw one.
                            return voiceID == "af_sarah" ? "Sarah" : voiceID;
                        }});
        QueueItem item;
        item.id = QUuid::createUuid();
        item.backendID = kokoroID;
        item.voiceID = QStringLiteral("af_sarah");
        item.playbackState = PlaybackTimelineState::playing;
        // The item is both queued and current, which gives the hooks an identity to report from
        // the start of a test.
        state->queue().setQueueItems({item});
        state->timeline().setCurrentPlaybackItemID(item.id);
    }
    void pass(double seconds)
    {
        // Advances the loop, then puts its wall clock forward by the same span in whole
        // milliseconds: pass(0.12) adds 120.
        loop.advance(seconds);
        loop.setWallClock(loop.wallClock().addMSecs(qint64(seconds * 1000)));
    }
    // A stored record of so many seconds, then a load of the period.
    void run(Period period, double seconds)
    {
        PlaybackStatisticsRecord r{QUuid::createUuid(), loop.wallClock(), seconds, kokoroID,
                                   "af_sarah",          "Kokoro",         "Sarah"};
        // Goes straight to the inner store, past the recorder and the failure switch. The loop
        // runs until idle before the load is spawned, so the load finds the record.
        spawn(loop, store->inner.insert(r));
        loop.runUntilIdle();
        spawn(loop, hooks->loadPlaybackStatistics(period, loop.wallClock()));
        loop.runUntilIdle();
    }
    double storedSeconds()
    {
        // Adds up the records, so a test can check the total without depending on how many pieces
        // it was written in.
        double total = 0;
        for (const auto& r : store->inner.records())
            total += r.playedDurationSeconds;
        return total;
    }
};

TEST_F(HooksTest, SamplesCarryTheCurrentItemsIdentityAndAFlushWritesThem)
{
    const auto identity = hooks->currentPlaybackStatisticsIdentity();
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->backendID, kokoroID);
    EXPECT_EQ(identity->voiceDisplayName, "Sarah");
    // The engine's name comes from the state's engines group, while the voice's name above comes
    // from the resolver given to the hooks.
    EXPECT_EQ(identity->backendDisplayName, state->engines().backendDisplayName(kokoroID));

    hooks->observePlaybackStatistics(playing(0));
    loop.runUntilIdle();
    pass(0.12);
    hooks->observePlaybackStatistics(playing(0.12));
    loop.runUntilIdle();
    EXPECT_TRUE(store->inner.records().isEmpty()) << "a progress tick only counts";
    pass(0.12);
    // Set before the sample is asked for, since samplePlaybackStatistics() has no position of its
    // own to go by.
    speech->snapshot = playing(0.24);
    hooks->samplePlaybackStatistics(); // pause: one more sample, then a flush
    loop.runUntilIdle();
    ASSERT_EQ(store->inner.records().size(), 1);
    const auto record = *store->inner.records().begin();
    // Two steps of 0.12 make 0.24; the tolerance covers rounding in binary fractions.
    EXPECT_NEAR(record.playedDurationSeconds, 0.24, 1e-9);
    EXPECT_EQ(record.voiceDisplayName, "Sarah");
    // The clock has not moved since the last sample, so the time of sampling and the time of
    // writing are the same here.
    EXPECT_EQ(record.occurredAt, loop.wallClock());

    // With no current item and an empty queue there is nothing to attribute time to, and the
    // identity is empty.
    state->timeline().setCurrentPlaybackItemID(std::nullopt);
    state->queue().setQueueItems({});
    EXPECT_FALSE(hooks->currentPlaybackStatisticsIdentity());
}

TEST_F(HooksTest, SwitchingTrackingOffWritesWhatWasHeardFirst)
{
    const QString status = state->status().interactionStatus();
    hooks->setPlaybackStatisticsTrackingEnabled(true); // already on: nothing
    EXPECT_EQ(state->status().interactionStatus(), status);
    // Tracking is on by default without a saved value, and asking for the value it already has
    // saves none.
    EXPECT_FALSE(defaults->contains(Statistics::trackingEnabledKey));

    hooks->observePlaybackStatistics(playing(10));
    loop.runUntilIdle();
    pass(5);
    hooks->observePlaybackStatistics(playing(15));
    // Called without running the loop after the sample at 15, so the switch has to let that
    // pending sample count before tracking goes off.
    hooks->setPlaybackStatisticsTrackingEnabled(false);
    EXPECT_TRUE(state->statistics().playbackStatisticsTrackingEnabled()) << "on until the segment is written";
    loop.runUntilIdle();
    EXPECT_FALSE(state->statistics().playbackStatisticsTrackingEnabled());
    EXPECT_EQ(defaults->boolValue(Statistics::trackingEnabledKey), false);
    EXPECT_EQ(state->status().interactionStatus(), AppStatePlaybackStatistics::trackingDisabledStatus);
    // The first sample, at 10, only marks the start: 15 - 10 = 5 seconds, and the 10 before it are
    // not counted.
    EXPECT_EQ(storedSeconds(), 5);
    EXPECT_FALSE(recorder->activeSegment());

    // Off: samples still reach the recorder, which counts nothing.
    hooks->observePlaybackStatistics(playing(20));
    pass(5);
    hooks->observePlaybackStatistics(playing(25));
    loop.runUntilIdle();
    EXPECT_FALSE(recorder->activeSegment());

    hooks->setPlaybackStatisticsTrackingEnabled(true);
    // Checked without running the loop: switching on takes effect at once, while switching off
    // waits for the write.
    EXPECT_TRUE(state->statistics().playbackStatisticsTrackingEnabled());
    EXPECT_EQ(defaults->boolValue(Statistics::trackingEnabledKey), true);
    EXPECT_EQ(state->status().interactionStatus(), AppStatePlaybackStatistics::trackingEnabledStatus);
}

// Without what plays the statistics would sample an idle clock forever: the start stops instead.
TEST_F(HooksTest, AStateWithoutItsSpeechServiceStopsConstruction)
{
    // This style runs the test binary afresh for the child process, which avoids forking a process
    // that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The name resolver is empty too, but the message has to name the speech service.
    EXPECT_DEATH(AppStatePlaybackStatistics(*state, {nullptr, recorder, store, {}}),
                 "AppStatePlaybackStatistics::Dependencies: the composition left its speech empty");
}

TEST_F(HooksTest, ALoadStoresTheSummaryOrTheFailure)
{
    run(Period::allTime, 3);
    EXPECT_FALSE(state->statistics().isLoadingPlaybackStatistics());
    ASSERT_TRUE(state->statistics().playbackStatisticsSummary());
    EXPECT_EQ(state->statistics().playbackStatisticsSummary()->totalPlayedDurationSeconds, 3);
    EXPECT_TRUE(state->statistics().hasPlaybackStatistics());
    EXPECT_FALSE(state->statistics().playbackStatisticsLoadError());

    store->failing = true;
    spawn(loop, hooks->loadPlaybackStatistics(Period::today, loop.wallClock()));
    loop.runUntilIdle();
    // A failed load removes the earlier summary of 3 seconds, unlike a failed clear, which keeps
    // it.
    EXPECT_FALSE(state->statistics().playbackStatisticsSummary());
    EXPECT_FALSE(state->statistics().hasPlaybackStatistics()) << "even though records exist";
    ASSERT_TRUE(state->statistics().playbackStatisticsLoadError());
    EXPECT_TRUE(state->statistics().playbackStatisticsLoadError()->contains("database is locked"));
    // The loading flag has to drop on the failure path as well as on success.
    EXPECT_FALSE(state->statistics().isLoadingPlaybackStatistics());
}

TEST_F(HooksTest, ClearingReportsThroughTheStatusLine)
{
    run(Period::allTime, 3);
    store->failing = true;
    spawn(loop, hooks->clearPlaybackStatistics());
    loop.runUntilIdle();
    // The status is a fixed prefix followed by the store's own message, so both parts are checked.
    EXPECT_TRUE(
        state->status().interactionStatus().startsWith(AppStatePlaybackStatistics::clearFailedStatusPrefix));
    EXPECT_TRUE(state->status().interactionStatus().contains("database is locked"));
    EXPECT_TRUE(state->statistics().playbackStatisticsSummary()) << "a failed clear leaves what is shown";

    store->failing = false;
    spawn(loop, hooks->clearPlaybackStatistics());
    loop.runUntilIdle();
    EXPECT_EQ(state->status().interactionStatus(), AppStatePlaybackStatistics::clearedStatus);
    EXPECT_FALSE(state->statistics().playbackStatisticsSummary());
    EXPECT_FALSE(state->statistics().hasPlaybackStatistics());
    // Read from the inner store, so it shows that the records are gone and not just the summary on
    // display.
    EXPECT_TRUE(store->inner.records().isEmpty());
}

// The window's model over the state: a load shows the summary, and the state's changes reach it.
TEST_F(HooksTest, TheWindowsHostFollowsTheState)
{
    AppStatePlaybackStatisticsViewHost host(*hooks, [](ReadNowBarTheme) {
        ReadNowBarAppearance a;
        a.protectedSurface = ReadNowBarColor::rgb(0, 0, 0);
        a.primaryText = ReadNowBarColor::rgb(255, 255, 255);
        // The model's chart series is expected to have exactly this colour, which ties the chart
        // to the progress colour of the theme.
        a.progress = ReadNowBarColor::rgb(10, 132, 255);
        return a;
    });
    PlaybackStatisticsViewModel model(host);
    int changes = 0;
    QObject::connect(&model, &PlaybackStatisticsViewModel::changed, [&] { ++changes; });
    hooks->observePlaybackStatistics(playing(0));
    loop.runUntilIdle();
    pass(42);
    hooks->observePlaybackStatistics(playing(42));
    loop.runUntilIdle();
    // Puts whatever is still only counted into the store, so the load that follows can find all 42
    // seconds.
    spawn(loop, hooks->flushPlaybackStatistics());
    loop.runUntilIdle();
    model.start();
    loop.runUntilIdle();
    EXPECT_EQ(model.contentState(), "summary");
    EXPECT_EQ(model.totalText(), "42 sec");
    EXPECT_TRUE(model.clearEnabled());
    EXPECT_EQ(model.chartSeries(), QColor(10, 132, 255));
    EXPECT_GT(changes, 0);
    // The count is compared straight after the setter with no loop run between, so the change has
    // to arrive synchronously.
    const int before = changes;
    state->look().setReadNowOverlayBarTheme(ReadNowBarTheme::ocean);
    EXPECT_GT(changes, before) << "a theme change redraws the chart";
}

} // namespace

// An open window loads its period again whenever a sample of the playing read gets time into the store
// (every 30 counted seconds, and at a pause or the read's end); progress ticks that only count, and the
// write of switching tracking off, leave its totals as they were.
TEST_F(HooksTest, AnOpenWindowShowsThePlayedTimeEachSampleRecords)
{
    AppStatePlaybackStatisticsViewHost host(*hooks, [](ReadNowBarTheme) { return ReadNowBarAppearance{}; });
    PlaybackStatisticsViewModel model(host);
    model.start();
    loop.runUntilIdle();
    ASSERT_TRUE(model.isEmpty());

    hooks->observePlaybackStatistics(playing(0));
    loop.runUntilIdle();
    // 20 counted seconds are short of the 30 that cause a write, so the window stays empty; the
    // next 10 reach it.
    pass(20);
    hooks->observePlaybackStatistics(playing(20));
    loop.runUntilIdle();
    EXPECT_TRUE(model.isEmpty()) << "nothing written yet";
    pass(10);
    hooks->observePlaybackStatistics(playing(30)); // 30 counted seconds: written
    loop.runUntilIdle();
    EXPECT_EQ(model.totalText(), "30 sec");

    pass(6);
    speech->snapshot = playing(36);
    hooks->samplePlaybackStatistics(); // a pause
    loop.runUntilIdle();
    // The pause writes the 6 seconds since the last write, and the reload shows 30 + 6 = 36.
    EXPECT_EQ(model.totalText(), "36 sec");

    pass(4);
    hooks->observePlaybackStatistics(playing(40));
    // The last 4 seconds are written by the switch itself, so the store holds 40 while the window
    // still shows 36.
    hooks->setPlaybackStatisticsTrackingEnabled(false);
    loop.runUntilIdle();
    EXPECT_EQ(storedSeconds(), 40);
    EXPECT_EQ(model.totalText(), "36 sec") << "switching off writes, and the totals stay as shown";
}
