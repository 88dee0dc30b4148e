#pragma once
// The generator's signal-rate steps around its networks: the excitation noise, the source's short-time
// spectrum and the inverse that makes the audio, each in one parallel pass. The library's own forms ran
// on one thread (its normal distribution, its FFTs for frames of twenty samples) and took a tenth of a
// long chunk's four-thread time outside the convolutions. Internal to vz_ml_torch.
#include <ATen/ATen.h>

#include <cstdint>

namespace vz::ml::kokoro {

// Standard normal noise [1, frames, width], from `seed` alone: it is drawn in fixed blocks, each from a
// generator of its own (32-bit seeds, one apart before mixing), so the thread count never changes it.
at::Tensor excitationNoise(std::int64_t frames, std::int64_t width, std::uint64_t seed);

// The magnitudes and then the phases of at::stft(signal, nfft, hop, nfft, window, center = true, "reflect",
// normalized = false, onesided = true) of signal [1, L] → [1, 2·(nfft/2 + 1), L/hop + 1], its frames'
// transforms computed directly on the threads. nfft even, L > nfft/2.
at::Tensor shortTimeMagnitudeAndPhase(const at::Tensor& signal, const at::Tensor& window, std::int64_t nfft,
                                      std::int64_t hop);

// at::istft(at::polar(magnitude, phase), nfft, hop, nfft, window, center = true, normalized = false,
// onesided = true) of magnitude and phase [1, nfft/2 + 1, frames] → [1, hop·(frames − 1)]: each output
// sample from the frames that overlap it, divided by their window's summed squares, on the threads.
at::Tensor inverseShortTimeSpectrum(const at::Tensor& magnitude, const at::Tensor& phase,
                                    const at::Tensor& window, std::int64_t nfft, std::int64_t hop);

} // namespace vz::ml::kokoro
