/*
 * Maps playback positions between chunk lists, times and History groups. The full text is the
 * common ground for moving a position: chunkTextRanges places whole chunks in it, chunkOffsetPairs
 * places single characters, and resolvedPlaybackLocation goes through both from the old chunks to
 * the new. The resume functions build on validatedResumeElapsedSeconds, which decides whether a
 * saved point still counts. resumableHistoryEntry picks the entry, and elapsedSeconds and
 * resumeChunkIndex add up what was played before it. Offsets are QString positions, that is UTF-16
 * units.
 */
#include "Vevozozu/read-policies/PlaybackPositions.h"

#include "Vevozozu/read-policies/ReadStartTexts.h"
#include "Vevozozu/text-inspection/TextUtilities.h"
#include "Vevozozu/voices/catalog/BackendCatalog.h"
#include "shared-identity/EngineIdentifiers.h"

#include <algorithm>
#include <cmath>
#include <ranges>

namespace vz::PlaybackPositions {

namespace {

qint64 skipWhitespace(const QString& text, qint64 at, qint64 end)
{
    while (at < end && text.at(at).isSpace())
        ++at;
    return at;
}

} // namespace

bool hasNonWhitespaceText(const QString& text)
{
    return std::ranges::any_of(text, [](QChar c) { return !c.isSpace(); });
}

std::optional<TextRange> whitespaceTolerantRange(const QString& needle, const QString& text, qint64 from,
                                                 qint64 to)
{
    // Bounds outside the text are pulled in, so callers may pass a negative start or an end past
    // the text.
    to = std::min<qint64>(to, text.size());
    const unicode::GraphemeCursor characters(text);
    // The length comes from the matched text, not from the needle, and the two can differ where
    // their white space differs.
    for (qint64 start = std::max<qint64>(from, 0); start < to; start = characters.next(start))
        if (const auto end = whitespaceTolerantMatchEnd(needle, text, characters, start, to))
            return TextRange{start, *end - start};
    return std::nullopt;
}

std::optional<QList<ChunkTextRange>> chunkTextRanges(const QList<QueueItemPlaybackChunk>& chunks,
                                                     const QString& fullText)
{
    if (chunks.isEmpty() || fullText.isEmpty())
        return std::nullopt;
    QList<ChunkTextRange> ranges;
    // Moves past each match so that repeated text finds successive places: of two chunks "Yes." in
    // "Yes. Yes.", the second cannot match the first one's place again. It also keeps the ranges
    // ascending and free of overlap.
    qint64 searchFrom = 0;
    for (const QueueItemPlaybackChunk& chunk : chunks) {
        const QString trimmed = chunk.text.trimmed();
        if (trimmed.isEmpty())
            return std::nullopt;
        const auto match = whitespaceTolerantRange(trimmed, fullText, searchFrom, fullText.size());
        if (!match)
            return std::nullopt;
        ranges.append({chunk.id, match->location, match->length});
        searchFrom = match->location + match->length;
    }
    return ranges;
}

std::optional<QList<ChunkOffsetPair>> chunkOffsetPairs(const QString& chunkText, TextRange fullTextRange,
                                                       const QString& fullText)
{
    // The comparison runs on the trimmed text, and the lead turns its offsets back into offsets of
    // the untrimmed chunk. For "  Hi" placed at 10 the pairs are (2, 10) and (3, 11).
    const qint64 lead = skipWhitespace(chunkText, 0, chunkText.size());
    const QString trimmed = chunkText.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const qint64 end = fullTextRange.location + fullTextRange.length;
    if (fullTextRange.location < 0 || fullTextRange.length < 0 || end > fullText.size())
        return std::nullopt;
    QList<ChunkOffsetPair> pairs;
    qint64 i = 0;
    qint64 j = fullTextRange.location;
    while (i < trimmed.size()) {
        // Each side skips its own run of white space, whatever the lengths. The chunk "a b"
        // against "a\n\nb" at 0 gives (0, 0) and (2, 3); the white space itself gets no pair.
        if (trimmed.at(i).isSpace()) {
            i = skipWhitespace(trimmed, i, trimmed.size());
            j = skipWhitespace(fullText, j, end);
            continue;
        }
        // One differing character voids the whole mapping, since the later pairs would be shifted.
        if (j >= end || fullText.at(j) != trimmed.at(i))
            return std::nullopt;
        pairs.append({i + lead, j});
        ++i;
        ++j;
    }
    return pairs;
}

// Finds the old chunk's place in the full text, refines it to one character if a source index is
// given, and looks up the new chunk covering that offset. When a step before that lookup lacks its
// data, the fallback is returned.
ReadNowPlaybackLocation resolvedPlaybackLocation(const QueueItem& item, qint64 chunkIndex,
                                                 std::optional<qint64> sourceUTF16Index,
                                                 const QList<QueueItemPlaybackChunk>& newChunks,
                                                 const std::optional<QString>& backendID)
{
    // The index serves as a list position here but as a chunk id in the search below. With 3 new
    // chunks, 7 becomes 2.
    const qint64 fallbackIndex =
        newChunks.isEmpty() ? 0 : std::clamp<qint64>(chunkIndex, 0, newChunks.size() - 1);
    const ReadNowPlaybackLocation fallback{item.id, fallbackIndex, std::nullopt};
    const auto oldChunk = std::ranges::find(item.playbackChunks, chunkIndex, &QueueItemPlaybackChunk::id);
    if (newChunks.isEmpty() || oldChunk == item.playbackChunks.end())
        return fallback;
    // Without its text there is nothing to place the chunks in.
    const auto fullText = item.fullText.load();
    if (!fullText)
        return fallback;
    const auto oldRanges = chunkTextRanges(item.playbackChunks, *fullText);
    if (!oldRanges)
        return fallback;
    const auto oldRange = std::ranges::find(*oldRanges, chunkIndex, &ChunkTextRange::chunkID);
    if (oldRange == oldRanges->end())
        return fallback;
    const auto newRanges = chunkTextRanges(newChunks, *fullText);
    if (!newRanges)
        return fallback;

    // The start of the old chunk is the target unless the source index maps to a character. An
    // index on white space has no pair and leaves the target at that start.
    qint64 target = oldRange->location;
    bool sourceMapped = false;
    if (sourceUTF16Index) {
        const auto pairs =
            chunkOffsetPairs(oldChunk->text, {oldRange->location, oldRange->length}, *fullText);
        if (pairs) {
            const auto pair = std::ranges::find(*pairs, *sourceUTF16Index, &ChunkOffsetPair::chunkOffset);
            if (pair != pairs->end()) {
                // In "One Two three", index 4 of the chunk "Two three" is offset 8. If the new
                // chunks are "One Two" and "three", that is offset 0 of the second.
                target = pair->fullTextOffset;
                sourceMapped = true;
            }
        }
    }

    const auto containing = std::ranges::find_if(*newRanges, [target](const ChunkTextRange& range) {
        return range.location <= target && target < range.location + range.length;
    });
    if (containing != newRanges->end()) {
        // An offset inside the new chunk is given only for a mapped character; a mere chunk start
        // would claim a precision it doesn't have.
        if (isTindrelBackend(backendID) && sourceMapped) {
            const auto newChunk =
                std::ranges::find(newChunks, containing->chunkID, &QueueItemPlaybackChunk::id);
            const auto pairs =
                chunkOffsetPairs(newChunk->text, {containing->location, containing->length}, *fullText);
            if (pairs) {
                const auto pair = std::ranges::find(*pairs, target, &ChunkOffsetPair::fullTextOffset);
                if (pair != pairs->end())
                    return {item.id, containing->chunkID, pair->chunkOffset};
            }
        }
        return {item.id, containing->chunkID, std::nullopt};
    }
    // No new chunk covers the target, so the last one starting at or before it is taken, or the
    // first if all start later. This relies on the ascending order of the ranges.
    const ChunkTextRange* before = nullptr;
    for (const ChunkTextRange& range : *newRanges)
        if (range.location <= target)
            before = &range;
    return {item.id, (before ? *before : newRanges->front()).chunkID, std::nullopt};
}

qint64 playbackChunkID(double elapsedSeconds, const QList<QueueItemPlaybackChunk>& chunks)
{
    if (chunks.isEmpty())
        return 0;
    const double target = elapsedSeconds >= 0 ? elapsedSeconds : 0; // NaN counts as 0 too
    double sum = 0;
    for (const QueueItemPlaybackChunk& chunk : chunks) {
        sum += chunk.durationSeconds();
        // A boundary belongs to the next chunk: with durations 2 and 3, time 1.9 is in the first
        // and 2.0 in the second. A chunk of zero length is passed over unless it is the last.
        if (target < sum)
            return chunk.id;
    }
    return chunks.back().id;
}

qint64 historyEntryChunkCount(const HistoryEntry& entry)
{
    // The text is cut anew on every call, so the count follows the current policy and not the one
    // in force when the entry was saved.
    return defaultReadNowPlaybackPolicy().chunks(entry.fullText.trimmed(), entry.backendID).size();
}

std::optional<double> validatedResumeElapsedSeconds(const HistoryEntry& entry)
{
    if (!entry.resumeChunkIndex || !entry.approximateElapsedSeconds ||
        entry.status != HistoryEntryStatus::interrupted)
        return std::nullopt;
    const double elapsed = *entry.approximateElapsedSeconds;
    if (*entry.resumeChunkIndex < 0 || !std::isfinite(elapsed) || elapsed <= 0)
        return std::nullopt;
    // The measured duration is preferred to the estimate. A point at or past the end leaves
    // nothing to resume.
    if (elapsed >= entry.actualDurationSeconds.value_or(double(entry.estimatedDurationSeconds)))
        return std::nullopt;
    // Comes last because it has to cut the text. With 4 chunks, index 3 passes and 4 does not.
    if (*entry.resumeChunkIndex >= historyEntryChunkCount(entry))
        return std::nullopt;
    return elapsed;
}

std::optional<HistoryEntry> resumableHistoryEntry(const QList<HistoryEntry>& group)
{
    // The first valid entry wins, which is the newest one when the group is in its usual order.
    for (const HistoryEntry& entry : group)
        if (validatedResumeElapsedSeconds(entry))
            return entry;
    return std::nullopt;
}

// With older reads totalling 60 seconds and a resume point 20 seconds into the next, the result is
// 80. Entries newer than the resumed one don't count.
std::optional<double> elapsedSeconds(const QList<HistoryEntry>& group)
{
    const auto resume = resumableHistoryEntry(group);
    if (!resume)
        return std::nullopt;
    double sum = 0;
    for (const HistoryEntry& entry : group | std::views::reverse) {
        if (entry.id == resume->id)
            return sum + std::max(resume->approximateElapsedSeconds.value_or(0), 0.0);
        sum += entry.actualDurationSeconds.value_or(double(entry.estimatedDurationSeconds));
    }
    return std::nullopt;
}

std::optional<qint64> resumeChunkIndex(const QList<HistoryEntry>& group)
{
    const auto resume = resumableHistoryEntry(group);
    if (!resume || !resume->resumeChunkIndex)
        return std::nullopt;
    qint64 offset = 0;
    for (const HistoryEntry& entry : group | std::views::reverse) {
        const qint64 count = historyEntryChunkCount(entry);
        // With 4 chunks in the older read and index 2 in the resumed one, the result is 6.
        // originalReplayCachePlan numbers its chunks the same way, as both cut the trimmed texts
        // with the default policy, oldest first.
        if (entry.id == resume->id)
            return offset + (count == 0 ? 0 : std::clamp<qint64>(*resume->resumeChunkIndex, 0, count - 1));
        offset += count;
    }
    return std::nullopt;
}

bool isBuiltInBackendID(const QString& backendID)
{
    return BackendDefinition::isCatalogued(backendID);
}

} // namespace vz::PlaybackPositions
