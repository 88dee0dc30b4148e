#pragma once
// The developer flight recorder: one folder per launch (session) below its own folder, holding the
// session record, an append-only interaction log, the coordinator's latest trace per attempt and the
// word-timing anomaly details; kept within 20 sessions and 262,144,000 bytes. Nothing is sent anywhere.
//
//   R/S/session.json               the session (ISO 8601 dates, indented, sorted keys)
//   R/S/interaction-state.jsonl    one compact event per line, appended in place
//   R/S/playback-traces/A.json     the latest trace of attempt A
//   R/S/timing-anomalies/D.json    one anomaly detail (dates as seconds since 2001, compact)
//
// The recorder is an actor: its operations run one at a time on its own thread through perform(), and
// each finishes without waiting on anything. Recording operations report nothing: a failed file
// operation turns the health degraded, and the session record written next says so.
//
// Every session read from disk keeps the folder it was found in; deleting and closing off use that
// folder, never one named after the identifier inside the file.

#include "Vevozozu/diagnostics/FlightRecorderEvent.h"
#include "Vevozozu/diagnostics/FlightRecorderRecords.h"
#include "Vevozozu/playback-coordinator/ReadNowPlaybackDiagnosticTrace.h"
#include "platform/async/Threads.h"
#include "platform/core/FileManager.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

namespace vz {

class DeveloperPlaybackFlightRecorder {
public:
    using Health = FlightRecorderHealth;
    using Session = FlightRecorderSession;
    using Attempt = FlightRecorderAttempt;
    using Event = FlightRecorderEvent;
    using SessionSummary = FlightRecorderSessionSummary;
    using StateSnapshot = FlightRecorderStateSnapshot;
    using PlayerSnapshot = FlightRecorderPlayerSnapshot;
    using Manifest = FlightRecorderManifest;

    static constexpr qsizetype sessionLimit = 20;
    static constexpr qint64 storageLimitBytes = 262'144'000; // 250 × 1,048,576

    // A session as found on disk, with the folder it was listed from.
    struct StoredSession {
        Session session;
        QString folderPath;
    };

    // rootPath absent: nothing is recorded and every reading is empty. `now` stamps what the recorder dates
    // itself; `temporaryFolder` is where packages are assembled before they are zipped.
    DeveloperPlaybackFlightRecorder(std::optional<QString> rootPath,
                                    std::shared_ptr<FileManaging> fileManager,
                                    std::function<QDateTime()> now = {}, QString temporaryFolder = {});
    ~DeveloperPlaybackFlightRecorder();
    DeveloperPlaybackFlightRecorder(const DeveloperPlaybackFlightRecorder&) = delete;
    DeveloperPlaybackFlightRecorder& operator=(const DeveloperPlaybackFlightRecorder&) = delete;

    // Runs fn(*this) on the recorder's own thread after every operation handed over before it:
    //   co_await recorder->perform([event](auto& r) { r.appendEvent(event); });
    template <class Fn> auto perform(Fn fn)
    {
        return m_lane->run([this, fn = std::move(fn)]() mutable { return fn(*this); });
    }

    // Ends the recorder's thread while the executors its callers resume on still exist: the running
    // operation finishes, waiting and later ones are answered as not run.
    void stop() { m_lane->stop(); }

    // Recording.
    void startAppSession(bool recordingBeganMidLaunch);
    void finishAppSession();
    void recordReadRequest(const QUuid& attemptID, Event::RequestOrigin requestOrigin,
                           const QString& backendID, const StateSnapshot& state);
    void appendEvent(const Event& event);
    void recordAttemptTerminal(const QUuid& attemptID, Attempt::Outcome outcome, const StateSnapshot& state);
    void recordTrace(const ReadNowPlaybackDiagnosticTrace& trace, const QUuid& attemptID);
    // The event's timingAnomalyDetailID and the record's id are the same value.
    void recordTimingAnomaly(const Event& event, const DeveloperPlaybackTimingAnomalyRecord& record,
                             const DeveloperPlaybackTimingAnomalyDetail& detail);
    void clearAll();

