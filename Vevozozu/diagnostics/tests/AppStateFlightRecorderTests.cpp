// The application state's recorder hooks: the switch, the ordered chain, attempts per item, anomalies
// once each, the anomaly summary, clearing and saving a package.

#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/diagnostics/AppStateFlightRecorder.h"
#include "Vevozozu/history/PlaylistAudioCacheStore.h"
#include "platform/async/ManualExecutor.h"
#include "platform/core/Identifiers.h"
#include "platform/preferences/InMemoryPreferenceStore.h"
#include "platform/zip-archive/ZipArchive.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vz;

namespace {

// The fixture puts the hooks, a real recorder on a temporary folder and an in-memory application
// state on one manually driven loop. Work the hooks post moves only while a helper pumps that
// loop, so each test calls hooks, waits with settle, run or runUntil, and then reads the state,
// the recorder or the files on disk.
struct FlightRecorderHooksTest : ::testing::Test {
    ManualExecutor loop{QDateTime(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC)};
    QTemporaryDir dir;
    // This is only a path and the fixture does not create the folder, so a test can take its
    // absence as proof that nothing was recorded. It is built from dir, which therefore has to be
    // declared earlier.
    QString root = dir.filePath("developer-playback-diagnostics");
    std::shared_ptr<InMemoryPreferenceStore> defaults = std::make_shared<InMemoryPreferenceStore>();
    // The time source captures this and reads clock at each call, so the recorder sees whatever
    // value the member holds at that moment.
    std::shared_ptr<DeveloperPlaybackFlightRecorder> recorder =
        std::make_shared<DeveloperPlaybackFlightRecorder>(
            root, std::make_shared<SystemFileManager>(), [this] { return clock; }, dir.filePath("tmp"));
    QDateTime clock = QDateTime(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC);
    std::unique_ptr<AppState> state;
    // Members are destroyed in reverse order, so the hooks go before the state they were built on,
    // and the loop, declared first, goes last.
    std::unique_ptr<AppStateFlightRecorder> hooks;
    // What the save panel answers: empty stands for a cancelled panel, a path for the place
    // chosen. A test sets it before it starts the export.
    std::optional<QString> chosenDestination;
    int panels = 0;
    QUuid itemID = QUuid::createUuid();
    // The same store is given to the state's services and to the hooks, so a manifest written
    // through it in a test is found by the export.
    std::shared_ptr<PlaylistAudioCacheStore> cache =
        std::make_shared<PlaylistAudioCacheStore>(QUrl::fromLocalFile(dir.filePath("library")));

