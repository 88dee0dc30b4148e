/*
 * Derives a queue from the Playlist's saved position, so that a player with nothing playing can
 * still show items, progress and a current item. It works in two stages: base items are stored
 * once for a Playlist item, and a refresh then derives play states, index, grouping, metrics and
 * elapsed seconds from them and the current location. A move of the location within the base
 * therefore needs only a refresh. Active timeline playback or a missing location removes the
 * derived transport in both stages.
 */
#include "Vevozozu/player-presenter/transport/IdleTransport.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/QueueIndexes.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/read-policies/ReadStartTexts.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"
#include "shared-identity/EngineIdentifiers.h"

#include <algorithm>
#include <cmath>

namespace vz::IdleTransport {

namespace {

// Sums may mix measured and estimated lengths, since each chunk falls back to its estimate on its
// own.
double chunkSeconds(const QueueItemPlaybackChunk& chunk)
{
    return chunk.actualDurationSeconds.value_or(chunk.estimatedDurationSeconds);
}

} // namespace

// Both parts go together: if the base items stayed, a later refresh could bring the cleared
// transport back.
void clearIdleReadNowTransport(AppState& state)
{
    state.playerTransport().clearIdleReadNowTransportBaseItems();
    state.playerTransport().setIdleReadNowTransport(std::nullopt);
}

std::optional<QueueItem> makeIdleQueueItem(const AppState& state, const PlaylistItem& item,
                                           const PlaylistSegment& segment)
{
    // It refers to the segment's texts: a later item's are read only when it plays.
    auto title = queueItemTitle(segment.fullText, item.title());
    if (!title)
        return std::nullopt;
    const QString backendID = state.voices().selectedBackendID();
    // The speed setting applies to this one backend; estimates for the others are left at normal
    // speed.
    double speed = backendID == EngineIdentifier::tindrel
                       ? state.speech().kokoroSpeechSettings().speedMultiplier()
                       : 1.0;
    // Keeps the division below away from zero, negative and NaN speeds.
    if (!std::isfinite(speed) || speed <= 0)
        speed = 1.0;
    // Rounded up to whole seconds: 10 s at speed 1.5 is 6.67, so 7. A negative estimate counts as
    // 0.
    const double seconds = std::ceil(std::max(segment.estimatedDurationSeconds, 0.0) / speed);
    QueueItem queueItem;
    queueItem.id = segment.id;
    queueItem.source = item.source();
    queueItem.sourceContext = item.sourceContext();
    queueItem.title = std::move(title).value();
    queueItem.backendID = backendID;
    queueItem.voiceID = state.voices().selectedVoiceID();
    queueItem.modelName = VoiceSelection::backendDisplayName(state, backendID);
    queueItem.detail = queueItemSourceNote(item.source());
    // The shortest duration is 1 second. Infinity and NaN are caught before the cast, because
    // converting them to an integer is undefined behaviour.
    queueItem.estimatedDurationSeconds = std::max<qint64>(1, std::isfinite(seconds) ? qint64(seconds) : 1);
    queueItem.durationEstimate = compactDurationLabel(queueItem.estimatedDurationSeconds);
    queueItem.fullText = segment.fullText;
    queueItem.originalSourceText = segment.originalSourceText;
    queueItem.playbackState = PlaybackTimelineState::upNext;
    return queueItem;
}

void setIdleReadNowTransportBaseItems(AppState& state, const PlaylistItem& item,
                                      const QList<QueueItem>& items)
{
    // The base is only valid for the item the saved location is on. Called for another item, this
    // clears the transport rather than keeping the earlier one.
    const auto& location = state.playlist().currentPlaylistLocation();
    if (state.queue().queueTransportMetrics().hasActiveTimelinePlayback || !location ||
        location->itemID != item.id()) {
        clearIdleReadNowTransport(state);
        return;
    }
    const qsizetype position = state.playlist().playlistItemPosition(item.id()).value_or(0);
    QList<QueueItem> base = items;
    const auto& playlistItems = state.playlist().playlistItems();
    // Later items follow in Playlist order, one queue item per segment, and a segment without a
    // title is left out.
    for (qsizetype i = position + 1; i < playlistItems.size(); ++i)
        for (const PlaylistSegment& segment : playlistItems[i].segments())
            if (auto next = makeIdleQueueItem(state, playlistItems[i], segment))
                base.append(std::move(*next));
    // Stored before the refresh, which reads the base back from the state and not from an
    // argument.
    state.playerTransport().setIdleReadNowTransportBaseItems(std::move(base));
    refreshIdleReadNowTransport(state);
}

// Adds the full length of the chunks before c to the part played of chunk c. With chunks of 10 s
// and 8 s, c = 1, and position 5 in a 20-unit text without usable word timing, the result is 10 +
// 5/20 * 8 = 12 s.
double playedSeconds(const QueueItem& item, qint64 c, const PlaylistPlaybackLocation& location)
{
    // Play starts a finished item from its beginning, so it is shown there.
    if (location.terminalCompletion.value_or(false))
        return 0;
    const auto& chunks = item.playbackChunks;
    double sum = 0;
    for (qint64 i = 0; i < std::min<qint64>(c, chunks.size()); ++i)
        sum += chunkSeconds(chunks[i]);
    // Without a chunk at c there is no partial length to add: an item with no chunks gives 0, and
    // a c past the end gives the whole item.
    if (c < 0 || c >= chunks.size())
        return sum;
    const QueueItemPlaybackChunk& chunk = chunks[c];
    const qint64 length = chunk.text.size();
    // An empty text forces n to 0, which also keeps the division by length below from being
    // reached with zero.
    const qint64 n = std::clamp<qint64>(location.sourceUTF16Index, 0, length);
    const double duration = chunkSeconds(chunk);
    if (n > 0) {
        const auto& timing = chunk.retainedWordTiming;
        // Word timing is used only if it was made for a text of exactly this length; otherwise its
        // positions would not fit. A cue at frame 48000 with a rate of 24000 gives 2 s, held
        // within the chunk's duration.
        if (timing && timing->sourceUTF16Length() == length && timing->sampleRate() > 0)
            if (const auto cue = timing->playableCue(n))
                return sum + std::clamp(double(cue->startFrame) / timing->sampleRate(), 0.0,
                                        std::max(duration, 0.0));
        return sum + double(n) / double(length) * duration;
    }
    // Used only when the text position is at the chunk's start. It counts from the item's
    // beginning: with 10 s before an 8 s chunk, 14 gives 14, 7 is raised to 10, and 19 lies past
    // the chunk and is ignored.
    const auto approximate = location.approximateElapsedSeconds;
    if (approximate && *approximate > 0 && *approximate <= sum + duration)
        return std::max(sum, *approximate);
    return sum;
}

void refreshIdleReadNowTransport(AppState& state)
{
    PlayerTransport& transport = state.playerTransport();
    const auto& location = state.playlist().currentPlaylistLocation();
    const QList<QueueItem>& base = transport.idleReadNowTransportBaseItems();
    // Drops only the derived transport. The base items stay, so a refresh after playback ends can
    // rebuild it.
    if (state.queue().queueTransportMetrics().hasActiveTimelinePlayback || !location || base.isEmpty()) {
        transport.setIdleReadNowTransport(std::nullopt);
        return;
    }
    const auto current = std::find_if(base.cbegin(), base.cend(),
                                      [&](const QueueItem& item) { return item.id == location->segmentID; });
    if (current == base.cend()) {
        transport.setIdleReadNowTransport(std::nullopt);
        return;
    }
    const qsizetype currentIndex = current - base.cbegin();
    const qint64 chunkCount = current->playbackChunks.size();
    // A saved index can exceed the chunks there are now: index 7 with 3 chunks becomes 2. Without
    // chunks it is 0.
    const qint64 activeChunk =
        chunkCount > 0 ? std::clamp<qint64>(location->chunkIndex, 0, chunkCount - 1) : 0;

    IdleReadNowTransport idle;
    for (qsizetype i = 0; i < base.size(); ++i) {
        QueueItem item = base[i];
        // The current item is marked as playing although nothing sounds; its neighbours become
        // past and up next relative to it.
        if (i == currentIndex) {
            item.playbackState = PlaybackTimelineState::playing;
            item.activeChunkIndex = activeChunk;
        } else if (i < currentIndex) {
            item.playbackState = PlaybackTimelineState::past;
            item.activeChunkIndex = item.playbackChunks.isEmpty()
                                        ? std::nullopt
                                        : std::optional<qint64>(item.playbackChunks.size() - 1);
        } else {
            item.playbackState = PlaybackTimelineState::upNext;
            item.activeChunkIndex.reset();
        }
        idle.items.append(std::move(item));
    }
    // Index, grouping and metrics are taken from the finished list, after the states and active
    // chunks are set, so that they agree with it.
    idle.itemsByID = queueItemIndex(idle.items);
    idle.grouping = queueItemGrouping(idle.items, state.playlist().playlistItemIDBySegmentID());
    idle.metrics = queueTransportMetrics(idle.items);
    idle.currentItemID = current->id;
    // `current` still points into the base list held by the transport, so that list must not be
    // replaced before this read.
    idle.currentMessageElapsedSeconds = playedSeconds(*current, activeChunk, *location);
    transport.setIdleReadNowTransport(std::move(idle));
}

} // namespace vz::IdleTransport
