#pragma once
// The weights of one Kokoro part as the networks read them, in a file that maps straight into
// memory. Internal to vz_ml_torch, its tests and its bench.
//
// Layout (all little-endian):
//   8 bytes   "VZKOKOW1"
//   8 bytes   length L of the index
//   L bytes   the index, UTF-8 JSON: {"data_bytes": D, "tensors": [{"name", "shape", "offset", "dtype"}, …]}
//   padding   to the next multiple of 64
//   D bytes   the data, each tensor contiguous at its offset (a multiple of 64) from here, as its
//             "dtype" says: "float32" (also when there is none, as in earlier files) or "float16"
// The file ends exactly after the data.

#include "platform/ml/torch/KokoroNetworks.h"

#include <QByteArray>
#include <QString>

namespace vz::ml::kokoro {

// The tensors a part reads: weight norm folded into "<layer>.weight" (with the shape of weight_v),
// the unused pooler left out, in inventory order.
TensorShapes foldedShapes(const KokoroConfig& config, Part part);

// How the backend's convolution weights are kept: compact as float16 (the arithmetic stays float32,
// each layer's weights converted when it runs), which halves what the largest part holds in memory;
// full as float32, the reference. The frontend keeps float32: its durations round.
enum class WeightStorage { compact, full };

// From a checkpoint's tensors (as readCheckpoint keeps them) to the part's folded tensors.
Weights foldWeights(const Weights& checkpoint, const KokoroConfig& config, Part part,
                    WeightStorage storage = WeightStorage::compact);

QByteArray writeWeightsFile(const Weights& folded);

// Maps the file; the tensors share the mapping, which lives as long as any of them. The part's
// exact key set and shapes are required; errors name the file and the first offending tensor.
Result<Weights, ModelError> readWeightsFile(const QString& path, const KokoroConfig& config, Part part);

} // namespace vz::ml::kokoro
