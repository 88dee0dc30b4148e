// The Experiments pane over the composed application: a draft written in the composer is read through the
// normal read path into the player, saved into the drafts folder and found again there; with the flight
// recorder switched on from the pane, a read is listed under this launch and its diagnostic package is
// written where the save dialog (faked at its seam) says.

#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/tests/support/ShowsNothingPresenters.h"
#include "Vevozozu/app/detail/LiveExperimentsPane.h"
#include "Vevozozu/app/tests/AppTestSupport.h"
#include "Vevozozu/chunking/ReadSourceCoding.h"
#include "Vevozozu/playback-core/PlaybackCore.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "Vevozozu/read-actions/ReadActionServices.h"
#include "Vevozozu/read-start/ReadStart.h"
#include "platform/core/Identifiers.h"
#include "platform/zip-archive/ZipArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

class UnseenPresenter final : public vz::test::ShowsNothingPresenter {};

// Answers each request with the one path it was built with and never returns nullopt, so the tests
// exercise only the branch where a location was chosen.
class ChosenSaveLocation final : public SaveFilePanel {
public:
    explicit ChosenSaveLocation(QString path) : m_path(std::move(path)) {}
    // Requests in the order they came, kept so that a test can check how often it was asked and
    // with which proposed name.
    QList<SaveFileRequest> asked;
    std::optional<QString> runModal(const SaveFileRequest& request) override
    {
        asked.append(request);
        return m_path;
    }

private:
    QString m_path;
};

// Builds a fresh application and pane for each test. The base CompositionFixture is constructed
// first, so `dir`, `loop` and `environment()` can be used by the member initialisers and the
// constructor.
struct ExperimentsLiveTest : ::testing::Test, CompositionFixture {
    std::shared_ptr<ChosenSaveLocation> savePanel =
        std::make_shared<ChosenSaveLocation>(dir.filePath(QStringLiteral("package.zip")));
    std::optional<LiveAppState> live;
    // Owned by the fixture and deleted by hand, since a test may replace it midway; it must point
    // to a live pane whenever `composer()` or `recorder()` is called.
    ExperimentsPaneModel* pane = nullptr;
    int closes = 0;

    ExperimentsLiveTest()
    {
        CompositionEnvironment env = environment();
        // The lambda holds the same shared panel as the fixture, so what the application asks of
        // it can be read back through `savePanel`.
        env.installDesktopServices = [panel = savePanel](AppStateServices& services) {
            services.saveFilePanel = panel;
        };
        live.emplace(makeLiveAppState(std::make_shared<UnseenPresenter>(), std::move(env)));
        QDir().mkpath(dir.filePath(QStringLiteral("resources")));
        pane = makeExperimentsPaneModel(
            liveExperimentsPaneSources(*live, dir.filePath(QStringLiteral("resources"))),
            [this] { ++closes; }, nullptr);
    }
    // The pane's sources were made from `*live`, so the pane goes first. The loop, a member of the
    // base, outlives both and then runs what they left queued.
    ~ExperimentsLiveTest() override
    {
        delete pane;
        live.reset();
        loop.runUntilIdle();
    }
    AppState& state() { return *live->state; }
    // Looked up through `pane` on each call, so after the pane is replaced this gives the new
    // pane's composer; a reference kept from before would dangle.
    DraftReaderComposerModel& composer() { return *pane->composer(); }
    FlightRecorderSectionModel& recorder() { return *pane->flightRecorder(); }
    QString draftsFolder() const
    {
        return QDir(paths().url(AppStoragePaths::Directory::workspaces).toLocalFile())
            .filePath(QStringLiteral("draft-reader/drafts"));
    }
    // Compares whole titles exactly, and is false for an empty queue.
    bool inPlayer(const QString& title)
    {
        for (const QueueItem& item : state().queue().queueItems())
            if (item.title == title)
                return true;
        return false;
    }
};

