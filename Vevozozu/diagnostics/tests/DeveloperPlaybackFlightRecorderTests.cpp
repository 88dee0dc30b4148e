// The flight recorder's folder tree: sessions, the log, traces and anomalies, the limits and the
// close-off of crashed launches, health, and the diagnostic package with its listing check.

#include "Vevozozu/diagnostics/DeveloperPlaybackFlightRecorder.h"
#include "platform/core/Identifiers.h"
#include "platform/zip-archive/ZipArchive.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vz;
using namespace vz::FlightRecorderCoding;
using Recorder = DeveloperPlaybackFlightRecorder;

namespace {

// The real file system, with failures on demand (tests run as root, where permissions stop nothing).
class FailingFileManager final : public ForwardingFileManager {
public:
    // Empty means no failure, because under() matches nothing for an empty root. Otherwise it
    // covers the path itself and whatever lies below it.
    QString failWritesUnder;
    QString failRemovalsUnder;
    // Separate from failWritesUnder, so the event log can fail while the session file can still be
    // written.
    bool failAppends = false;

    Status<FileError> createDirectory(const QString& p) override
    {
        // A folder that already exists still succeeds, as it would on a full disk, because
        // creating it again needs no space.
        if (under(p, failWritesUnder) && !directoryExists(p))
            return fail(QStringLiteral("No space left on device"));
        return ForwardingFileManager::createDirectory(p);
    }
    Status<FileError> removeItem(const QString& p) override
    {
        // Tested in both directions, since removing a parent would take the protected folder with
        // it. With /a/b protected, removing /a/b/c and removing /a are both refused.
        if (under(p, failRemovalsUnder) || under(failRemovalsUnder, p))
            return fail(QStringLiteral("Permission denied"));
        return ForwardingFileManager::removeItem(p);
    }
    Status<FileError> writeAtomically(const QString& p, const QByteArray& d) override
    {
        if (under(p, failWritesUnder))
            return fail(QStringLiteral("No space left on device"));
        return ForwardingFileManager::writeAtomically(p, d);
    }
    Status<FileError> appendSynced(const QString& p, const QByteArray& d) override
    {
        if (failAppends || under(p, failWritesUnder))
            return fail(QStringLiteral("No space left on device"));
        return ForwardingFileManager::appendSynced(p, d);
    }

private:
    static bool under(const QString& p, const QString& root)
    {
        // The added slash keeps siblings apart: root /a/b covers /a/b and /a/b/c but not /a/bc.
        return !root.isEmpty() && (p == root || p.startsWith(root + '/'));
    }
};

class FlightRecorderTest : public ::testing::Test {
protected:
    // Declared before the paths, which are initialised from it, and it deletes the whole tree when
    // the test ends.
    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("developer-playback-diagnostics"));
    // Beside the recorder's root and not inside it, so a package being assembled does not show up
    // among the root's entries.
    QString temporary = dir.filePath(QStringLiteral("tmp"));
    std::shared_ptr<FailingFileManager> files = std::make_shared<FailingFileManager>();
    // Seconds since the epoch, moved by hand. The recorder's clock function reads this member at
    // each call, so a change also reaches a recorder that is already open.
    qint64 clock = 1'780'000'000;

    // Creates the temporary folder but not the root, so tests can see when the recorder first
    // writes to disk.
    void SetUp() override { QDir().mkpath(temporary); }

