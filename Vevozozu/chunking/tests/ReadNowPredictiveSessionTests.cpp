/*
 * Drives predictive read-now sessions with a hand-set clock and in-memory stores, and checks what
 * they count, report and learn. A session takes playback events and chunk submissions and
 * completions, passes timings to its controller, and writes what was learned to a profile store
 * under a key. That key joins engine, voice, speed, chunker or model revision and machine, so the
 * key tests decide which sessions share a profile. Order matters in the tests: the clock is set
 * before the call that should see the new time.
 */
#include "Vevozozu/chunking/ReadNowMachineKey.h"
#include "Vevozozu/chunking/ReadNowPredictiveSession.h"

#include "Vevozozu/speech-service/EngineSpeedSettings.h"
#include "platform/preferences/InMemoryPreferenceStore.h"
#include "shared-identity/EngineIdentifiers.h"
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace vz;
using Event = ReadNowPredictiveSession::PlaybackEvent;
using Phase = ReadNowChunk::Phase;

namespace {

// A fixed value lets the tests compare whole profile keys exactly.
const QString revision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

// The environment's clock captures this fixture by address, so the fixture must outlive its
// sessions and must not be moved. Tests declare it first, which means the session is destroyed
// before it.
struct SessionFixture {
    double now = 0;
    std::shared_ptr<InMemoryPreferenceStore> prefs = std::make_shared<InMemoryPreferenceStore>();
    std::shared_ptr<AdaptivePlaybackProfileStore> store = std::make_shared<AdaptivePlaybackProfileStore>();

    ReadNowPredictiveEnvironment environment()
    {
        // Read from the store at each call, as a new launch would.
        return {[this] { return now; }, QStringLiteral("Model X|8|16|macOS12"), revision,
                std::make_shared<EngineSpeedSettings>(prefs)};
    }
    static ReadNowPredictivePlan plan(QString backend = QString(EngineIdentifier::tindrel))
    {
        ReadNowPredictivePlan p;
        p.backendID = backend;
        p.voiceID = QStringLiteral("af_heart");
        // The three phases cover the three controller roles, and the bridge chunk has empty text
        // on purpose to exercise the length rule for it.
        p.chunks = {{0, QStringLiteral("Hello there,"), Phase::kickoff},
                    {1, QString(), Phase::bridge},
                    {2, QStringLiteral("A longer sentence follows."), Phase::sentence}};
        return p;
    }
    // Sessions made from one fixture share its store, so a test can look in the store for what a
    // session wrote.
    std::unique_ptr<ReadNowPredictiveSession> session(const ReadNowPredictivePlan& p = plan(),
                                                      bool migrate = false)
    {
        return std::make_unique<ReadNowPredictiveSession>(p, 2, store, migrate, environment());
    }
};

} // namespace

