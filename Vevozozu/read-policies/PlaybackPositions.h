#pragma once
// Positions in a read that outlive one chunking of its text: moving a location to a new chunk list of
// the same text, the chunk that plays at a time, and the checks of a saved resume point, for one History
// entry and for a History group (entries newest first, played oldest first). None keeps state.

#include "Vevozozu/chunking/ReadNowPlaybackLocation.h"
#include "Vevozozu/history/HistoryEntry.h"
#include "Vevozozu/playlist/QueueItem.h"

#include <QList>
#include <QString>
#include <optional>

namespace vz::PlaybackPositions {

struct ChunkTextRange {
    qint64 chunkID = 0;
    qint64 location = 0; // UTF-16 offsets into the full text
    qint64 length = 0;
    bool operator==(const ChunkTextRange&) const = default;
};

struct ChunkOffsetPair {
    qint64 chunkOffset = 0;    // from the start of the untrimmed chunk text
    qint64 fullTextOffset = 0; // the same character in the full text
    bool operator==(const ChunkOffsetPair&) const = default;
};

struct TextRange {
    qint64 location = 0;
    qint64 length = 0;
    bool operator==(const TextRange&) const = default;
};

// At least one character that is not white space or a line break.
bool hasNonWhitespaceText(const QString& text);

// The first match of the needle in text[from, to), starting on a character boundary, as the shared
// whitespace-tolerant matcher decides it (whitespaceTolerantMatchEnd).
std::optional<TextRange> whitespaceTolerantRange(const QString& needle, const QString& text, qint64 from,
                                                 qint64 to);
// Each chunk's place in the full text, searched in order after the previous one; none when a chunk is
// blank or not found.
std::optional<QList<ChunkTextRange>> chunkTextRanges(const QList<QueueItemPlaybackChunk>& chunks,
                                                     const QString& fullText);
// For every non-blank character of the chunk, its offset in the chunk and in the full text.
std::optional<QList<ChunkOffsetPair>> chunkOffsetPairs(const QString& chunkText, TextRange fullTextRange,
                                                       const QString& fullText);

// The location moved from the item's current chunks to new chunks of its text; only the Kokoro engine
// keeps the position inside the chunk. Falls back to the clamped chunk index without a source index.
ReadNowPlaybackLocation resolvedPlaybackLocation(const QueueItem& item, qint64 chunkIndex,
                                                 std::optional<qint64> sourceUTF16Index,
                                                 const QList<QueueItemPlaybackChunk>& newChunks,
                                                 const std::optional<QString>& backendID);

// The id of the chunk that plays at the time; the last chunk past the end, 0 without chunks.
qint64 playbackChunkID(double elapsedSeconds, const QList<QueueItemPlaybackChunk>& chunks);

// The number of chunks the read start's fixed policy cuts the entry's trimmed text into.
qint64 historyEntryChunkCount(const HistoryEntry& entry);
// The saved elapsed time of an interrupted entry while it still fits the entry and its chunks.
std::optional<double> validatedResumeElapsedSeconds(const HistoryEntry& entry);
std::optional<HistoryEntry> resumableHistoryEntry(const QList<HistoryEntry>& group);
// Seconds and chunks counted over the group, oldest entry first, up to its resume point.
std::optional<double> elapsedSeconds(const QList<HistoryEntry>& group);
std::optional<qint64> resumeChunkIndex(const QList<HistoryEntry>& group);

bool isBuiltInBackendID(const QString& backendID);

} // namespace vz::PlaybackPositions