    void SetUp() override
    {
        QDir().mkpath(dir.filePath("tmp"));
        AppStateEnvironment env = AppStateEnvironment::inMemory(loop);
        // The state writes its preferences to the very store the tests hold, which lets them check
        // the stored switch and write the acknowledgement time directly.
        env.preferences = AppStatePreferenceStores::sharing(defaults);
        env.services.playlistAudioCacheStore = cache;
        state = std::make_unique<AppState>(std::move(env));
        AppStateFlightRecorder::Hooks h;
        // The lambda only forwards to a static coroutine. A coroutine that is itself a capturing
        // lambda reads its captures from the closure, which may be gone when it resumes, whereas
        // parameters are kept in the coroutine's own frame.
        h.chooseSaveLocation = [this](QString name) -> Task<std::optional<QString>> {
            return choose(this, std::move(name));
        };
        h.replayCache = cache;
        hooks = std::make_unique<AppStateFlightRecorder>(*state, recorder, h);
    }
    static Task<std::optional<QString>> choose(FlightRecorderHooksTest* self, QString name)
    {
        ++self->panels;
        EXPECT_EQ(name, "Vevozozu Playback Diagnostics.zip");
        co_return self->chosenDestination;
    }
    // Waits until a summary refresh has finished and then drains what is still posted, so that a
    // test can read the results of the hook calls made before it. A failed assertion in here ends
    // only this helper, and the test itself goes on.
    void settle()
    {
        // The lambda captures nothing and takes the hooks as a parameter, because the temporary
        // closure is gone by the time the loop runs the coroutine.
        TaskHandle<> probe = spawn(loop, [](AppStateFlightRecorder* h) -> Task<void> {
            co_await h->refreshDeveloperPlaybackFlightRecorderSummary();
        }(hooks.get()));
        ASSERT_TRUE(loop.runUntil([&] { return probe.isDone(); }));
        // The result is not checked: this drain is bounded by the 0.2 limit, and posts still
        // waiting then do not fail the test.
        loop.runUntil([&] { return loop.pendingPosts() == 0; }, 0.2);
    }
    void run(Task<void> task)
    {
        TaskHandle<> handle = spawn(loop, std::move(task));
        ASSERT_TRUE(loop.runUntil([&] { return handle.isDone(); }));
    }
    // Reads the kinds back from the log file of the current session, in file order. With no
    // current session or no file yet the list is empty, so a session that has been finished cannot
    // be read this way.
    QStringList loggedKinds()
    {
        QStringList kinds;
        const auto& path = recorder->currentSessionPath();
        if (!path)
            return kinds;
        QFile file(*path + "/interaction-state.jsonl");
        if (!file.open(QIODevice::ReadOnly))
            return kinds;
        for (const auto& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                kinds.append(FlightRecorderCoding::decodeEventLine(line)->kind);
        return kinds;
    }
    // Each call makes a new ID, so two calls give two distinct anomalies even at the same time. To
    // test a duplicate, pass the same object twice.
    WordTimingAnomalyDiagnostic diagnostic(QDateTime detectedAt, bool recovered = false)
    {
        WordTimingAnomalyDiagnostic d;
        d.id = QUuid::createUuid();
        d.detectedAt = detectedAt;
        d.textFingerprint = QString(64, 'e');
        d.recovered = recovered;
        return d;
    }
};

TEST_F(FlightRecorderHooksTest, WithRecordingOffNothingReachesTheRecorder)
{
    hooks->recordDeveloperPlaybackAttemptStarted(itemID, ContentSource::clipboard, "x");
    hooks->recordDeveloperPlaybackEvent(QStringLiteral("stop_requested"), itemID);
    hooks->recordWordTimingAnomaly(diagnostic(clock), itemID, 0, PreparedAudioChunk{});
    settle();
    EXPECT_TRUE(hooks->developerPlaybackFlightAttemptIDs().isEmpty());
    EXPECT_FALSE(QDir(root).exists());
}

// A state made without a recorder (in memory, as the tests' playback cores are) with its switch on: the
// hooks keep no attempt and reach nothing, rather than a recorder that is not there.
TEST_F(FlightRecorderHooksTest, WithoutARecorderTheSwitchRecordsNothing)
{
    AppStateFlightRecorder bare(*state, nullptr);
    // The switch is set on the state itself, so it is on for these hooks without going through
    // their own setter.
    state->diagnostics().setDeveloperPlaybackFlightRecorderEnabled(true);
    bare.recordDeveloperPlaybackAttemptStarted(itemID, ContentSource::clipboard, "x");
    bare.recordDeveloperPlaybackEvent(QStringLiteral("request_admitted"), itemID);
    bare.recordDeveloperPlaybackEvent(ReadNowPlaybackEvent(ReadNowPlaybackEvents::SessionStopped{}), itemID);
    bare.recordWordTimingAnomaly(diagnostic(clock), itemID, 0, PreparedAudioChunk{});
    bare.recordDeveloperPlaybackAttemptTerminal(itemID, FlightRecorderAttemptOutcome::stopped);
    // The loop is pumped directly, because settle would refresh through the fixture's hooks, which
    // do have a recorder.
    loop.runUntil([&] { return loop.pendingPosts() == 0; }, 0.2);
    EXPECT_TRUE(bare.developerPlaybackFlightAttemptIDs().isEmpty());
    EXPECT_FALSE(QDir(root).exists());
}

TEST_F(FlightRecorderHooksTest, EventsReachTheRecorderInCallOrderWithTheItemsAttempt)
{
    hooks->setDeveloperPlaybackFlightRecorderEnabled(true);
    EXPECT_EQ(defaults->boolValue("developerPlaybackFlightRecorderEnabled"), true);
    hooks->recordDeveloperPlaybackAttemptStarted(itemID, ContentSource::clipboard, "x");
    // A second start for an item whose attempt is still open adds nothing: the log below holds one
    // read_request_received and the session one attempt.
    hooks->recordDeveloperPlaybackAttemptStarted(itemID, ContentSource::pdf, "x");
    state->timeline().setCurrentPlaybackItemID(itemID);
    hooks->recordDeveloperPlaybackEvent(QStringLiteral("play_pause_requested"), std::nullopt, std::nullopt,
                                        FlightRecorderEvent::ControlOrigin::menuBar);
    hooks->recordDeveloperPlaybackEvent(ReadNowPlaybackEvent(ReadNowPlaybackEvents::SessionStopped{}),
                                        itemID);
    // This event is expected to leave no line, while the stop before it appears as
    // playback_stopped.
    hooks->recordDeveloperPlaybackEvent(
        ReadNowPlaybackEvent(ReadNowPlaybackEvents::AdaptiveDiagnosticsUpdated{}), itemID);
    hooks->recordDeveloperPlaybackAttemptTerminal(itemID, FlightRecorderAttemptOutcome::stopped);
    // The first terminal call has already closed the attempt, so this one is dropped: a single
    // attempt_terminal is logged and the outcome stays stopped, not failed.
    hooks->recordDeveloperPlaybackAttemptTerminal(itemID, FlightRecorderAttemptOutcome::failed);
    settle();

    // The first two kinds come from turning the switch on, before any read was reported.
    EXPECT_EQ(loggedKinds(), (QStringList{"app_session_started", "flight_recorder_enabled_mid_launch",
                                          "read_request_received", "play_pause_requested", "playback_stopped",
                                          "attempt_terminal"}));
    const auto& sessions = state->diagnostics().developerPlaybackFlightRecorderSessions();
    ASSERT_TRUE(sessions);
    ASSERT_EQ(sessions->size(), 1);
    ASSERT_EQ(sessions->at(0).attempts.size(), 1);
    EXPECT_EQ(sessions->at(0).attempts[0].outcome, FlightRecorderAttemptOutcome::stopped);
    EXPECT_TRUE(recorder->currentSession()->recordingBeganMidLaunch);
    EXPECT_GT(state->diagnostics().developerPlaybackFlightRecorderStorageBytes(), 0);
    EXPECT_TRUE(hooks->developerPlaybackFlightAttemptIDs().isEmpty());

    // Switching off finishes the session and forgets attempts still open.
    hooks->recordDeveloperPlaybackAttemptStarted(QUuid::createUuid(), ContentSource::ocr, "x");
    hooks->setDeveloperPlaybackFlightRecorderEnabled(false);
    settle();
    EXPECT_FALSE(recorder->currentSession());
    EXPECT_TRUE(hooks->developerPlaybackFlightAttemptIDs().isEmpty());
    // The attempt left open is the second in the same session, after the stopped one, and
    // finishing the session marks it incomplete.
    EXPECT_EQ(state->diagnostics().developerPlaybackFlightRecorderSessions()->at(0).attempts[1].outcome,
              FlightRecorderAttemptOutcome::incomplete);
}

TEST_F(FlightRecorderHooksTest, EachDiagnosticIsRecordedOnceUntilTheRecorderIsCleared)
{
    hooks->setDeveloperPlaybackFlightRecorderEnabled(true);
    hooks->recordDeveloperPlaybackAttemptStarted(itemID, ContentSource::typedText, "x");
    const auto d = diagnostic(clock.addSecs(5), true);
    PreparedAudioChunk chunk;
    chunk.requestID = itemID;
    hooks->recordWordTimingAnomaly(d, itemID, 2, chunk);
    hooks->recordWordTimingAnomaly(d, itemID, 2, chunk);
    settle();
    // This is a copy, and record below refers into it, so record must not be used once sessions is
    // assigned again after the clearing.
    auto sessions = state->diagnostics().developerPlaybackFlightRecorderSessions();
    ASSERT_EQ(sessions->at(0).timingAnomalies.size(), 1);
    const auto& record = sessions->at(0).timingAnomalies[0];
    EXPECT_EQ(record.id, d.id);
    EXPECT_EQ(record.kind, "unknown");
    EXPECT_EQ(record.attemptID, hooks->developerPlaybackFlightAttemptIDs().value(itemID));
    const auto detail = recorder->timingAnomalyDetail(d.id);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->playlistEntryID, itemID); // not in the queue: the item itself
    EXPECT_EQ(loggedKinds().count("kokoro_word_timing_anomaly"), 1);
    ASSERT_TRUE(state->diagnostics().developerPlaybackTimingAnomalySummary());
    EXPECT_EQ(state->diagnostics().developerPlaybackTimingAnomalySummary()->recoveredCount, 1);