    std::unique_ptr<Recorder> makeRecorder()
    {
        // The clock function captures this fixture, so a recorder must not outlive it.
        return std::make_unique<Recorder>(
            root, files, [this] { return QDateTime::fromSecsSinceEpoch(clock, Qt::UTC); }, temporary);
    }
    QDateTime now() const { return QDateTime::fromSecsSinceEpoch(clock, Qt::UTC); }
    QString sessionFolder(const QUuid& id) const { return root + '/' + uuidString(id); }
    FlightRecorderSession readSession(const QString& folder) const
    {
        QFile file(folder + "/session.json");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << folder.toStdString();
        auto session = decodeSessionFile(file.readAll());
        EXPECT_TRUE(session.ok());
        // A file that does not decode is reported as a failure above, and an empty session is
        // returned so the caller can go on without dereferencing an error.
        return session.ok() ? *session : FlightRecorderSession{};
    }
    QList<FlightRecorderEvent> readEvents(const QString& folder) const
    {
        QFile file(folder + "/interaction-state.jsonl");
        // A missing log counts as having no events and is not a failure in itself.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<FlightRecorderEvent> events;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                events.append(*decodeEventLine(line));
        return events;
    }
    QStringList rootEntries() const
    {
        // Lists files as well as folders, so a stray file left in the root would also be counted.
        return QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }
    // A file that claims `bytes` without taking the disk space.
    static void sparseFile(const QString& path, qint64 bytes)
    {
        QFile file(path);
        // Opening for writing truncates the file, so a second call on the same path sets a new
        // size and does not add to the old one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(bytes));
    }
    // Finished sessions, one second apart from `first`.
    QList<QUuid> finishedSessions(int count, qint64 first)
    {
        QList<QUuid> ids;
        for (int i = 0; i < count; ++i) {
            // The clock stays at the last session's time afterwards: 20 sessions from t leave it
            // at t + 19. A test that needs another time has to set it again.
            clock = first + i;
            auto r = makeRecorder();
            r->startAppSession(false);
            ids.append(r->currentSession()->id);
            r->finishAppSession();
        }
        return ids;
    }
};

TEST_F(FlightRecorderTest, OneSessionPerLaunchWithItsLogAndAttempts)
{
    auto r = makeRecorder();
    r->startAppSession(true);
    // A second start in the same launch changes nothing: there is still one folder, and the
    // session keeps the mid-launch flag from the first call.
    r->startAppSession(false);
    ASSERT_EQ(rootEntries().size(), 1);
    const QUuid sessionID = r->currentSession()->id;
    const QString folder = sessionFolder(sessionID);
    EXPECT_TRUE(QDir(folder + "/playback-traces").exists());
    EXPECT_TRUE(readSession(folder).recordingBeganMidLaunch);

    const QUuid attempt = QUuid::createUuid();
    FlightRecorderStateSnapshot state;
    state.isPlayingAudio = true;
    r->recordReadRequest(attempt, FlightRecorderEvent::RequestOrigin::clipboard,
                         QString(EngineIdentifier::tindrel), state);
    // Repeats an attempt that is already open, so it is ignored; the attempt keeps "clipboard" as
    // its entry point and the log gains no event.
    r->recordReadRequest(attempt, FlightRecorderEvent::RequestOrigin::pdf, "other", state);
    // An outcome for an attempt nobody opened is dropped and leaves no trace in the session or its
    // log.
    r->recordAttemptTerminal(QUuid::createUuid(), FlightRecorderAttemptOutcome::failed, state);
    // Moves time on so that the end checked below can only match if it was stamped when the
    // outcome arrived.
    clock += 5;
    r->recordAttemptTerminal(attempt, FlightRecorderAttemptOutcome::stopped, state);

    const auto session = readSession(folder);
    ASSERT_EQ(session.attempts.size(), 1);
    EXPECT_EQ(session.attempts[0].entryPoint, "clipboard");
    EXPECT_EQ(session.attempts[0].outcome, FlightRecorderAttemptOutcome::stopped);
    EXPECT_EQ(session.attempts[0].endedAt, now());
    const auto events = readEvents(folder);
    // Session start, one request and one outcome: the repeated request and the unknown outcome
    // added no lines.
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[0].kind, "app_session_started");
    EXPECT_EQ(events[0].state, FlightRecorderStateSnapshot::empty());
    EXPECT_EQ(events[1].kind, "read_request_received");
    EXPECT_EQ(events[1].attemptID, attempt);
    EXPECT_EQ(events[1].requestOrigin, FlightRecorderEvent::RequestOrigin::clipboard);
    EXPECT_EQ(events[1].state, state);
    EXPECT_EQ(events[2].kind, "attempt_terminal");
    EXPECT_EQ(events[2].terminalOutcome, FlightRecorderAttemptOutcome::stopped);

    r->finishAppSession();
    EXPECT_FALSE(r->currentSession());
    // The log is read through the folder path kept from before, because the recorder has no
    // current session once it is finished.
    EXPECT_EQ(readEvents(folder).last().kind, "app_session_finished");
    EXPECT_EQ(readSession(folder).endedAt, now());
}

