#pragma once
// The questions read start asks of the parts above it, whose answers it needs before it goes on: the
// speech-text pipeline of the read actions, the Playlist save, the player's
// stop, the queue timeline's voice checks and History repairs, text inspection's session restore and the
// speech service's runtime retirement. What read start only tells them are the signals of ReadStart. The
// application's implementation is LiveReadStartHost; the tests' is StandInReadStartHost.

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

    // Playlist: none when the read was not saved (the Playlist has set the status texts).
    virtual Task<std::optional<PlaylistReadSave>>
    addReadToPlaylist(const ReadNowPlaybackRequest& request, const QString& text,
                      const std::optional<QString>& originalSourceText,
                      const std::optional<QUuid>& playlistItemID) = 0;

    // Player transport: false when a stop is already pending; otherwise `completed` runs once the read
    // that plays has stopped.
    virtual bool performExplicitReadNowStop(std::function<void()> completed) = 0;

    // History: restoring a read session from a waiting History intent (true when queued or started), and
    // the History durations a group replay found, repaired before it plays.
    virtual Task<bool> restoreHistorySession(const PendingHistoryPlaybackIntent& intent,
                                             ReadNowConflictMode conflictMode) = 0;
    virtual Task<void>
    repairHistoryDurations(const QHash<QUuid, double>& validatedTotalDurationByEntryID) = 0;
    // Writes a manifest for every read the cache has none of; the failure's text, or none.
    virtual std::optional<QString> loadCachedOriginalAudio(const QList<HistoryEntry>& entries,
                                                           bool persistentCachingAllowed) = 0;

    // Queue timeline: the item as it plays with the engine and voice selected now, its text read back
    // (textUnavailable when it cannot be); false when its voice cannot be resolved (the timeline reports
    // why).
    virtual Result<QueueItem, PlaylistStoreError> queueItemResolvedForPlayback(const QueueItem& item,
                                                                               bool locksSettings) = 0;
    virtual Task<bool> resolveInvalidatedVoice(QueueItem item) = 0;

    // Speech service: retires a resident runtime of another engine.
    virtual Task<void> retireRuntimeOfOtherBackend(const QString& keepingBackendID) = 0;
};

} // namespace vz
