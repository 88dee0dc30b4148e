#pragma once
// Full-size Kokoro weights drawn at random with the public shapes, scaled so the networks behave
// like the trained ones in cost: about 2.6 duration frames a token, so audio lengths are speech-like.
// For benches only; needs the torch headers (compile with QT_NO_KEYWORDS).

#include "platform/ml/torch/KokoroNetworks.h"

#include <ATen/CPUGeneratorImpl.h>

namespace vz::ml::kokoro {

inline Weights randomWeights(const KokoroConfig& config, std::uint64_t seed = 3)
{
    auto gen = at::make_generator<at::CPUGeneratorImpl>(seed);
    Weights w;
    for (const auto& [key, shape] : checkpointShapes(config)) {
        at::Tensor t = at::randn(shape, gen, at::kFloat) * 0.05;
        if (key.find("LayerNorm.weight") != std::string::npos ||
            key.find("layer_norm.weight") != std::string::npos || key.ends_with(".gamma") ||
            key.find(".alpha") != std::string::npos)
            t = at::ones(shape, at::kFloat);
        else if (key.ends_with(".weight_g"))
            t = t.abs() + 0.5;
        else if (key == "predictor.duration_proj.linear_layer.bias")
            t = at::full(shape, -2.9, at::kFloat); // about 2.6 frames a token, like speech
        w[key] = t;
    }
    return w;
}

} // namespace vz::ml::kokoro