    run(hooks->clearDeveloperPlaybackFlightRecorder());
    EXPECT_TRUE(hooks->developerPlaybackFlightAttemptIDs().isEmpty());
    EXPECT_TRUE(recorder->currentSession()); // recording goes on in a new session
    // Clearing also forgets which diagnostics were seen, so the same ID is accepted again. The
    // open attempts were forgotten too, which is why the new record carries no attempt ID.
    hooks->recordWordTimingAnomaly(d, itemID, 2, chunk);
    settle();
    sessions = state->diagnostics().developerPlaybackFlightRecorderSessions();
    ASSERT_EQ(sessions->size(), 1);
    EXPECT_EQ(sessions->at(0).timingAnomalies.size(), 1);
    EXPECT_FALSE(sessions->at(0).timingAnomalies[0].attemptID);
}

TEST_F(FlightRecorderHooksTest, AcknowledgedAnomaliesLeaveTheSummary)
{
    hooks->setDeveloperPlaybackFlightRecorderEnabled(true);
    const QDateTime t = clock.addSecs(10);
    hooks->recordWordTimingAnomaly(diagnostic(t), itemID, 0, PreparedAudioChunk{});
    hooks->recordWordTimingAnomaly(diagnostic(t.addSecs(20), true), itemID, 1, PreparedAudioChunk{});
    settle();
    auto summary = state->diagnostics().developerPlaybackTimingAnomalySummary();
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->anomalyCount, 2);
    EXPECT_EQ(summary->latestDetectedAt, t.addSecs(20));

