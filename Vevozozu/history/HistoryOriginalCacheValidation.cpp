#include "Vevozozu/history/HistoryOriginalCacheValidation.h"

namespace vz {

QList<PreparedAudioChunk> filterPreparedChunks(const QList<PreparedAudioChunk>& chunks,
                                               const QSet<qint64>& excludingIndexes)
{
    if (excludingIndexes.isEmpty())
        return chunks;
    QList<PreparedAudioChunk> kept;
    for (const auto& chunk : chunks)
        if (!excludingIndexes.contains(chunk.chunkIndex))
            kept.append(chunk);
    return kept;
}

} // namespace vz
