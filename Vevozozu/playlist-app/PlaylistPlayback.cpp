// Playing a Playlist item, and the queue items of its segments.

#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"

#include "Vevozozu/chunking/ReadNowChunker.h"
#include "Vevozozu/read-policies/ReadStartTexts.h"
#include "Vevozozu/read-policies/SynthesisSnapshotOfState.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"
#include "platform/async/Errors.h"
#include "platform/async/Threads.h"
#include "shared-identity/EngineIdentifiers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vz {

namespace {

// The result is used as a divisor, so a zero, negative, infinite or NaN speed becomes 1.0, while
// 1.5 passes unchanged.
double usableSpeed(double speed)
{
    return std::isfinite(speed) && speed > 0 ? speed : 1.0;
}

// The speed the current engine speaks at; 1 for engines without a speed of their own here.
double currentSpeed(const AppState& state, const QString& backendID)
{
    return backendID == EngineIdentifier::tindrel ? state.speech().kokoroSpeechSettings().speedMultiplier()
                                                  : 1.0;
}

// Whole seconds, rounded up; an estimate too large to count (or infinite) counts as the most there are.
qint64 wholeSecondsRoundedUp(double seconds)
{
    const double up = std::ceil(seconds);
    // The bound lies just under the largest qint64 (about 9.223e18), so the conversion cannot
    // overflow. NaN fails the comparison and takes the maximum as well; 61.2 seconds become 62.
    return up < 9.2e18 ? qint64(up) : std::numeric_limits<qint64>::max();
}

// One segment of the Playlist from the played item on, with the item it belongs to.
struct PlaylistEntry {
    PlaylistItem item;
    PlaylistSegment segment;
};

// Flattens the items from the position to the end into one list in play order. An item without
// segments adds nothing, so the list can be empty even for a valid position. The queue items are
// later built one for one from it, so an index into one list holds for the other.
QList<PlaylistEntry> entriesFrom(const QList<PlaylistItem>& items, qsizetype position)
{
    QList<PlaylistEntry> entries;
    for (qsizetype i = position; i < items.size(); ++i)
        for (const PlaylistSegment& segment : items[i].segments())
            entries.append({items[i], segment});
    return entries;
}

qsizetype indexOfSegment(const QList<PlaylistEntry>& entries, const QUuid& segmentID)
{
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries[i].segment.id == segmentID)
            return i;
    // An unknown segment falls back to the first entry, so a stale location still starts playback
    // at the beginning.
    return 0;
}

// Where in the starting item playback begins: the location's chunk and index, kept inside the item.
ReadNowPlaybackLocation startingPoint(const QueueItem& startItem,
                                      const std::optional<ReadNowPlaybackLocation>& start)
{
    // An item without chunks would give -1 here, which the lower bound lifts to 0. With five
    // chunks the last is 4, so a saved chunk 9 becomes 4.
    const qint64 lastChunk = std::max<qint64>(startItem.playbackChunks.size() - 1, 0);
    const qint64 chunk = std::min<qint64>(start ? start->originalChunkIndex : 0, lastChunk);
    qint64 chunkLength = 0;
    // The chunk is matched by its id, not by its place in the list. Without a match the length
    // stays 0, which pulls the index below down to 0 too.
    for (const QueueItemPlaybackChunk& c : startItem.playbackChunks)
        if (c.id == chunk) {
            chunkLength = c.text.size();
            break;
        }
    const qint64 index = std::min<qint64>(start ? start->sourceUTF16Index.value_or(0) : 0, chunkLength);
    return {startItem.id, chunk, index};
}

