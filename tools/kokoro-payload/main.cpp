// Lays out the Kokoro payload from the public weights:
//   kokoro-payload <weights folder> <payload folder>...
// The weights folder holds kokoro-v1_0.pth, config.json and voices/*.pt, or the ONNX export's
// onnx/model.onnx, tokenizer.json and voices/*.bin. Each payload folder (an
// existing one, e.g. the default payload, whose lexicons stay) gets the two networks, the voices, the
// voice catalogue and the vocabulary.
#include "platform/ml/torch/KokoroTorch.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: kokoro-payload <weights folder> <payload folder>...\n");
        return 64;
    }
    for (int i = 2; i < argc; ++i) {
        auto built = vz::ml::kokoro::buildKokoroPayload(QString::fromLocal8Bit(argv[1]),
                                                        QString::fromLocal8Bit(argv[i]));
        if (!built) {
            std::fprintf(stderr, "kokoro-payload: %s\n", qUtf8Printable(built.error().message));
            return 1;
        }
        std::printf("kokoro-payload: %s: %lld voices\n", argv[i], static_cast<long long>(built->size()));
    }
    return 0;
}
