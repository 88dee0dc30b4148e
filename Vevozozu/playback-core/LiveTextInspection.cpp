/*
 * Serves text inspection by handing each request to the collaborator in d that does the work,
 * usually in a single call and with no result kept here. Playlist requests go to d.playlist, the
 * idle transport is set and cleared through d.state, and the mini strip is reached through the
 * transport's paging. Position and chunk questions go to free functions that take their whole
 * input as arguments. The two History replays first convert their request with readStartReplay and
 * then await read start, so their callers get the answer only when read start has one.
 */
#include "Vevozozu/playback-core/LiveTextInspection.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/playback-core/LiveTransportNeighbors.h"
#include "Vevozozu/player-presenter/transport/IdleTransport.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/read-start/HistoryReplayChecks.h"
#include "Vevozozu/read-start/OriginalReplayPlan.h"
#include "Vevozozu/read-start/PlaybackPositions.h"
#include "Vevozozu/read-start/ReadStart.h"
#include "Vevozozu/read-start/ReadStartTexts.h"

namespace vz {

namespace {

// Copies the request field by field into read start's own type. A field added to
// TextInspectionHistoryReplay is lost on the way unless it is copied here too.
ReadStart::HistoryGroupReplay readStartReplay(const TextInspectionHistoryReplay& replay)
{
    ReadStart::HistoryGroupReplay r;
    r.groupID = replay.group.id;
    r.entries = replay.group.entries;
    r.start = replay.start;
    r.startChunkIndex = replay.startChunkIndex;
    r.startSourceUTF16Index = replay.startSourceUTF16Index;
    // The optional has three cases: unset leaves conflictMode as the struct initialises it, true
    // gives addToPlaylist and false gives playNow. Testing the optional itself comes first,
    // because dereferencing an empty one is undefined.
    if (replay.joinsActivePlayback)
        r.conflictMode =
            *replay.joinsActivePlayback ? ReadNowConflictMode::addToPlaylist : ReadNowConflictMode::playNow;
    r.textInspectionChunkMap = replay.activeChunkIDMap;
    return r;
}

} // namespace

QueueItem LiveTextInspectionHost::playlistQueueItem(const PlaylistItem& item,
                                                    const PlaylistSegment& segment) const
{
    return d.playlist.makePlaylistQueueItem(item, segment);
}

void LiveTextInspectionHost::cancelIdlePlaylistReaderHydration()
{
    d.playlist.cancelIdlePlaylistReaderHydration();
}

// The hydrated items come back through completion, not as a return value. Both items and
// completion are moved onward, so nothing may read them here after the call.
void LiveTextInspectionHost::hydrateIdlePlaylistReaderItems(const PlaylistItem& item, QList<QueueItem> items,
                                                            std::function<void(QList<QueueItem>)> completion)
{
    d.playlist.startIdlePlaylistReaderHydration(item, std::move(items), std::move(completion));
}

void LiveTextInspectionHost::recordPlaylistLocation(const QUuid& segmentID, qint64 sourceUTF16Index,
                                                    qint64 chunkIndex,
                                                    std::optional<double> approximateElapsedSeconds,
                                                    bool terminalCompletion)
{
    d.playlist.recordPlaylistLocation(segmentID, sourceUTF16Index, chunkIndex, approximateElapsedSeconds,
                                      terminalCompletion);
}

// Passes on the Playlist's own answer as the result; an empty start means the caller names no
// location.
bool LiveTextInspectionHost::playPlaylistItem(const QUuid& itemID,
                                              const std::optional<ReadNowPlaybackLocation>& start,
                                              bool resumesSavedLocation, bool startsWhenPaused,
                                              bool keepsPlayerPresentation)
{
    // The order differs from this method's own parameters: start goes fourth here, after the two
    // flags. Neighbouring bools swap without a compile error, so check both signatures when
    // changing either.
    return d.playlist.playPlaylistItem(itemID, resumesSavedLocation, startsWhenPaused, start,
                                       keepsPlayerPresentation);
}

// Works on the app state directly rather than through d.transport, and makes no refreshPlayer call
// of its own; clearIdleReadNowTransport is the counterpart that undoes it.
void LiveTextInspectionHost::applyIdleReadNowTransport(const PlaylistItem& item,
                                                       const QList<QueueItem>& items)
{
    IdleTransport::setIdleReadNowTransportBaseItems(d.state, item, items);
}

void LiveTextInspectionHost::clearIdleReadNowTransport()
{
    IdleTransport::clearIdleReadNowTransport(d.state);
}

void LiveTextInspectionHost::syncMiniStripLiveLocation(const ReadNowPlaybackLocation& location)
{
    d.transport.paging().syncMiniStripLiveLocation(location);
}

// Carries the highlight's kind and coarseness along with the location, which
// syncMiniStripLiveLocation does not.
void LiveTextInspectionHost::setMiniStripLiveLocation(const ReadNowPlaybackLocation& location,
                                                      const PlaybackTextHighlightKind& kind,
                                                      bool highlightsCoarseChunk)
{
    d.transport.paging().updateMiniStripLivePage(location, kind, highlightsCoarseChunk);
}

void LiveTextInspectionHost::refreshPlayer()
{
    d.transport.refreshPlayer();
}

bool LiveTextInspectionHost::hasPlayerPanel() const
{
    return d.neighbors.hasPlayerPanel();
}

bool LiveTextInspectionHost::isPlayerShowingHugeReading() const
{
    // Calls the shell's hook directly. Its default answers false until the shell replaces it, so
    // the call works before the player exists; assigning an empty std::function instead would make
    // it throw.
    return d.neighbors.player.showsHugeReading();
}

bool LiveTextInspectionHost::isPlayerExplicitlyHidden() const
{
    return d.neighbors.player.isExplicitlyHidden();
}

void LiveTextInspectionHost::dismissPlayerPanel()
{
    d.neighbors.dismissPlayer();
}

void LiveTextInspectionHost::seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause)
{
    d.timeline.seekTimeline(location, preservesPause);
}

