#pragma once
// The public Kokoro networks run natively on LibTorch, as a runtime of the CompiledModel layer.
//
// A model folder for this runtime holds:
//   "model.mil"    first line "vevozozu-kokoro-torch frontend" or "vevozozu-kokoro-torch backend";
//   "weights.bin"  the part's own tensors, weight norm folded, mapped into memory as they are
//                  (KokoroWeightsFile.h); what the payload step writes. Without it:
//   "weights.pth"  a torch.save/pickle_save checkpoint: a dict of the state dicts "bert",
//                  "bert_encoder", "predictor", "text_encoder", "decoder" (keys may carry the
//                  "module." prefix). The full checkpoint works for both parts; a split one holds
//                  only the tensors of its part;
//   "config.json"  optional, the public model's configuration; absent keys keep the defaults.
// Programs that link vz_ml_torch call installKokoroTorchRuntime() once before loading models; the speech
// service does not link it, and loads it as a module when a model needs it (KokoroTorchModule.cpp). No
// torch header is needed here.

#include "platform/ml/CompiledModel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace vz::ml::kokoro {

inline constexpr const char* torchModelMarker = "vevozozu-kokoro-torch";
inline constexpr const char* torchRuntimeName = "kokoro-torch";
inline constexpr const char* weightsFileName = "weights.pth";
inline constexpr const char* mappedWeightsFileName = "weights.bin";
inline constexpr const char* configFileName = "config.json";
inline constexpr int sampleRate = 24000;

// Layer widths and constants; the defaults are the public Kokoro-82M model's.
struct KokoroConfig {
    int nToken = 178;
    int hiddenDim = 512;
    int styleDim = 128;
    int nLayer = 3;
    int maxDur = 50;
    int textKernelSize = 5;
    // ALBERT
    int albertHidden = 768;
    int albertHeads = 12;
    int albertIntermediate = 2048;
    int albertPositions = 512;
    int albertLayers = 12;
    int albertEmbedding = 128;
    // decoder and generator
    int decoderWidth = 1024;
    int asrResWidth = 64;
    int upsampleInitialChannel = 512;
    std::vector<int> upsampleRates{10, 6};
    std::vector<int> upsampleKernelSizes{20, 12};
    std::vector<int> resblockKernelSizes{3, 7, 11};
    std::vector<std::vector<int>> resblockDilations{{1, 3, 5}, {1, 3, 5}, {1, 3, 5}};
    int istftNFFT = 20;
    int istftHop = 5;
    // Duration frames one utterance may have: activations grow with it (about 0.6 MB per frame at
    // the public widths), so longer predictions are refused rather than exhausting memory.
    int maxFrames = 4096;

    int styleLength() const { return 2 * styleDim; }
    // Output samples per duration frame (600 for the public model).
    long long samplesPerFrame() const;
};

// Parses a config.json; absent keys keep their defaults. Refuses widths that cannot work.
Result<KokoroConfig, ModelError> parseKokoroConfig(const QByteArray& json);
Result<KokoroConfig, ModelError> validateKokoroConfig(KokoroConfig config);

// The physical cores this process may run on (hyper-threads not counted; a process pinned to some of the
// machine's processors gets their cores, so its threads never outnumber them); at least 1.
int offeredCoreCount();

// Registers the runtime with CompiledModel. Idempotent. Threads: ModelConfiguration::threadCount,
// else the environment variable VEVOZOZU_KOKORO_THREADS, else offeredCoreCount(). For the whole
// process it also makes LibTorch keep large tensor buffers for reuse while models are loaded
// (TensorBufferCache.h) and keeps OpenBLAS to one thread.
void installKokoroTorchRuntime();
// The runtime's loader, with the process tuned as above, for the module that hands it to a program that
// does not link LibTorch (KokoroTorchModule.cpp).
detail::RuntimeLoader kokoroTorchRuntime();

// The payload step: from a folder holding the published checkpoint ("kokoro-v1_0.pth", "config.json",
// "voices/*.pt") or, where there is none, the ONNX export ("onnx/model.onnx", "tokenizer.json",
// "voices/*.bin" as raw little-endian float32 [510, 1, 256], and a "config.json" of widths if they are not
// the public model's), (re)writes inside payloadFolder the two model folders ("weights.bin", "model.mil",
// the weights' "config.json" if there is one), "voices/*.bin"
// (previous packs removed), "voice-catalog.json" listing every converted voice and "vocab_index.json".
// Both give the same tensors from the same weights. Anything whose shapes do not match is refused
// before the payload is touched. Returns the converted voice names.
Result<QStringList, ModelError> buildKokoroPayload(const QString& weightsFolder,
                                                   const QString& payloadFolder);

} // namespace vz::ml::kokoro