TEST_F(ExperimentsLiveTest, ADraftIsReadThroughThePlayerSavedAndFoundAgain)
{
    if (state().engines().readyBackendIDs().isEmpty())
        GTEST_SKIP() << "no speech engine is ready in this build";
    // Nothing has been read or saved yet, so the pane opens over a drafts folder of the test's
    // own.
    pane->shown();
    composer().newDraft();
    composer().editTitle(QStringLiteral("Morning notes"));
    composer().editText(QStringLiteral("A short passage for the composer to read aloud."));
    ASSERT_TRUE(composer().canRead());
    composer().readAloud();
    ASSERT_TRUE(serveUntil([&] { return inPlayer(QStringLiteral("Morning notes")); }));
    // The entry in the queue does not show that the task behind it has ended. Waiting here has it
    // finished before the save, and before the pane is deleted further down.
    ASSERT_TRUE(serveUntil([&] { return composer().readTask.isDone(); }));

    composer().save();
    // Checked without serving the loop: the status and the file must both be there when `save()`
    // returns. The title gives the file name, so "Morning notes" becomes "Morning notes.txt".
    EXPECT_EQ(composer().status(), QStringLiteral("Saved Morning notes."));
    EXPECT_TRUE(QFile::exists(QDir(draftsFolder()).filePath(QStringLiteral("Morning notes.txt"))));

    // A fresh pane, as after the pane was closed and opened again, lists the draft and opens it.
    composer().newDraft();
    delete pane;
    pane = makeExperimentsPaneModel(
        liveExperimentsPaneSources(*live, dir.filePath(QStringLiteral("resources"))), {}, nullptr);
    pane->shown();
    // The new composer shares nothing with the deleted one, so this single row can only come from
    // the saved file.
    ASSERT_EQ(composer().drafts().size(), 1);
    const QVariantMap row = composer().drafts()[0].toMap();
    EXPECT_EQ(row[QStringLiteral("title")], QStringLiteral("Morning notes"));
    composer().selectDraft(row[QStringLiteral("id")].toString());
    EXPECT_EQ(composer().text(), QStringLiteral("A short passage for the composer to read aloud."));
    EXPECT_EQ(composer().stateLabel(), QStringLiteral("Saved draft"));
}

TEST_F(ExperimentsLiveTest, ARecordedReadIsListedAndItsPackageIsSavedWhereTheDialogSays)
{
    if (state().engines().readyBackendIDs().isEmpty())
        GTEST_SKIP() << "no speech engine is ready in this build";
    pane->shown();
    EXPECT_TRUE(recorder().isEmpty());
    // Switched on before the read begins, so that the read gets an attempt to list.
    recorder().setRecordingEnabled(true);
    EXPECT_TRUE(recorder().recordingEnabled());

    composer().newDraft();
    composer().editTitle(QStringLiteral("Recorded"));
    composer().editText(QStringLiteral("This read goes into the flight recorder."));
    composer().readAloud();
    ASSERT_TRUE(serveUntil([&] { return inPlayer(QStringLiteral("Recorded")); }));

    // Reads the list anew on each call and gives an empty list while there is no launch, so it can
    // be polled before anything is recorded.
    const auto attempts = [&] {
        const QVariantList launches = recorder().launches();
        return launches.isEmpty() ? QVariantList() : launches[0].toMap()[QStringLiteral("attempts")].toList();
    };
    // A refresh that ended before the attempt was recorded would never show it, so another is
    // started each time the last one is done, but not while one is still running.
    ASSERT_TRUE(serveUntil([&] {
        if (!recorder().refreshTask.isValid() || recorder().refreshTask.isDone())
            recorder().refresh();
        return !attempts().isEmpty();
    }));
    // A copy from before the tick: its `saveEnabled` stays false, which is why the check after
    // ticking asks `launches()` again. Its id remains usable for the save.
    const QVariantMap launch = recorder().launches()[0].toMap();
    EXPECT_TRUE(attempts()[0].toMap()[QStringLiteral("title")].toString().startsWith(
        contentSourceName(ContentSource::typedText)));
    EXPECT_FALSE(launch[QStringLiteral("saveEnabled")].toBool());

    recorder().setRecordChecked(attempts()[0].toMap()[QStringLiteral("id")].toString(), true);
    EXPECT_TRUE(recorder().launches()[0].toMap()[QStringLiteral("saveEnabled")].toBool());
    recorder().saveDiagnosticPackage(launch[QStringLiteral("id")].toString());
    const QString package = dir.filePath(QStringLiteral("package.zip"));
    // The package is written while the loop runs, so the file is awaited before the panel's record
    // is checked.
    ASSERT_TRUE(serveUntil([&] { return QFile::exists(package); }));
    ASSERT_EQ(savePanel->asked.size(), 1);
    EXPECT_TRUE(savePanel->asked[0].proposedFileName.endsWith(QStringLiteral(" Playback Diagnostics.zip")));
    QFile zip(package);
    // The end record of a zip takes 22 bytes and is all that an empty archive holds; a larger size
    // means that entries have been written.
    ASSERT_TRUE(serveUntil([&] { return zip.size() > 22; })) << "more than an empty archive";
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
    EXPECT_EQ(zip.read(2), QByteArray("PK"));
}

