#pragma once
// When a stored or freshly made word timing belongs to a chunk's audio: the file measured, the text
// length, the sample rate (within half a hertz), the frame count and plausibility all agree.

#include "Vevozozu/history/PlaylistAudioCaching.h"
#include "word-timing/WordTimingTimeline.h"

#include <QString>
#include <cmath>
#include <optional>

namespace vz::detail {

inline bool acceptsWordTiming(const WordTimingTimeline& timing, const QString& text, double sampleRate,
                              const std::optional<AudioFileProbe>& probe)
{
    return probe && timing.sourceUTF16Length() == text.size() &&
           std::abs(timing.sampleRate() - sampleRate) < 0.5 &&
           timing.audioFrameCount() == probe->frameCount && WordTimingPlausibility::isPlausible(timing);
}

} // namespace vz::detail
