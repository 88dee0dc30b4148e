#pragma once
// The public ONNX export of the Kokoro model (onnx/model.onnx with tokenizer.json) read as weights of
// our networks. Internal to vz_ml_torch and its tests.
//
// The export keeps the trained tensors, in other forms: weight norm folded into each convolution's
// weight, the Linear layers it runs as MatMul transposed to [in, out], the LSTMs as ONNX's W, R and B
// with the gates in the order i, o, f, c, and most unnamed. Each one's layer is found from the node that
// consumes it (its name) and the named bias beside it, which must agree.

#include "platform/ml/torch/KokoroNetworks.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <span>
#include <string>

namespace vz::ml::kokoro {

// The folded tensors of the whole model (foldedShapes(config, Part::all)), float32, as foldWeights
// makes them from a checkpoint. The exact key set and shapes are required; a tensor that maps onto no
// weight, onto one twice, or with another shape is refused, and errors name it. `name` is how messages
// call the file.
Result<Weights, ModelError> readOnnxExport(std::span<const char> bytes, const KokoroConfig& config,
                                           const QString& name);

// tokenizer.json's model.vocab: symbol → id, the boundary "$" (id 0) left out, every other id within
// 1 … nToken − 1.
Result<std::map<std::string, int>, ModelError> readTokenizerVocabulary(const QByteArray& json,
                                                                       const KokoroConfig& config);

} // namespace vz::ml::kokoro
