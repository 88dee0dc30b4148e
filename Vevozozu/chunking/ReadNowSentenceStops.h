#pragma once
// Where the sentences of a queue item begin, in the item's chunk coordinates, and the
// conversions between a UTF-16 offset inside a chunk and a time inside its audio.

#include "word-timing/WordTimingTimeline.h"

#include <QList>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace vz {

// What sentence stepping reads of one playback chunk of a queue item.
struct SentenceStopChunk {
    QString text;
    double estimatedDurationSeconds = 0;
    std::optional<double> actualDurationSeconds;
    std::optional<WordTimingTimeline> retainedWordTiming;

    double durationSeconds() const { return actualDurationSeconds.value_or(estimatedDurationSeconds); }
    // Word timing that describes exactly this text and can be navigated.
    const WordTimingTimeline* usableWordTiming() const;
    // The time at which a position of the text starts playing.
    double secondsOffset(qint64 utf16Offset) const;
};

struct ReadNowSentenceStops {
    struct Location {
        qint64 chunkIndex = 0;
        qint64 sourceUTF16Offset = 0;
        bool operator==(const Location&) const = default;
        auto operator<=>(const Location&) const = default;
    };

    QStringList chunkTexts;
    QList<Location> stops; // strictly increasing

    static ReadNowSentenceStops make(const QStringList& chunkTexts);
    static QList<Location> makeStops(const QStringList& chunkTexts);
    static std::optional<Location> location(qint64 joinedUTF16Offset, const QList<qint64>& chunkStarts,
                                            const QStringList& chunkTexts);
    bool operator==(const ReadNowSentenceStops&) const = default;
};

inline size_t qHash(const ReadNowSentenceStops::Location& l, size_t seed = 0)
{
    return qHashMulti(seed, l.chunkIndex, l.sourceUTF16Offset);
}

// The stops of one item, recomputed when the item or its chunk texts change.
class ReadNowSentenceStopsCache {
public:
    const ReadNowSentenceStops& stops(const QUuid& itemID, const QList<SentenceStopChunk>& chunks);

private:
    std::optional<QUuid> m_itemID;
    std::optional<ReadNowSentenceStops> m_cached;
};

double playbackDurationSeconds(qint64 ofFirst, const QList<SentenceStopChunk>& chunks);
// The location being played at a time inside chunk k, snapped forward to a sentence stop that
// starts within 20 ms.
ReadNowSentenceStops::Location utf16Offset(qint64 chunkIndex, const QList<SentenceStopChunk>& chunks,
                                           const ReadNowSentenceStops& stops, double atSeconds);

} // namespace vz
