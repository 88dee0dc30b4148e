#include "platform/ml/torch/detail/KokoroSignal.h"

#include "platform/ml/torch/detail/FloatSeries.h"

#include <ATen/CPUGeneratorImpl.h>
#include <ATen/Parallel.h>
#include <c10/core/InferenceMode.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace vz::ml::kokoro {

using at::Tensor;

namespace {

std::uint64_t mixed(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// A one-to-one mix of 32 bits: the library's generator keeps only a seed's low 32 bits, so blocks stay apart
// by giving each its own 32-bit value before mixing.
std::uint32_t mixed32(std::uint32_t x)
{
    x = (x ^ (x >> 16)) * 0x7feb352du;
    x = (x ^ (x >> 15)) * 0x846ca68bu;
    return x ^ (x >> 16);
}

// cos and sin of 2πkn/N, [bins][N], exact where they are 0 or ±1: an FFT's DC and Nyquist bins have no
// imaginary part, and a rounding there would turn a negative bin's phase from π to −π.
struct Twiddles {
    std::vector<float> cosines, sines;
};

Twiddles twiddles(std::int64_t nfft)
{
    const std::int64_t bins = nfft / 2 + 1;
    Twiddles t{std::vector<float>(std::size_t(bins * nfft)), std::vector<float>(std::size_t(bins * nfft))};
    for (std::int64_t k = 0; k < bins; ++k)
        for (std::int64_t n = 0; n < nfft; ++n) {
            const std::int64_t r = k * n % nfft; // the angle's turn, reduced before rounding
            double c = std::cos(2 * M_PI * double(r) / double(nfft));
            double s = std::sin(2 * M_PI * double(r) / double(nfft));
            if (4 * r % nfft == 0) {
                const std::int64_t quarter = 4 * r / nfft;
                c = quarter == 0 ? 1 : quarter == 2 ? -1 : 0;
                s = quarter == 1 ? 1 : quarter == 3 ? -1 : 0;
            }
            t.cosines[std::size_t(k * nfft + n)] = float(c);
            t.sines[std::size_t(k * nfft + n)] = float(s);
        }
    return t;
}

// The angle of (x, y) in float, within a few float roundings of π: the ratio of the smaller side to the
// larger, past tan(π/8) turned by π/4, through the odd series of the arctangent on [−tan(π/8), tan(π/8)].
float angleOf(float x, float y)
{
    const float ax = std::abs(x), ay = std::abs(y);
    const float hi = std::max(ax, ay), lo = std::min(ax, ay);
    const float t = hi > 0 ? lo / hi : 0.0f;
    const bool turned = t > 0.414213562f;
    const float u = turned ? (t - 1) / (t + 1) : t, z = u * u;
    float r =
        (((8.05374449538e-2f * z - 1.38776856032e-1f) * z + 1.99777106478e-1f) * z - 3.33329491539e-1f) * z *
            u +
        u;
    if (turned)
        r += float(M_PI / 4);
    if (ay > ax)
        r = float(M_PI / 2) - r;
    if (x < 0)
        r = float(M_PI) - r;
    return std::copysign(r, y);
}

// sin and cos of φ in float: φ less the nearest multiple of π/2 (π/2 in three parts, exact for |φ| up to
// about 10⁵), then the series on [−π/4, π/4], turned by the quarter.
void sinCos(float phi, float& sine, float& cosine)
{
    constexpr float twoOverPi = 0.636619772f, roundBias = 12582912.0f; // 1.5·2²³
    constexpr float part1 = 1.5703125f, part2 = 4.83751297e-4f, part3 = 7.54978995e-8f;
    const float q = (phi * twoOverPi + roundBias) - roundBias;
    const float t = ((phi - q * part1) - q * part2) - q * part3;
    const float s = series::sine(t), c = series::cosine(t);
    switch (std::int64_t(q) & 3) {
    case 0:
        sine = s, cosine = c;
        break;
    case 1:
        sine = c, cosine = -s;
        break;
    case 2:
        sine = -s, cosine = -c;
        break;
    default:
        sine = -c, cosine = s;
    }
}

void checkFrames(const Tensor& window, std::int64_t nfft, std::int64_t hop)
{
    TORCH_CHECK(nfft >= 2 && nfft % 2 == 0 && hop >= 1 && window.numel() == nfft &&
                    window.scalar_type() == at::kFloat,
                "short-time spectrum: an even frame length, a hop, a float window of the frame's length");
}

} // namespace

Tensor excitationNoise(std::int64_t frames, std::int64_t width, std::uint64_t seed)
{
    Tensor z = at::empty({1, frames, width}, at::kFloat);
    const Tensor values = z.view({-1});
    constexpr std::int64_t block = std::int64_t(1) << 15;
    const std::int64_t total = values.numel(), blocks = (total + block - 1) / block;
    at::parallel_for(0, blocks, 1, [&](std::int64_t begin, std::int64_t end) {
        c10::InferenceMode guard; // the pool's threads do not inherit the caller's mode
        for (std::int64_t b = begin; b < end; ++b) {
            auto generator = at::make_generator<at::CPUGeneratorImpl>(
                mixed32(std::uint32_t(mixed(seed)) + std::uint32_t(b)));
            values.narrow(0, b * block, std::min(block, total - b * block)).normal_(0.0, 1.0, generator);
        }
    });
    return z;
}

Tensor shortTimeMagnitudeAndPhase(const Tensor& signal, const Tensor& window, std::int64_t nfft,
                                  std::int64_t hop)
{
    checkFrames(window, nfft, hop);
    const Tensor x = signal.contiguous(), w = window.contiguous();
    const std::int64_t length = x.numel(), half = nfft / 2, bins = half + 1, frames = length / hop + 1;
    TORCH_CHECK(x.scalar_type() == at::kFloat && x.dim() == 2 && x.size(0) == 1 && length > half,
                "short-time spectrum: a float signal [1, L] longer than half a frame");
    Tensor spectrum = at::empty({1, 2 * bins, frames}, at::kFloat);
    const Twiddles t = twiddles(nfft);
    const float *xp = x.data_ptr<float>(), *wp = w.data_ptr<float>();
    const float *cp = t.cosines.data(), *sp = t.sines.data();
    float* out = spectrum.data_ptr<float>();
    at::parallel_for(0, frames, 2048, [&](std::int64_t begin, std::int64_t end) {
        std::vector<float> frame(static_cast<std::size_t>(nfft));
        for (std::int64_t f = begin; f < end; ++f) {
            for (std::int64_t n = 0; n < nfft; ++n) {
                std::int64_t j = f * hop - half + n; // the signal reflected at both ends, its edge once
                j = j < 0 ? -j : j >= length ? 2 * (length - 1) - j : j;
                frame[std::size_t(n)] = xp[j] * wp[n];
            }
            const float* v = frame.data();
            for (std::int64_t k = 0; k < bins; ++k) {
                const float *c = cp + k * nfft, *s = sp + k * nfft;
                float re = 0, im = 0;
#pragma omp simd reduction(+ : re, im)
                for (std::int64_t n = 0; n < nfft; ++n) {
                    re += v[n] * c[n];
                    im += v[n] * s[n];
                }
                // +0, not −0, where the bin has none: a negative bin's phase is π, not −π.
                const float imaginary = 0.0f - im;
                out[k * frames + f] = std::sqrt(re * re + im * im);
                out[(bins + k) * frames + f] = angleOf(re, imaginary);
            }
        }
    });
    return spectrum;
}

Tensor inverseShortTimeSpectrum(const Tensor& magnitude, const Tensor& phase, const Tensor& window,
                                std::int64_t nfft, std::int64_t hop)
{
    checkFrames(window, nfft, hop);
    const std::int64_t half = nfft / 2, bins = half + 1;
    TORCH_CHECK(
        magnitude.scalar_type() == at::kFloat && phase.scalar_type() == at::kFloat && magnitude.dim() == 3 &&
            magnitude.size(0) == 1 && magnitude.size(1) == bins && magnitude.size(2) >= 2 &&
            phase.sizes() == magnitude.sizes(),
        "inverse short-time spectrum: magnitudes and phases [1, nfft/2 + 1, frames], two frames or more");
    const Tensor m = magnitude.contiguous(), a = phase.contiguous(), w = window.contiguous();
    const std::int64_t frames = m.size(2), length = hop * (frames - 1);
    Tensor audio = at::empty({1, length}, at::kFloat);
    const Twiddles t = twiddles(nfft);
    const float *mp = m.data_ptr<float>(), *ap = a.data_ptr<float>();
    const float *wp = w.data_ptr<float>(), *cp = t.cosines.data(), *sp = t.sines.data();
    float* out = audio.data_ptr<float>();
    std::atomic<bool> uncovered{false};
    at::parallel_for(0, length, 8192, [&](std::int64_t begin, std::int64_t end) {
        // Output sample m is padded position m + nfft/2, which frames f·hop ≤ m + nfft/2 < f·hop + nfft
        // reach.
        const std::int64_t first = std::max<std::int64_t>(0, (begin + half - nfft + hop) / hop);
        const std::int64_t last = std::min(frames - 1, (end - 1 + half) / hop);
        std::vector<float> sum(std::size_t(end - begin), 0.0f), envelope(std::size_t(end - begin), 0.0f);
        std::vector<float> frame(static_cast<std::size_t>(nfft));
        float* v = frame.data();
        for (std::int64_t f = first; f <= last; ++f) {
            // The real inverse transform of a one-sided spectrum: the DC and Nyquist bins' imaginary
            // parts are not part of it.
            const auto bin = [&](std::int64_t k, float& re, float& im) {
                float sine = 0, cosine = 0;
                sinCos(ap[k * frames + f], sine, cosine);
                re = mp[k * frames + f] * cosine;
                im = mp[k * frames + f] * sine;
            };
            float dc = 0, nyquist = 0, unused = 0;
            bin(0, dc, unused);
            bin(bins - 1, nyquist, unused);
            for (std::int64_t n = 0; n < nfft; ++n)
                v[n] = dc + (n % 2 ? -nyquist : nyquist);
            for (std::int64_t k = 1; k < bins - 1; ++k) {
                float re = 0, im = 0;
                bin(k, re, im);
                re *= 2, im *= 2;
                const float *c = cp + k * nfft, *s = sp + k * nfft;
#pragma omp simd
                for (std::int64_t n = 0; n < nfft; ++n)
                    v[n] += re * c[n] - im * s[n];
            }
            for (std::int64_t n = 0; n < nfft; ++n) {
                const std::int64_t sample = f * hop + n - half;
                if (sample < begin || sample >= end)
                    continue;
                sum[std::size_t(sample - begin)] += v[n] / float(nfft) * wp[n];
                envelope[std::size_t(sample - begin)] += wp[n] * wp[n];
            }
        }
        for (std::int64_t sample = begin; sample < end; ++sample) {
            const float e = envelope[std::size_t(sample - begin)];
            if (!(std::abs(e) >= 1e-11f))
                uncovered = true;
            out[sample] = sum[std::size_t(sample - begin)] / e;
        }
    });
    TORCH_CHECK(!uncovered.load(),
                "inverse short-time spectrum: the window's overlap leaves samples at zero");
    return audio;
}

} // namespace vz::ml::kokoro