    // Reading; never fails.
    std::optional<DeveloperPlaybackTimingAnomalyDetail> timingAnomalyDetail(const QUuid& id) const;
    QList<SessionSummary> sessionSummaries() const;
    // Bytes of the regular files below a folder (a folder's own size is not data); 0 when unreadable.
    qint64 storageBytes(const QString& folderPath) const;
    Health health() const { return m_health; }
    QDateTime now() const { return m_now(); }
    const std::optional<QString>& rootPath() const { return m_rootPath; }
    const std::optional<Session>& currentSession() const { return m_currentSession; }
    const std::optional<QString>& currentSessionPath() const { return m_currentSessionPath; }

    // The diagnostic package: the selected attempts and anomalies as one zip at `destination`, replacing
    // a file there only once the new zip has passed its listing check. Nothing selected: nothing happens.
    Status<QString> exportPackage(const QString& destination, const QSet<QUuid>& attemptIDs,
                                  const QSet<QUuid>& timingAnomalyIDs, bool includeTimingAnomalyDetail,
                                  const QHash<QUuid, QString>& affectedTextByDetailID);
    static std::optional<Session> selectedCopy(const Session& session, const QSet<QUuid>& attemptIDs,
                                               const QSet<QUuid>& timingAnomalyIDs);
    static bool isAllowedPackageEntry(const QString& entry, const QString& rootFolderName);
    Status<QString> verifyPackageListing(const QString& zipPath, const QString& rootFolderName) const;

    // Internal steps, public for the tests.
    Status<QString> writeCurrentSession();
    Status<QString> appendEventLine(const Event& event);
    Status<QString> closeUnfinishedSessions();
    Result<QList<StoredSession>, QString> storedSessions() const;
    Result<QList<Event>, QString> storedEvents(const QString& sessionFolderPath,
                                               const QSet<QUuid>& attemptIDs,
                                               const QSet<QUuid>& timingAnomalyIDs) const;
    Status<QString> enforceStorageLimits();
    // An event goes into a package with its anomaly when it has one, else with its attempt; session
    // events always.
    static bool isSelectedEvent(const Event& event, const QSet<QUuid>& attemptIDs,
                                const QSet<QUuid>& timingAnomalyIDs);

    static inline const QString sessionFileName = QStringLiteral("session.json");
    static inline const QString eventsFileName = QStringLiteral("interaction-state.jsonl");
    static inline const QString tracesFolderName = QStringLiteral("playback-traces");
    static inline const QString anomaliesFolderName = QStringLiteral("timing-anomalies");

private:
    struct SelectedLines {
        QByteArray lines;
        QList<QUuid> detailIDs; // distinct, in file order
    };
    Result<SelectedLines, QString> selectedEventLines(const QString& sessionFolderPath,
                                                      const QSet<QUuid>& attemptIDs,
                                                      const QSet<QUuid>& timingAnomalyIDs) const;
    // A file below the recorder's folder, read as files other programs could have put there are.
    Result<QByteArray, QString> readStoredFile(const QString& path) const;
    void degrade() { m_health = Health::degraded; }
    // Writes session.json and, when that worked, keeps the limits; a failure only degrades.
    void closingStep();
    QString folderFor(const QUuid& sessionID) const;
    Status<QString> writePackageFolder(const QString& packagePath, const QList<StoredSession>& selected,
                                       const QSet<QUuid>& attemptIDs, bool includeTimingAnomalyDetail,
                                       const QHash<QUuid, QString>& affectedTextByDetailID);

    std::optional<QString> m_rootPath;
    std::shared_ptr<FileManaging> m_fileManager;
    std::function<QDateTime()> m_now;
    QString m_temporaryFolder;
    std::optional<Session> m_currentSession;
    std::optional<QString> m_currentSessionPath;
    Health m_health = Health::healthy;
    std::unique_ptr<SerialLane> m_lane;
};

} // namespace vz