TEST_F(FlightRecorderTest, AReadRequestOpensTheSessionItself)
{
    auto r = makeRecorder();
    // An event by itself does not open a session: it is dropped and not even the root folder is
    // made.
    r->appendEvent(FlightRecorderEvent::make("state_playing", std::nullopt, {}, now()));
    EXPECT_FALSE(QDir(root).exists());
    r->recordReadRequest(QUuid::createUuid(), FlightRecorderEvent::RequestOrigin::typedText, "x", {});
    ASSERT_TRUE(r->currentSession());
    EXPECT_FALSE(r->currentSession()->recordingBeganMidLaunch);
    // The session start and the request. The event dropped earlier is not written after the fact.
    EXPECT_EQ(readEvents(sessionFolder(r->currentSession()->id)).size(), 2);
}

TEST_F(FlightRecorderTest, ACrashedLaunchIsClosedOffInTheFolderItWasFoundIn)
{
    QUuid crashedID, openAttempt, endedAttempt;
    {
        auto crashed = makeRecorder();
        crashed->startAppSession(false);
        crashedID = crashed->currentSession()->id;
        openAttempt = QUuid::createUuid();
        endedAttempt = QUuid::createUuid();
        crashed->recordReadRequest(openAttempt, FlightRecorderEvent::RequestOrigin::ocr, "x", {});
        crashed->recordReadRequest(endedAttempt, FlightRecorderEvent::RequestOrigin::ocr, "x", {});
        crashed->recordAttemptTerminal(endedAttempt, FlightRecorderAttemptOutcome::completed, {});
    } // no finish: the launch ended without closing its session
    // A folder renamed by hand keeps its session; closing off writes there and makes no other folder.
    const QString moved = root + "/moved-by-hand";
    ASSERT_TRUE(QDir().rename(sessionFolder(crashedID), moved));
    // Read before the next launch, so the end of the finished attempt can be compared with its
    // value after the close-off.
    const QDateTime endedAttemptEnd = readSession(moved).attempts[1].endedAt.value();

    // Sets the time of closing apart from the times written by the crashed launch.
    clock += 100;
    auto next = makeRecorder();
    next->startAppSession(false);
    const auto closed = readSession(moved);
    EXPECT_EQ(closed.endedAt, now());
    // The attempt that was still open is marked incomplete and ends at the time of the close-off,
    // while the finished one below keeps its outcome and its own end.
    EXPECT_EQ(closed.attempts[0].outcome, FlightRecorderAttemptOutcome::incomplete);
    EXPECT_EQ(closed.attempts[0].endedAt, now());
    EXPECT_EQ(closed.attempts[1].outcome, FlightRecorderAttemptOutcome::completed);
    EXPECT_EQ(closed.attempts[1].endedAt, endedAttemptEnd);
    // Writing to a path built from the session's id would have brought this folder back.
    EXPECT_FALSE(QDir(sessionFolder(crashedID)).exists());
    EXPECT_EQ(next->sessionSummaries().size(), 2);
}

