#pragma once
// The Experiments pane's model over a state on a hand-driven loop: its drafts in a folder of the test's
// own, a recorder in a temporary folder, a read start that records every read, and the state's stores for
// the buffering resets.

#include "Vevozozu/experiments/DraftReaderDraftStore.h"
#include "Vevozozu/experiments/views/ExperimentsPaneModel.h"
#include "Vevozozu/read-actions/tests/ReadActionDependencies.h"
#include "Vevozozu/read-actions/tests/ReadActionsFakes.h"
#include "platform/async/ManualExecutor.h"
#include "platform/desktop-testing/GuiTestApplication.h"
#include "platform/preferences/InMemoryPreferenceStore.h"
// TestApplication.h has the text printers already.
#define VZ_TEST_QT_PRINTERS
#include "Vevozozu/voices/catalog/tests/TestKokoroCatalog.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vz::test {

struct ExperimentsFixture {
    ManualExecutor loop{QDateTime(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC)};
    QTemporaryDir dir;
    std::shared_ptr<InMemoryPreferenceStore> defaults = std::make_shared<InMemoryPreferenceStore>();
    std::unique_ptr<AppState> state;
    std::shared_ptr<RecordingReadStart> readStart = std::make_shared<RecordingReadStart>();
    std::shared_ptr<DraftReaderActions> draftActions;
    std::shared_ptr<DeveloperPlaybackFlightRecorder> flightRecorder;
    std::unique_ptr<AppStateFlightRecorder> recorder;
    std::unique_ptr<ExperimentsPaneModel> pane;
    QList<QUrl> openedFolders;
    int closes = 0;

    explicit ExperimentsFixture(DoNotPressMessageSequence messages = {})
    {
        QDir().mkpath(dir.filePath("tmp"));
        AppStateEnvironment env = AppStateEnvironment::inMemory(loop);
        env.preferences = AppStatePreferenceStores::sharing(defaults);
        env.kokoroVoices = kokoroCatalog({{"af_sarah", "Sarah", "en-US"}});
        env.services.draftReaderDraftStore =
            std::make_shared<DraftReaderDraftStore>(QUrl::fromLocalFile(draftsFolder()));
        state = std::make_unique<AppState>(std::move(env));
        draftActions = std::make_shared<DraftReaderActions>(
            *state, draftReaderDependencies(*state, readStart, [this](const QUrl& url) {
                openedFolders.append(url);
                return true;
            }));
        flightRecorder = std::make_shared<DeveloperPlaybackFlightRecorder>(
            dir.filePath("recorder"), std::make_shared<SystemFileManager>(), std::function<QDateTime()>{},
            dir.filePath("tmp"));
        AppStateFlightRecorder::Hooks hooks;
        // The save panel answers with a file in the test's folder.
        hooks.chooseSaveLocation = [this](QString name) -> Task<std::optional<QString>> {
            co_return dir.filePath(name);
        };
        recorder = std::make_unique<AppStateFlightRecorder>(*state, flightRecorder, hooks);
        ExperimentsPaneModel::Dependencies d;
        d.state = state.get();
        d.draftReader = draftActions;
        d.flightRecorder = recorder.get();
        d.readStart = readStart;
        d.predictiveBuffering = {
            state.get(), state->services().performanceStore, {}, state->services().predictiveProfileStore};
        d.messages = std::move(messages);
        d.onClose = [this] { ++closes; };
        d.speech = state->services().ttsService;
        pane = std::make_unique<ExperimentsPaneModel>(std::move(d));
    }
    ~ExperimentsFixture()
    {
        pane.reset();
        // A refresh the test did not wait for may still run on the recorder's thread: it ends while the
        // loop it resumes on is still there, as the application's own teardown does.
        flightRecorder->stop();
        loop.runUntilIdle();
    }

    QString draftsFolder() const { return dir.filePath("drafts"); }
    QStringList draftFiles() const
    {
        return QDir(draftsFolder()).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    }
    DraftReaderComposerModel& composer() { return *pane->composer(); }
    PredictiveBufferingSectionModel& predictive() { return *pane->predictiveBuffering(); }
    void settle() { loop.runUntilIdle(); }
};

} // namespace vz::test