TEST(ReadNowPredictiveSession, ProfileKeys)
{
    SessionFixture f;
    const QString machine = QStringLiteral("Model X|8|16|macOS12");
    auto p = SessionFixture::plan();
    EXPECT_EQ(ReadNowPredictiveSession::profileKey(p, f.environment()),
              "tindrel|af_heart|1.00|" + revision + "models-2026-03-23|" + machine);
    // The stored speed of 3.0 is above the range and enters the key as 2.00. The override has a
    // voice but no speed, so the voice is replaced while the speed still comes from the
    // preferences.
    f.prefs->setDouble(QStringLiteral("kokoro.speech.speedMultiplier"), 3.0);
    p.synthesisSettingsOverride =
        ReadNowPredictivePlan::SettingsOverride{QStringLiteral("bf_emma"), std::nullopt};
    EXPECT_EQ(ReadNowPredictiveSession::profileKey(p, f.environment()),
              "tindrel|bf_emma|2.00|" + revision + "models-2026-03-23|" + machine);
    // A speed in the override wins over the stored one. It is written with two decimals, so 1.254
    // becomes 1.25 and tiny differences do not split a profile.
    p.synthesisSettingsOverride->kokoroSpeedMultiplier = 1.254;
    EXPECT_TRUE(ReadNowPredictiveSession::profileKey(p, f.environment()).startsWith("tindrel|bf_emma|1.25|"));
    f.prefs->setDouble(QStringLiteral("kokoro.speech.speedMultiplier"), NAN);
    EXPECT_TRUE(ReadNowPredictiveSession::profileKey(SessionFixture::plan(), f.environment())
                    .startsWith("tindrel|af_heart|1.00|"));
    const auto live = std::make_shared<EngineSpeedSettings>(f.prefs);
    auto environment = f.environment();
    environment.speeds = live;
    // The speed is changed after the settings object was put into the environment, which shows
    // that the key reads the speed at the time it is built.
    live->setKokoroSpeed(1.75);
    EXPECT_TRUE(ReadNowPredictiveSession::profileKey(SessionFixture::plan(), environment)
                    .startsWith("tindrel|af_heart|1.75|"));
    // Without a settings object the key falls back to normal speed and does not fail.
    environment.speeds = nullptr;
    EXPECT_TRUE(ReadNowPredictiveSession::profileKey(SessionFixture::plan(), environment)
                    .startsWith("tindrel|af_heart|1.00|"));
    // These two engines have a dash in the speed field, so changing the speed preference leaves
    // their profiles alone. They carry a chunker tag where the first engine has its revision.
    EXPECT_EQ(ReadNowPredictiveSession::profileKey(
                  SessionFixture::plan(QString(EngineIdentifier::chatterboxTurbo4Bit)), f.environment()),
              "chatterbox_turbo_4bit_mlx|af_heart|-|read-now-chunker-v2-chatterbox-terminal-cues|" + machine);
    EXPECT_EQ(ReadNowPredictiveSession::profileKey(SessionFixture::plan(QString(EngineIdentifier::pocketTTS)),
                                                   f.environment()),
              "pocket_tts_mlx|af_heart|-|read-now-chunker-v1|" + machine);
}

// The preference can hold values of several types. A missing or non-finite value gives 1.00, but
// text that is no number and raw bytes give 0.50. Numeric text is accepted with spaces around it,
// and the integer 3 is held to 2.00.
TEST(ReadNowPredictiveSession, ProfileKeyReadsTheStoredSpeedAsTheSpeechSettingsDo)
{
    struct Case {
        const char* name;
        std::optional<PreferenceValue> stored;
        const char* speed;
    };
    const Case cases[] = {
        {"absent", std::nullopt, "1.00"},
        {"double", PreferenceValue(1.5), "1.50"},
        {"integer beyond the range", PreferenceValue(qint64(3)), "2.00"},
        {"numeric string", PreferenceValue(QStringLiteral(" 1.25 ")), "1.25"},
        {"other string", PreferenceValue(QStringLiteral("fast")), "0.50"},
        {"boolean", PreferenceValue(true), "1.00"},
        {"data", PreferenceValue(QByteArray("x")), "0.50"},
        {"not finite", PreferenceValue(std::nan("")), "1.00"},
    };
    for (const Case& c : cases) {
        SessionFixture f;
        // An absent value is left unwritten, so that case tests a missing key and not a stored
        // default.
        if (c.stored)
            f.prefs->setValue(TindrelSpeechSettings::preferenceKey, *c.stored);
        // The speed is the third field of the key, which is index 2 when split at the bars.
        EXPECT_EQ(
            ReadNowPredictiveSession::profileKey(SessionFixture::plan(), f.environment()).section(u'|', 2, 2),
            QLatin1String(c.speed))
            << c.name;
        EXPECT_EQ(f.environment().speeds->kokoroSpeed(), EngineSpeedSettings(f.prefs).kokoroSpeed())
            << c.name;
    }
}