TEST_F(FlightRecorderTest, TheSessionLimitDeletesTheOldestOtherSession)
{
    // Starts 100 seconds later than the time used for the open session below, so each of these is
    // newer than it.
    const auto ids = finishedSessions(20, clock + 100);
    // The oldest, moved by hand: it goes from where it was found, and nothing else goes in its place.
    ASSERT_TRUE(QDir().rename(sessionFolder(ids[0]), root + "/renamed"));
    clock = 1'780'000'000; // the open session is the oldest of all, and stays
    auto r = makeRecorder();
    r->startAppSession(false);
    const auto summaries = r->sessionSummaries();
    // Twenty finished sessions and the open one make 21, one over the limit, so one finished
    // session has to go.
    ASSERT_EQ(summaries.size(), 20);
    EXPECT_FALSE(QDir(root + "/renamed").exists());
    // The second oldest stays, which shows that the renamed folder was really deleted and not
    // replaced by the next in line.
    EXPECT_TRUE(QDir(sessionFolder(ids[1])).exists());
    EXPECT_EQ(rootEntries().size(), 20);
    EXPECT_TRUE(QDir(sessionFolder(r->currentSession()->id)).exists());
    EXPECT_EQ(summaries.last().id, r->currentSession()->id); // newest first
}

TEST_F(FlightRecorderTest, TheByteLimitCountsRegularFilesAndSparesTheOpenSession)
{
    const auto older = finishedSessions(1, clock);
    clock += 10;
    auto r = makeRecorder();
    r->startAppSession(false);
    ASSERT_TRUE(r->enforceStorageLimits().ok());
    QDir().mkpath(root + "/empty/a/b");
    EXPECT_EQ(r->storageBytes(root + "/empty"), 0); // folders themselves weigh nothing
    // Measured before any padding, so the size of the padding file can bring the total to an exact
    // number of bytes.
    const qint64 used = r->storageBytes(root);
    // Exactly at the limit: nothing goes.
    sparseFile(sessionFolder(older[0]) + "/padding", Recorder::storageLimitBytes - used);
    // The padding is the limit less what was used, so the sum is exactly the limit, and that is
    // still allowed.
    EXPECT_EQ(r->storageBytes(root), Recorder::storageLimitBytes);
    ASSERT_TRUE(r->enforceStorageLimits().ok());
    EXPECT_TRUE(QDir(sessionFolder(older[0])).exists());
    // One byte more: the older session goes.
    sparseFile(sessionFolder(older[0]) + "/padding", Recorder::storageLimitBytes - used + 1);
    ASSERT_TRUE(r->enforceStorageLimits().ok());
    EXPECT_FALSE(QDir(sessionFolder(older[0])).exists());
    // Deleting the older session brought the total back under the limit, so the open one did not
    // have to give up its traces.
    EXPECT_FALSE(r->currentSession()->traceTruncated);

    // The open session alone over the limit: its traces stop, once.
    const QString open = sessionFolder(r->currentSession()->id);
    // The padding equals the limit by itself, so the session's own files push it over, and no
    // other session is left to delete.
    sparseFile(open + "/padding", Recorder::storageLimitBytes);
    const QUuid attempt = QUuid::createUuid();
    // The request brings on the limit check, with no direct call to enforceStorageLimits() here.
    r->recordReadRequest(attempt, FlightRecorderEvent::RequestOrigin::epub, "x", {});
    EXPECT_TRUE(r->currentSession()->traceTruncated);
    EXPECT_TRUE(readSession(open).traceTruncated);
    ReadNowPlaybackDiagnosticTrace trace;
    trace.id = QUuid::createUuid();
    trace.startedAt = now();
    // A truncated session takes the call but writes no trace file.
    r->recordTrace(trace, attempt);
    EXPECT_TRUE(QDir(open + "/playback-traces").isEmpty());
    // Reaching the storage limit is not a failed write, so health is unaffected.
    EXPECT_EQ(r->health(), FlightRecorderHealth::healthy);
}

