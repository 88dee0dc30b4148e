/*
 * Measures short windows of a sample list to find where sound starts and stops, and shapes the
 * edges, tone and level of the audio. The trim functions return a count and leave the cutting to
 * their caller, while the fades, filters and gains write into the list itself. Decisions rest on
 * window RMS, so one stray sample weighs little, and a search that finds nothing falls back to a
 * fixed keep or to no change.
 */
#include "Tindrel/KokoroAudioCleanup.h"

#include <algorithm>
#include <cmath>

namespace vz::tindrel::audio {

namespace {

// Checks no range: start + length must lie within the list and length must be above zero, which
// the loop bound in windowRMSList ensures.
double windowRMS(const std::vector<float>& x, qint64 start, qint64 length)
{
    double sum = 0;
    for (qint64 i = start; i < start + length; ++i)
        sum += double(x[size_t(i)]) * double(x[size_t(i)]);
    return std::sqrt(sum / double(length));
}

// RMS of whole windows from `from` while a window fits before `to`.
std::vector<double> windowRMSList(const std::vector<float>& x, qint64 from, qint64 to, qint64 window)
{
    std::vector<double> out;
    // A remainder shorter than a window goes unmeasured: 0 to 300 with a window of 120 gives two
    // values and ignores the last 60 samples.
    for (qint64 s = from; s + window <= to; s += window)
        out.push_back(windowRMS(x, s, window));
    return out;
}

qint64 roundAway(double v)
{
    return qint64(std::llround(v));
}

} // namespace

qint64 leadingTrimSampleCount(const std::vector<float>& x, qint64 span, float speed)
{
    if (span < 1)
        return 0;
    const qint64 count = qint64(x.size());
    const qint64 m = std::min(span, count);
    // Speeds below 1 count as 1. Speed 1 gives a keep range of 960 to 2040 samples; speed 2 gives
    // 720 to 1020, the floor of 720 replacing 480.
    const double s = std::max(double(speed), 1.0);
    const qint64 lo = std::max<qint64>(roundAway(960 / s), 720);
    const qint64 hi = std::max(lo, roundAway(2040 / s));
    const qint64 keepMin = std::min(lo, m), keepMax = std::min(hi, m);
    const qint64 defaultKeep = std::min<qint64>(m, 120);
    constexpr qint64 w = 120;

    // The range runs up to 240 samples past the span so the look-ahead below can see the audio
    // that follows, though an onset itself must start before m.
    const qint64 from = std::max<qint64>(m - 3000, 0), to = std::min(m + 240, count);
    if (to - from < w)
        return m - defaultKeep;
    const std::vector<double> rms = windowRMSList(x, from, to, w);
    qint64 candidates = 0; // windows that start before m
    while (candidates < qint64(rms.size()) && from + candidates * w < m)
        ++candidates;
    if (candidates == 0)
        return m - defaultKeep;
    double noise = 0, peak = 0;
    const qint64 noiseCount = std::min<qint64>(candidates, 5);
    for (qint64 i = 0; i < noiseCount; ++i)
        noise += rms[size_t(i)];
    noise /= double(noiseCount);
    for (qint64 i = 0; i < candidates; ++i)
        peak = std::max(peak, rms[size_t(i)]);
    if (peak <= 0)
        return m - defaultKeep;
    // The largest floor wins: noise 0.001 and peak 0.05 give 0.008, since a tenth of the peak is
    // just 0.005.
    const double t = std::max({8 * noise, 0.1 * peak, 0.00002});
    for (qint64 i = 0; i < candidates; ++i) {
        if (rms[size_t(i)] < t)
            continue;
        // Three of up to five windows must be loud, so a lone click does not pass for the onset.
        int loud = 0;
        for (qint64 k = i; k < std::min<qint64>(i + 5, qint64(rms.size())); ++k)
            loud += rms[size_t(k)] >= t ? 1 : 0;
        if (loud < 3)
            continue;
        // One window before the onset is kept: m 6000, onset 4800 and speed 1 keep 1320 samples
        // and cut 4680.
        const qint64 onset = from + i * w;
        const qint64 keep = std::min(std::max(m - onset + w, keepMin), keepMax);
        return std::max<qint64>(m - keep, 0);
    }
    return m - defaultKeep;
}

qint64 trailingTrimSampleCount(const std::vector<float>& x, qint64 span, float speed)
{
    if (span < 1)
        return 0;
    const qint64 count = qint64(x.size());
    const qint64 m = std::min(span, count);
    // Speed moves just the upper bound: 2040 at speed 1, 1275 at 1.6. At 2 the 1020 is raised to
    // keepMin.
    const double scale = speed >= 1 ? 1.0 / double(speed) : 1.0;
    const qint64 keepMin = std::min<qint64>(m, 1200);
    const qint64 hi = std::max(keepMin, roundAway(2040 * scale));
    const qint64 keepMax = std::min(hi, m);
    const qint64 b = count - m;
    constexpr qint64 w = 120;

    const qint64 from = std::max<qint64>(b - 240, 0);
    if (count - from < w)
        return m - keepMin;
    const std::vector<double> rms = windowRMSList(x, from, count, w);
    for (size_t i = 1; i < rms.size(); ++i) {
        const qint64 c = from + qint64(i) * w;
        // Sound ends at the first window in the span below a quarter of its predecessor. A drop at
        // b + 1440 keeps 1560 samples at speed 1.
        if (c >= b && rms[i - 1] > 0.00002 && 4 * rms[i] < rms[i - 1]) {
            const qint64 keep = std::min(std::max(c - b + w, keepMin), keepMax);
            return std::max<qint64>(m - keep, 0);
        }
    }
    return m - keepMin;
}

void silenceTrailingBurst(std::vector<float>& x)
{
    const qint64 count = qint64(x.size());
    const qint64 from = std::max<qint64>(count - 2400, 0);
    constexpr qint64 w = 24;
    const std::vector<double> rms = windowRMSList(x, from, count, w);
    if (rms.empty())
        return;
    qint64 loud = qint64(rms.size()) - 1;
    while (loud >= 0 && !(rms[size_t(loud)] > 0.0015))
        --loud;
    if (loud < 0)
        return;
    qint64 quiet = loud;
    while (quiet >= 0 && !(rms[size_t(quiet)] < 0.0006))
        --quiet;
    // Without a quiet window before the loud one the sound is continuous, not a separate burst,
    // and stays.
    if (quiet < 0)
        return;
    const qint64 j = from + quiet * w;
    const qint64 fade = std::min<qint64>(48, count - j);
    for (qint64 k = 0; k < fade; ++k)
        x[size_t(j + k)] *= 1.0f - float(k) / 48.0f;
    for (qint64 i = j + 48; i < count; ++i)
        x[size_t(i)] = 0;
}

void applyChunkFades(std::vector<float>& x)
{
    const qint64 n = qint64(x.size());
    if (n == 0)
        return;
    // Below 1320 samples the two fades overlap and both factors apply to the shared samples.
    const qint64 a = std::min<qint64>(n, 120);
    for (qint64 k = 0; k < a; ++k)
        x[size_t(k)] *= float(k) / float(a);
    const qint64 b = std::min<qint64>(n, 1200);
    for (qint64 k = 0; k < b; ++k)
        x[size_t(n - b + k)] *= 1.0f - float(k) / float(b);
}

void applyOutputFilters(std::vector<float>& x)
{
    const size_t count = x.size();
    if (count < 2)
        return;
    const size_t w = std::min<size_t>(count, 240);

    // DC blocker, state (previous input, previous output).
    float xp = 0, yp = 0;
    // Running backwards ends on x[0], so the forward pass starts from a matching state without a
    // jump. Nothing is written here.
    for (size_t i = w; i-- > 0;) {
        const float y = dcBlockerR * yp + x[i] - xp;
        xp = x[i];
        yp = y;
    }
    for (size_t k = 0; k < count; ++k) {
        const float in = x[k];
        const float y = dcBlockerR * yp + in - xp;
        xp = in;
        yp = y;
        x[k] = y;
    }

    // Peaking equaliser, direct form I.
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    auto step = [&](float in) {
        const float y = eqB0 * in + eqB1 * x1 + eqB2 * x2 - eqA1 * y1 - eqA2 * y2;
        x2 = x1;
        x1 = in;
        y2 = y1;
        y1 = y;
        return y;
    };
    // This priming reads samples the DC blocker has already rewritten, so it must follow that
    // stage.
    for (size_t i = w; i-- > 0;)
        step(x[i]);
    for (size_t k = 0; k < count; ++k)
        x[k] = step(x[k]);
}

float peakAbsolute(const std::vector<float>& x)
{
    float peak = 0;
    for (float v : x)
        peak = std::max(peak, std::abs(v));
    return peak;
}

void finalizeOutput(std::vector<float>& x)
{
    if (x.size() < 2)
        return;
    applyOutputFilters(x);
    const float peak = peakAbsolute(x);
    // The threshold keeps near silence from being blown up and rules out division by zero. A peak
    // of 0.5 is multiplied by 1.9.
    if (peak > 0.001f) {
        const float g = 0.95f / peak;
        for (float& v : x)
            v *= g;
    }
}

void applyStreamGain(std::vector<float>& x, float gain)
{
    for (float& v : x)
        v *= gain;
    const float peak = peakAbsolute(x);
    if (peak > 1.0f) {
        const float g = 0.99f / peak;
        for (float& v : x)
            v *= g;
    }
}

} // namespace vz::tindrel::audio
