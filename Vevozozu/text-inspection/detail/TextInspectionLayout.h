#pragma once
// Where the chunks and reads of a displayed text lie in it, and how two chunkings of one text
// correspond. A layout is all or nothing: when one chunk or read cannot be placed, the list is empty
// and the text shows without chunk highlighting or item lines. Pure functions.
//
// A chunk is found at or after the end of the previous one by its text trimmed of whitespace, with the
// whitespace runs of chunk and text free to differ; its span keeps the chunk text untrimmed and, where
// the displayed text differs from it (in whitespace, or in the encoding of canonically equal
// characters), a projection between the two. A chunk's word timing is kept only
// when its chunk ID occurs once and the timing was made for a text of the span's length.

#include "Vevozozu/app-state/records/QueueTransport.h"
#include "Vevozozu/app-state/records/TextInspectionRecords.h"
#include "Vevozozu/playlist/QueueItem.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>

namespace vz {

// One chunk of the chunk list, with the read it belongs to.
struct TextInspectionChunkPlacement {
    QUuid itemID;
    QueueItemPlaybackChunk chunk;
};

// One read of the item list.
struct TextInspectionItemPlacement {
    QUuid itemID;
    QString text;
    std::optional<qint64> playlistPosition;
};

struct TextInspectionChunkLayout {
    QList<TextInspectionChunkSpan> chunkSpans;
    TextInspectionWordTimings wordTimings;
};

QList<TextInspectionChunkSpan> textInspectionChunkSpans(const QString& displayedText,
                                                        const QList<TextInspectionChunkPlacement>& chunks);
TextInspectionChunkLayout textInspectionChunkLayout(const QString& displayedText,
                                                    const QList<TextInspectionChunkPlacement>& chunks);
// The group's chunks in order, one chunk of the whole text for an item not chunked yet.
QList<TextInspectionChunkPlacement> textInspectionChunkPlacements(const QueueItemGroup& group);
// Those chunks in the group's combined text.
TextInspectionChunkLayout textInspectionChunkLayout(const QueueItemGroup& group);
QList<TextInspectionItemSpan> textInspectionItemSpans(const QString& displayedText,
                                                      const QList<TextInspectionItemPlacement>& items);

TextInspectionWordTimings textInspectionWordTimings(const TextInspectionWordTimings& timings,
                                                    const QSet<TextInspectionChunkID>& restrictedTo);
// The union; a chunk in both keeps the newer timing.
TextInspectionWordTimings mergingTextInspectionWordTimings(const TextInspectionWordTimings& older,
                                                           const TextInspectionWordTimings& newer);

// The span that best covers a range: the first whose range holds its start, else the one overlapping
// it most (the first of equals); none when nothing overlaps.
std::optional<TextInspectionChunkSpan> bestMatchingChunkSpan(const UTF16TextRange& range,
                                                             const QList<TextInspectionChunkSpan>& spans);
// The chunk of `to` that covers the text of the chunk `id` of `from`, by the rule above.
std::optional<qint64> mappedTextInspectionChunkIndex(const TextInspectionChunkID& id,
                                                     const QList<TextInspectionChunkSpan>& from,
                                                     const QList<TextInspectionChunkSpan>& to);
// Ids 0, 1, 2, ... by position, without word timings; everything else as it was.
QList<QueueItemPlaybackChunk> renumberedPlaybackChunks(const QList<QueueItemPlaybackChunk>& chunks);

} // namespace vz
