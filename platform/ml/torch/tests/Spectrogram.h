#pragma once
// How alike two voices' audio sounds: noise drawn differently or reduced precision moves samples, not the
// spectrum.

#include <ATen/ATen.h>

#include <cmath>

namespace vz::ml::kokoro::test {

// Pearson correlation of the two signals' magnitude spectrograms.
inline double spectrogramCorrelation(const at::Tensor& a, const at::Tensor& b)
{
    const at::Tensor window = at::hann_window(512);
    const auto magnitude = [&](const at::Tensor& audio) {
        return at::stft(audio.flatten(), 512, 128, 512, window, false, true, true).abs().flatten();
    };
    const at::Tensor x = magnitude(a) - magnitude(a).mean(), y = magnitude(b) - magnitude(b).mean();
    return (x * y).sum().item<double>() /
           std::sqrt((x * x).sum().item<double>() * (y * y).sum().item<double>());
}

} // namespace vz::ml::kokoro::test