// The items before the starting one played, the starting one playing at its chunk, the rest up next.
void placeOnTimeline(QList<QueueItem>& queueItems, qsizetype startIndex, qint64 chunk)
{
    for (qsizetype i = 0; i < queueItems.size(); ++i) {
        QueueItem& item = queueItems[i];
        if (i < startIndex) {
            item.playbackState = PlaybackTimelineState::past;
            // An item marked as played points at its last chunk. Items queued without chunks have
            // none to point at and keep no active chunk.
            item.activeChunkIndex = item.playbackChunks.isEmpty()
                                        ? std::nullopt
                                        : std::optional<qint64>(item.playbackChunks.size() - 1);
        } else if (i == startIndex) {
            item.playbackState = PlaybackTimelineState::playing;
            item.activeChunkIndex = chunk;
        } else {
            item.playbackState = PlaybackTimelineState::upNext;
            item.activeChunkIndex.reset();
        }
    }
}

} // namespace

// Builds everything of a queue item except its chunks, and returns with it what the cut needs: the
// loaded text and the unrounded seconds. The split lets makeQueueItem cut in place and
// makePlaylistQueueItemOffTheLoop cut on the store lane from the same preparation.
Result<PlaylistOperations::QueueItemBeforeItsCut, PlaylistStoreError>
PlaylistOperations::queueItemBeforeItsCut(const PlaylistItem& item, const PlaylistSegment& segment,
                                          bool chunked) const
{
    auto title = queueItemTitle(segment.fullText, item.title());
    if (!title)
        return fail(title.error());
    // Only a chunked item reads its text: it is the one about to play or to show its audio.
    std::optional<QString> text;
    if (chunked) {
        auto loaded = segment.fullText.load();
        if (!loaded)
            return fail(loaded.error());
        text = std::move(loaded).value();
    }
    const QString backendID = m_state.voices().selectedBackendID();
    // A negative or unreadable estimate counts as none.
    const double estimate = segment.estimatedDurationSeconds > 0 ? segment.estimatedDurationSeconds : 0.0;
    // The estimate is for normal speed: 90 seconds at speed 1.5 become 60.
    const double d = estimate / usableSpeed(currentSpeed(m_state, backendID));
    const qint64 rounded = wholeSecondsRoundedUp(d);
    QueueItem queueItem;
    // The queue item takes its segment's id, which is what lets a queue location be traced back to
    // a Playlist segment and its item.
    queueItem.id = segment.id;
    queueItem.title = std::move(title).value();
    queueItem.source = item.source();
    queueItem.backendID = backendID;
    queueItem.voiceID = m_state.voices().selectedVoiceID();
    queueItem.modelName = VoiceSelection::backendDisplayName(m_state, backendID);
    queueItem.detail = queueItemSourceNote(item.source());
    queueItem.fullText = text ? PlaylistText(*text) : segment.fullText;
    queueItem.originalSourceText = segment.originalSourceText;
    queueItem.sourceContext = item.sourceContext();
    // The stored estimate is at least one second, but the label of an unchunked item may still be
    // made from 0. With no estimate, a chunked item is labelled from 1 and an unchunked one from
    // 0.
    queueItem.estimatedDurationSeconds = std::max<qint64>(1, rounded);
    queueItem.durationEstimate = compactDurationLabel(chunked ? std::max<qint64>(1, rounded) : rounded);
    return QueueItemBeforeItsCut{std::move(queueItem), std::move(text), d};
}

Result<QueueItem, PlaylistStoreError> PlaylistOperations::makeQueueItem(const PlaylistItem& item,
                                                                        const PlaylistSegment& segment,
                                                                        bool chunked) const
{
    auto made = queueItemBeforeItsCut(item, segment, chunked);
    if (!made)
        return fail(made.error());
    // The text is present exactly when the item was prepared as chunked, so the same flag guards
    // reading it here.
    if (chunked)
        made->item.playbackChunks = makePlaybackChunks(*made->text, made->item.backendID, made->chunkSeconds);
    return std::move(made->item);
}

Result<QueueItem, PlaylistStoreError>
PlaylistOperations::makePlaylistQueueItem(const PlaylistItem& item, const PlaylistSegment& segment) const
{
    return makeQueueItem(item, segment, true);
}