TEST_F(ExperimentsLiveTest, EveryTickedAttemptHasItsTraceInThePackage)
{
    if (state().engines().readyBackendIDs().isEmpty())
        GTEST_SKIP() << "no speech engine is ready in this build";
    pane->shown();
    recorder().setRecordingEnabled(true);
    const QStringList reads{QStringLiteral("The first read of the package."),
                            QStringLiteral("The second read of the package.")};
    const auto attempts = [&] {
        const QVariantList launches = recorder().launches();
        return launches.isEmpty() ? QVariantList() : launches[0].toMap()[QStringLiteral("attempts")].toList();
    };
    const auto tracesDir = [&] {
        return QDir(paths().url(AppStoragePaths::Directory::developerPlaybackDiagnostics).toLocalFile());
    };
    // Counts JSON files under a `playback-traces` folder at any depth. The bool adds 1 or 0, so
    // other JSON files in the diagnostics folder do not count.
    const auto storedTraces = [&] {
        int count = 0;
        QDirIterator it(tracesDir().path(), {QStringLiteral("*.json")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            count += it.next().contains(QStringLiteral("/playback-traces/"));
        return count;
    };
    // The second read replaces the first once the first has a trace of its own.
    for (qsizetype i = 0; i < reads.size(); ++i) {
        // Goes straight to read start and not through the composer, as only the recorded attempts
        // matter here.
        PendingReadNowPlaybackRequest request;
        request.text = reads[i];
        request.originalSourceText = reads[i];
        auto admitting = spawn(
            loop, live->playback->readStart()->admitReadNowRequest(request, ReadNowConflictMode::playNow));
        ASSERT_TRUE(serveUntil([&] { return admitting.isDone(); }));
        // The count must match exactly: one attempt after the first pass (i = 0), two after the
        // second (i = 1).
        ASSERT_TRUE(serveUntil([&] {
            if (!recorder().refreshTask.isValid() || recorder().refreshTask.isDone())
                recorder().refresh();
            return attempts().size() == i + 1;
        })) << "attempt "
            << i;
        // Only the first read is stopped; the test asks for no stop of the second before the
        // package is saved.
        if (i == 0)
            live->playback->transport().requestReadNowStop(true, FlightRecorderEvent::ControlOrigin::player);
    }
    // One trace on disk is enough to go on, though the package must hold two: the save has to
    // bring in the other even if it was not stored by now.
    ASSERT_TRUE(serveUntil([&] { return storedTraces() >= 1; }));
    QStringList ticked;
    // The loop walks a list returned by value, so ticking a record does not disturb the iteration.
    // The ids are kept to match against the file names in the archive.
    for (const QVariant& attempt : attempts()) {
        ticked.append(attempt.toMap()[QStringLiteral("id")].toString());
        recorder().setRecordChecked(ticked.last(), true);
    }
    recorder().saveDiagnosticPackage(recorder().launches()[0].toMap()[QStringLiteral("id")].toString());
    const QString package = dir.filePath(QStringLiteral("package.zip"));
    ASSERT_TRUE(serveUntil([&] { return QFile::exists(package); }));

    const auto names = ZipArchive::entryNames(package);
    ASSERT_TRUE(names.ok()) << names.error().toStdString();
    QStringList traces;
    for (const QString& name : *names)
        if (name.contains(QStringLiteral("/playback-traces/")) && name.endsWith(QStringLiteral(".json")))
            traces.append(name);
    // With exactly two traces and a match for each ticked id below, neither a missing trace nor an
    // extra one can pass.
    ASSERT_EQ(traces.size(), 2) << names->join(u' ').toStdString();
    // The slash before the id makes the whole file name match, not just the tail of a longer one.
    for (const QString& id : ticked)
        EXPECT_TRUE(std::ranges::any_of(traces, [&](const QString& name) {
            return name.endsWith(QStringLiteral("/") + id + QStringLiteral(".json"));
        })) << id.toStdString();
    // An entry that cannot be read becomes an empty value through `valueOr`, so it fails the same
    // check as an empty trace.
    for (const QString& name : traces)
        EXPECT_FALSE(ZipArchive::entryContents(package, name).valueOr({}).isEmpty()) << name.toStdString();
}

} // namespace
} // namespace vz::test
