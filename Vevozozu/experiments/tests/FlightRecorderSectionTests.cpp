// The Experiments pane's flight-recorder section over the state's real recorder hooks and a recorder in a
// temporary folder: the switch, the storage line, the launch list and its rows, the checked records of one
// launch saved through the save dialog, the anomaly warning's dismissal and the clear confirmation.

#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/experiments/FlightRecorderSectionModel.h"
#include "platform/async/ManualExecutor.h"
#include "platform/core/Identifiers.h"
#include "platform/preferences/InMemoryPreferenceStore.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vz;

namespace {

// The section model over real hooks, a real recorder and an in-memory app state. The model refers
// to the hooks and the hooks to the state; members are destroyed in reverse order of declaration,
// so each goes before what it refers to.
struct FlightRecorderSectionTest : ::testing::Test {
    ManualExecutor loop{QDateTime(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC)};
    QTemporaryDir dir;
    // The time that the recorder and the model see. It is separate from the loop's time and stands
    // still until a test or helper moves it, which makes stored times predictable.
    QDateTime clock = QDateTime(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC);
    std::shared_ptr<InMemoryPreferenceStore> defaults = std::make_shared<InMemoryPreferenceStore>();
    std::shared_ptr<DeveloperPlaybackFlightRecorder> recorder =
        std::make_shared<DeveloperPlaybackFlightRecorder>(
            dir.filePath("recorder"), std::make_shared<SystemFileManager>(), [this] { return clock; },
            dir.filePath("tmp"));
    std::unique_ptr<AppState> state;
    std::unique_ptr<AppStateFlightRecorder> hooks;
    std::unique_ptr<FlightRecorderSectionModel> model;
    QStringList proposedNames;
    std::optional<QString> destination;

