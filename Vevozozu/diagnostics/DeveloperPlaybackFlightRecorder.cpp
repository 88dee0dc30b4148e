/*
 * Keeps a session record in memory, mirrors it to session.json in a folder named after the
 * session's UUID, and writes events, traces and anomaly details as separate files beside it.
 * Recording calls change the in-memory session first, append an event line, then go through
 * closingStep, which rewrites the session file and trims old sessions. File failures are not
 * returned to those callers: they set m_health, which reaches disk with the next session write.
 * m_currentSession and m_currentSessionPath are set and cleared together, and the recording calls
 * do nothing without an open session, apart from startAppSession and recordReadRequest, which can
 * open one.
 */
#include "Vevozozu/diagnostics/DeveloperPlaybackFlightRecorder.h"

#include "platform/core/Identifiers.h"
#include "platform/log/Log.h"

#include <QDir>
#include <algorithm>

namespace vz {

using namespace FlightRecorderCoding;

namespace {
const QLoggingCategory& recorderLog()
{
    return logCategory("diagnostics.flight-recorder");
}
QString childPath(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + name;
}
} // namespace

// A null file manager, an empty clock and an empty temporary folder each fall back to a system
// default, so the members are usable from here on. An absent root path is kept as it is and
// switches recording off.
DeveloperPlaybackFlightRecorder::DeveloperPlaybackFlightRecorder(std::optional<QString> rootPath,
                                                                 std::shared_ptr<FileManaging> fileManager,
                                                                 std::function<QDateTime()> now,
                                                                 QString temporaryFolder)
    : m_rootPath(std::move(rootPath)),
      m_fileManager(fileManager ? std::move(fileManager) : std::make_shared<SystemFileManager>()),
      m_now(now ? std::move(now) : [] { return QDateTime::currentDateTimeUtc(); }),
      m_temporaryFolder(temporaryFolder.isEmpty() ? QDir::tempPath() : std::move(temporaryFolder)),
      m_lane(std::make_unique<SerialLane>(QStringLiteral("flight-recorder")))
{
}

// Members are destroyed in reverse order of declaration. m_lane is declared last, so it goes
// first, while the file manager and session state its operations use still exist. Keep it last
// when adding members.
DeveloperPlaybackFlightRecorder::~DeveloperPlaybackFlightRecorder() = default;

// Dereferences m_rootPath unchecked, so callers must have made sure it is set, as startAppSession
// does.
QString DeveloperPlaybackFlightRecorder::folderFor(const QUuid& sessionID) const
{
    return childPath(*m_rootPath, uuidString(sessionID));
}

void DeveloperPlaybackFlightRecorder::closingStep()
{
    // Trimming is skipped when the session file could not be written. Degraded health set in this
    // method is not on disk yet; it is stored by the next writeCurrentSession.
    if (!writeCurrentSession().ok()) {
        degrade();
        return;
    }
    if (!enforceStorageLimits().ok())
        degrade();
}

// Does nothing when a session is already open, so repeated calls are harmless and
// recordReadRequest can call it each time.
void DeveloperPlaybackFlightRecorder::startAppSession(bool recordingBeganMidLaunch)
{
    if (m_currentSession || !m_rootPath)
        return;
    // Unfinished sessions must be closed before the new one is written. The new session also has
    // no end date, so running this later would mark it as ended.
    if (!m_fileManager->createDirectory(*m_rootPath).ok() || !closeUnfinishedSessions().ok()) {
        degrade();
        return;
    }
    Session session;
    session.id = newUuid();
    session.startedAt = m_now();
    session.recordingEnabledAt = m_now();
    session.recordingBeganMidLaunch = recordingBeganMidLaunch;
    const QString folder = folderFor(session.id);
    // The traces folder is made up front because recordTrace writes into it without creating it.
    if (!m_fileManager->createDirectory(folder).ok() ||
        !m_fileManager->createDirectory(childPath(folder, tracesFolderName)).ok()) {
        degrade();
        return;
    }
    // The session becomes current once its folders exist. A failure above leaves no session open,
    // so a later call tries again; a failure below keeps the session open and only degrades the
    // health.
    m_currentSession = std::move(session);
    m_currentSessionPath = folder;
    if (!writeCurrentSession().ok() ||
        !appendEventLine(Event::make(FlightRecorderEventKind::appSessionStarted, std::nullopt,
                                     StateSnapshot::empty(), m_now()))
             .ok() ||
        !enforceStorageLimits().ok())
        degrade();
}

// Gives sessions left without an end date the present time as their end, and marks their
// unanswered attempts incomplete with that same time. A failed write stops the loop, but sessions
// already closed are skipped on the next call because they now have an end date.
Status<QString> DeveloperPlaybackFlightRecorder::closeUnfinishedSessions()
{
    auto stored = storedSessions();
    if (!stored)
        return fail(stored.error());
    for (auto& entry : *stored) {
        if (entry.session.endedAt)
            continue;
        const QDateTime endedAt = m_now();
        entry.session.endedAt = endedAt;
        for (auto& attempt : entry.session.attempts) {
            if (!attempt.outcome) {
                attempt.outcome = Attempt::Outcome::incomplete;
                attempt.endedAt = endedAt;
            }
        }
        auto written = m_fileManager->writeAtomically(childPath(entry.folderPath, sessionFileName),
                                                      encodeSessionFile(entry.session));
        if (!written)
            return sentenceOnly(written);
    }
    return Unit{};
}

void DeveloperPlaybackFlightRecorder::appendEvent(const Event& event)
{
    if (!m_currentSession)
        return;
    if (appendEventLine(event).ok())
        return;
    // The health must be degraded before closingStep, so that the session file written there
    // already reports the lost event.
    degrade();
    closingStep();
}

// Without an open session this reports success. The caller decides what a failure means:
// appendEvent degrades and rewrites the session, while the start and finish paths handle it
// themselves.
Status<QString> DeveloperPlaybackFlightRecorder::appendEventLine(const Event& event)
{
    if (!m_currentSessionPath)
        return Unit{};
    const QByteArray line = encodeEventLine(event);
    const QString path = childPath(*m_currentSessionPath, eventsFileName);
    if (m_fileManager->fileExists(path))
        return sentenceOnly(m_fileManager->appendSynced(path, line));
    return sentenceOnly(m_fileManager->writeAtomically(path, line));
}

void DeveloperPlaybackFlightRecorder::recordReadRequest(const QUuid& attemptID,
                                                        Event::RequestOrigin requestOrigin,
                                                        const QString& backendID, const StateSnapshot& state)
{
    // Opens a session if none is open, for example on the first read request after clearAll. It
    // can still leave none, when there is no root path or a folder operation failed, hence the
    // check that follows.
    startAppSession(false);
    if (!m_currentSession)
        return;
    auto& attempts = m_currentSession->attempts;
    // A repeated attempt id is dropped whole: no second attempt and no second event.
    if (std::any_of(attempts.begin(), attempts.end(), [&](const Attempt& a) { return a.id == attemptID; }))
        return;
    // The attempt joins the session before its event is logged, so the session file lists it even
    // when the append fails and appendEvent rewrites that file early.
    attempts.append(Attempt{attemptID, m_now(), Event::requestOriginText(requestOrigin), backendID,
                            std::nullopt, std::nullopt, false});
    Event event = Event::make(FlightRecorderEventKind::readRequestReceived, attemptID, state, m_now());
    event.requestOrigin = requestOrigin;
    appendEvent(event);
    closingStep();
}

void DeveloperPlaybackFlightRecorder::recordAttemptTerminal(const QUuid& attemptID, Attempt::Outcome outcome,
                                                            const StateSnapshot& state)
{
    if (!m_currentSession)
        return;
    auto& attempts = m_currentSession->attempts;
    const auto it =
        std::find_if(attempts.begin(), attempts.end(), [&](const Attempt& a) { return a.id == attemptID; });
    // An attempt this session has not seen leaves no trace in the log. For a known one, a later
    // terminal report replaces the earlier outcome and end time.
    if (it == attempts.end())
        return;
    it->outcome = outcome;
    it->endedAt = m_now();
    Event event = Event::make(FlightRecorderEventKind::attemptTerminal, attemptID, state, m_now());
    event.terminalOutcome = outcome;
    appendEvent(event);
    closingStep();
}

// The file is named after the attempt, so a newer trace replaces the older one. Success does not
// run closingStep; the added bytes are weighed at the next one.
void DeveloperPlaybackFlightRecorder::recordTrace(const ReadNowPlaybackDiagnosticTrace& trace,
                                                  const QUuid& attemptID)
{
    // traceTruncated is set by enforceStorageLimits once deleting other sessions no longer helps.
    // From then on this session takes no more traces.
    if ((m_currentSession && m_currentSession->traceTruncated) || !m_currentSessionPath)
        return;
    const auto encoded = trace.encoded();
    if (encoded.ok() && m_fileManager
                            ->writeAtomically(childPath(childPath(*m_currentSessionPath, tracesFolderName),
                                                        uuidString(attemptID) + ".json"),
                                              *encoded)
                            .ok())
        return;
    degrade();
    closingStep();
}

void DeveloperPlaybackFlightRecorder::recordTimingAnomaly(const Event& event,
                                                          const DeveloperPlaybackTimingAnomalyRecord& record,
                                                          const DeveloperPlaybackTimingAnomalyDetail& detail)
{
    if (!m_currentSession || !m_currentSessionPath)
        return;
    const QString folder = childPath(*m_currentSessionPath, anomaliesFolderName);
    const auto json = toJson(detail, DateCoding::referenceSeconds);
    // The detail file is named after the record's id, which is the name timingAnomalyDetail looks
    // for.
    if (!json.ok() || !m_fileManager->createDirectory(folder).ok() ||
        !m_fileManager
             ->writeAtomically(childPath(folder, uuidString(record.id) + ".json"),
                               FlightRecorderJson::compact(*json))
             .ok()) {
        degrade();
        closingStep();
    }
    // The list is optional and is created with the session's first anomaly, so a session without
    // any keeps it absent.
    if (!m_currentSession->timingAnomalies)
        m_currentSession->timingAnomalies.emplace();
    m_currentSession->timingAnomalies->append(record);
    appendEvent(event);
    closingStep();
}

void DeveloperPlaybackFlightRecorder::finishAppSession()
{
    if (!m_currentSession)
        return;
    const QDateTime endedAt = m_now();
    m_currentSession->endedAt = endedAt;
    // Attempts still without an outcome are closed as incomplete at the session's own end time, as
    // closeUnfinishedSessions does for sessions that never got this far.
    for (auto& attempt : m_currentSession->attempts) {
        if (!attempt.outcome) {
            attempt.outcome = Attempt::Outcome::incomplete;
            attempt.endedAt = endedAt;
        }
    }
    if (appendEventLine(Event::make(FlightRecorderEventKind::appSessionFinished, std::nullopt,
                                    StateSnapshot::empty(), m_now()))
            .ok())
        closingStep();
    else
        degrade();
    // The session is dropped even if writing failed. m_health is not reset here, so a session
    // started later carries the degraded state until clearAll.
    m_currentSession.reset();
    m_currentSessionPath.reset();
}

Result<QByteArray, QString> DeveloperPlaybackFlightRecorder::readStoredFile(const QString& path) const
{
    if (!m_rootPath)
        return fail(QStringLiteral("The flight recorder has no folder."));
    // The recorder keeps its whole folder within the storage limit, so no file of it is larger.
    return m_fileManager->contents(path, storageLimitBytes, *m_rootPath);
}

Status<QString> DeveloperPlaybackFlightRecorder::writeCurrentSession()
{
    if (!m_currentSession || !m_currentSessionPath)
        return Unit{};
    // The health is copied in just before encoding, so the file shows the state at the time of
    // this write.
    m_currentSession->health = m_health;
    return sentenceOnly(m_fileManager->writeAtomically(childPath(*m_currentSessionPath, sessionFileName),
                                                       encodeSessionFile(*m_currentSession)));
}

// A missing root folder gives an empty list and a failed listing gives an error, but an entry that
// cannot be read or decoded is merely skipped. Such folders are therefore invisible to closing,
// trimming and export.
Result<QList<DeveloperPlaybackFlightRecorder::StoredSession>, QString>
DeveloperPlaybackFlightRecorder::storedSessions() const
{
    QList<StoredSession> sessions;
    if (!m_rootPath || !m_fileManager->directoryExists(*m_rootPath))
        return sessions;
    auto entries = m_fileManager->directoryContents(*m_rootPath);
    if (!entries)
        return fail(entries.error());
    for (const FileItem& entry : *entries) {
        if (!entry.isDirectory)
            continue;
        const QString sessionPath = childPath(entry.path, sessionFileName);
        if (!m_fileManager->fileExists(sessionPath))
            continue;
        auto bytes = readStoredFile(sessionPath);
        if (!bytes)
            continue;
        auto session = decodeSessionFile(*bytes);
        if (!session)
            continue;
        sessions.append({std::move(*session), entry.path});
    }
    return sessions;
}

QList<DeveloperPlaybackFlightRecorder::SessionSummary>
DeveloperPlaybackFlightRecorder::sessionSummaries() const
{
    QList<SessionSummary> summaries;
    for (const auto& stored : storedSessions().valueOr({})) {
        // The current session is taken from memory instead of from its file, which may lag behind;
        // without this test it would appear twice.
        if (!m_currentSession || stored.session.id != m_currentSession->id)
            summaries.append(SessionSummary::of(stored.session));
    }
    if (m_currentSession)
        summaries.append(SessionSummary::of(*m_currentSession));
    std::stable_sort(
        summaries.begin(), summaries.end(),
        [](const SessionSummary& a, const SessionSummary& b) { return a.startedAt > b.startedAt; });
    return summaries;
}

std::optional<DeveloperPlaybackTimingAnomalyDetail>
DeveloperPlaybackFlightRecorder::timingAnomalyDetail(const QUuid& id) const
{
    if (!m_rootPath)
        return std::nullopt;
    const QString name = uuidString(id) + ".json";
    // The id does not say which session holds the detail, so the session folders are searched in
    // turn. A copy that cannot be read or parsed does not end the search.
    for (const FileItem& entry : m_fileManager->directoryContents(*m_rootPath).valueOr({})) {
        auto bytes = readStoredFile(childPath(childPath(entry.path, anomaliesFolderName), name));
        if (!bytes)
            continue;
        auto json = FlightRecorderJson::parse(*bytes);
        if (!json)
            continue;
        auto detail = anomalyDetailFromJson(*json, DateCoding::referenceSeconds);
        if (detail)
            return std::move(*detail);
    }
    return std::nullopt;
}

qint64 DeveloperPlaybackFlightRecorder::storageBytes(const QString& folderPath) const
{
    qint64 total = 0;
    for (const FileItem& item : m_fileManager->subtree(folderPath).valueOr({})) {
        if (item.isRegularFile)
            total += item.size;
    }
    return total;
}

Status<QString> DeveloperPlaybackFlightRecorder::enforceStorageLimits()
{
    if (!m_rootPath)
        return Unit{};
    auto listed = storedSessions();
    if (!listed)
        return fail(listed.error());
    QList<StoredSession> sessions = std::move(*listed);
    // Oldest first, so the search in the loop below finds the oldest deletable session at the
    // front.
    std::stable_sort(sessions.begin(), sessions.end(), [](const StoredSession& a, const StoredSession& b) {
        return a.session.startedAt < b.session.startedAt;
    });

    // The limit weighs the sessions it can act on. A folder without a readable session file cannot be
    // deleted here, so letting its bytes count would only take every other session with it.
    QHash<QString, qint64> bytesByFolder;
    qint64 total = 0;
    for (const auto& stored : sessions) {
        const qint64 bytes = storageBytes(stored.folderPath);
        bytesByFolder.insert(stored.folderPath, bytes);
        total += bytes;
    }
    // The current session counts towards the total even when its own file could not be read back
    // and it is missing from the list.
    if (m_currentSessionPath && !bytesByFolder.contains(*m_currentSessionPath))
        total += storageBytes(*m_currentSessionPath);
    const qsizetype unlisted =
        m_fileManager->directoryContents(*m_rootPath).valueOr({}).size() - sessions.size() -
        ((m_currentSessionPath && !bytesByFolder.contains(*m_currentSessionPath)) ? 1 : 0);
    if (unlisted > 0)
        logWarning(recorderLog(), u"unreadable recorder entries", {{"count", qint64(unlisted)}});

    while (true) {
        if (sessions.size() <= sessionLimit && total <= storageLimitBytes)
            return Unit{};
        // The current session is never chosen. With 21 listed sessions of modest size, one pass
        // removes the oldest other one and the next pass finds 20 and returns.
        const auto oldest = std::find_if(sessions.begin(), sessions.end(), [&](const StoredSession& s) {
            return !m_currentSession || s.session.id != m_currentSession->id;
        });
        if (oldest == sessions.end())
            break;
        auto removed = m_fileManager->removeItem(oldest->folderPath);
        if (!removed)
            return sentenceOnly(removed);
        // Subtracts the size measured earlier instead of scanning again: 270,000,000 bytes less a
        // 10,000,000 byte session gives 260,000,000, which is within the limit.
        total -= bytesByFolder.value(oldest->folderPath);
        sessions.erase(oldest);
    }
    // Reached when nothing but the current session is left and a limit is still exceeded. It calls
    // writeCurrentSession directly, because closingStep would lead back into this method.
    if (m_currentSession && !m_currentSession->traceTruncated) {
        m_currentSession->traceTruncated = true;
        return writeCurrentSession();
    }
    return Unit{};
}

void DeveloperPlaybackFlightRecorder::clearAll()
{
    if (!m_rootPath)
        return;
    // If the folder cannot be removed, the open session stays as it was. Otherwise memory is reset
    // to match the empty disk, and the next startAppSession creates the folder again.
    if (m_fileManager->directoryExists(*m_rootPath) && !m_fileManager->removeItem(*m_rootPath).ok()) {
        degrade();
        return;
    }
    m_currentSession.reset();
    m_currentSessionPath.reset();
    m_health = Health::healthy;
}

} // namespace vz
