/*
 * Locates chunks and whole reads in a displayed text by forward search, and relates two sets of
 * located chunks through their ranges. For a queue group, the items are flattened into chunk
 * placements and looked up in the group's combined text; word timings are attached after all
 * chunks have a span. Each search starts where the previous match ended, so placements must come
 * in reading order. Ranges count UTF-16 code units, while matches are kept to whole characters.
 */
#include "Vevozozu/text-inspection/detail/TextInspectionLayout.h"

#include "Vevozozu/text-inspection/TextUtilities.h"
#include "Vevozozu/text-inspection/detail/ReadGroups.h"
#include "platform/unicode/GraphemeCursor.h"
#include "platform/unicode/Unicode.h"

#include <algorithm>

namespace vz {

namespace {

} // namespace

// In "A b.  C d." the chunks "A b. " and "C d." get the ranges {0, 4} and {6, 4}. The first span
// keeps its trailing space as chunk text, so it differs from the four units shown and receives a
// projection; the second is equal and gets none.
QList<TextInspectionChunkSpan> textInspectionChunkSpans(const QString& displayedText,
                                                        const QList<TextInspectionChunkPlacement>& chunks)
{
    const qsizetype end = displayedText.size();
    if (displayedText.isEmpty() || chunks.isEmpty())
        return {};
    const unicode::GraphemeCursor characters(displayedText);
    QList<TextInspectionChunkSpan> spans;
    spans.reserve(chunks.size());
    qsizetype cursor = 0;
    for (const TextInspectionChunkPlacement& placement : chunks) {
        const QString needle = trimmingWhitespace(placement.chunk.text);
        // A chunk of whitespace alone would match at the cursor with zero length, and front()
        // below needs a character, so it ends the whole layout. So does a chunk left over once the
        // text is used up.
        if (needle.isEmpty() || cursor >= end)
            return {};
        // A first character that is one code unit below U+0300 rules out most candidates at a glance.
        const QChar first = needle.front();
        const bool plainFirst =
            first.unicode() < 0x300 && (needle.size() == 1 || needle.at(1).unicode() < 0x300);
        qsizetype candidate = cursor;
        std::optional<qsizetype> matchEnd;
        while (candidate < end) {
            const qsizetype next = characters.next(candidate);
            const bool plainHere = next == candidate + 1 && displayedText.at(candidate).unicode() < 0x300;
            // Unequal units prove a mismatch when both characters are plain. If either could be
            // part of a longer or differently encoded character, the candidate goes on to the full
            // comparison.
            if (!(plainFirst && plainHere && displayedText.at(candidate) != first)) {
                // The chunk as it stands, ending on a whole character, is the match the whitespace-
                // tolerant comparison would find; most chunks are.
                const qsizetype verbatimEnd = candidate + needle.size();
                // The bound is checked before the boundary is asked for, which keeps that position
                // inside the text. If the last unit would cut a character in two, the tolerant
                // comparison decides instead.
                if (verbatimEnd <= end &&
                    QStringView(displayedText).mid(candidate, needle.size()) == needle &&
                    characters.isBoundary(verbatimEnd)) {
                    matchEnd = verbatimEnd;
                    break;
                }
                matchEnd = whitespaceTolerantMatchEnd(needle, displayedText, characters, candidate, end);
                if (matchEnd)
                    break;
            }
            // Candidates run on to the end of the text, so displayed words that belong to no chunk
            // are stepped over. A chunk that occurs nowhere costs a pass over all the remaining
            // text.
            candidate = next;
        }
        if (!matchEnd)
            return {};
        TextInspectionChunkSpan span;
        span.itemID = placement.itemID;
        span.chunkIndex = placement.chunk.id;
        span.text = placement.chunk.text;
        span.range = {candidate, *matchEnd - candidate};
        // Shown and played texts that differ, in whitespace or only in how a character is encoded (a
        // precomposed "é" against e and an accent), get a projection, so positions map between them.
        const QStringView shown = QStringView(displayedText).mid(candidate, *matchEnd - candidate);
        if (shown != span.text)
            span.playbackTextProjection = TextInspectionChunkProjection(shown.toString(), span.text);
        spans.append(std::move(span));
        // Moving past the match gives repeated texts separate places: two chunks "Yes." in "Yes.
        // Yes." lie at 0 and 5.
        cursor = *matchEnd;
    }
    return spans;
}

TextInspectionChunkLayout textInspectionChunkLayout(const QString& displayedText,
                                                    const QList<TextInspectionChunkPlacement>& chunks)
{
    TextInspectionChunkLayout layout;
    layout.chunkSpans = textInspectionChunkSpans(displayedText, chunks);
    if (layout.chunkSpans.isEmpty())
        return layout;
    // A chunk ID that occurs twice says nothing certain about either chunk: neither gets a timing. Only
    // the IDs of timed chunks need counting.
    QHash<TextInspectionChunkID, const QueueItemPlaybackChunk*> timed;
    // The map points into the caller's list, which stays unchanged during this call; timings are
    // copied into the layout before it returns.
    for (const TextInspectionChunkPlacement& placement : chunks)
        if (placement.chunk.retainedWordTiming)
            timed.insert({placement.itemID, placement.chunk.id}, &placement.chunk);
    if (timed.isEmpty())
        return layout;
    // Untimed chunks are counted too when they share an ID with a timed one. An ID that occurs
    // once with a timing and once without reaches 2, and neither chunk is given the timing.
    QHash<TextInspectionChunkID, int> occurrences;
    for (const TextInspectionChunkPlacement& placement : chunks) {
        const TextInspectionChunkID id{placement.itemID, placement.chunk.id};
        if (timed.contains(id))
            ++occurrences[id];
    }
    for (const TextInspectionChunkSpan& span : layout.chunkSpans) {
        const TextInspectionChunkID id = span.id();
        const auto found = timed.constFind(id);
        if (found == timed.constEnd() || occurrences.value(id) != 1 || layout.wordTimings.contains(id))
            continue;
        const WordTimingTimeline& timing = *(*found)->retainedWordTiming;
        // The length compared is that of the untrimmed chunk text, not of the range shown. A
        // timing made for a text of another length is left out, since its word positions could
        // fall on other words.
        if (span.text.size() == timing.sourceUTF16Length())
            layout.wordTimings.insert(id, timing);
    }
    return layout;
}

QList<TextInspectionChunkPlacement> textInspectionChunkPlacements(const QueueItemGroup& group)
{
    QList<TextInspectionChunkPlacement> chunks;
    chunks.reserve(group.items.size() * 4);
    for (const QueueItem& item : group.items) {
        // The whole text is read by the same call that combinedFullText uses, so the two agree. An
        // item whose text is blank still yields a placement, and that placement leaves the group's
        // layout empty.
        if (item.playbackChunks.isEmpty()) {
            QueueItemPlaybackChunk whole;
            whole.id = 0;
            whole.text = item.fullText.loadedOrPreview();
            whole.estimatedDurationSeconds = double(item.estimatedDurationSeconds);
            chunks.append({item.id, std::move(whole)});
            continue;
        }
        for (const QueueItemPlaybackChunk& chunk : item.playbackChunks)
            chunks.append({item.id, chunk});
    }
    return chunks;
}

TextInspectionChunkLayout textInspectionChunkLayout(const QueueItemGroup& group)
{
    if (group.items.isEmpty())
        return {};
    // Text and placements both come from group.items in the same order, which the forward search
    // depends on.
    return textInspectionChunkLayout(combinedFullText(group.items), textInspectionChunkPlacements(group));
}

QList<TextInspectionItemSpan> textInspectionItemSpans(const QString& displayedText,
                                                      const QList<TextInspectionItemPlacement>& items)
{
    if (displayedText.isEmpty() || items.isEmpty())
        return {};
    const unicode::GraphemeCursor characters(displayedText);
    QList<TextInspectionItemSpan> spans;
    spans.reserve(items.size());
    qsizetype cursor = 0;
    for (const TextInspectionItemPlacement& item : items) {
        if (item.text.isEmpty())
            return {};
        // Reads are searched unit for unit, without the tolerance that chunks get: an item text "a
        // b" is not found where "a  b" is shown, and the whole list is then empty.
        qsizetype found = displayedText.indexOf(item.text, cursor);
        // Whole characters only: a text ending in "e" is not found in the "e" of "é".
        while (found >= 0 &&
               !(characters.isBoundary(found) && characters.isBoundary(found + item.text.size())))
            found = displayedText.indexOf(item.text, found + 1);
        if (found < 0)
            return {};
        spans.append({item.itemID, item.text, {found, item.text.size()}, item.playlistPosition});
        cursor = found + item.text.size();
    }
    return spans;
}

TextInspectionWordTimings textInspectionWordTimings(const TextInspectionWordTimings& timings,
                                                    const QSet<TextInspectionChunkID>& restrictedTo)
{
    TextInspectionWordTimings kept;
    // IDs in the set that have no timing are passed over without adding an entry.
    for (auto it = timings.constBegin(); it != timings.constEnd(); ++it)
        if (restrictedTo.contains(it.key()))
            kept.insert(it.key(), it.value());
    return kept;
}

TextInspectionWordTimings mergingTextInspectionWordTimings(const TextInspectionWordTimings& older,
                                                           const TextInspectionWordTimings& newer)
{
    TextInspectionWordTimings merged = older;
    for (auto it = newer.constBegin(); it != newer.constEnd(); ++it)
        merged.insert(it.key(), it.value());
    return merged;
}

// With spans {0, 10} and {12, 8}, the range {8, 10} yields the first, which holds its start,
// although it overlaps the second by more. The range {11, 5} starts in the gap, so overlap
// decides: -1 against 4, and the second is returned.
std::optional<TextInspectionChunkSpan> bestMatchingChunkSpan(const UTF16TextRange& range,
                                                             const QList<TextInspectionChunkSpan>& spans)
{
    // The end test is written as a difference, so no sum of location and length is formed. An
    // empty range still finds the span that holds its position, while a span of zero length holds
    // none.
    for (const TextInspectionChunkSpan& span : spans)
        if (span.range.location <= range.location && range.location - span.range.location < span.range.length)
            return span;
    const TextInspectionChunkSpan* best = nullptr;
    qint64 bestOverlap = 0;
    for (const TextInspectionChunkSpan& span : spans) {
        const qint64 overlap = std::min(span.range.upperBound(), range.upperBound()) -
                               std::max(span.range.location, range.location);
        if (overlap >= 1 && overlap > bestOverlap) {
            best = &span;
            bestOverlap = overlap;
        }
    }
    return best ? std::optional(*best) : std::nullopt;
}

// Ranges are compared directly, so both lists must have been laid out in the same displayed text.
// A chunk at {12, 8} mapped onto {0, 15} and {15, 10} gives the first one's index, because 12 lies
// in it. The index returned counts within the item of the target span, which is not returned with
// it.
std::optional<qint64> mappedTextInspectionChunkIndex(const TextInspectionChunkID& id,
                                                     const QList<TextInspectionChunkSpan>& from,
                                                     const QList<TextInspectionChunkSpan>& to)
{
    const auto source = std::find_if(from.cbegin(), from.cend(),
                                     [&](const TextInspectionChunkSpan& span) { return span.id() == id; });
    if (source == from.cend())
        return std::nullopt;
    const auto target = bestMatchingChunkSpan(source->range, to);
    return target ? std::optional(target->chunkIndex) : std::nullopt;
}

QList<QueueItemPlaybackChunk> renumberedPlaybackChunks(const QList<QueueItemPlaybackChunk>& chunks)
{
    QList<QueueItemPlaybackChunk> renumbered = chunks;
    // The changes go to a copy, so the caller's list keeps its IDs and timings. With the timings
    // gone, a layout made from the result has no word timings.
    for (qsizetype i = 0; i < renumbered.size(); ++i) {
        renumbered[i].id = i;
        renumbered[i].retainedWordTiming.reset();
    }
    return renumbered;
}

} // namespace vz
