#pragma once
// What read start asks of the subsystems around it that are not built into the state yet: the
// speech-text pipeline and read-action timing of the read actions, the voice selection, the Playlist save,
// the player's stop, the flight recorder, the queue timeline and the History replays. The application's
// implementation is LiveReadStartHost; the tests' is StandInReadStartHost.

#include "Vevozozu/chunking/PendingPlaybackConflictRequest.h"
#include "Vevozozu/chunking/ReadNowPlaybackLocation.h"
#include "Vevozozu/history/HistoryEntry.h"
#include "Vevozozu/playback-coordinator/ReadNowPlaybackRecords.h"
#include "Vevozozu/playlist/QueueItem.h"
#include "Vevozozu/read-start/ReadStartRecords.h"
#include "platform/async/Task.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace vz {

class ReadStartHost {
public:
    virtual ~ReadStartHost() = default;

    // Read actions: the text after the Reader Helper rules and, when switched on, normalisation.
    virtual QString prepareSpeechText(const QString& text, const QString& sourceDescription) = 0;
    virtual void beginReadActionTiming() = 0;
    virtual void cancelPendingReadActionTiming() = 0;

    // Voice selection: imported voices reloaded, the selected voice one the engine offers.
    virtual void reloadImportedVoices(const QString& backendID) = 0;
    virtual void reconcileSelectedVoice(const QString& backendID) = 0;

    // Playlist: none when the read was not saved (the Playlist has set the status texts).
    virtual Task<std::optional<PlaylistReadSave>>
    addReadToPlaylist(const ReadNowPlaybackRequest& request, const QString& text,
                      const std::optional<QString>& originalSourceText,
                      const std::optional<QUuid>& playlistItemID) = 0;

    // Player transport: false when a stop is already pending; otherwise `completed` runs once the read
    // that plays has stopped.
    virtual bool performExplicitReadNowStop(std::function<void()> completed) = 0;

    // Flight recorder.
    virtual void recordDeveloperPlaybackAttemptStarted(const QUuid& itemID, ContentSource entryPoint,
                                                       const QString& backendID) = 0;
    virtual void recordDeveloperPlaybackAttemptTerminal(const QUuid& itemID,
                                                        FlightRecorderAttemptOutcome outcome) = 0;
    virtual void recordDeveloperPlaybackAdmission(const QString& kind, const QUuid& itemID,
                                                  FlightRecorderAdmission admission) = 0;

    // Diagnostics' per-engine start-up profiles.
    virtual void removePerformanceProfile(const QString& backendID) = 0;
    virtual void removeAllPerformanceProfiles() = 0;

    // Queue timeline.
    virtual void clearTimelinePlaybackState() = 0;
    virtual void insertQueueItem(const QueueItem& item, qsizetype position) = 0;
    // Where the item starts when the timeline reaches it; none starts it at its beginning.
    virtual void setInitialPlaybackLocation(const QUuid& itemID,
                                            const std::optional<ReadNowPlaybackLocation>& location) = 0;
    virtual void startQueueLookahead() = 0;
    virtual void scheduleQueueLookaheadIfNeeded(const std::optional<QUuid>& currentItemID) = 0;
    virtual void playQueueItem(const QueueItem& item, bool appendsToQueue,
                               const std::optional<ReadNowPlaybackLocation>& startingAt) = 0;

    // History: restoring a read session from a waiting History intent (true when queued or started), and
    // what a group replay needs of the History's durations and positions.
    virtual Task<bool> restoreHistorySession(const PendingHistoryPlaybackIntent& intent,
                                             ReadNowConflictMode conflictMode) = 0;
    virtual Task<void>
    repairHistoryDurations(const QHash<QUuid, double>& validatedTotalDurationByEntryID) = 0;
    virtual std::optional<qint64> resumeChunkIndex(const QList<HistoryEntry>& group) = 0;
    virtual std::optional<double> elapsedSeconds(const QList<HistoryEntry>& group) = 0;
    virtual std::optional<qint64> playbackChunkID(double elapsedSeconds,
                                                  const QList<QueueItemPlaybackChunk>& chunks) = 0;
    // Writes a manifest for every read the cache has none of; the failure's text, or none.
    virtual std::optional<QString> loadCachedOriginalAudio(const QList<HistoryEntry>& entries,
                                                           bool persistentCachingAllowed) = 0;

    // Queue timeline: the saved elapsed time of an interrupted read when it still fits the read; the item
    // as it plays with the engine and voice selected now; false when its voice cannot be resolved (the
    // timeline reports why).
    virtual std::optional<double> validatedResumeElapsedSeconds(const HistoryEntry& entry) = 0;
    virtual QueueItem queueItemResolvedForPlayback(const QueueItem& item, bool locksSettings) = 0;
    virtual Task<bool> resolveInvalidatedVoice(QueueItem item) = 0;
    // The item's prepared audio is checked against its voice before it plays.
    virtual void invalidateVoiceOf(const QUuid& itemID) = 0;

    // Speech service: retires a resident runtime of another engine.
    virtual Task<void> retireRuntimeOfOtherBackend(const QString& keepingBackendID) = 0;
};

} // namespace vz