TEST(ReadNowPredictiveSession, MachineKeyFromTheMachineFacts)
{
    // Memory is given in bytes and appears in whole units of 2^30 bytes, rounded: 15.6 becomes 16,
    // so a machine that reports slightly less than its nominal size keeps a stable key.
    EXPECT_EQ(machineKey({QStringLiteral("Mac14,2"), 8, 16ll << 30, 15}),
              QStringLiteral("Mac14,2|8|16|macOS15"));
    EXPECT_EQ(machineKey({QString(), 4, qint64(15.6 * double(1ll << 30)), 12}),
              QStringLiteral("|4|16|macOS12"));
    // A temporary directory stands in for the file system root, so the result does not depend on
    // the machine that runs the test.
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("sys/class/dmi/id"));
    QDir(root.path()).mkpath(QStringLiteral("proc"));
    QFile model(root.path() + "/sys/class/dmi/id/product_name");
    ASSERT_TRUE(model.open(QIODevice::WriteOnly));
    model.write("ThinkPad X1 Carbon\n");
    // Closing flushes the buffered text to disk; the provider opens the file by itself and could
    // otherwise read it empty.
    model.close();
    QFile mem(root.path() + "/proc/meminfo");
    ASSERT_TRUE(mem.open(QIODevice::WriteOnly));
    mem.write("MemTotal:       16303412 kB\nMemFree:         1234 kB\n");
    mem.close();
    const auto d = SystemMachineDescriptionProvider(MachineFacts(root.path())).machineDescription();
    // The newline that ends the model file must not reach the key.
    EXPECT_EQ(d.hardwareModel, QStringLiteral("ThinkPad X1 Carbon"));
    // The memory figure is taken from the MemTotal line and turned from kB into bytes by a factor
    // of 1024.
    EXPECT_EQ(d.physicalMemoryBytes, 16303412ll * 1024);
    EXPECT_GE(d.processorCount, 1);
    EXPECT_TRUE(machineKey(d).startsWith(QStringLiteral("ThinkPad X1 Carbon|")));
    // Unreadable sources give an empty model, never a failure.
    EXPECT_EQ(SystemMachineDescriptionProvider(MachineFacts(root.path() + "/missing"))
                  .machineDescription()
                  .hardwareModel,
              QString());
    EXPECT_EQ(processMachineKey(), processMachineKey());
}

TEST(ReadNowPredictiveSession, ControllerChunksAndRetainedAudio)
{
    SessionFixture f;
    auto p = SessionFixture::plan();
    // Chunk 0 already has 1.5 seconds of audio before the session starts.
    p.retainedChunks = {{0, 1.5}};
    auto s = f.session(p);
    const auto& chunks = s->controller().configuration().chunks;
    ASSERT_EQ(chunks.size(), 3);
    EXPECT_EQ(chunks[0].role, AdaptivePlaybackRole::kickoff);
    EXPECT_EQ(chunks[1].role, AdaptivePlaybackRole::recovery);
    // The bridge chunk's empty text counts as length 1, so the controller never sees a length of
    // zero for it.
    EXPECT_EQ(chunks[1].textLength, 1);
    EXPECT_EQ(chunks[2].role, AdaptivePlaybackRole::sustained);
    EXPECT_EQ(s->controller().model().audio.size(), 1u); // retained audio counts from the start
    // Retained audio was not synthesized in this session, so it adds to the reserve but leaves no
    // event to be learned.
    EXPECT_TRUE(s->controller().pendingEvents().isEmpty());
}

// An episode runs from the first starved event until a chunk is appended. Time spent paused is
// left out: 10 to 11.5 gives 1.5 seconds, and 20 to 20.4 adds 0.4, for 1.9 in total.
TEST(ReadNowPredictiveSession, StarvationEpisodes)
{
    SessionFixture f;
    auto s = f.session();
    s->record(Event::playing);
    f.now = 10;
    s->record(Event::starved);
    s->record(Event::starved); // same episode
    EXPECT_EQ(s->starvationCount(), 1);
    // The first starvation went to the store at once.
    EXPECT_NEAR(f.store->profile(s->key(), false).cautionSeconds, 0.95, 1e-12);
    f.now = 11.5;
    s->record(Event::paused);
    f.now = 15;
    s->record(Event::starved); // paused: dropped
    f.now = 20;
    // Resuming continues the episode that the pause interrupted. It does not open a second one, so
    // the count stays at 1.
    s->record(Event::resumed);
    f.now = 20.2;
    // Annotating only reads the running time, 1.5 + 0.2, and does not close the episode.
    EXPECT_NEAR(s->annotate({}).starvationDurationSeconds, 1.7, 1e-9); // running episode counted up to now
    f.now = 20.4;
    // The appended chunk ends the episode and counts as one recovery.
    s->chunkAppended();
    EXPECT_NEAR(s->starvationSeconds(), 1.9, 1e-9);
    EXPECT_EQ(s->recoveryCount(), 1);
    EXPECT_FALSE(s->recoveryRequired());
    s->record(Event::stopped);
    // After the stop a starved event is ignored, so the silence that follows the end of playback
    // is not taken for a stall.
    s->record(Event::starved);
    EXPECT_EQ(s->starvationCount(), 1);
    const auto snapshot = s->annotate({});
    EXPECT_EQ(snapshot.starvationCount, 1);
    EXPECT_EQ(snapshot.recoveryCount, 1);
}