    void SetUp() override
    {
        QDir().mkpath(dir.filePath("tmp"));
        AppStateEnvironment env = AppStateEnvironment::inMemory(loop);
        // The state's preferences all go to this one store, so the tests can read directly what
        // the section has saved.
        env.preferences = AppStatePreferenceStores::sharing(defaults);
        state = std::make_unique<AppState>(std::move(env));
        AppStateFlightRecorder::Hooks h;
        // Stands in for the save dialog: it notes the proposed file name and answers with
        // destination, read at the time of the call. An empty destination means that the dialog
        // was cancelled.
        h.chooseSaveLocation = [this](QString name) -> Task<std::optional<QString>> {
            proposedNames.append(name);
            return answer(destination);
        };
        hooks = std::make_unique<AppStateFlightRecorder>(*state, recorder, h);
        model = std::make_unique<FlightRecorderSectionModel>(*hooks, [this] { return clock; });
    }
    // The coroutine is a static function that takes its answer by value, so its frame depends
    // neither on the fixture nor on the lambda that calls it.
    static Task<std::optional<QString>> answer(std::optional<QString> chosen) { co_return chosen; }
    // Runs the loop until the task is done. A failed ASSERT leaves this helper alone, so the
    // calling test still goes on to its own checks.
    void wait(const TaskHandle<>& task)
    {
        ASSERT_TRUE(loop.runUntil([&] { return task.isDone(); }));
    }
    void refresh()
    {
        model->refresh();
        wait(model->refreshTask);
    }
    // The recorder and both lists come by value because the coroutine may be suspended while the
    // recording runs; its frame then keeps them alive.
    static Task<void> record(std::shared_ptr<DeveloperPlaybackFlightRecorder> recorder, QList<QUuid> attempts,
                             QList<FlightRecorderEvent::RequestOrigin> origins)
    {
        // The whole launch is recorded within one perform call, from the start of the session to
        // its end.
        auto recording = recorder->perform([attempts, origins](DeveloperPlaybackFlightRecorder& r) {
            r.startAppSession(false);
            for (qsizetype i = 0; i < attempts.size(); ++i)
                r.recordReadRequest(attempts[i], origins[i], QString(EngineIdentifier::tindrel), {});
            // The first attempt gets an outcome and the others are left open, so a launch with two
            // attempts shows both a rejected and an incomplete row.
            if (!attempts.isEmpty())
                r.recordAttemptTerminal(attempts[0], FlightRecorderAttemptOutcome::admissionRejected, {});
            r.finishAppSession();
        });
        co_await recording;
    }
    // A finished launch on disk with one attempt per origin.
    QList<QUuid> recordedLaunch(QList<FlightRecorderEvent::RequestOrigin> origins)
    {
        QList<QUuid> attempts;
        for (qsizetype i = 0; i < origins.size(); ++i)
            attempts.append(QUuid::createUuid());
        wait(spawn(loop, record(recorder, attempts, origins)));
        // An hour passes after each launch, so a launch recorded later also has a later time and
        // the order of the list is well defined.
        clock = clock.addSecs(3600);
        return attempts;
    }
    // Index 0 is the newest launch, not the first one recorded.
    QVariantMap launch(int index) { return model->launches().at(index).toMap(); }
    QVariantMap attemptRow(int launchIndex, int row)
    {
        return launch(launchIndex)["attempts"].toList().at(row).toMap();
    }
};

TEST_F(FlightRecorderSectionTest, WithNothingRecordedThePlaceholderShowsAndClearIsOff)
{
    refresh();
    EXPECT_TRUE(model->isEmpty());
    EXPECT_FALSE(model->clearEnabled());
    // Zero takes the plural, "0 launches"; the next test covers the singular.
    EXPECT_EQ(model->storageLine(), QStringLiteral("0 launches retained \u00B7 0 bytes \u00B7 Healthy"));
    EXPECT_TRUE(model->storageHealthy());
    EXPECT_EQ(model->recordingStateText(), QStringLiteral("Recording is off"));
    EXPECT_FALSE(model->showsAnomalyWarning());
    // With nothing to clear the request is ignored, so the confirmation does not appear even if
    // the call gets past a disabled button.
    model->requestClear();
    EXPECT_FALSE(model->isShowingClearConfirmation());
}

TEST_F(FlightRecorderSectionTest, TheSwitchRecordsThisLaunchAndTheListShowsItWithoutAnExportRow)
{
    int changes = 0;
    QObject::connect(model.get(), &FlightRecorderSectionModel::changed, [&] { ++changes; });
    model->setRecordingEnabled(true);
    EXPECT_TRUE(model->recordingEnabled());
    // The switch is also written to the preferences and does not live in the model alone.
    EXPECT_EQ(defaults->boolValue(Diagnostics::developerPlaybackFlightRecorderEnabledKey), true);
    EXPECT_EQ(model->recordingStateText(), QStringLiteral("Recording is on"));
    refresh();
    EXPECT_GT(changes, 0);
    ASSERT_EQ(model->launches().size(), 1);
    EXPECT_TRUE(launch(0)["label"].toString().endsWith(QStringLiteral(" \u00B7 0 attempts")));
    // A launch without attempts has no records to pick, so it is listed without the row for saving
    // them.
    EXPECT_FALSE(launch(0)["showsExportRow"].toBool());
    // The size in bytes depends on what the recorder wrote, so the check stops before it.
    EXPECT_TRUE(model->storageLine().startsWith(QStringLiteral("1 launch retained \u00B7 ")));
    // Switching off keeps what was recorded.
    model->setRecordingEnabled(false);
    refresh();
    EXPECT_EQ(model->launches().size(), 1);
}

TEST_F(FlightRecorderSectionTest, OneLaunchsCheckedRecordsAreSavedThroughTheSaveDialog)
{
    // The older launch gets one attempt and the newer two, so the counts in the labels tell which
    // is which.
    const QList<QUuid> older = recordedLaunch({FlightRecorderEvent::RequestOrigin::clipboard});
    const QList<QUuid> newer =
        recordedLaunch({FlightRecorderEvent::RequestOrigin::pdf, FlightRecorderEvent::RequestOrigin::ocr});
    refresh();
    ASSERT_EQ(model->launches().size(), 2);
    // Newest first; rows as drawn.
    EXPECT_TRUE(launch(0)["label"].toString().endsWith(QStringLiteral(" \u00B7 2 attempts")));
    // Human names, not the stored identifiers.
    EXPECT_EQ(attemptRow(0, 0)["title"], QStringLiteral("PDF \u00B7 Admission rejected"));
    // The helper gave this second attempt no outcome, and its session has ended, so it reads as
    // incomplete.
    EXPECT_EQ(attemptRow(0, 1)["title"], QStringLiteral("OCR Capture \u00B7 Incomplete"));
    EXPECT_TRUE(attemptRow(0, 1)["detail"].toString().endsWith(
        QStringLiteral(" \u00B7 ") +
        state->engines().backendDisplayName(QString(EngineIdentifier::tindrel))));
    EXPECT_FALSE(attemptRow(0, 1)["detail"].toString().contains(QString(EngineIdentifier::tindrel)));
    EXPECT_TRUE(launch(1)["label"].toString().endsWith(QStringLiteral(" \u00B7 1 attempt")));
    EXPECT_FALSE(launch(0)["saveEnabled"].toBool());

    model->setRecordChecked(uuidString(older[0]), true);
    // A checked record enables saving for its own launch and leaves the other launch's button off.
    EXPECT_FALSE(launch(0)["saveEnabled"].toBool());
    EXPECT_TRUE(launch(1)["saveEnabled"].toBool());
    model->setRecordChecked(uuidString(newer[1]), true);
    EXPECT_TRUE(attemptRow(0, 1)["checked"].toBool());
    EXPECT_TRUE(launch(0)["saveEnabled"].toBool());

    destination = dir.filePath("package.zip");
    model->saveDiagnosticPackage(launch(0)["id"].toString());
    wait(hooks->exportTask);
    EXPECT_EQ(proposedNames, QStringList{AppStateFlightRecorder::proposedPackageName()});
    EXPECT_TRUE(QFile::exists(*destination));
    EXPECT_EQ(state->status().interactionStatus(), AppStateFlightRecorder::savedStatus);
    // The section itself confirms the save, with where the package went.
    EXPECT_EQ(model->exportStatus(),
              QStringLiteral("Saved the selected playback diagnostic package to ") + *destination + u'.');
    // The selection stays, the other launch's record included.
    EXPECT_EQ(model->selectedRecordIDs(), (QSet<QUuid>{older[0], newer[1]}));

    // Cancelled dialog: nothing written, nothing said.
    destination.reset();
    // Removes the message of the first save; without this the check below could not tell an old
    // message from a new one.
    state->status().setInteractionStatus(QString());
    model->saveDiagnosticPackage(launch(1)["id"].toString());
    wait(hooks->exportTask);
    // The second proposed name proves that the dialog did open, so the silence comes from the
    // cancelled choice and not from a save that did not start.
    EXPECT_EQ(proposedNames.size(), 2);
    EXPECT_EQ(state->status().interactionStatus(), QString());
}

TEST_F(FlightRecorderSectionTest, ClearingThroughTheConfirmationEmptiesTheListAndTheSelection)
{
    const QList<QUuid> attempts = recordedLaunch({FlightRecorderEvent::RequestOrigin::clipboard});
    refresh();
    model->setRecordChecked(uuidString(attempts[0]), true);
    // Sets the second kind of choice, the affected text of a launch, so that the test sees both
    // kinds dropped by the clear.
    model->setIncludeAffectedText(launch(0)["id"].toString(), true);
    ASSERT_TRUE(model->clearEnabled());
    model->requestClear();
    ASSERT_TRUE(model->isShowingClearConfirmation());
    // Cancelling closes the question and leaves the launch in the list.
    model->cancelClear();
    EXPECT_FALSE(model->isShowingClearConfirmation());
    EXPECT_EQ(model->launches().size(), 1);

    model->requestClear();
    model->confirmClear();
    // Both choices are checked before the task is awaited: they are dropped as soon as the clear
    // is confirmed, so they cannot point at records that are about to go.
    EXPECT_TRUE(model->selectedRecordIDs().isEmpty());
    EXPECT_TRUE(model->includeAffectedTextSessionIDs().isEmpty());
    // The list itself is read after the clearing task has ended, because the recorder does that
    // work asynchronously.
    wait(model->clearTask);
    EXPECT_TRUE(model->isEmpty());
}

TEST_F(FlightRecorderSectionTest, DismissingTheAnomalyWarningStoresTheTimeAndHidesIt)
{
    // Three anomalies recorded, one of them recovered, at the current test time; the title below
    // repeats the two counts.
    state->diagnostics().setDeveloperPlaybackTimingAnomalySummary(
        DeveloperPlaybackTimingAnomalySummary{3, 1, clock});
    ASSERT_TRUE(model->showsAnomalyWarning());
    EXPECT_TRUE(model->anomalyWarningTitle().startsWith(
        QStringLiteral("Kokoro word-timing anomaly detected \u00B7 ")));
    EXPECT_TRUE(model->anomalyWarningTitle().endsWith(QStringLiteral(" \u00B7 3 recorded, 1 recovered")));
    model->dismissAnomalyWarning();
    // The clock has not moved, so the acknowledgement carries the same time as the anomaly, and an
    // equal time must already be enough to hide the warning.
    EXPECT_EQ(FlightRecorderAcknowledgement::loadTimingAnomalyAcknowledgedAt(*defaults), clock);
    EXPECT_FALSE(model->showsAnomalyWarning());
}

TEST(FlightRecorderSectionTexts, DurationsAndOutcomes)
{
    using M = FlightRecorderSectionModel;
    // Negative time counts as zero and fractions are cut, not rounded, so 42.9 gives 42. 65 splits
    // into 1 minute and 5 seconds; 4500 / 60 is exactly 75, so the seconds are left out, and
    // minutes are not turned into hours.
    const QList<std::pair<double, QString>> durations{
        {-5, "0 sec"}, {0, "0 sec"}, {42.9, "42 sec"}, {65, "1 min, 5 sec"}, {4500, "75 min"}};
    for (const auto& [seconds, text] : durations)
        EXPECT_EQ(M::durationText(seconds), text) << seconds;
    // No outcome reads as "Live", in contrast to the open attempt of a finished launch, which the
    // row test above expects as "Incomplete".
    EXPECT_EQ(M::outcomeText(std::nullopt), QStringLiteral("Live"));
    EXPECT_EQ(M::outcomeText(FlightRecorderAttemptOutcome::completed), QStringLiteral("Completed"));
    EXPECT_EQ(M::outcomeText(FlightRecorderAttemptOutcome::admissionRejected),
              QStringLiteral("Admission rejected"));
    // The singular is for exactly one; zero takes the plural.
    for (const auto& [count, text] : {std::pair{0, "0 attempts"}, {1, "1 attempt"}, {2, "2 attempts"}})
        EXPECT_EQ(M::counted(count, "attempt", "attempts"), QString::fromLatin1(text));
}

} // namespace