// Does the work of makePlaylistQueueItem with the cut moved to the store lane. Item and segment
// are taken by value because the coroutine may outlive the caller's own copies.
Task<Result<QueueItem, PlaylistStoreError>>
PlaylistOperations::makePlaylistQueueItemOffTheLoop(PlaylistItem item, PlaylistSegment segment)
{
    auto made = queueItemBeforeItsCut(item, segment, true);
    if (!made)
        co_return fail(made.error());
    // The lambda holds copies of the text, engine and seconds and does not capture the operations,
    // so the cut can finish even if they are destroyed meanwhile.
    auto cutting = runInOrder(
        m_storeLane, [text = *made->text, backendID = made->item.backendID, seconds = made->chunkSeconds] {
            return makePlaybackChunks(text, backendID, seconds);
        });
    // Taken before the wait, because afterwards the operations may be gone and their members could
    // no longer be read. In that case the call ends in CancellationError instead of delivering an
    // item.
    const WeakLifetime alive = m_lifetime.weak();
    QList<QueueItemPlaybackChunk> chunks = co_await std::move(cutting);
    if (!alive)
        throw CancellationError();
    made->item.playbackChunks = std::move(chunks);
    co_return std::move(made->item);
}

Result<QueueItem, PlaylistStoreError>
PlaylistOperations::makeUnchunkedPlaylistQueueItem(const PlaylistItem& item,
                                                   const PlaylistSegment& segment) const
{
    return makeQueueItem(item, segment, false);
}