TEST(ReadNowPredictiveSession, ColdSubmissionsAndStartupRecord)
{
    SessionFixture f;
    auto s = f.session();
    // Three submissions against two cold ones: each uses up one until the counter reaches 0, where
    // it stays.
    s->coldSubmissionsRemaining = 2;
    for (int i = 0; i < 3; ++i)
        s->chunkSubmitted(i, 1);
    EXPECT_EQ(s->coldSubmissionsRemaining, 0);
    EXPECT_TRUE(s->hasSubmitted());
    // Which submissions were cold shows in the observations they produce.
    f.now = 3;
    for (int i = 0; i < 3; ++i)
        s->controller().recordChunkReady(i, 2, 3);
    const auto events = s->controller().pendingEvents();
    ASSERT_EQ(events.size(), 3);
    EXPECT_TRUE(events[0].observation->cold);
    EXPECT_TRUE(events[1].observation->cold);
    EXPECT_FALSE(events[2].observation->cold);

    AdaptivePlaybackController::Decision first;
    first.reason = QStringLiteral("delivery_reserve_satisfied");
    first.requiredReserve = 1.2;
    auto second = first;
    second.reason = QStringLiteral("all_audio_ready");
    // Only the first startup decision is kept; the second call changes neither the reason nor the
    // ready count. The negative wait of -1 is stored as 0.
    s->recordStartup(first, 2, -1);
    s->recordStartup(second, 3, 5);
    ASSERT_TRUE(s->startupRecord());
    EXPECT_EQ(s->startupRecord()->reason, first.reason);
    EXPECT_EQ(s->startupRecord()->waitSeconds, 0);
    EXPECT_EQ(s->startupRecord()->readyCount, 2);
}

TEST(ReadNowPredictiveSession, AnnotateFillsThePredictiveFields)
{
    SessionFixture f;
    auto s = f.session();
    ReadNowAdaptivePlaybackSnapshot given;
    given.backendID = QString(EngineIdentifier::tindrel);
    given.stage = QStringLiteral("Session starting");
    given.predictiveReason = QStringLiteral("from the producer");
    auto a = s->annotate(given);
    // Until the session has a decision, the reason already in the given snapshot must come through
    // unchanged.
    EXPECT_EQ(a.predictiveReason, given.predictiveReason); // no decision yet
    EXPECT_EQ(a.predictiveObservationCount, 0);
    ASSERT_TRUE(a.profileSummary);
    EXPECT_EQ(a.profileSummary->profileCount, 1);
    EXPECT_EQ(a.stage, given.stage);

    (void)s->controller().initialWorkerCount(2);
    AdaptivePlaybackController::Decision d;
    d.reason = QStringLiteral("awaiting_delivery_reserve");
    d.workerReason = QStringLiteral("hold");
    d.requiredReserve = 2;
    d.availableReserve = 1;
    d.uncertainty = 0.65;
    // The decision and the scheduled seconds are set directly on the session, and the next
    // annotation picks them up. The decision's reason now replaces the producer's.
    s->lastDecision = d;
    s->scheduledSeconds = 0.5;
    a = s->annotate(given);
    EXPECT_EQ(a.predictiveReason, d.reason);
    EXPECT_EQ(a.scheduledReserveSeconds, 0.5);
    EXPECT_EQ(a.requiredReserveSeconds, 2);
    // The decision holds no predicted delivery, so the field stays unset and does not turn into a
    // zero.
    EXPECT_FALSE(a.predictedNextDeliverySeconds);
    EXPECT_EQ(a.workerReason, QStringLiteral("hold"));
    EXPECT_EQ(a.predictionsTrusted, false);
    EXPECT_EQ(a.profileSummary->initialWorkerCountWasMeasured, false);

    // NaN is unequal to itself, so a snapshot that holds one never equals even its own copy. Code
    // that compares snapshots to detect a change will see one each time.
    auto nan = a;
    nan.firstChunkDurationSeconds = NAN;
    EXPECT_FALSE(nan == nan);
    auto other = a;
    // Diagnostics that are present with default contents differ from diagnostics that are absent.
    // The row's secondary value follows the same rule below.
    other.firstChunkBackendDiagnostics = BackendChunkDiagnostics{};
    EXPECT_FALSE(other == a);
    PredictiveBufferingDiagnosticsRow row{QStringLiteral("Reserve"), QStringLiteral("1.2 s"), std::nullopt,
                                          false, false};
    auto warning = row;
    warning.isWarning = true;
    auto empty = row;
    empty.secondaryValue = QString();
    EXPECT_FALSE(row == warning);
    EXPECT_FALSE(row == empty);
}

