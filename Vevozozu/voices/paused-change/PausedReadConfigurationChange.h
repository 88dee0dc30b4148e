#pragma once
// A paused Playlist read switched in place to another voice, engine or speed: a voice or engine chosen
// through the selection or asked of the request below, a Kokoro speed through the engines' speed
// settings; it follows the selection's choices and the speeds' changes from its construction and puts
// back a choice or a speed its checks refuse. The request checks the
// read, captures where it was paused, chunks its text for the new engine, switches and saves the
// selection and starts one background task; the task saves the read's History record first (so that a
// failed save can still be rolled back), then stops the old synthesis, drops the prepared audio that no
// longer matches, rewrites the read's queue item and the up-next items, plans the replay audio again,
// resets the engine's workers when the change needs it and seeks the read back to the paused word,
// paused or playing as the user last chose.
//
// One change at a time: a request while one is prepared is refused. The task holds the state weakly and,
// after each of its two suspensions (the History save and the worker reset), gives up quietly when it
// was cancelled or the timeline moved on to another item. Main thread only.

#include "Vevozozu/chunking/ReadNowPlaybackLocation.h"
#include "Vevozozu/history/PlaylistSynthesisSnapshot.h"
#include "Vevozozu/playlist/QueueItem.h"
#include "Vevozozu/voices/catalog/BackendVoiceOption.h"
#include "Vevozozu/voices/paused-change/PausedReadConfigurationHost.h"
#include "platform/async/Lifetime.h"
#include "platform/async/OwnedTasks.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>

namespace vz {

class ReadActionTimingRecording;
class AppState;
struct AppStateServices;
class EngineSpeedSettings;
class HistoryEntryStoring;
class PlaylistAudioCacheCoordinator;
class PlaylistAudioCachePresentationStore;
class PlaylistAudioCaching;
class QueueLookaheadScheduling;
class QueueTimeline;
class ReadNowPlaybackCoordinating;
class SelectedVoiceSettings;
class SpeechSynthesizing;
class VoiceWorkerResetting;
struct SelectedVoiceChoice;

// Everything the task needs, captured by value when the request is accepted.
struct PausedReadChangePlan {
    QUuid itemID;
    BackendVoiceOption option;
    PlaylistSynthesisSnapshot snapshot;
    QString previousBackendID;
    QString previousVoiceID;
    double previousKokoroSpeed = 1.0;
    double previousSupertonicSpeed = 1.0;
    QList<QueueItemPlaybackChunk> replacementChunks;
    qint64 resumeChunkIndex = 0;
    QString completionMessage;
    std::optional<QString> workerResetBackendID;
    ReadNowPlaybackLocation resumeLocation;
    QString pausedStatusMessage;
};

class PausedReadConfigurationChange final : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        AppState& state;
        // The speeds and the engine and voice it switches the read to, and puts back when the change is
        // given up.
        EngineSpeedSettings& speeds;
        SelectedVoiceSettings& selection;
        // Below the change: the read's chunk, its attempts, measured durations and voice checks, and the
        // seek back to the paused word; the items prepared ahead; the replay-audio cache's bookkeeping.
        QueueTimeline& timeline;
        QueueLookaheadScheduling& lookahead;
        PlaylistAudioCacheCoordinator& cache;
        // The re-prepared read's clock starts again from play, or ends unstarted when the change gives up.
        ReadActionTimingRecording& readActionTiming;
        std::shared_ptr<PausedReadConfigurationHost> host;
        // The speech service's reset of the engine's workers, when the change needs them fresh.
        std::shared_ptr<InteractiveWorkerResetting> workers;
        // The reset after a voice chosen while nothing played, dropped when the change stops the read;
        // none: there is none.
        VoiceWorkerResetting* workerReset;
        // Puts the read's record back when a change given up after its save had rewritten it.
        std::shared_ptr<HistoryEntryStoring> historyStore;
        // Its runtime epoch advances with the change, so the old settings' late chunks are dropped.
        std::shared_ptr<SpeechSynthesizing> speech;
        std::shared_ptr<ReadNowPlaybackCoordinating> coordinator;
        // The old settings' replay audio goes and the new chunks' is planned; none: nothing is kept.
        std::shared_ptr<PlaylistAudioCaching> cacheStore;
        std::shared_ptr<PlaylistAudioCachePresentationStore> cachePresentation;

