#pragma once
// The two Kokoro networks on ATen tensors. Internal to vz_ml_torch, its tests and its bench; the
// rest of the system reaches them through CompiledModel.

#include "platform/ml/torch/KokoroTorch.h"

#include <ATen/ATen.h>

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vz::ml::kokoro {

// Tensors by their key without "module.", e.g. "decoder.generator.ups.0.weight_v".
using Weights = std::map<std::string, at::Tensor>;
using TensorShapes = std::vector<std::pair<std::string, std::vector<std::int64_t>>>;

// The five state dicts, in checkpoint order.
inline const std::vector<std::string>& checkpointSections()
{
    static const std::vector<std::string> sections{"bert", "bert_encoder", "predictor", "text_encoder",
                                                   "decoder"};
    return sections;
}

// Every tensor of the checkpoint with its shape, in a stable order (548 at the public widths): what
// the networks read, as their constructors describe it.
// "[2, 3]": a shape as error messages show it.
std::string shapeText(at::IntArrayRef shape);

TensorShapes checkpointShapes(const KokoroConfig& config);

enum class Part { frontend, backend, all };
bool partOwns(Part part, const std::string& key);

// Reads a checkpoint (a torch.save archive of a dict of state dicts, plain or OrderedDict, keys with
// or without the "module." prefix, storages of any device); keeps the tensors the part owns. Every tensor
// of the part must be there with its exact shape as float32; a key the model does not have is an
// error. `name` is how messages call the file.
Result<Weights, ModelError> readCheckpoint(std::span<const char> bytes, const KokoroConfig& config, Part part,
                                           const QString& name);

// Pickles weights back as a checkpoint of state dicts (keys under "module."), for the payload
// step and for tests.
std::vector<char> writeCheckpoint(const Weights& weights);

struct FrontendResult {
    at::Tensor durations; // [N] int64
    std::int64_t frames = 0;
    at::Tensor asr; // [1, hidden, T]
    at::Tensor f0;  // [1, 2T]
    at::Tensor n;   // [1, 2T]
    at::Tensor har; // [1, nfft + 2, 120T + 1]
};

class KokoroFrontendNet {
public:
    KokoroFrontendNet(const KokoroConfig& config, const Weights& weights);
    // ids [N] int64; style [1, 2·styleDim] (only its second half is read); the noise of the
    // harmonic source comes from the generator.
    Result<FrontendResult, ModelError> run(const at::Tensor& ids, const at::Tensor& style, double speed,
                                           at::Generator generator) const;

private:
    friend TensorShapes checkpointShapes(const KokoroConfig& config);
    struct Impl;
    std::shared_ptr<const Impl> m;
};

// How the generator's last stage keeps its activations. compact stores them as bfloat16 (the arithmetic
// stays float): half the memory of a long chunk's peak, at a cost far below what the ear hears; full
// keeps float32 throughout, the reference compact is held to.
enum class Activations { compact, full };

class KokoroBackendNet {
public:
    KokoroBackendNet(const KokoroConfig& config, const Weights& weights);
    // Returns audio [1, 1, samplesPerFrame·T].
    Result<at::Tensor, ModelError> run(const at::Tensor& asr, const at::Tensor& f0, const at::Tensor& n,
                                       const at::Tensor& har, const at::Tensor& styleContent,
                                       Activations storage = Activations::compact) const;

private:
    friend TensorShapes checkpointShapes(const KokoroConfig& config);
    struct Impl;
    std::shared_ptr<const Impl> m;
};

} // namespace vz::ml::kokoro