// Replaces the queue with the Playlist from this item on and starts or seeks the timeline. The
// queue items are prepared and checked against saved audio before the queue is touched, so a
// failed preparation returns false and leaves the queue as it was.
bool PlaylistOperations::playPlaylistItem(const QUuid& itemID, bool resumesSavedLocation,
                                          bool startsWhenPaused,
                                          const std::optional<ReadNowPlaybackLocation>& location,
                                          bool keepsPlayerPresentation)
{
    Playlist& playlist = m_state.playlist();
    // Checked before anything is changed, so a play request made while an explicit stop is pending
    // has no effect.
    if (m_state.playback().isExplicitPlaybackStopPending())
        return false;
    const auto position = playlist.playlistItemPosition(itemID);
    if (!position)
        return false;
    // From here on, each way out that does not start a new timeline must cancel this timing: the
    // empty list, a failed preparation and the seek in a running timeline.
    m_readActionTiming.beginReadActionTiming();
    m_state.playback().setStoppedPlaylistStartLocation(std::nullopt);
    m_savedAudio.cancelIdlePlaylistReaderHydration();

    const QList<PlaylistEntry> entries = entriesFrom(playlist.playlistItems(), *position);
    // If the item itself has no segments, the first segment of a later item is played. Only when
    // no later item has any is there nothing to play.
    if (entries.isEmpty()) {
        m_readActionTiming.cancelPendingReadActionTiming();
        return false;
    }

    const auto& cursor = playlist.currentPlaylistLocation();
    const std::optional<PlaylistPlaybackLocation> saved =
        resumesSavedLocation && cursor && cursor->itemID == itemID ? cursor : std::nullopt;
    // The location's itemID is a segment id here; it counts only if that segment belongs to the
    // item being played. Otherwise the request is dropped and the saved cursor may decide.
    const std::optional<ReadNowPlaybackLocation> requested =
        location && playlist.playlistItemID(location->itemID) == itemID ? location : std::nullopt;
    std::optional<ReadNowPlaybackLocation> savedAsQueueLocation;
    // A cursor that marks the item as finished gives no start, so the item plays from its
    // beginning again.
    if (saved && saved->terminalCompletion != true)
        savedAsQueueLocation =
            ReadNowPlaybackLocation{saved->segmentID, saved->chunkIndex, saved->sourceUTF16Index};
    const std::optional<ReadNowPlaybackLocation> start = requested ? requested : savedAsQueueLocation;
    // The elapsed time belongs to the saved cursor, so it is dropped when a requested location
    // overrides that cursor.
    const std::optional<double> elapsed = !requested && saved && saved->terminalCompletion != true
                                              ? saved->approximateElapsedSeconds
                                              : std::nullopt;
    const qsizetype startIndex = indexOfSegment(entries, start ? start->itemID : entries.front().segment.id);

    QList<QueueItem> queueItems;
    queueItems.reserve(entries.size());
    try {
        for (qsizetype i = 0; i < entries.size(); ++i) {
            // Only the starting item has its text loaded and cut. The others are queued unchunked,
            // which spares cutting a long Playlist before the first sound.
            auto made = i == startIndex ? makePlaylistQueueItem(entries[i].item, entries[i].segment)
                                        : makeUnchunkedPlaylistQueueItem(entries[i].item, entries[i].segment);
            if (!made)
                throw DomainError(QStringLiteral("Vevozozu.Playlist"), 3, made.error().description());
            queueItems.append(std::move(made).value());
        }
        const auto hydration = m_savedAudio.hydrationRequest(queueItems[startIndex]);
        if (!hydration)
            throw DomainError(QStringLiteral("Vevozozu.Playlist"), 3, hydration.error().description());
        const PlaylistQueueItemCacheHydrationRequest& request = *hydration;
        std::optional<HistoryOriginalCacheValidation> cached;
        // Without a store the answer stays empty, and the item still goes through
        // applyPlaylistAudioCache. A failed check, by contrast, ends the preparation with code 2;
        // code 3 marks a queue item or hydration request that could not be made.
        if (const auto& store = m_audioCache) {
            auto answer = store->validateOriginalCache(request.queueItemID, request.snapshot,
                                                       request.expectedChunks, request.queueItemID);
            if (!answer)
                throw DomainError(QStringLiteral("Vevozozu.Playlist"), 2, answer.error().description);
            cached = answer.value();
        }
        queueItems[startIndex] =
            m_savedAudio.applyPlaylistAudioCache(queueItems[startIndex], request, cached);
    } catch (const std::exception& error) {
        m_readActionTiming.cancelPendingReadActionTiming();
        m_state.status().setPlaybackStatus(
            QStringLiteral("Could not prepare this Playlist item for playback."));
        const auto* domain = dynamic_cast<const DomainError*>(&error);
        m_state.status().setInteractionStatus(QStringLiteral("Playlist audio preparation failed: ") +
                                              (domain ? domain->message() : QString::fromUtf8(error.what())));
        return false;
    }

    // Worked out after the saved audio is applied, so the chunk and index are limited by the
    // chunks the item will really play with.
    const ReadNowPlaybackLocation seek = startingPoint(queueItems[startIndex], start);
    // Both flags are read before the queue is replaced: the new items already include one marked
    // as playing, which could otherwise be taken for a running timeline.
    const bool wasActive = m_state.queue().queueTransportMetrics().hasActiveTimelinePlayback;
    const bool wasPaused = m_state.playback().isPlaybackPaused();
    placeOnTimeline(queueItems, startIndex, seek.originalChunkIndex);
    m_state.queue().setQueueItems(queueItems);
    m_state.textInspection().renewTextInspectionPlaybackTimelineID();
    // A running timeline is moved, not started anew. It stays paused only if it was paused and the
    // caller did not ask to start from a pause; the Playlist location is not recorded on this
    // path.
    if (wasActive) {
        m_readActionTiming.cancelPendingReadActionTiming();
        m_host->seekTimeline(seek, wasPaused && !startsWhenPaused);
        return true;
    }
    recordPlaylistLocation(seek.itemID, seek.sourceUTF16Index.value_or(0), seek.originalChunkIndex, elapsed,
                           false);
    m_host->startTimelinePlayback(m_state.queue().queueItems()[startIndex], seek, keepsPlayerPresentation);
    return true;
}

} // namespace vz
