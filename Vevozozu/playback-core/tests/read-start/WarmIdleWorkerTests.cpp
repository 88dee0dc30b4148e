/*
 * Runs the idle warm-up of a speech engine on the fixture's executor, against a fake speech
 * service that notes what it was asked to do and writes a small file for a chunk. A test schedules
 * the warm-up, moves the loop's time on, then reads the fake's lists, the worker's task, and the
 * engine and voice it remembers. The worker and read start share one AppState, so a read, a
 * preview or a changed preference made there decides whether the warm-up runs, goes on or is
 * cancelled. Scheduling expects the services to be marked as started, which the fixture does
 * before it builds the worker.
 */
#include "Vevozozu/playback-core/tests/read-start/ReadStartFixture.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"

#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/read-policies/WarmIdleWorker.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"
#include "platform/async/Awaitables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vz::test {
namespace {

// Prepares after `prepareSeconds` of loop time and writes each chunk as a file in its folder.
class FakeWarmIdleSpeech final : public WarmIdleSpeech {
public:
    QTemporaryDir folder;
    double prepareSeconds = 0;
    // Takes effect after the sleep, so a prepare can both take time and fail.
    bool prepareFails = false;
    QList<QString> prepared;
    QList<QString> synthesized;
    // Paths stay listed after the worker has removed the files, so a test can ask whether one
    // still exists.
    QList<QString> files;

