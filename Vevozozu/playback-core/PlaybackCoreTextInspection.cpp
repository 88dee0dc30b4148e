// The core's answers to text inspection's questions, from the parts built above it.

#include "Vevozozu/playback-core/LiveTransportNeighbors.h"
#include "Vevozozu/playback-core/PlaybackCore.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/read-policies/HistoryReplayChecks.h"
#include "Vevozozu/read-policies/OriginalReplayPlan.h"
#include "Vevozozu/read-policies/PlaybackPositions.h"
#include "Vevozozu/read-policies/ReadStartTexts.h"
#include "Vevozozu/read-start/ReadStart.h"

namespace vz {

namespace {

// Both replay paths below go through this translation. It leaves out replay.joinedChunks, which
// only the current-voice path needs and receives as an argument of its own.
ReadStart::HistoryGroupReplay readStartReplay(const TextInspectionHistoryReplay& replay)
{
    ReadStart::HistoryGroupReplay r;
    r.groupID = replay.group.id;
    r.entries = replay.group.entries;
    r.start = replay.start;
    r.startChunkIndex = replay.startChunkIndex;
    r.startSourceUTF16Index = replay.startSourceUTF16Index;
    // The optional has three answers: true adds the replay to the Playlist, false plays it now,
    // and an absent value leaves conflictMode as HistoryGroupReplay initialises it. Testing only
    // the dereferenced value would lose the third.
    if (replay.joinsActivePlayback)
        r.conflictMode =
            *replay.joinsActivePlayback ? ReadNowConflictMode::addToPlaylist : ReadNowConflictMode::playNow;
    r.textInspectionChunkMap = replay.activeChunkIDMap;
    return r;
}

} // namespace

Result<QueueItem, PlaylistStoreError> PlaybackCore::playlistQueueItem(const PlaylistItem& item,
                                                                      const PlaylistSegment& segment) const
{
    return playlistOperations().makePlaylistQueueItem(item, segment);
}

// This is not a coroutine: it hands back the task made by the Playlist operations, and its own
// copies of item and segment end with the return, so they are moved into that call.
Task<Result<QueueItem, PlaylistStoreError>> PlaybackCore::playlistQueueItemOffTheLoop(PlaylistItem item,
                                                                                      PlaylistSegment segment)
{
    return playlistOperations().makePlaylistQueueItemOffTheLoop(std::move(item), std::move(segment));
}

bool PlaybackCore::playPlaylistItem(const QUuid& itemID, const std::optional<ReadNowPlaybackLocation>& start,
                                    bool resumesSavedLocation, bool startsWhenPaused,
                                    bool keepsPlayerPresentation)
{
    // The order differs from this method's own: start moves from second place to fourth, behind
    // the two flags. The flags are plain bools, so swapping them would still compile.
    return playlistOperations().playPlaylistItem(itemID, resumesSavedLocation, startsWhenPaused, start,
                                                 keepsPlayerPresentation);
}

TextInspectionPlayerPanel PlaybackCore::playerPanel() const
{
    return {m_neighbors->hasPlayerPanel(), m_neighbors->player.showsHugeReading(),
            m_neighbors->player.isExplicitlyHidden()};
}

ReadNowPlaybackLocation PlaybackCore::resolvedPlaybackLocation(const QueueItem& item, qint64 chunkIndex,
                                                               std::optional<qint64> sourceUTF16Index,
                                                               const QList<QueueItemPlaybackChunk>& chunks,
                                                               const QString& backendID) const
{
    return PlaybackPositions::resolvedPlaybackLocation(item, chunkIndex, sourceUTF16Index, chunks, backendID);
}

// Goes from entry to elapsed seconds to chunk. An absent answer means either that the entry has no
// valid place to resume from or that the lookup among these chunks gave none; the caller cannot
// tell which.
std::optional<qint64> PlaybackCore::resumePlaybackChunkID(const HistoryEntry& entry,
                                                          const QList<QueueItemPlaybackChunk>& chunks) const
{
    const auto elapsed = PlaybackPositions::validatedResumeElapsedSeconds(entry);
    if (!elapsed)
        return std::nullopt;
    return PlaybackPositions::playbackChunkID(*elapsed, chunks);
}

QList<QueueItemPlaybackChunk> PlaybackCore::makePlaybackChunks(const QString& text, const QString& backendID,
                                                               double estimatedDurationSeconds) const
{
    // The vz:: is needed: without it the name would find this member first, and the method would
    // call itself without end.
    return vz::makePlaybackChunks(text, backendID, estimatedDurationSeconds);
}

std::optional<QList<QueueItemPlaybackChunk>>
PlaybackCore::originalReplayChunks(const QList<HistoryEntry>& entries) const
{
    // Only the chunks are wanted: no write targets, and a cache failure is as good as no saved audio.
    const auto plan = originalReplayCachePlan(m_replayCacheStore.get(), entries, QUuid::createUuid(), false);
    // Two layers are checked: the result may be an error, or a success that holds no plan. Both
    // become an absent answer, and only after both checks may the plan be dereferenced.
    if (!plan || !plan.value())
        return std::nullopt;
    return plan.value()->playbackChunks;
}

bool PlaybackCore::canReplayOriginalAudio(const QList<HistoryEntry>& entries) const
{
    return historyGroupSupportsOriginalReplay(entries);
}

// The replay is taken by value because a coroutine's frame keeps its parameters: the joined chunks
// stay alive while the awaited read start is suspended, whatever the caller does with its own
// object.
Task<bool> PlaybackCore::replayHistoryGroup(TextInspectionHistoryReplay replay, bool fromOriginalAudio)
{
    if (fromOriginalAudio)
        co_return co_await m_readStart->replayHistoryGroupWithOriginalVoice(readStartReplay(replay));
    co_return co_await m_readStart->replayHistoryGroupWithCurrentVoice(readStartReplay(replay),
                                                                       replay.joinedChunks);
}

} // namespace vz
