/*
 * Gives the text inspection operations their access to the running application. The operations
 * call a host, which forwards to the Playlist operations, the timeline, the transport and its
 * player, or to position helpers that work on the arguments passed. History replays go to read
 * start, held weakly, after being translated into its own request type. While the owning object
 * lives, the timeline and the transport's neighbours also hold a pointer to the operations, so
 * both must outlive it.
 */
#include "Vevozozu/app/LiveTextInspection.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/player-presenter/transport/IdleTransport.h"
#include "Vevozozu/player-presenter/transport/LiveTransportNeighbors.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/queue-timeline/PlaybackPositions.h"
#include "Vevozozu/queue-timeline/TimelineReadStartHost.h"
#include "Vevozozu/read-start/HistoryReplayChecks.h"
#include "Vevozozu/read-start/OriginalReplayPlan.h"
#include "Vevozozu/read-start/ReadStart.h"
#include "Vevozozu/read-start/ReadStartTexts.h"

namespace vz {

namespace {

// Translates an inspection replay into read start's request. The joined chunks have no place in
// it, so the current-voice replay passes them separately.
ReadStart::HistoryGroupReplay readStartReplay(const TextInspectionHistoryReplay& replay)
{
    ReadStart::HistoryGroupReplay r;
    r.groupID = replay.group.id;
    r.entries = replay.group.entries;
    r.start = replay.start;
    r.startChunkIndex = replay.startChunkIndex;
    r.startSourceUTF16Index = replay.startSourceUTF16Index;
    // Three cases: true gives addToPlaylist, false gives playNow, and unset leaves the request's
    // conflict mode at its default. Testing the optional before its value keeps "no choice made"
    // apart from "do not join".
    if (replay.joinsActivePlayback)
        r.conflictMode =
            *replay.joinsActivePlayback ? ReadNowConflictMode::addToPlaylist : ReadNowConflictMode::playNow;
    r.textInspectionChunkMap = replay.activeChunkIDMap;
    return r;
}

} // namespace

// The Playlist operations are shared and stay alive with this host; the state, timeline and
// transport are plain references that must outlive it.
LiveTextInspectionHost::LiveTextInspectionHost(AppState& state, std::shared_ptr<PlaylistOperations> playlist,
                                               TimelineReadStartHost& timeline,
                                               LiveReadNowTransport& transport)
    : m_state(state), m_playlist(std::move(playlist)), m_timeline(timeline), m_transport(transport)
{
}

QueueItem LiveTextInspectionHost::playlistQueueItem(const PlaylistItem& item,
                                                    const PlaylistSegment& segment) const
{
    return m_playlist->makePlaylistQueueItem(item, segment);
}

void LiveTextInspectionHost::cancelIdlePlaylistReaderHydration()
{
    m_playlist->cancelIdlePlaylistReaderHydration();
}

void LiveTextInspectionHost::hydrateIdlePlaylistReaderItems(const PlaylistItem& item, QList<QueueItem> items,
                                                            std::function<void(QList<QueueItem>)> completion)
{
    m_playlist->startIdlePlaylistReaderHydration(item, std::move(items), std::move(completion));
}

void LiveTextInspectionHost::recordPlaylistLocation(const QUuid& segmentID, qint64 sourceUTF16Index,
                                                    qint64 chunkIndex,
                                                    std::optional<double> approximateElapsedSeconds,
                                                    bool terminalCompletion)
{
    // An unset elapsed time is handed on unset, so the Playlist can tell an unknown time from zero
    // seconds.
    m_playlist->recordPlaylistLocation(segmentID, sourceUTF16Index, chunkIndex, approximateElapsedSeconds,
                                       terminalCompletion);
}

bool LiveTextInspectionHost::playPlaylistItem(const QUuid& itemID,
                                              const std::optional<ReadNowPlaybackLocation>& start,
                                              bool resumesSavedLocation, bool startsWhenPaused,
                                              bool keepsPlayerPresentation)
{
    // The argument order differs from this method's own: the start location moves from second
    // place to fourth, behind the two flags. The flags share one type, so the compiler would not
    // notice them swapped.
    return m_playlist->playPlaylistItem(itemID, resumesSavedLocation, startsWhenPaused, start,
                                        keepsPlayerPresentation);
}

void LiveTextInspectionHost::applyIdleReadNowTransport(const PlaylistItem& item,
                                                       const QList<QueueItem>& items)
{
    IdleTransport::setIdleReadNowTransportBaseItems(m_state, item, items);
}

void LiveTextInspectionHost::clearIdleReadNowTransport()
{
    IdleTransport::clearIdleReadNowTransport(m_state);
}

void LiveTextInspectionHost::syncMiniStripLiveLocation(const ReadNowPlaybackLocation& location)
{
    m_transport.transport().paging().syncMiniStripLiveLocation(location);
}

void LiveTextInspectionHost::setMiniStripLiveLocation(const ReadNowPlaybackLocation& location,
                                                      const PlaybackTextHighlightKind& kind,
                                                      bool highlightsCoarseChunk)
{
    m_transport.transport().paging().updateMiniStripLivePage(location, kind, highlightsCoarseChunk);
}

void LiveTextInspectionHost::refreshPlayer()
{
    // Goes through the transport's own refresh, while the sentence stepping host runs its refresh
    // steps one by one.
    m_transport.transport().refreshPlayer();
}

bool LiveTextInspectionHost::hasPlayerPanel() const
{
    return m_transport.neighbors().hasPlayerPanel();
}

bool LiveTextInspectionHost::isPlayerShowingHugeReading() const
{
    return m_transport.neighbors().player.showsHugeReading();
}

bool LiveTextInspectionHost::isPlayerExplicitlyHidden() const
{
    return m_transport.neighbors().player.isExplicitlyHidden();
}

void LiveTextInspectionHost::dismissPlayerPanel()
{
    m_transport.neighbors().dismissPlayer();
}

void LiveTextInspectionHost::seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause)
{
    // Seeks on the timeline directly, whereas the sentence stepping host seeks through the
    // transport's neighbours. A change to one path does not reach the other.
    m_timeline.timeline().seekTimeline(location, preservesPause);
}