    Task<void> prepareBackend(QString backendID, QString voiceID, int workerCount) override
    {
        // Noted before the sleep and the throw, so a cancelled or failed prepare counts too. The
        // form is engine/voice/worker count, as in kokoro + "/af_sarah/1".
        prepared.append(backendID + QLatin1Char('/') + voiceID + QLatin1Char('/') +
                        QString::number(workerCount));
        // At 0 the coroutine runs through without suspending here.
        if (prepareSeconds > 0)
            co_await sleepFor(prepareSeconds);
        if (prepareFails)
            throw DomainError(QStringLiteral("Vevozozu.TTSService"), 187, QStringLiteral("unavailable"));
    }
    Task<PreparedAudioChunk> synthesizeChunkAudio(qint64 index, QString text, QString backendID,
                                                  QString voiceID, QUuid operationID) override
    {
        synthesized.append(text);
        // The operation ID names the file, so chunks of different operations don't overwrite one
        // another.
        const QString path =
            folder.filePath(operationID.toString(QUuid::WithoutBraces) + QStringLiteral(".wav"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("RIFF");
        file.close();
        files.append(path);
        PreparedAudioChunk chunk;
        chunk.requestID = operationID;
        chunk.chunkIndex = index;
        // The worker learns from this URL which file to discard after the warm-up.
        chunk.audioURL = QUrl::fromLocalFile(path);
        co_return chunk;
    }
    // The same folder the chunks are written to; the worker discards audio from inside it and
    // leaves other files alone.
    QString generatedAudioFolder() const override { return folder.path(); }
};

class WarmIdleWorkerTest : public ReadStartTest {
protected:
    void SetUp() override
    {
        worker.reset(); // a case that starts over: the old worker goes before the state it holds
        ReadStartTest::SetUp();
        state->hasStartedServices = true;
        // The worker shares the fixture's speech object, which SetUp does not replace: its lists
        // and flags carry over when a case calls SetUp again.
        worker = std::make_unique<WarmIdleWorker>(
            WarmIdleWorker::Dependencies::fromServices(state->services(), *state, speech));
    }

    std::shared_ptr<FakeWarmIdleSpeech> speech = std::make_shared<FakeWarmIdleSpeech>();
    // Declared after speech and so destroyed before it.
    std::unique_ptr<WarmIdleWorker> worker;
};

TEST_F(WarmIdleWorkerTest, WarmsAfterTheDelayAndLeavesNoAudioBehind)
{
    worker->scheduleWarmIdleWorker();
    EXPECT_TRUE(worker->warmUpTask().isValid());
    executor.runUntilIdle();
    EXPECT_TRUE(speech->prepared.isEmpty()); // still sleeping
    // 0.149 s is just short of the delay and the next 0.002 s passes it, which pins the delay to
    // about 0.15 s.
    executor.advance(0.149);
    EXPECT_TRUE(speech->prepared.isEmpty());
    executor.advance(0.002);
    executor.runUntilIdle();
    EXPECT_EQ(speech->prepared, QList<QString>{kokoro + QStringLiteral("/af_sarah/1")});
    ASSERT_EQ(speech->synthesized.size(), 1);
    EXPECT_TRUE(speech->synthesized[0].startsWith(QStringLiteral("Vevozozu")));
    // The chunk was synthesized to warm the engine, not to be heard, so its file is gone once the
    // warm-up ends.
    EXPECT_FALSE(QFile::exists(speech->files[0]));
    // Warmed: no task, the engine and voice remembered.
    EXPECT_FALSE(worker->warmUpTask().isValid());
    EXPECT_EQ(worker->warmedBackendID(), kokoro);
    EXPECT_EQ(worker->warmedVoiceID(), QStringLiteral("af_sarah"));

    worker->scheduleWarmIdleWorker(); // warmed, but nothing runs: warmed again
    EXPECT_TRUE(worker->warmUpTask().isValid());
}

TEST_F(WarmIdleWorkerTest, ARunningMatchingWarmUpIsKeptAndAChangedVoiceReplacesIt)
{
    worker->scheduleWarmIdleWorker();
    // A handle of the test's own: it still tells the first task's fate after the worker has moved
    // on to another.
    const auto first = worker->warmUpTask();
    worker->scheduleWarmIdleWorker();
    EXPECT_FALSE(first.isCancelled());

    // The engine stays the same, so the voice alone makes the running warm-up a mismatch.
    state->services().voiceSelection->selectBackend(state->voices().selectedBackendID(),
                                                    QStringLiteral("af_bella")); // during the sleep
    worker->scheduleWarmIdleWorker();
    EXPECT_TRUE(first.isCancelled());
    executor.advance(1);
    executor.runUntilIdle();
    EXPECT_TRUE(first.isDone());
    // One entry, for the new voice: the replaced task was cancelled in its delay and did not reach
    // the engine.
    EXPECT_EQ(speech->prepared, QList<QString>{kokoro + QStringLiteral("/af_bella/1")});
    EXPECT_EQ(worker->warmedVoiceID(), QStringLiteral("af_bella"));
}

TEST_F(WarmIdleWorkerTest, NothingIsWarmedWhereNothingMayBe)
{
    struct Case {
        const char* name;
        std::function<void(AppState&)> arrange;
        bool cancelsRunning;
    };
    // cancelsRunning tells what a second schedule does to a warm-up still in its delay. Before the
    // services start, the call leaves the task as it is; in the other cases it cancels the task
    // and starts none.
    const Case cases[] = {
        {"services not started", [](AppState& s) { s.hasStartedServices = false; }, false},
        {"unload after 0 minutes",
         [](AppState& s) { s.runtimeUnload().updateIdleRuntimeUnloadPreference(0, false); }, true},
        {"engine not ready", [](AppState& s) { s.engines().setReadyBackendIDs({}); }, true},
        {"engine not in this release",
         [](AppState& s) {
             s.services().voiceSelection->selectBackend(QString(EngineIdentifier::chatterboxTurbo4Bit),
                                                        s.voices().selectedVoiceID());
         },
         true},
        {"no voice",
         [](AppState& s) {
             s.services().voiceSelection->selectBackend(s.voices().selectedBackendID(), QString());
         },
         true},
        {"a read holds the engine", [](AppState& s) { s.runtimeUnload().beginReadNowRuntimeActivity(); },
         true},
        {"a preview holds the engine",
         [](AppState& s) {
             s.runtimeUnload().beginInteractiveRuntimeActivity(InteractiveRuntimeActivityKind::preview);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds a new state and worker, so one case's arrangement doesn't leak into the next.
        SetUp();
        worker->scheduleWarmIdleWorker();
        const auto running = worker->warmUpTask();
        // Changed after the first schedule, so there is a running task for the second one to keep
        // or cancel.
        c.arrange(*state);
        worker->scheduleWarmIdleWorker();
        EXPECT_EQ(running.isCancelled(), c.cancelsRunning);
        EXPECT_EQ(worker->warmUpTask().isValid(), !c.cancelsRunning);
        // Lets the kept or cancelled task finish before the next SetUp replaces the state.
        executor.advance(1);
        executor.runUntilIdle();
    }
}

TEST_F(WarmIdleWorkerTest, AFailedPrepareSkipsTheChunkButStillSettles)
{
    speech->prepareFails = true;
    worker->scheduleWarmIdleWorker();
    executor.advance(1);
    executor.runUntilIdle();
    EXPECT_EQ(speech->prepared.size(), 1);
    EXPECT_TRUE(speech->synthesized.isEmpty());
    EXPECT_FALSE(worker->warmUpTask().isValid());
    // The engine is remembered although its prepare threw; the error ends the warm-up without
    // reaching the test.
    EXPECT_EQ(worker->warmedBackendID(), kokoro);
}

TEST_F(WarmIdleWorkerTest, AReadCancelsTheWarmUpAndStartsAfterItEnded)
{
    // Far longer than the time the test advances, so the prepare can end here by cancellation
    // alone.
    speech->prepareSeconds = 5;
    worker->scheduleWarmIdleWorker();
    executor.advance(0.5); // preparing
    ASSERT_EQ(speech->prepared.size(), 1);
    const auto running = worker->warmUpTask();
    std::optional<ReadNowPlaybackAdmission> admission;
    auto handle =
        spawn(executor,
              store(readStart->startReadNow(QStringLiteral("A read."), ContentSource::clipboard, std::nullopt,
                                            std::nullopt, std::nullopt, ReadActionOrigin::menuBar),
                    &admission));
    // No time passes here. The read is admitted because cancelling wakes the sleeping prepare, not
    // because its 5 s ran out.
    executor.runUntilIdle();
    EXPECT_EQ(admission, ReadNowPlaybackAdmission::admitted);
    EXPECT_TRUE(running.isDone());
    EXPECT_TRUE(speech->synthesized.isEmpty());
    // The wait for the cancelled warm-up leaves no "Finishing " text in the status.
    EXPECT_FALSE(state->status().playbackStatus().startsWith(QStringLiteral("Finishing ")));
}

// A read chosen as soon as the tray icon shows can be admitted before the services start: the warm-up
// their start asks for would then prepare the engine under the read and supersede its synthesis.
TEST_F(WarmIdleWorkerTest, AReadAdmittedBeforeTheServicesStartedIsNotWarmedUnder)
{
    state->hasStartedServices = false;
    // Admitted while the flag is still false; the order matters, as the read must already hold the
    // engine when the warm-up is asked for.
    ASSERT_EQ(read(QStringLiteral("A read."), ReadActionOrigin::menuBar), ReadNowPlaybackAdmission::admitted);

    state->hasStartedServices = true;
    worker->scheduleWarmIdleWorker();
    executor.advance(1);
    executor.runUntilIdle();
    EXPECT_TRUE(speech->prepared.isEmpty());
    EXPECT_TRUE(speech->synthesized.isEmpty());
    EXPECT_FALSE(worker->warmUpTask().isValid());
}

TEST_F(WarmIdleWorkerTest, OnlyFilesOfTheServicesFolderAreDiscarded)
{
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("keep.wav"));
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The file is real and lies in another folder, so it survives only if the folder is checked
    // before removal.
    worker->discardTemporaryChunkAudio(QUrl::fromLocalFile(outside));
    EXPECT_TRUE(QFile::exists(outside));
    // A path that only looks as if it were inside.
    worker->discardTemporaryChunkAudio(
        QUrl::fromLocalFile(speech->folder.path() + QStringLiteral("/../keep.wav")));
    // Begins with the folder's path as a string but names a sibling folder, so a bare prefix
    // comparison would take it for one inside.
    worker->discardTemporaryChunkAudio(
        QUrl::fromLocalFile(speech->folder.path() + QStringLiteral("-x/keep.wav")));
    // A URL that is no local file has no local path to remove.
    worker->discardTemporaryChunkAudio(QUrl(QStringLiteral("https://example.com/a.wav")));
    EXPECT_TRUE(QFile::exists(outside));
}

} // namespace
} // namespace vz::test