        // The services above from those the state holds.
        static Dependencies fromServices(const AppStateServices& services, AppState& state,
                                         QueueTimeline& timeline, QueueLookaheadScheduling& lookahead,
                                         PlaylistAudioCacheCoordinator& cache,
                                         ReadActionTimingRecording& readActionTiming,
                                         std::shared_ptr<PausedReadConfigurationHost> host,
                                         std::shared_ptr<InteractiveWorkerResetting> workers,
                                         VoiceWorkerResetting* workerReset);
    };
    explicit PausedReadConfigurationChange(Dependencies dependencies, QObject* parent = nullptr);
    ~PausedReadConfigurationChange() override;

    // The read switched to the voice (of its engine or another), the selection with it.
    void changePausedReadConfiguration(const BackendVoiceOption& option);

    // The word being read when the highlight is a word of that chunk of the item; none otherwise.
    std::optional<qint64> highlightedWordSourceOffset(const QUuid& itemID, qint64 chunkIndex) const;

    // After a failed History save: the previous engine, voice and speeds again, the read paused.
    void rollBackPausedReadConfiguration(const QString& message, const QString& backendID,
                                         const QString& voiceID, double kokoroSpeechSpeed,
                                         double supertonicSpeechSpeed);
    // After the read's item vanished from the timeline: the read stays paused.
    void endPausedReadConfigurationChange(const QUuid& itemID, const QString& message);
    // The read was stopped: the change under way ends where it is.
    void cancelPausedVoiceSwitch();
    // The change under way; none before the first and after one ends.
    TaskHandle<> pausedVoiceSwitchTask() const { return m_switchTask; }

signals:
    // A rolled-back change kept the read paused although the user pressed play.
    void readKeptPaused();
    // A change was rolled back: the read stays as it was before it, paused.
    void rolledBack();
    // The read was rewritten and is due back at the paused word, paused or playing as the user last
    // chose; the timeline's seek takes it there.
    void readRewritten(const ReadNowPlaybackLocation& location, bool preservesPause);

public:
    static inline const QString missingItemRefusal =
        QStringLiteral("Could not find the active Playlist item for this paused configuration change.");
    static inline const QString vanishedItemMessage =
        QStringLiteral("The active Playlist item disappeared during the voice change.");

private:
    // A Kokoro speed set while a Kokoro Playlist read is paused switches that read to it; a change refused
    // by the checks puts the speed back.
    void followKokoroSpeed(double previous, double current);
    // A voice or engine chosen while a Playlist read is paused switches that read to it; a choice refused
    // by the checks puts the selection back.
    void followChoice(const SelectedVoiceChoice& choice);
    // What the selection held before the change, put back when the change is given up.
    struct PreviousSelection {
        QString backendID;
        QString voiceID;
    };
    struct SpeedChange {
        QString label; // "1.25x"
        double previousKokoroSpeed = 1.0;
    };
    // Checks the read and starts the change; false when it was refused (the status says why).
    bool request(const BackendVoiceOption& option, const std::optional<SpeedChange>& speedChange,
                 const PreviousSelection& previous);
    // The request's steps, each refusing with its sentence in the status: the paused item, whether its
    // read may switch to the voice, the plan (the text chunked again and where to resume), the status
    // texts, and the switch with its task.
    std::optional<QueueItem> pausedItem();
    bool canSwitch(const QueueItem& item, const BackendVoiceOption& option);
    std::optional<PausedReadChangePlan> plannedChange(const QueueItem& item, const BackendVoiceOption& option,
                                                      const std::optional<SpeedChange>& speedChange,
                                                      const PreviousSelection& previous);
    QString describe(PausedReadChangePlan& plan, const std::optional<SpeedChange>& speedChange) const;
    void start(const QueueItem& item, PausedReadChangePlan plan,
               const std::optional<SpeedChange>& speedChange);
    static Task<void> reprepare(PausedReadConfigurationChange* self, QPointer<AppState> state,
                                WeakLifetime alive, PausedReadChangePlan plan);
    bool isStillCurrent(const std::stop_token& stop, const QUuid& itemID) const;
    void giveUp();
    void keepRuntimeResident();
    // Steps that run without suspension: nothing else on the loop sees the timeline half rewritten.
    // Returns the notice that replaces the completion message, or the item's absence.
    struct Rewrite {
        bool itemFound = false;
        std::optional<QString> notice;
    };
    Rewrite stopAndRewrite(const PausedReadChangePlan& plan, const QUuid& historyEntryID,
                           const std::optional<HistoryEntry>& savedRecord, InteractiveRuntimeEpoch& epoch);
    void finish(const PausedReadChangePlan& plan, const std::optional<QString>& notice);

    AppState& m_state;
    EngineSpeedSettings& m_speeds;
    SelectedVoiceSettings& m_selection;
    QueueTimeline& m_timeline;
    QueueLookaheadScheduling& m_lookahead;
    ReadActionTimingRecording& m_readActionTiming;
    PlaylistAudioCacheCoordinator& m_cache;
    std::shared_ptr<PausedReadConfigurationHost> m_host;
    std::shared_ptr<InteractiveWorkerResetting> m_workers;
    VoiceWorkerResetting* m_workerReset;
    std::shared_ptr<HistoryEntryStoring> m_historyStore;
    std::shared_ptr<SpeechSynthesizing> m_speech;
    std::shared_ptr<ReadNowPlaybackCoordinating> m_coordinator;
    std::shared_ptr<PlaylistAudioCaching> m_cacheStore;
    std::shared_ptr<PlaylistAudioCachePresentationStore> m_cachePresentation;
    TaskHandle<> m_switchTask;
    // While a request or a rollback writes the speeds or the selection itself, their change is no new
    // request.
    bool m_writingSpeeds = false;
    Lifetime m_lifetime;
    OwnedTasks m_tasks; // last: a switch in progress ends with this object
};

} // namespace vz
