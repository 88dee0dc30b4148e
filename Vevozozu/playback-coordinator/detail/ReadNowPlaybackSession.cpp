#include "Vevozozu/playback-coordinator/detail/ReadNowPlaybackSession.h"

#include <cmath>

namespace vz {

namespace {

double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// Seconds of chunk 0 before the cue playback starts from, when it starts inside the chunk.
double skippedLeadIn(qint64 index, const PreparedAudioChunk& chunk, std::optional<qint64> sourceIndex)
{
    if (index != 0 || !sourceIndex || !chunk.wordTiming || chunk.sampleRate <= 0)
        return 0;
    const auto& timing = *chunk.wordTiming;
    if (*sourceIndex < 0 || *sourceIndex >= timing.sourceUTF16Length())
        return 0;
    const auto cue = timing.playableCue(*sourceIndex);
    return cue ? finiteOrZero(double(cue->startFrame) / chunk.sampleRate) : 0.0;
}

} // namespace

qint64 contiguousPreparedCount(qint64 start, const ReadNowPreparedChunks& chunks)
{
    qint64 count = 0;
    while (chunks.count(start + count))
        ++count;
    return count;
}

double contiguousPreparedSeconds(qint64 start, const ReadNowPreparedChunks& chunks,
                                 std::optional<qint64> initialChunkSourceUTF16Index)
{
    double seconds = 0;
    for (qint64 i = start;; ++i) {
        const auto it = chunks.find(i);
        if (it == chunks.end())
            break;
        const double playable = finiteOrZero(it->second.durationSeconds) -
                                skippedLeadIn(i, it->second, initialChunkSourceUTF16Index);
        seconds += std::max(playable, 0.0);
    }
    return seconds;
}

} // namespace vz
