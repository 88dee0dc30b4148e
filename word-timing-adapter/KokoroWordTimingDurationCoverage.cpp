#include "word-timing-adapter/KokoroWordTimingDurationCoverage.h"

namespace vz::KokoroWordTimingDurationCoverage {

qint64 durationFrameSum(const tindrel::SynthesisResult& synthesis)
{
    qint64 sum = 0;
    for (const auto& chunk : synthesis.timingChunks)
        for (qint64 d : chunk.tokenDurations)
            sum += d;
    return sum;
}

Status<WordTimingValidationError> validate(const tindrel::SynthesisResult& synthesis)
{
    const qint64 s = durationFrameSum(synthesis);
    const auto failure =
        WordTimingValidationError::implausibleDurationCoverage(s, qint64(synthesis.samples.size()));
    if (s < 1 || synthesis.samples.empty())
        return fail(failure);
    for (const auto& chunk : synthesis.timingChunks) {
        qint64 frames = 0;
        for (qint64 d : chunk.tokenDurations)
            frames += d;
        if (samplesPerDurationFrame * frames != chunk.outputEndSample - chunk.outputStartSample +
                                                    chunk.leadingTrimSamples + chunk.trailingTrimSamples)
            return fail(failure);
    }
    return Unit{};
}

} // namespace vz::KokoroWordTimingDurationCoverage
