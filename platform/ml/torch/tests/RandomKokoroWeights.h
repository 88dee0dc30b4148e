#pragma once
// Kokoro weights drawn at random with the shapes of a configuration, for tests and benches: norms
// and Snake alphas 1, weight-norm gains positive, and the duration bias that sets the frames per
// token (-2.5: about four, -2.9: about 2.6, speech-like). Needs the torch headers (QT_NO_KEYWORDS).

#include "platform/ml/torch/KokoroNetworks.h"

#include <ATen/CPUGeneratorImpl.h>

namespace vz::ml::kokoro {

inline Weights randomWeights(const KokoroConfig& config, std::uint64_t seed, double scale,
                             double durationBias)
{
    auto gen = at::make_generator<at::CPUGeneratorImpl>(seed);
    Weights w;
    for (const auto& [key, shape] : checkpointShapes(config)) {
        at::Tensor t = at::randn(shape, gen, at::kFloat) * scale;
        if (key.find("LayerNorm.weight") != std::string::npos ||
            key.find("layer_norm.weight") != std::string::npos || key.ends_with(".gamma") ||
            key.find(".alpha") != std::string::npos)
            t = at::ones(shape, at::kFloat);
        else if (key.ends_with(".weight_g"))
            t = t.abs() + 0.5;
        else if (key == "predictor.duration_proj.linear_layer.bias")
            t = at::full(shape, durationBias, at::kFloat);
        w[key] = t;
    }
    return w;
}

// Full size, scaled so the networks cost what the trained ones do, with speech-like audio lengths.
inline Weights fullSizeBenchWeights(const KokoroConfig& config)
{
    return randomWeights(config, 3, 0.05, -2.9);
}

} // namespace vz::ml::kokoro
