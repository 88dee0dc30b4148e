#pragma once
// The application state's side of the flight recorder: the recording switch, the one ordered chain
// through which every recorder operation goes, the state snapshot each event carries, the map from queue
// items to their open attempts, word-timing anomalies (each diagnostic once), reloading the launch list,
// the unacknowledged-anomaly summary, clearing, and saving a diagnostic package.
//
// Every hook returns at once; the recorder works on its own thread and reports no failure (its health
// shows them). Operations reach the recorder in call order: they are queued here and handed over in
// batches, so a read's thousands of events cost the loop thread little.
//
// One instance per application state, made by the composition root over the queue timeline, whose
// attempts, anomalies, events and traces it records as they happen.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/diagnostics/DeveloperPlaybackFlightRecorder.h"
#include "engine-contracts/PreparedAudioChunk.h"

#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace vz {

class QueueTimeline;

// A QObject so it connects to the events of the timeline it follows.
class AppStateFlightRecorder : public QObject {
public:
    using Recorder = DeveloperPlaybackFlightRecorder;
    using Operation = std::function<void(Recorder&)>;

    // What other subsystems answer; each has a quiet default until they are wired.
    struct Hooks {
        // The floating player's snapshot (no panel by default).
        std::function<FlightRecorderPlayerSnapshot()> developerPlayerSnapshot;
        // A modal save panel for a zip archive with the proposed name; none when cancelled.
        std::function<Task<std::optional<QString>>(QString proposedName)> chooseSaveLocation;
        // Where a package finds the texts of the reads an anomaly hit (their replay-audio manifests); none:
        // no texts.
        std::shared_ptr<PlaylistAudioCaching> replayCache;
    };

    static inline const QString savedStatus =
        QStringLiteral("Saved the selected playback diagnostic package.");
    static inline const QString saveFailedStatus =
        QStringLiteral("Could not save the playback diagnostic package.");
    // The section's confirmation of a save: the status and where the package went.
    static QString savedStatusAt(const QString& destination);
    static QString proposedPackageName();

    AppStateFlightRecorder(AppState& state, std::shared_ptr<Recorder> recorder, Hooks hooks = {});
    // Also follows the timeline's and its status step's attempts, anomalies, events and traces.
    AppStateFlightRecorder(AppState& state, std::shared_ptr<Recorder> recorder, Hooks hooks,
                           QueueTimeline& timeline);

    AppState& state() const { return *m_state; }
    const std::shared_ptr<Recorder>& recorder() const { return m_chain->recorder; }

    // At launch with the switch on: opens this launch's session (not part of the chain).
    void startLaunchSession();
    // The player is made after this recorder: from now on its snapshots name the player as it is.
    void useDeveloperPlayerSnapshot(std::function<FlightRecorderPlayerSnapshot()> snapshot)
    {
        m_hooks.developerPlayerSnapshot = std::move(snapshot);
    }
    void enqueueDeveloperPlaybackFlightRecorderOperation(Operation operation);
    FlightRecorderStateSnapshot developerPlaybackStateSnapshot() const;

    void recordDeveloperPlaybackEvent(
        const QString& kind, std::optional<QUuid> itemID = std::nullopt,
        std::optional<FlightRecorderEvent::Admission> admission = std::nullopt,
        std::optional<FlightRecorderEvent::ControlOrigin> controlOrigin = std::nullopt,
        std::optional<FlightRecorderEvent::PlayerLifecycle> playerLifecycle = std::nullopt,
        std::optional<QString> requestedPresentation = std::nullopt);
    // The coordinator's progress report as its event kind (none for the adaptive and trace updates).
    void recordDeveloperPlaybackEvent(const ReadNowPlaybackEvent& event, std::optional<QUuid> itemID);
    void recordDeveloperPlaybackAttemptStarted(const QUuid& itemID, ContentSource entryPoint,
                                               const QString& backendID);
    void recordDeveloperPlaybackAttemptTerminal(std::optional<QUuid> itemID,
                                                FlightRecorderAttemptOutcome outcome);
    void recordDeveloperPlaybackTrace(const ReadNowPlaybackDiagnosticTrace& trace,
                                      std::optional<QUuid> itemID);
    void recordWordTimingAnomaly(const WordTimingAnomalyDiagnostic& diagnostic, const QUuid& itemID,
                                 qint64 chunkIndex, const PreparedAudioChunk& preparedChunk);
    // An anomaly of an item's chunk, recorded under the item's attempt.
    void recordItemWordTimingAnomaly(const WordTimingAnomalyDiagnostic& diagnostic, const QUuid& itemID,
                                     qint64 chunkIndex);
    // An event of a kind with no more to it than its item.
    void recordPlaybackEvent(const QString& kind, std::optional<QUuid> itemID);

    void setDeveloperPlaybackFlightRecorderEnabled(bool enabled);
    Task<void> refreshDeveloperPlaybackFlightRecorderSummary();
    void refreshDeveloperPlaybackTimingAnomalySummary();
    Task<void> clearDeveloperPlaybackFlightRecorder();
    void exportDeveloperPlaybackDiagnostics(QSet<QUuid> attemptIDs, QSet<QUuid> timingAnomalyIDs,
                                            bool includeAffectedText);
    // The state's shutdown step: everything queued, then the session's end.
    Task<void> finishForShutdown();
    // Waits for everything queued so far.
    Task<void> awaitTail();
    // The run that hands the queued operations over; done once nothing is left.
    TaskHandle<> queueTail() const { return m_chain->tail; }

    // The task of the last export, for callers that wait for its status.
    TaskHandle<> exportTask;

    // The attempt each item's read records its events under while recording is on.
    const QHash<QUuid, QUuid>& developerPlaybackFlightAttemptIDs() const { return m_chain->attemptIDs; }

private:
    struct Chain {
        std::shared_ptr<Recorder> recorder;
        std::deque<Operation> pending;
        bool draining = false;
        TaskHandle<> tail;
        // Held with the chain, since a clear that ends after the recorder object still forgets them.
        QHash<QUuid, QUuid> attemptIDs;
        QSet<QUuid> recordedTimingAnomalyDetailIDs;
    };
    static Task<void> drain(std::shared_ptr<Chain> chain);
    static Task<void> awaitTail(QPointer<AppState> state, std::shared_ptr<Chain> chain);
    static Task<void> refreshIn(QPointer<AppState> state, std::shared_ptr<Chain> chain);
    static Task<void> switchIn(QPointer<AppState> state, std::shared_ptr<Chain> chain, bool enabled);
    static Task<void> clearIn(QPointer<AppState> state, std::shared_ptr<Chain> chain);
    static Task<void> exportIn(QPointer<AppState> state, std::shared_ptr<Chain> chain, Hooks hooks,
                               QSet<QUuid> attemptIDs, QSet<QUuid> timingAnomalyIDs,
                               bool includeAffectedText);
    static Task<QHash<QUuid, QString>> affectedTexts(QPointer<AppState> state, std::shared_ptr<Chain> chain,
                                                     std::shared_ptr<PlaylistAudioCaching> cache,
                                                     QSet<QUuid> timingAnomalyIDs);
    static void applyTimingAnomalySummary(AppState& state);
    void refreshLater();
    bool enabled() const;

    QPointer<AppState> m_state;
    std::shared_ptr<Chain> m_chain;
    Hooks m_hooks;
};

} // namespace vz