TEST_F(FlightRecorderTest, AFolderWithoutASessionFileNeverTakesTheOtherSessionsWithIt)
{
    const auto older = finishedSessions(2, clock);
    QDir().mkpath(root + "/stray");
    // Over the limit by itself, so deleting the finished sessions could not bring the total back
    // under it.
    sparseFile(root + "/stray/big", Recorder::storageLimitBytes + 10);
    QDir().mkpath(root + "/broken");
    QFile broken(root + "/broken/session.json");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // A session file that does not parse puts this folder in the same position as one without the
    // file.
    broken.write("{ not json");
    broken.close();

    clock += 10;
    auto r = makeRecorder();
    r->startAppSession(false);
    EXPECT_TRUE(QDir(sessionFolder(older[0])).exists());
    EXPECT_TRUE(QDir(sessionFolder(older[1])).exists());
    EXPECT_TRUE(QDir(root + "/stray").exists());
    EXPECT_TRUE(QDir(root + "/broken").exists());
    // The stray bytes do not belong to the open session, so it keeps recording traces.
    EXPECT_FALSE(r->currentSession()->traceTruncated);
    // The two finished sessions and the open one; the stray and the broken folder are not listed.
    EXPECT_EQ(r->sessionSummaries().size(), 3);
    EXPECT_GT(r->storageBytes(root), Recorder::storageLimitBytes); // still shown to the developer
    EXPECT_EQ(r->health(), FlightRecorderHealth::healthy);
}

TEST_F(FlightRecorderTest, FailedWritesDegradeHealthUntilCleared)
{
    auto r = makeRecorder();
    r->startAppSession(false);
    const QString folder = sessionFolder(r->currentSession()->id);
    // Fails the log alone, so the session file can still be rewritten and the degraded health can
    // be read back from disk.
    files->failAppends = true;
    r->appendEvent(FlightRecorderEvent::make("state_playing", std::nullopt, {}, now()));
    EXPECT_EQ(r->health(), FlightRecorderHealth::degraded);
    EXPECT_EQ(readSession(folder).health, FlightRecorderHealth::degraded);
    files->failAppends = false;

    // The open session is listed from memory, even when its file could not be written.
    files->failWritesUnder = folder;
    r->recordReadRequest(QUuid::createUuid(), FlightRecorderEvent::RequestOrigin::pdf, "x", {});
    const auto summaries = r->sessionSummaries();
    ASSERT_EQ(summaries.size(), 1);
    // The request could not be saved, yet its attempt is listed because the recorder holds the
    // open session in memory.
    EXPECT_EQ(summaries[0].attempts.size(), 1);
    files->failWritesUnder.clear();

    // While removal fails, clearAll() keeps the current session and the degraded health, so the
    // recorder does not claim a clearing that did not happen.
    files->failRemovalsUnder = root;
    r->clearAll();
    EXPECT_TRUE(r->currentSession());
    EXPECT_EQ(r->health(), FlightRecorderHealth::degraded);
    files->failRemovalsUnder.clear();
    // Once removal works, the session and the root folder are gone and health starts again as
    // healthy.
    r->clearAll();
    EXPECT_FALSE(r->currentSession());
    EXPECT_FALSE(QDir(root).exists());
    EXPECT_EQ(r->health(), FlightRecorderHealth::healthy);
    r->clearAll(); // nothing on disk: still fine
    EXPECT_TRUE(r->sessionSummaries().isEmpty());
}

TEST_F(FlightRecorderTest, AnomalyDetailsAreFoundInAnyLaunch)
{
    DeveloperPlaybackTimingAnomalyDetail detail;
    detail.diagnostic.id = QUuid::createUuid();
    detail.diagnostic.detectedAt = now();
    detail.diagnostic.textFingerprint = QString(64, 'b');
    detail.chunkIndex = 3;
    // The record, the detail and the event share one id, which is how the detail is found again
    // later.
    const DeveloperPlaybackTimingAnomalyRecord record{detail.diagnostic.id, "unknown", now(), std::nullopt,
                                                      false};
    auto event =
        FlightRecorderEvent::make(FlightRecorderEventKind::wordTimingAnomaly, std::nullopt, {}, now());
    event.timingAnomalyDetailID = record.id;
    {
        // This recorder is finished and destroyed before the next one starts, so the later lookup
        // has to come from disk.
        auto earlier = makeRecorder();
        earlier->startAppSession(false);
        earlier->recordTimingAnomaly(event, record, detail);
        EXPECT_EQ(earlier->currentSession()->timingAnomalies->size(), 1);
        earlier->finishAppSession();
    }
    clock += 60;
    auto r = makeRecorder();
    r->startAppSession(false);
    // Compares the whole detail, so each field that takes part in the comparison has to survive
    // being written and read.
    EXPECT_EQ(r->timingAnomalyDetail(record.id), detail);
    // An unknown id gives an empty result.
    EXPECT_FALSE(r->timingAnomalyDetail(QUuid::createUuid()));
}