// Both kinds of reset, of everything and of a single engine, must keep a session that is still
// running from writing its old measurements back.
TEST(ReadNowPredictiveSession, LearningIsDroppedAfterAReset)
{
    for (bool resetAll : {false, true}) {
        SessionFixture f;
        auto s = f.session();
        s->chunkSubmitted(2, 1);
        f.now = 2;
        s->controller().recordChunkReady(2, 3, 2);
        // The reset falls between the recorded chunk and the flush, so the observation is waiting
        // in the session when the store is cleared.
        if (resetAll)
            f.store->resetAll();
        else
            f.store->reset(QString(EngineIdentifier::tindrel));
        s->record(Event::stopped);
        s->flushProfileEvents();
        EXPECT_TRUE(f.store->loadEntries().isEmpty());
        // The waiting events are discarded as well, or a later flush could bring them back.
        EXPECT_TRUE(s->controller().pendingEvents().isEmpty());
    }
    // The same steps without a reset store one observation, which proves that the loop above found
    // nothing because of the reset.
    SessionFixture f;
    auto s = f.session();
    s->chunkSubmitted(2, 1);
    f.now = 2;
    s->controller().recordChunkReady(2, 3, 2);
    s->flushProfileEvents();
    EXPECT_EQ(f.store->profile(s->key(), false).observations.size(), 1);
}

TEST(ReadNowPredictiveSession, AChunkThatEndsAfterTheStopIsLearnedWithItsWholeTime)
{
    // A short read stopped with chunk 2 still in the engine: the engine runs it to its end after the
    // stop, and that time is what the store learns, not the time until the stop.
    SessionFixture f;
    auto s = f.session();
    s->chunkSubmitted(0, 1);
    f.now = 1;
    s->chunkCompleted(0, 1.5, 1);
    s->chunkSubmitted(2, 1);
    s->record(Event::playing);
    f.now = 1.5;
    s->record(Event::stopped);
    s->flushProfileEvents();
    // Only chunk 0 is finished at the stop, so the flush stores one observation and nothing for
    // chunk 2.
    ASSERT_EQ(f.store->profile(s->key(), false).observations.size(), 1);

    // No flush follows this call: a completion after the stop must reach the store by itself.
    // Submitted at 1 and finished at 4.5, the chunk took 3.5 seconds, although playback stopped at
    // 1.5.
    s->chunkCompleted(2, 2.0, 4.5);
    const auto learned = f.store->profile(s->key(), false).observations;
    ASSERT_EQ(learned.size(), 2);
    // The length 26 is that of "A longer sentence follows.", which ties the observation to chunk
    // 2.
    EXPECT_EQ(learned[1].textLength, 26);
    EXPECT_DOUBLE_EQ(learned[1].synthesisSeconds, 3.5);
    EXPECT_DOUBLE_EQ(learned[1].audioSeconds, 2.0);
    EXPECT_TRUE(s->controller().pendingEvents().isEmpty());
    // Reported twice (the engine's late reply and a result that raced it), it is learned once.
    s->chunkCompleted(2, 2.0, 5);
    EXPECT_EQ(f.store->profile(s->key(), false).observations.size(), 2);
}

// With the migrate flag set, a session starts as if one starvation had already happened. The
// caution of 0.95 is the same value that a first live starvation leaves in the store.
TEST(ReadNowPredictiveSession, LegacyStarvationAtStart)
{
    SessionFixture f;
    auto s = f.session(SessionFixture::plan(), true);
    EXPECT_NEAR(s->controller().profile().cautionSeconds, 0.95, 1e-12);
    EXPECT_EQ(s->controller().profile().recentStarvations, 1);
}