    // The time goes straight into the preference store, so the summary changes only with the
    // explicit refresh that follows. The anomalies lie at t and t + 20 s: acknowledging at t
    // leaves one, and acknowledging at t + 60 s leaves none, which gives an empty summary rather
    // than a count of zero.
    FlightRecorderAcknowledgement::storeTimingAnomalyAcknowledgedAt(t, *defaults);
    hooks->refreshDeveloperPlaybackTimingAnomalySummary();
    summary = state->diagnostics().developerPlaybackTimingAnomalySummary();
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->anomalyCount, 1); // detected exactly at the acknowledgement: not new
    FlightRecorderAcknowledgement::storeTimingAnomalyAcknowledgedAt(t.addSecs(60), *defaults);
    hooks->refreshDeveloperPlaybackTimingAnomalySummary();
    EXPECT_FALSE(state->diagnostics().developerPlaybackTimingAnomalySummary());
}

TEST_F(FlightRecorderHooksTest, SavingAPackageReportsItsOutcome)
{
    hooks->setDeveloperPlaybackFlightRecorderEnabled(true);
    hooks->recordDeveloperPlaybackAttemptStarted(itemID, ContentSource::selectedText, "x");
    settle();
    const QUuid attempt = hooks->developerPlaybackFlightAttemptIDs().value(itemID);

    // With neither attempts nor anomalies selected no task is started and no panel opens, which
    // the panel count of 1 after the next export confirms.
    hooks->exportDeveloperPlaybackDiagnostics({}, {}, false);
    EXPECT_FALSE(hooks->exportTask.isValid());
    // Cancelled: no status.
    const QString before = state->status().interactionStatus();
    hooks->exportDeveloperPlaybackDiagnostics({attempt}, {}, false);
    ASSERT_TRUE(loop.runUntil([&] { return hooks->exportTask.isDone(); }));
    EXPECT_EQ(panels, 1);
    EXPECT_EQ(state->status().interactionStatus(), before);

    chosenDestination = dir.filePath("out.zip");
    hooks->exportDeveloperPlaybackDiagnostics({attempt}, {}, false);
    ASSERT_TRUE(loop.runUntil([&] { return hooks->exportTask.isDone(); }));
    EXPECT_EQ(state->status().interactionStatus(), AppStateFlightRecorder::savedStatus);
    EXPECT_TRUE(ZipArchive::entryNames(*chosenDestination).ok());

    // The parent folder does not exist, so the package cannot be written there and the failure
    // status is expected.
    chosenDestination = dir.filePath("missing-folder/out.zip");
    hooks->exportDeveloperPlaybackDiagnostics({attempt}, {}, false);
    ASSERT_TRUE(loop.runUntil([&] { return hooks->exportTask.isDone(); }));
    EXPECT_EQ(state->status().interactionStatus(), AppStateFlightRecorder::saveFailedStatus);
}

