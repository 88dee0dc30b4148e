/*
 * Hashes a prepared chunk by chaining one seed through its plain fields and then its three
 * optional parts, each by way of hashOptional().
 */
#include "engine-contracts/PreparedAudioChunk.h"

#include <QHashFunctions>

namespace vz {

namespace {

// Token IDs enter by count alone, so diagnostics that differ just in token values hash alike. The
// list sizes go in ahead of the elements to mark where each list ends.
size_t hashAnomaly(const WordTimingAnomalyDiagnostic& d, size_t seed)
{
    seed = qHashMulti(seed, d.id, d.detectedAt, d.voiceID, d.speed, d.sampleRate, d.sourceUTF16Length,
                      d.textFingerprint, d.recovered, d.attempts.size());
    for (const auto& attempt : d.attempts) {
        seed = qHashMulti(seed, int(attempt.reason), attempt.sampleCount, attempt.timingChunks.size());
        for (const auto& chunk : attempt.timingChunks)
            seed = qHashMulti(seed, chunk.outputStartSample, chunk.outputEndSample, chunk.tokenIDs.size());
    }
    return seed;
}

template <class T, class H> size_t hashOptional(const std::optional<T>& value, size_t seed, H hash)
{
    // An absent value still changes the seed, so the same content in a different optional part
    // hashes differently.
    seed = ::qHash(value.has_value(), seed);
    return value ? hash(*value, seed) : seed;
}

} // namespace

size_t qHash(const PreparedAudioChunk& chunk, size_t seed)
{
    seed = qHashMulti(seed, chunk.requestID, chunk.chunkIndex, chunk.audioURL, chunk.sampleRate,
                      chunk.durationSeconds);
    seed = hashOptional(chunk.backendDiagnostics, seed,
                        [](const BackendChunkDiagnostics& d, size_t s) { return qHash(d, s); });
    seed = hashOptional(chunk.wordTiming, seed,
                        [](const WordTimingTimeline& t, size_t s) { return qHash(t, s); });
    return hashOptional(chunk.wordTimingDiagnostic, seed, hashAnomaly);
}

} // namespace vz