TEST(FlightRecorderPackage, EntriesOutsideTheLayoutAreRejected)
{
    const QString n = QStringLiteral("Vevozozu-Playback-Diagnostics-X");
    const QString s = uuidString(QUuid::createUuid());
    const QString a = uuidString(QUuid::createUuid());
    // Each entry is paired with the expected answer. Folders need their closing slash: "sessions/"
    // passes and "sessions" does not. Ids must be UUIDs, with lower-case letters accepted, and
    // files must have the right name or extension at the right depth. Entries with ".." are
    // refused even where the path would resolve to an allowed file, as in
    // sessions/../manifest.json.
    const std::pair<QString, bool> cases[] = {
        {n + "/", true},
        {n + "/manifest.json", true},
        {n + "/sessions/", true},
        {n + "/sessions/" + s + "/", true},
        {n + "/sessions/" + s + "/session.json", true},
        {n + "/sessions/" + s + "/interaction-state.jsonl", true},
        {n + "/sessions/" + s + "/playback-traces/", true},
        {n + "/sessions/" + s + "/playback-traces/" + a + ".json", true},
        {n + "/sessions/" + s.toLower() + "/timing-anomalies/" + a + ".json", true},
        {n, false},
        {"Other/manifest.json", false},
        {n + "/notes.txt", false},
        {n + "/sessions", false},
        {n + "/sessions/" + s + "/notes.txt", false},
        {n + "/sessions/not-a-uuid/session.json", false},
        {n + "/sessions/" + s + "/playback-traces/trace.json", false},
        {n + "/sessions/" + s + "/playback-traces/" + a + ".txt", false},
        {n + "/sessions/" + s + "/other/" + a + ".json", false},
        {n + "/sessions/" + s + "/playback-traces/" + a + ".json/x", false},
        {n + "/__MACOSX/manifest.json", false},
        {n + "/sessions/../manifest.json", false},
        {n + "/sessions/" + s + "/../../../etc/passwd", false},
    };
    for (const auto& [entry, allowed] : cases)
        EXPECT_EQ(Recorder::isAllowedPackageEntry(entry, n), allowed) << entry.toStdString();
}

class FlightRecorderExportTest : public FlightRecorderTest {
protected:
    std::unique_ptr<Recorder> r;
    QUuid first, second, anomalyID;
    QString destination = dir.filePath(QStringLiteral("Vevozozu Playback Diagnostics.zip"));

