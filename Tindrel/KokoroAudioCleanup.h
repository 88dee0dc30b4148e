#pragma once
// The signal work around one inference and on the joined output: trimming the silent boundary
// tokens, silencing a stray burst at the very end, chunk fades, and the output filters with peak
// normalisation. Pure functions over sample lists.

#include <QtGlobal>
#include <vector>

namespace vz::tindrel::audio {

inline constexpr float dcBlockerR = 0.97905606f; // 1 − 2π·80/24000
// Peaking equaliser, 2500 Hz, +2 dB, Q 0.8 at 24000 Hz, normalised by a0.
inline constexpr float eqB0 = 1.0655675f;
inline constexpr float eqB1 = -1.1849056f;
inline constexpr float eqB2 = 0.42797342f;
inline constexpr float eqA1 = -1.1849056f;
inline constexpr float eqA2 = 0.49354097f;

// Samples to cut from the start of a chunk, within the first token's span of `span` samples.
qint64 leadingTrimSampleCount(const std::vector<float>& samples, qint64 span, float speed);
// Samples to cut from the end, within the last token's span.
qint64 trailingTrimSampleCount(const std::vector<float>& samples, qint64 span, float speed);
// Fades out and silences an isolated burst after the speech in the final 0.1 s.
void silenceTrailingBurst(std::vector<float>& samples);
// Fade-in over min(n, 120) samples, fade-out over min(n, 1200).
void applyChunkFades(std::vector<float>& samples);
// DC blocker, then the peaking equaliser, each primed on the reversed first 240 samples.
void applyOutputFilters(std::vector<float>& samples);
// The filters, then peak normalisation to 0.95 when the peak is above 0.001.
void finalizeOutput(std::vector<float>& samples);
// × gain, then × 0.99 / peak when the result would exceed 1.
void applyStreamGain(std::vector<float>& samples, float gain);
float peakAbsolute(const std::vector<float>& samples);

} // namespace vz::tindrel::audio
