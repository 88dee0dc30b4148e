/*
 * Links playback positions to the words and chunks that text views draw. applyWordHighlight stores
 * a word in the player progress under the queue item's and chunk's own IDs;
 * textInspectionPlaybackHighlight later weighs that stored highlight against a scrub preview and a
 * paused position, and places the result in one of the view's spans. The word timings are gathered
 * separately, by layering several sources over a base. Both reads go through the state's active
 * chunk ID maps, since a view may show a queue chunk under another ID.
 */
#include "Vevozozu/text-inspection/TextInspectionHighlight.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/text-inspection/detail/TextInspectionLayout.h"

#include <algorithm>

namespace vz {

// Follows the location from item to chunk to timing cue, and returns without touching the state as
// soon as one link is absent.
void applyWordHighlight(AppState& state, const ReadNowPlaybackLocation& location)
{
    if (!location.sourceUTF16Index)
        return;
    const QList<QueueItem>& items = QueueViews::readNowTransportItems(state);
    const auto item = std::find_if(items.cbegin(), items.cend(),
                                   [&](const QueueItem& i) { return i.id == location.itemID; });
    if (item == items.cend())
        return;
    // Matches the chunk's id, not its position in the list.
    const auto chunk =
        std::find_if(item->playbackChunks.cbegin(), item->playbackChunks.cend(),
                     [&](const QueueItemPlaybackChunk& c) { return c.id == location.originalChunkIndex; });
    if (chunk == item->playbackChunks.cend() || !chunk->retainedWordTiming)
        return;
    const WordTimingTimeline& timing = *chunk->retainedWordTiming;
    if (timing.sourceUTF16Length() != chunk->text.size())
        return; // the timing was made for another text
    const auto cue = timing.playableCue(*location.sourceUTF16Index);
    if (!cue)
        return;
    state.playerProgress().setPlaybackTextHighlight(
        PlaybackTextHighlight{item->id, chunk->id, PlaybackTextHighlightKind::word(cue->sourceRange)});
}

// Has three outcomes: inactive when no shown chunk is playing, an active chunk without a word, or
// an active chunk with its word range. A scrub preview outranks a paused anchor, which outranks
// the stored highlight.
TextInspectionPlaybackHighlight textInspectionPlaybackHighlight(const AppState& state,
                                                                const QList<TextInspectionChunkSpan>& spans,
                                                                const CurrentPlaybackChunkIndex& currentChunk)
{
    const PlayerTransport& transport = state.playerTransport();
    std::optional<PlaybackTextHighlight> scrub;
    // A preview without a highlight kind is ignored, and the lower-ranked sources apply.
    if (const auto& preview = transport.displayedOverlayScrubPreview();
        preview && preview->previewHighlightKind)
        scrub = PlaybackTextHighlight{preview->playbackLocation.itemID,
                                      preview->playbackLocation.originalChunkIndex,
                                      *preview->previewHighlightKind};

    const bool idle = QueueViews::isIdleReadNowTransportActive(state);
    const auto& cursor = state.playlist().currentPlaylistLocation();
    if (idle && !scrub) {
        const auto& stopped = state.playback().stoppedPlaylistStartLocation();
        // A finished or stopped playlist shows nothing while idle, unless the user is scrubbing.
        // Testing stopped first matters because two empty optionals would compare equal.
        if ((cursor && cursor->terminalCompletion.value_or(false)) || (stopped && stopped == cursor))
            return TextInspectionPlaybackHighlight::inactive();
    }

    std::optional<QueueItem> item;
    // While idle, the transport's own item is preferred; without an idle transport the current
    // queue item is used.
    if (idle && transport.idleReadNowTransport())
        item = transport.idleReadNowTransport()->currentItem();
    else
        item = QueueViews::currentQueueItem(state);
    if (!item)
        return TextInspectionPlaybackHighlight::inactive();

    const auto& paused = state.playerProgress().pausedPlaybackTextAnchor();
    std::optional<PlaybackTextHighlight> anchor;
    if (paused)
        anchor = PlaybackTextHighlight{paused->location.itemID, paused->location.originalChunkIndex,
                                       PlaybackTextHighlightKind::word(paused->sourceRange)};
    const std::optional<PlaybackTextHighlight> highlight =
        scrub    ? scrub
        : anchor ? anchor
                 : state.playerProgress().playbackTextHighlight();
    // Follows the same precedence as the highlight above, so that for a scrub or an anchor the
    // chunk and the word come from one source. Otherwise the callback names the chunk, and an
    // empty callback means chunk 0.
    const qint64 active = scrub    ? scrub->chunkIndex
                          : anchor ? paused->location.originalChunkIndex
                                   : (currentChunk ? currentChunk(*item) : 0);

    // Stays empty when either the item or the active chunk has no entry in the maps; the queue's
    // own ID is then the only one that can match.
    std::optional<TextInspectionChunkID> mapped;
    const auto& maps = state.textInspection().activeChunkIDMaps();
    if (const auto map = maps.constFind(item->id); map != maps.constEnd())
        if (const auto entry = map->constFind(active); entry != map->constEnd())
            mapped = *entry;

    const TextInspectionChunkID playing{item->id, active};
    // Either ID may match, and the first such span in list order wins.
    const auto span = std::find_if(spans.cbegin(), spans.cend(), [&](const TextInspectionChunkSpan& s) {
        const TextInspectionChunkID id = s.id();
        return (mapped && id == *mapped) || id == playing;
    });
    if (span == spans.cend())
        return TextInspectionPlaybackHighlight::inactive();

    TextInspectionPlaybackHighlight result;
    result.activeChunkID = span->id();
    // A highlight for another item or chunk must not be drawn in this one. If the stored word
    // belongs to chunk 2 while the callback reports chunk 3, chunk 3 is still active but gets no
    // word.
    if (!highlight || highlight->itemID != item->id || highlight->chunkIndex != active)
        return result;
    // A silence reports word timing without a range, so it differs from a chunk highlight, which
    // reports neither. Only the word case goes on to read the range.
    switch (highlight->kind.kind()) {
    case PlaybackTextHighlightKind::Case::chunk:
        return result;
    case PlaybackTextHighlightKind::Case::silence:
        result.usesWordTiming = true;
        return result;
    case PlaybackTextHighlightKind::Case::word:
        break;
    }
    // The highlight's range counts in source text, while the view needs it in displayed text. A
    // word with no displayed counterpart, or one that ends past the span, leaves just the chunk
    // active.
    const auto shown = span->displayedRange(highlight->kind.range());
    if (!shown || shown->upperBound() > span->range.upperBound())
        return result;
    result.activeWordRange = shown;
    result.usesWordTiming = true;
    return result;
}

namespace {

// Collects timings for the shown IDs only, from the weakest source to the strongest, so a later
// insert replaces an earlier value for the same key.
TextInspectionWordTimings wordTimingsOf(const AppState& state, const QSet<TextInspectionChunkID>& shown,
                                        const TextInspectionWordTimings& base)
{
    if (shown.isEmpty())
        return {};
    TextInspectionWordTimings timings = textInspectionWordTimings(base, shown);
    if (const auto& idle = state.playerTransport().idleHugeReadingRequest())
        for (auto it = idle->wordTimings.constBegin(); it != idle->wordTimings.constEnd(); ++it)
            if (shown.contains(it.key()))
                timings.insert(it.key(), it.value());
    const auto& maps = state.textInspection().activeChunkIDMaps();
    for (const QueueItem& item : state.queue().queueItems()) {
        const auto map = maps.constFind(item.id);
        for (const QueueItemPlaybackChunk& chunk : item.playbackChunks) {
            // Skipping here keeps whatever an earlier source supplied for the chunk.
            if (!chunk.retainedWordTiming)
                continue;
            // The mapped ID is tried first and counts only if it is shown; otherwise the chunk's
            // own ID is tried. A chunk is thus stored under at most one key, and one shown under
            // neither ID is left out.
            std::optional<TextInspectionChunkID> key;
            if (map != maps.constEnd())
                if (const auto entry = map->constFind(chunk.id);
                    entry != map->constEnd() && shown.contains(*entry))
                    key = *entry;
            if (!key && shown.contains({item.id, chunk.id}))
                key = TextInspectionChunkID{item.id, chunk.id};
            if (key)
                timings.insert(*key, *chunk.retainedWordTiming);
        }
    }
    return timings;
}

} // namespace

TextInspectionWordTimings liveTextInspectionWordTimings(const AppState& state,
                                                        const QList<TextInspectionChunkSpan>& spans,
                                                        const TextInspectionWordTimings& base)
{
    // A set, because wordTimingsOf tests membership for every candidate; spans with the same ID
    // collapse into one entry.
    QSet<TextInspectionChunkID> shown;
    shown.reserve(spans.size());
    for (const TextInspectionChunkSpan& span : spans)
        shown.insert(span.id());
    return wordTimingsOf(state, shown, base);
}

TextInspectionWordTimings liveTextInspectionWordTimings(const AppState& state,
                                                        const TextInspectionPanelRequest& request)
{
    // The request supplies both the shown IDs and the base timings, so no spans are needed here.
    return wordTimingsOf(state, request.chunkSpanIDs(), request.wordTimings);
}

} // namespace vz