TEST_F(FlightRecorderHooksTest, AffectedTextComesFromTheEntrysReplayManifest)
{
    hooks->setDeveloperPlaybackFlightRecorderEnabled(true);
    // The item's audio is cached under its History source.
    const QUuid entry = QUuid::createUuid();
    QueueItem item;
    item.id = itemID;
    item.historySourceID = entry;
    // The queue item links the item to its History source. Without it the detail would name the
    // item itself as its playlist entry, as in the duplicate test above.
    state->queue().setQueueItems({item});
    PlaylistAudioManifest manifest;
    manifest.historyEntryID = entry;
    manifest.chunks = {{0, "First chunk.", "chunk-0.wav"}, {1, "Second chunk.", "chunk-1.wav"}};
    const QString manifestPath = cache->manifestURL(entry).toLocalFile();
    // Opening a file for writing does not create its folders, so they are made first.
    QDir().mkpath(QFileInfo(manifestPath).absolutePath());
    QFile file(manifestPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encodeCacheFile(manifest.toJson()));
    file.close();

    const auto withText = diagnostic(clock);
    const auto withoutChunk = diagnostic(clock);
    hooks->recordWordTimingAnomaly(withText, itemID, 1, PreparedAudioChunk{});
    // The manifest has chunks 0 and 1 only. Index 1 finds "Second chunk.", while index 7 finds no
    // text, and its detail is still exported, just without that field.
    hooks->recordWordTimingAnomaly(withoutChunk, itemID, 7, PreparedAudioChunk{});
    settle();

    chosenDestination = dir.filePath("with-text.zip");
    // Anomalies alone are enough for a package, and the last argument asks for the affected text
    // to be included.
    hooks->exportDeveloperPlaybackDiagnostics({}, {withText.id, withoutChunk.id}, true);
    ASSERT_TRUE(loop.runUntil([&] { return hooks->exportTask.isDone(); }));
    ASSERT_EQ(state->status().interactionStatus(), AppStateFlightRecorder::savedStatus);
    const auto names = ZipArchive::entryNames(*chosenDestination);
    ASSERT_TRUE(names.ok());
    // Matches on the end of the entry name, so any leading folder in the archive does not matter.
    // An anomaly with no entry gives a null value.
    auto detailOf = [&](const QUuid& id) {
        for (const QString& name : *names)
            if (name.endsWith("timing-anomalies/" + uuidString(id) + ".json"))
                return nlohmann::json::parse(
                    ZipArchive::entryContents(*chosenDestination, name)->toStdString());
        return nlohmann::json();
    };
    EXPECT_EQ(detailOf(withText.id)["affectedText"], "Second chunk.");
    EXPECT_EQ(detailOf(withText.id)["playlistEntryID"], uuidString(entry).toStdString());
    EXPECT_FALSE(detailOf(withoutChunk.id).contains("affectedText"));
    // A null value contains no field either, so the check before this would also pass for a
    // missing entry. Finding the diagnostic proves that the detail was really exported.
    EXPECT_TRUE(detailOf(withoutChunk.id).contains("diagnostic"));
}

} // namespace
