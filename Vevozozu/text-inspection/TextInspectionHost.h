#pragma once
// The questions text inspection asks of the subsystems built above it, each answered there: the
// Playlist's queue items and its playing, the player window's state, read start's chunking and saved
// replay audio, the queue timeline's positions, and read start's History replays. What text inspection
// only tells them are the operations' signals.

#include "Vevozozu/chunking/ReadNowPlaybackLocation.h"
#include "Vevozozu/history/HistoryEntry.h"
#include "Vevozozu/playlist/PlaylistItem.h"
#include "Vevozozu/playlist/QueueItem.h"
#include "Vevozozu/text-inspection/TextInspectionNavigationRecords.h"
#include "platform/async/Task.h"

namespace vz {

// The player window as text inspection sees it.
struct TextInspectionPlayerPanel {
    bool exists = false;
    bool showsHugeReading = false;
    bool explicitlyHidden = false; // the user hid it
};

class TextInspectionHost {
public:
    virtual ~TextInspectionHost() = default;

    // Playlist: the queue item that plays a segment with the engine and voice selected now, chunked;
    // textUnavailable when the segment's text cannot be read back from the Playlist's store.
    virtual Result<QueueItem, PlaylistStoreError> playlistQueueItem(const PlaylistItem& item,
                                                                    const PlaylistSegment& segment) const = 0;
    // The same, its text cut off the loop; throws CancellationError when the Playlist went meanwhile.
    virtual Task<Result<QueueItem, PlaylistStoreError>>
    playlistQueueItemOffTheLoop(PlaylistItem item, PlaylistSegment segment) = 0;
    // False when it could not start (the Playlist has said why).
    virtual bool playPlaylistItem(const QUuid& itemID, const std::optional<ReadNowPlaybackLocation>& start,
                                  bool resumesSavedLocation, bool startsWhenPaused,
                                  bool keepsPlayerPresentation) = 0;

    virtual TextInspectionPlayerPanel playerPanel() const = 0;

    // The position in `chunks` that shows the same text as (chunkIndex, offset) in the item's chunks.
    virtual ReadNowPlaybackLocation resolvedPlaybackLocation(const QueueItem& item, qint64 chunkIndex,
                                                             std::optional<qint64> sourceUTF16Index,
                                                             const QList<QueueItemPlaybackChunk>& chunks,
                                                             const QString& backendID) const = 0;
    // The chunk of `chunks` an interrupted read resumes in, when its saved position still fits its text;
    // none when it does not resume.
    virtual std::optional<qint64>
    resumePlaybackChunkID(const HistoryEntry& entry, const QList<QueueItemPlaybackChunk>& chunks) const = 0;

    // Read start: chunking, the saved original audio of History reads (entries newest first), replays.
    virtual QList<QueueItemPlaybackChunk> makePlaybackChunks(const QString& text, const QString& backendID,
                                                             double estimatedDurationSeconds) const = 0;
    virtual std::optional<QList<QueueItemPlaybackChunk>>
    originalReplayChunks(const QList<HistoryEntry>& entries) const = 0;
    virtual bool canReplayOriginalAudio(const QList<HistoryEntry>& entries) const = 0;
    // From the saved original audio, else a fresh synthesis (of `replay.joinedChunks` when given). True
    // when the replay started; failures are reported by read start.
    virtual Task<bool> replayHistoryGroup(TextInspectionHistoryReplay replay, bool fromOriginalAudio) = 0;
};

} // namespace vz