qint64 LiveTextInspectionHost::currentPlaybackChunkIndex(const QueueItem& item) const
{
    return m_timeline.timeline().currentPlaybackChunkIndex(item);
}

// Worked out from the item, index and chunks given; neither the timeline nor the state is passed
// along. The caller must therefore supply chunks that belong to this item and backend.
ReadNowPlaybackLocation LiveTextInspectionHost::resolvedPlaybackLocation(
    const QueueItem& item, qint64 chunkIndex, std::optional<qint64> sourceUTF16Index,
    const QList<QueueItemPlaybackChunk>& chunks, const QString& backendID) const
{
    return PlaybackPositions::resolvedPlaybackLocation(item, chunkIndex, sourceUTF16Index, chunks, backendID);
}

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
    // The namespace qualifier is needed: inside this method the bare name finds the method itself,
    // which takes the same arguments and would call itself without end.
    return vz::makePlaybackChunks(text, backendID, estimatedDurationSeconds);
}

std::optional<QList<QueueItemPlaybackChunk>>
LiveTextInspectionHost::originalReplayChunks(const QList<HistoryEntry>& entries) const
{
    // Only the chunks are wanted: no write targets, and a cache failure is as good as no saved audio.
    const auto plan = originalReplayCachePlan(m_state, entries, QUuid::createUuid(), false);
    // Two different outcomes end here: the plan failed, or it succeeded but holds nothing to
    // replay. Both checks must come before the plan is dereferenced below.
    if (!plan || !plan.value())
        return std::nullopt;
    return plan.value()->playbackChunks;
}

bool LiveTextInspectionHost::canReplayOriginalAudio(const QList<HistoryEntry>& entries) const
{
    // Judges the entries alone and builds no cache plan, so a true answer does not promise that
    // originalReplayChunks returns chunks for the same entries.
    return historyGroupSupportsOriginalReplay(entries);
}

// The replay is taken by value so that the coroutine owns it across the await, whatever happens to
// the caller's copy.
Task<bool> LiveTextInspectionHost::replayHistoryGroupFromOriginalAudio(TextInspectionHistoryReplay replay)
{
    // Locking yields a shared pointer that keeps read start alive until the awaited replay ends.
    // When read start is not set or already gone, the result is false and nothing starts.
    const auto readStart = m_readStart.lock();
    if (!readStart)
        co_return false;
    co_return co_await readStart->replayHistoryGroupWithOriginalVoice(readStartReplay(replay));
}

Task<bool> LiveTextInspectionHost::replayHistoryGroup(TextInspectionHistoryReplay replay)
{
    const auto readStart = m_readStart.lock();
    if (!readStart)
        co_return false;
    // Passes the joined chunks beside the translated request; the original-voice replay has no
    // such argument.
    co_return co_await readStart->replayHistoryGroupWithCurrentVoice(readStartReplay(replay),
                                                                     replay.joinedChunks);
}

// The host must be built before the operations, which receive it. It is also what keeps the
// Playlist operations alive, since the shared pointer is moved into it.
LiveTextInspection::LiveTextInspection(AppState& state, std::shared_ptr<PlaylistOperations> playlist,
                                       TimelineReadStartHost& timeline, LiveReadNowTransport& transport)
    : m_host(std::make_shared<LiveTextInspectionHost>(state, std::move(playlist), timeline, transport)),
      m_operations(state, m_host), m_timeline(timeline), m_transport(transport)
{
    // Both receivers get the address of a member, so this object has to stay at one place in
    // memory while attached.
    m_timeline.attachTextInspection(&m_operations);
    m_transport.neighbors().attachTextInspection(&m_operations);
}

LiveTextInspection::~LiveTextInspection()
{
    // Runs before the members are destroyed, so the timeline and the neighbours drop their
    // pointers while the operations still exist. Anything else that registers the operations in
    // the constructor needs its matching detach here.
    m_timeline.attachTextInspection(nullptr);
    m_transport.neighbors().attachTextInspection(nullptr);
}

} // namespace vz
