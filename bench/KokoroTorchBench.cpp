// Full-size Kokoro networks on random weights with the public shapes:
//   vz_kokoro_torch_bench [tokens=60]
// prints the checkpoint load time, the real-time factor (frontend + backend compute time per second
// of audio) at 1, 2 and 4 threads, and the process's peak resident memory.
#include "platform/ml/CompiledModel.h"
#include "platform/ml/torch/KokoroNetworks.h"
#include "platform/ml/torch/KokoroTorch.h"

#include <ATen/CPUGeneratorImpl.h>
#include <ATen/Parallel.h>
#include <c10/core/InferenceMode.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>

using namespace vz::ml;
using namespace vz::ml::kokoro;

static double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

static long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

int main(int argc, char** argv)
{
    const int tokens = argc > 1 ? std::atoi(argv[1]) : 60;
    installKokoroTorchRuntime();
    QTemporaryDir dir;
    const KokoroConfig config;
    {
        c10::InferenceMode guard;
        auto gen = at::make_generator<at::CPUGeneratorImpl>(3);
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
        const std::vector<char> bytes = writeCheckpoint(w);
        for (const char* part : {"frontend", "backend"}) {
            const QString folder = dir.path() + "/" + part;
            QDir().mkpath(folder);
            QFile mil(folder + "/model.mil");
            mil.open(QIODevice::WriteOnly);
            mil.write(QByteArray(torchModelMarker) + " " + part + "\n");
            std::ofstream(QFile::encodeName(folder + "/weights.pth").toStdString(), std::ios::binary)
                .write(bytes.data(), std::streamsize(bytes.size()));
        }
        std::printf("checkpoint: %.1f MB, written\n", double(bytes.size()) / 1e6);
    }
    std::printf("oneDNN: %s\n", at::hasMKLDNN() ? "yes" : "no");
    const long baseline = peakKiB();

    auto start = std::chrono::steady_clock::now();
    auto front = CompiledModel::load(dir.path() + "/frontend", {ComputeUnits::cpuOnly, 4});
    const double frontLoad = seconds(start);
    start = std::chrono::steady_clock::now();
    auto back = CompiledModel::load(dir.path() + "/backend", {ComputeUnits::all, 4});
    const double backLoad = seconds(start);
    if (!front || !back) {
        std::fprintf(stderr, "load failed: %s\n",
                     qUtf8Printable((front ? back.error() : front.error()).message));
        return 1;
    }
    std::printf("load: frontend %.2f s, backend %.2f s (full checkpoint read by each)\n", frontLoad,
                backLoad);

    std::vector<std::int32_t> ids(std::size_t(tokens), 0);
    for (int i = 1; i + 1 < tokens; ++i)
        ids[std::size_t(i)] = 16 + (i * 37) % 150;
    std::vector<float> style(256), phases(9, 1.0f), content(128);
    for (int i = 0; i < 256; ++i)
        style[std::size_t(i)] = float(std::sin(0.3 * i)) * 0.5f;
    for (int i = 0; i < 128; ++i)
        content[std::size_t(i)] = style[std::size_t(i)];
    const FeatureMap inputs{{"input_ids", MLMultiArray::fromInt32({1, tokens}, ids)},
                            {"ref_s", MLMultiArray::fromFloat32({1, 256}, style)},
                            {"speed", MLMultiArray::fromFloat32({1}, {1.0f})},
                            {"random_phases", MLMultiArray::fromFloat32({1, 9}, phases)}};
    for (int threads : {1, 2, 4}) {
        at::set_num_threads(threads);
        double frontTime = 0, backTime = 0, audioSeconds = 0;
        for (int run = 0; run < 3; ++run) { // run 0 warms up
            start = std::chrono::steady_clock::now();
            auto f = front->predict(inputs);
            const double ft = seconds(start);
            if (!f) {
                std::fprintf(stderr, "%s\n", qUtf8Printable(f.error().message));
                return 1;
            }
            FeatureMap b{{"asr", f->at("asr")},
                         {"F0_pred", f->at("F0_pred")},
                         {"N_pred", f->at("N_pred")},
                         {"har", f->at("har")},
                         {"s_content", MLMultiArray::fromFloat32({1, 128}, content)}};
            start = std::chrono::steady_clock::now();
            auto a = back->predict(b);
            const double bt = seconds(start);
            if (!a) {
                std::fprintf(stderr, "%s\n", qUtf8Printable(a.error().message));
                return 1;
            }
            if (run > 0) {
                frontTime += ft;
                backTime += bt;
                audioSeconds += double(a->at("audio").count()) / sampleRate;
            }
        }
        std::printf("threads %d: %.2f s of audio per run, RTF %.3f (frontend %.3f, backend %.3f)\n", threads,
                    audioSeconds / 2, (frontTime + backTime) / audioSeconds, frontTime / audioSeconds,
                    backTime / audioSeconds);
    }
    std::printf("peak resident memory: %.0f MB (%.0f MB before loading)\n", double(peakKiB()) / 1024,
                double(baseline) / 1024);
    return 0;
}
