#pragma once
// A point inside a queue item: the item, the chunk of its full chunk list and, when known,
// the UTF-16 offset inside that chunk's text (in the chunk's word-timing coordinates).

#include <QHashFunctions>
#include <QUuid>
#include <optional>

namespace vz {

struct ReadNowPlaybackLocation {
    QUuid itemID;
    qint64 originalChunkIndex = 0;
    std::optional<qint64> sourceUTF16Index; // absent: the start of the chunk, or nothing finer known

    bool operator==(const ReadNowPlaybackLocation&) const = default;
};

enum class HistoryReplayStartPosition { beginning, savedCheckpoint };

inline size_t qHash(HistoryReplayStartPosition p, size_t seed = 0)
{
    return ::qHash(int(p), seed);
}

} // namespace vz
