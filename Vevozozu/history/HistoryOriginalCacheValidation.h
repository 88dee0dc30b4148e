#pragma once
// What saved audio is good for when a read is replayed.

#include "engine-contracts/PreparedAudioChunk.h"

#include <QList>
#include <QSet>

namespace vz {

struct HistoryOriginalCacheValidation {
    QList<PreparedAudioChunk> retainedChunks;    // playable as they are, ascending chunk index
    QSet<qint64> missingChunkIndexes;            // to synthesise again; never retained
    QSet<qint64> wordTimingRecoveryChunkIndexes; // retained, but their word timing should be made again

    bool operator==(const HistoryOriginalCacheValidation&) const = default;
};

// The chunks whose index is not in the set, order kept.
QList<PreparedAudioChunk> filterPreparedChunks(const QList<PreparedAudioChunk>& chunks,
                                               const QSet<qint64>& excludingIndexes);

} // namespace vz