    // Builds one open session with two attempts: the first has a trace, the second a timing
    // anomaly. Selecting either one therefore has something of the other's to leave out.
    void SetUp() override
    {
        // Has to be called explicitly, since this override replaces the base version that creates
        // the temporary folder.
        FlightRecorderTest::SetUp();
        r = makeRecorder();
        r->startAppSession(false);
        first = QUuid::createUuid();
        second = QUuid::createUuid();
        r->recordReadRequest(first, FlightRecorderEvent::RequestOrigin::clipboard, "x", {});
        r->recordReadRequest(second, FlightRecorderEvent::RequestOrigin::pdf, "x", {});
        ReadNowPlaybackDiagnosticTrace trace;
        trace.id = QUuid::createUuid();
        trace.backendID = "x";
        trace.startedAt = now();
        r->recordTrace(trace, first);

        DeveloperPlaybackTimingAnomalyDetail detail;
        // The same id goes into the detail and the member, and then into the event and the record
        // below.
        detail.diagnostic.id = anomalyID = QUuid::createUuid();
        detail.diagnostic.detectedAt = now();
        detail.diagnostic.textFingerprint = QString(64, 'c');
        detail.chunkIndex = 1;
        auto event = FlightRecorderEvent::make(FlightRecorderEventKind::wordTimingAnomaly, second, {}, now());
        event.timingAnomalyDetailID = anomalyID;
        r->recordTimingAnomaly(event, {anomalyID, "unknown", now(), second, true}, detail);
    }
    QStringList entries() const
    {
        auto names = ZipArchive::entryNames(destination);
        EXPECT_TRUE(names.ok());
        return names.valueOr({});
    }
    // The part of the first entry's name before the slash; an empty listing gives an empty string.
    QString packageRoot() const { return entries().value(0).section('/', 0, 0); }
    nlohmann::json entryJson(const QString& relative) const
    {
        auto data = ZipArchive::entryContents(destination, packageRoot() + '/' + relative);
        EXPECT_TRUE(data.ok()) << relative.toStdString();
        // For a missing entry the check above fails first, and then parsing the empty text throws
        // and ends the test.
        return nlohmann::json::parse(data.valueOr({}).toStdString());
    }
    QList<FlightRecorderEvent> entryEvents(const QString& relative) const
    {
        // A missing entry gives an empty list, so callers compare the kinds or the count to notice
        // it.
        QList<FlightRecorderEvent> events;
        for (const QByteArray& line :
             ZipArchive::entryContents(destination, packageRoot() + '/' + relative).valueOr({}).split('\n'))
            if (!line.isEmpty())
                events.append(*decodeEventLine(line));
        return events;
    }
};

TEST_F(FlightRecorderExportTest, AnAttemptExportsItsSessionEventsAndTrace)
{
    // Selects the first attempt, no anomalies and no text.
    ASSERT_TRUE(r->exportPackage(destination, {first}, {}, false, {}).ok());
    const QString s = "sessions/" + uuidString(r->currentSession()->id) + "/";
    const QStringList names = entries();
    EXPECT_TRUE(packageRoot().startsWith("Vevozozu-Playback-Diagnostics-"));
    // The trace file is named after the attempt, not after the trace's own id.
    EXPECT_TRUE(names.contains(packageRoot() + "/" + s + "playback-traces/" + uuidString(first) + ".json"));
    EXPECT_FALSE(names.join('\n').contains("timing-anomalies"));
    const auto manifest = entryJson("manifest.json");
    EXPECT_EQ(manifest["format"], "vevozozu-developer-playback-flight-recorder");
    EXPECT_EQ(manifest["selectedAttemptCount"], 1);
    EXPECT_EQ(manifest["fieldGuide"]["timing-anomalies/*.json"], "Not included in this package.");
    // The guide keeps its entry for the anomaly folder even when that part is left out, and says
    // so in place of a description.
    EXPECT_EQ(manifest["fieldGuide"].size(), 5u);
    const auto session = entryJson(s + "session.json");
    // The recorded session has two attempts; the exported copy of its file is cut down to the
    // selected one.
    EXPECT_EQ(session["attempts"].size(), 1u);
    EXPECT_EQ(session["timingAnomalies"].size(), 0u);
    QStringList kinds;
    for (const auto& e : entryEvents(s + "interaction-state.jsonl"))
        kinds.append(e.kind);
    // The session start belongs to no attempt and is kept, while the second attempt's request and
    // its anomaly are left out.
    EXPECT_EQ(kinds, (QStringList{"app_session_started", "read_request_received"}));
    // The package folder does not outlive the export.
    EXPECT_TRUE(QDir(temporary).isEmpty());
}

