#pragma once
// Read start's answers in the running application: the speech-text pipeline of the read actions, the
// Playlist's operations (saving a read and its replay audio), the player's transport
// for the stop that makes way for a new read, the queue timeline's voice checks and History repairs, the
// speech service, and text inspection for a History session restored from one of its reads. Main thread
// only; every collaborator outlives this.

#include "Vevozozu/read-start/ReadStartHost.h"

#include <memory>

namespace vz {

class AppState;
class PlaylistOperations;
class QueueTimeline;
class ReadNowTransport;
class SpeechTextPipeline;
class TTSService;
class TextInspectionOperations;

class LiveReadStartHost final : public ReadStartHost {
public:
    struct Dependencies {
        AppState& state;
        QueueTimeline& timeline;
        PlaylistOperations& playlist;
        ReadNowTransport& transport;
        std::shared_ptr<TTSService> speechService;
        TextInspectionOperations& textInspection; // may be made after this host: nothing is called before
        // What prepares the typed texts read start is handed; the read actions' come prepared.
        SpeechTextPipeline& speechText;
    };
    explicit LiveReadStartHost(Dependencies dependencies);

    QString prepareSpeechText(const QString& text, const QString& sourceDescription) override;

    Task<std::optional<PlaylistReadSave>>
    addReadToPlaylist(const ReadNowPlaybackRequest& request, const QString& text,
                      const std::optional<QString>& originalSourceText,
                      const std::optional<QUuid>& playlistItemID) override;

    // A read start waits for the read that plays to stop (not the user's stop: nothing rewinds).
    bool performExplicitReadNowStop(std::function<void()> completed) override;

    Task<bool> restoreHistorySession(const PendingHistoryPlaybackIntent& intent,
                                     ReadNowConflictMode conflictMode) override;
    Task<void> repairHistoryDurations(const QHash<QUuid, double>& validatedTotalDurationByEntryID) override;
    std::optional<QString> loadCachedOriginalAudio(const QList<HistoryEntry>& entries,
                                                   bool persistentCachingAllowed) override;

    Result<QueueItem, PlaylistStoreError> queueItemResolvedForPlayback(const QueueItem& item,
                                                                       bool locksSettings) override;
    Task<bool> resolveInvalidatedVoice(QueueItem item) override;

    Task<void> retireRuntimeOfOtherBackend(const QString& keepingBackendID) override;

private:
    Dependencies d;
};

} // namespace vz
