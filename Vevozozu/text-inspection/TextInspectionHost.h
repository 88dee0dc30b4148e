#pragma once
// What text inspection asks of the subsystems built above it: the Playlist's queue items, saved-audio
// hydration, cursor and playback; the player's idle transport, mini strip and panel; the queue timeline's
// seek and positions; and read start's chunking and History replays. The application's host wires each
// to its subsystem; tests give recording fakes.

#include "Vevozozu/chunking/PlaybackTextHighlight.h"
#include "Vevozozu/chunking/ReadNowPlaybackLocation.h"
#include "Vevozozu/history/HistoryEntry.h"
#include "Vevozozu/playlist/PlaylistItem.h"
#include "Vevozozu/playlist/QueueItem.h"
#include "Vevozozu/text-inspection/TextInspectionNavigationRecords.h"
#include "platform/async/Task.h"

#include <functional>

namespace vz {

class TextInspectionHost {
public:
    virtual ~TextInspectionHost() = default;

    // Playlist: the queue item that plays a segment with the engine and voice selected now, chunked.
    virtual QueueItem playlistQueueItem(const PlaylistItem& item, const PlaylistSegment& segment) const = 0;
    virtual void cancelIdlePlaylistReaderHydration() = 0;
    // Completes the items' chunks from saved audio; `completion` runs only while this hydration is the
    // current one, nothing plays and the idle reading still shows the entry.
    virtual void hydrateIdlePlaylistReaderItems(const PlaylistItem& item, QList<QueueItem> items,
                                                std::function<void(QList<QueueItem>)> completion) = 0;
    virtual void recordPlaylistLocation(const QUuid& segmentID, qint64 sourceUTF16Index, qint64 chunkIndex,
                                        std::optional<double> approximateElapsedSeconds,
                                        bool terminalCompletion) = 0;
    // False when it could not start (the Playlist has said why).
    virtual bool playPlaylistItem(const QUuid& itemID, const std::optional<ReadNowPlaybackLocation>& start,
                                  bool resumesSavedLocation, bool startsWhenPaused,
                                  bool keepsPlayerPresentation) = 0;

    // Player: the idle transport over the Playlist around an entry, the mini strip, and the panel.
    virtual void applyIdleReadNowTransport(const PlaylistItem& item, const QList<QueueItem>& items) = 0;
    virtual void clearIdleReadNowTransport() = 0;
    virtual void syncMiniStripLiveLocation(const ReadNowPlaybackLocation& location) = 0;
    virtual void setMiniStripLiveLocation(const ReadNowPlaybackLocation& location,
                                          const PlaybackTextHighlightKind& kind,
                                          bool highlightsCoarseChunk) = 0;
    // The queue state, the detail line from the progress labels, and the player itself.
    virtual void refreshPlayer() = 0;
    virtual bool hasPlayerPanel() const = 0;
    virtual bool isPlayerShowingHugeReading() const = 0;
    virtual bool isPlayerExplicitlyHidden() const = 0;
    virtual void dismissPlayerPanel() = 0;

    // Queue timeline.
    virtual void seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause) = 0;
    // The idle Playlist player comes back once the playing timeline has been cleared.
    virtual void restoreIdlePlaylistPlayerAfterTimelineCleanup() = 0;
    virtual qint64 currentPlaybackChunkIndex(const QueueItem& item) const = 0;
    // The position in `chunks` that shows the same text as (chunkIndex, offset) in the item's chunks.
    virtual ReadNowPlaybackLocation resolvedPlaybackLocation(const QueueItem& item, qint64 chunkIndex,
                                                             std::optional<qint64> sourceUTF16Index,
                                                             const QList<QueueItemPlaybackChunk>& chunks,
                                                             const QString& backendID) const = 0;
    // The seconds an interrupted read can resume at, when its saved position still fits its text.
    virtual std::optional<double> resumeElapsedSeconds(const HistoryEntry& entry) const = 0;
    virtual qint64 playbackChunkID(double elapsedSeconds,
                                   const QList<QueueItemPlaybackChunk>& chunks) const = 0;

    // Read start: chunking, the saved original audio of History reads (entries newest first), replays.
    virtual QList<QueueItemPlaybackChunk> makePlaybackChunks(const QString& text, const QString& backendID,
                                                             double estimatedDurationSeconds) const = 0;
    virtual std::optional<QList<QueueItemPlaybackChunk>>
    originalReplayChunks(const QList<HistoryEntry>& entries) const = 0;
    virtual bool canReplayOriginalAudio(const QList<HistoryEntry>& entries) const = 0;
    // True when the replay started; failures are reported by read start.
    virtual Task<bool> replayHistoryGroupFromOriginalAudio(TextInspectionHistoryReplay replay) = 0;
    virtual Task<bool> replayHistoryGroup(TextInspectionHistoryReplay replay) = 0;
};

} // namespace vz