TEST_F(FlightRecorderExportTest, AnAnomalyAloneExportsItsDetailWithTheChosenText)
{
    ASSERT_TRUE(
        r->exportPackage(destination, {}, {anomalyID}, true, {{anomalyID, QStringLiteral("Chunk text")}})
            .ok());
    const QString s = "sessions/" + uuidString(r->currentSession()->id) + "/";
    const auto session = entryJson(s + "session.json");
    // The anomaly belongs to the second attempt, but choosing the anomaly does not bring that
    // attempt along.
    EXPECT_EQ(session["attempts"].size(), 0u);
    EXPECT_EQ(session["timingAnomalies"].size(), 1u);
    EXPECT_EQ(entryJson("manifest.json")["selectedAttemptCount"], 0);
    const auto events = entryEvents(s + "interaction-state.jsonl");
    // The session start and the anomaly; the second attempt's request is not included.
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[1].kind, "kokoro_word_timing_anomaly"); // with an attempt, kept for its anomaly
    const auto detail = entryJson(s + "timing-anomalies/" + uuidString(anomalyID) + ".json");
    // The text comes from the map passed to the export, keyed by the anomaly's id.
    EXPECT_EQ(detail["affectedText"], "Chunk text");
    EXPECT_TRUE(detail["diagnostic"]["detectedAt"].is_string());
    EXPECT_TRUE(entryJson("manifest.json")["packageDescription"].get<std::string>().find(
                    "Timing-anomaly detail") != std::string::npos);
}

TEST_F(FlightRecorderExportTest, NothingSelectedTouchesNothing)
{
    QFile existing(destination);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();
    // The selection is not empty but matches no recorded attempt. The export reports success and
    // leaves the file at the destination alone.
    ASSERT_TRUE(r->exportPackage(destination, {QUuid::createUuid()}, {}, false, {}).ok());
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("keep me"));
}

TEST_F(FlightRecorderExportTest, AFailedExportKeepsTheUsersFile)
{
    // A name this long leaves no room for the partial file beside it, so the zip step fails.
    const QString longName = dir.filePath(QString(230, 'd') + ".zip");
    for (const QString& target : {destination, longName}) {
        // The file object closes at the end of each pass, so the text is on disk before an export
        // starts.
        QFile existing(target);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("keep me");
    }
    EXPECT_FALSE(r->exportPackage(longName, {first}, {}, false, {}).ok());
    // Here the failure comes while the package folder is being built, earlier than the zip step
    // that fails for the long name.
    files->failWritesUnder = temporary; // a full disk while the package is assembled
    EXPECT_FALSE(r->exportPackage(destination, {first}, {}, false, {}).ok());
    files->failWritesUnder.clear();
    for (const QString& target : {destination, longName}) {
        QFile existing(target);
        ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
        EXPECT_EQ(existing.readAll(), QByteArray("keep me"));
    }
    // Just the two target files. Hidden files are listed too, so a partial file with a leading dot
    // would also be counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no partial files left
    EXPECT_TRUE(QDir(temporary).isEmpty());

    // A good export replaces the old file.
    ASSERT_TRUE(r->exportPackage(destination, {first}, {}, false, {}).ok());
    EXPECT_FALSE(entries().isEmpty());
    // Health is healthy at the end even though two exports failed along the way.
    EXPECT_EQ(r->health(), FlightRecorderHealth::healthy);
}

TEST_F(FlightRecorderExportTest, AZipWithAForeignEntryFailsTheCheck)
{
    // The folder's name becomes the root of the zip, so the first check below has a matching root
    // and fails on notes.txt alone.
    const QString folder = temporary + "/Pack";
    QDir().mkpath(folder);
    QFile stray(folder + "/notes.txt");
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    const QString zip = dir.filePath("check.zip");
    ASSERT_TRUE(ZipArchive::zipFolder(folder, zip).ok());
    EXPECT_FALSE(r->verifyPackageListing(zip, "Pack").ok());
    // Fails on the root name as well, since the entries are under "Pack".
    EXPECT_FALSE(r->verifyPackageListing(zip, "Other").ok());
    // A zip that cannot be read is an error and does not pass as an empty listing.
    EXPECT_FALSE(r->verifyPackageListing(dir.filePath("missing.zip"), "Pack").ok());
}

} // namespace