void LiveTextInspectionHost::restoreIdlePlaylistPlayerAfterTimelineCleanup()
{
    d.timeline.restoreIdlePlaylistPlayerAfterCleanup();
}

qint64 LiveTextInspectionHost::currentPlaybackChunkIndex(const QueueItem& item) const
{
    return d.timeline.currentPlaybackChunkIndex(item);
}

ReadNowPlaybackLocation LiveTextInspectionHost::resolvedPlaybackLocation(
    const QueueItem& item, qint64 chunkIndex, std::optional<qint64> sourceUTF16Index,
    const QList<QueueItemPlaybackChunk>& chunks, const QString& backendID) const
{
    return PlaybackPositions::resolvedPlaybackLocation(item, chunkIndex, sourceUTF16Index, chunks, backendID);
}

// An empty result is passed on as it is, so the caller has to handle an entry without a usable
// resume time.
std::optional<double> LiveTextInspectionHost::resumeElapsedSeconds(const HistoryEntry& entry) const
{
    return PlaybackPositions::validatedResumeElapsedSeconds(entry);
}

qint64 LiveTextInspectionHost::playbackChunkID(double elapsedSeconds,
                                               const QList<QueueItemPlaybackChunk>& chunks) const
{
    return PlaybackPositions::playbackChunkID(elapsedSeconds, chunks);
}

QList<QueueItemPlaybackChunk>
LiveTextInspectionHost::makePlaybackChunks(const QString& text, const QString& backendID,
                                           double estimatedDurationSeconds) const
{
    // The qualifier is needed: inside the class the plain name finds this member first, and the
    // call would recurse without end.
    return vz::makePlaybackChunks(text, backendID, estimatedDurationSeconds);
}

std::optional<QList<QueueItemPlaybackChunk>>
LiveTextInspectionHost::originalReplayChunks(const QList<HistoryEntry>& entries) const
{
    // Only the chunks are wanted: no write targets, and a cache failure is as good as no saved audio.
    const auto plan = originalReplayCachePlan(d.cacheStore.get(), entries, QUuid::createUuid(), false);
    // Two layers are tested in turn: the first catches a failed lookup, the second a lookup that
    // succeeded without finding a plan. value() may be read only after the first has passed, so
    // the order must stay.
    if (!plan || !plan.value())
        return std::nullopt;
    return plan.value()->playbackChunks;
}

// Judges by the entries alone and is not handed d.cacheStore, so a group accepted here can still
// get nullopt from originalReplayChunks.
bool LiveTextInspectionHost::canReplayOriginalAudio(const QList<HistoryEntry>& entries) const
{
    return historyGroupSupportsOriginalReplay(entries);
}

// Takes replay by value so that the coroutine's frame owns it across the await; a reference could
// dangle once the caller's object is gone.
Task<bool> LiveTextInspectionHost::replayHistoryGroupFromOriginalAudio(TextInspectionHistoryReplay replay)
{
    co_return co_await d.readStart.replayHistoryGroupWithOriginalVoice(readStartReplay(replay));
}

Task<bool> LiveTextInspectionHost::replayHistoryGroup(TextInspectionHistoryReplay replay)
{
    // joinedChunks travels as a separate argument because readStartReplay does not copy it; the
    // replay from original audio passes none.
    co_return co_await d.readStart.replayHistoryGroupWithCurrentVoice(readStartReplay(replay),
                                                                      replay.joinedChunks);
}

} // namespace vz
