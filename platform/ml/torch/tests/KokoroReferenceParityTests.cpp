// The payload's networks on the real weights against the reference package's KModel, for the same phonemes
// and voice. Run by kokoro-reference-parity, which writes what the reference computed (its noise included)
// into VZ_KOKORO_REFERENCE_FIXTURE and the payload into VZ_KOKORO_PAYLOAD.
#include "platform/ml/CompiledModel.h"
#include "platform/ml/KokoroModelIO.h"
#include "platform/ml/torch/KokoroTorch.h"
#include "platform/ml/torch/tests/Spectrogram.h"

#include <ATen/ATen.h>
#include <c10/core/InferenceMode.h>

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <optional>

using namespace vz::ml;
using namespace vz::ml::kokoro;
using vz::ml::kokoro::test::spectrogramCorrelation;
using json = nlohmann::json;

namespace {

// Compares the payload's two networks with stored reference results, case by case. The fixture
// folder is parsed once per suite into a shared list of cases, and both models are loaded once
// beside it, so the tests reuse the same instances. One test checks the voice file's bytes, one
// the frontend alone, one the backend fed with reference tensors, and the last chains the two.
// That order of isolation helps to place a failure: if only the chained test fails, the stages
// agree separately.
struct Case {
    std::string phonemes;
    std::vector<std::int32_t> inputIds;
    std::vector<std::int64_t> durations;
    std::vector<float> refS;
    QString voice;
    int row = 0;
    std::map<std::string, at::Tensor> arrays; // asr, F0_pred, N_pred, har, audio
};

// A file that can't be opened gives an empty array, the same as an empty file, so callers notice
// through their own size checks or, for the fixture's JSON, through the parser throwing on empty
// text.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

std::vector<Case> readFixture(const QString& folder)
{
    const QByteArray text = readAll(folder + QStringLiteral("/fixture.json"));
    std::vector<Case> cases;
    const json parsed = json::parse(text.constData(), text.constData() + text.size());
    for (const json& c : parsed.at("cases")) {
        Case k;
        k.phonemes = c.at("phonemes").get<std::string>();
        k.inputIds = c.at("input_ids").get<std::vector<std::int32_t>>();
        k.durations = c.at("durations").get<std::vector<std::int64_t>>();
        k.refS = c.at("ref_s").get<std::vector<float>>();
        k.voice = QString::fromStdString(c.at("voice").get<std::string>());
        k.row = c.at("row").get<int>();
        // Each array is a raw file of float32 values in the host's byte order, with its shape kept
        // in the JSON. The map's keys are later looked up by the models' feature names, so the two
        // spellings must agree.
        for (const auto& [name, a] : c.at("arrays").items()) {
            const QByteArray raw = readAll(folder + QLatin1Char('/') + QString::fromStdString(a.at("file")));
            const auto shape = a.at("shape").get<std::vector<std::int64_t>>();
            at::Tensor t = at::empty(shape, at::kFloat);
            // EXPECT rather than ASSERT, because ASSERT returns without a value and this function
            // returns one. Execution therefore continues after a mismatch, and the copy below
            // takes the smaller of the two sizes so that it stays inside both buffers.
            EXPECT_EQ(std::size_t(raw.size()), t.nbytes()) << name;
            std::memcpy(t.data_ptr<float>(), raw.constData(), std::min<std::size_t>(raw.size(), t.nbytes()));
            k.arrays[name] = t;
        }
        cases.push_back(std::move(k));
    }
    return cases;
}

at::Tensor asTensor(const MLMultiArray& a)
{
    std::vector<std::int64_t> shape(a.shape().begin(), a.shape().end());
    // from_blob only borrows the array's memory; the clone gives the tensor its own, so it can
    // outlive the feature map it came from. The const_cast is there because from_blob takes a
    // mutable pointer, and nothing writes through it.
    return at::from_blob(const_cast<float*>(a.float32Data()), shape, at::kFloat).clone();
}

MLMultiArray asArray(const at::Tensor& t)
{
    // The copy below walks numel() floats from data_ptr, which is the tensor's logical order only
    // when it is contiguous. A strided view is packed here first.
    const at::Tensor c = t.contiguous();
    std::vector<qint64> shape(c.sizes().begin(), c.sizes().end());
    return MLMultiArray::fromFloat32(
        shape, std::vector<float>(c.data_ptr<float>(), c.data_ptr<float>() + c.numel()));
}

// Pearson correlation over all elements, summed in float64. {1, 2, 3} against {2, 4, 6} centres to
// {-1, 0, 1} and {-2, 0, 2}, giving 4 / sqrt(2 * 8) = 1: a wrong scale or offset goes unseen, so
// callers that care need a second measure. A constant tensor gives 0/0, a NaN, which fails any
// EXPECT_GE.
double correlation(const at::Tensor& a, const at::Tensor& b)
{
    const at::Tensor x = a.flatten().to(at::kDouble) - a.to(at::kDouble).mean(),
                     y = b.flatten().to(at::kDouble) - b.to(at::kDouble).mean();
    return (x * y).sum().item<double>() /
           std::sqrt((x * x).sum().item<double>() * (y * y).sum().item<double>());
}

class KokoroReferenceParity : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        installKokoroTorchRuntime();
        fixture = qEnvironmentVariable("VZ_KOKORO_REFERENCE_FIXTURE");
        payload = qEnvironmentVariable("VZ_KOKORO_PAYLOAD");
        // Returning early leaves the models and cases empty; SetUp then reports the reason in each
        // test.
        if (fixture.isEmpty() || payload.isEmpty())
            return;
        cases = readFixture(fixture);
        // The service's own load of the payload's two models.
        const ModelConfiguration config{ComputeUnits::cpuOnly, 4};
        auto front = CompiledModel::load(payload + QStringLiteral("/kokoro_frontend.mlmodelc"), config);
        auto back = CompiledModel::load(payload + QStringLiteral("/kokoro_backend.mlmodelc"), config);
        if (!front.ok() || !back.ok()) {
            // When both loads fail, the frontend's message is the one kept.
            loadError = front.ok() ? back.error().message : front.error().message;
            return;
        }
        frontend.emplace(std::move(front.value()));
        backend.emplace(std::move(back.value()));
    }
    static void TearDownTestSuite()
    {
        // Releases the models and tensors when the suite ends instead of leaving them to static
        // destruction at process exit.
        frontend.reset();
        backend.reset();
        cases.clear();
    }
    // A fatal failure here keeps the test body from running, so the bodies may dereference both
    // optionals unchecked. The check for cases matters because the tests loop over them and would
    // pass on an empty list.
    void SetUp() override
    {
        ASSERT_FALSE(fixture.isEmpty() || payload.isEmpty())
            << "run by kokoro-reference-parity, which sets VZ_KOKORO_REFERENCE_FIXTURE and VZ_KOKORO_PAYLOAD";
        ASSERT_TRUE(frontend && backend) << qPrintable(loadError);
        ASSERT_FALSE(cases.empty());
    }

    // A batch of one with no padding, hence a mask of ones as long as the ids. The speed of 1
    // leaves the predicted durations unscaled, as the comparison with the stored ones needs.
    static FeatureMap frontendInputs(const Case& c)
    {
        const qint64 n = qint64(c.inputIds.size());
        return {{io::inputIds, MLMultiArray::fromInt32({1, n}, c.inputIds)},
                {io::attentionMask,
                 MLMultiArray::fromInt32({1, n}, std::vector<std::int32_t>(c.inputIds.size(), 1))},
                {io::refS, MLMultiArray::fromFloat32({1, io::styleLength}, c.refS)},
                {io::speed, MLMultiArray::fromFloat32({1}, {1.0f})},
                // The reference's initial phases are zero alike.
                {io::randomPhases,
                 MLMultiArray::fromFloat32({1, io::phaseCount}, std::vector<float>(io::phaseCount))}};
    }
    // The backend takes just the leading part of the style vector, so refS must hold at least
    // contentLength values.
    static MLMultiArray content(const Case& c)
    {
        return MLMultiArray::fromFloat32(
            {1, io::contentLength}, std::vector<float>(c.refS.begin(), c.refS.begin() + io::contentLength));
    }

    static inline QString fixture, payload, loadError;
    static inline std::vector<Case> cases;
    static inline std::optional<CompiledModel> frontend, backend;
};

} // namespace

// The payload's voice file holds the voice pack's rows as the reference reads them.
TEST_F(KokoroReferenceParity, ThePayloadsVoiceRowIsTheReferencesStyle)
{
    for (const Case& c : cases) {
        const QByteArray pack =
            readAll(payload + QStringLiteral("/voices/") + c.voice + QStringLiteral(".bin"));
        ASSERT_GE(pack.size(), 4) << qPrintable(c.voice);
        const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(pack.constData() + at); };
        const int rows = u16(0), width = u16(2);
        ASSERT_EQ(width, io::styleLength);
        ASSERT_LT(c.row, rows);
        // After a 4-byte header (row count, width) come equal records: a 2-byte key, then width
        // floats. With a width of 256 a record is 1026 bytes, so row 7 starts at 4 + 7 * 1026 =
        // 7186 and its floats at 7188.
        const qsizetype at = 4 + qsizetype(c.row) * (2 + 4 * width);
        ASSERT_LE(at + 2 + 4 * width, pack.size());
        EXPECT_EQ(u16(at), c.row);
        std::vector<float> row(static_cast<std::size_t>(width));
        // Copied rather than read through a float pointer, since a record's floats need not be
        // aligned: row 0's start at byte 6.
        std::memcpy(row.data(), pack.constData() + at + 2, row.size() * sizeof(float));
        // Equality without tolerance: the values are stored, not computed, so every float must
        // survive both formats unchanged.
        EXPECT_EQ(row, c.refS) << c.phonemes;
    }
}

// Durations exactly; the decoder's inputs within float32's rounding of the paths that lead to them.
TEST_F(KokoroReferenceParity, TheFrontendPredictsWhatTheReferenceDoes)
{
    c10::InferenceMode guard;
    for (const Case& c : cases) {
        auto f = frontend->predict(frontendInputs(c));
        ASSERT_TRUE(f.ok()) << qPrintable(f.error().message);
        const MLMultiArray& d = f->at(io::predDurClamped);
        std::vector<std::int64_t> durations;
        for (qint64 i = 0; i < d.count(); ++i)
            durations.push_back(std::int64_t(d.value(i)));
        // Fatal, because the durations add up to the frame count that sets the shapes of the
        // arrays compared next.
        ASSERT_EQ(durations, c.durations) << c.phonemes;
        for (const char* name : {io::asr, io::f0Pred, io::nPred}) {
            const at::Tensor ours = asTensor(f->at(name)), theirs = c.arrays.at(name);
            ASSERT_EQ(ours.sizes(), theirs.sizes()) << name;
            const double r = correlation(ours, theirs);
            // Covers what correlation can't see, such as a scale error or one stray value. The
            // difference is relative to the reference's peak: with a peak of 200, the 1e-3 limit
            // allows 0.2 at the worst element.
            const double worst =
                (ours - theirs).abs().max().item<double>() / theirs.abs().max().item<double>();
            std::printf("frontend %-8s correlation %.7f, largest difference %.1e of the peak: %s\n", name, r,
                        worst, c.phonemes.c_str());
            EXPECT_GE(r, 0.99999) << name << ": " << c.phonemes;
            EXPECT_LE(worst, 1e-3) << name << ": " << c.phonemes;
        }
    }
}

// Fed the reference's inputs, its noisy source spectrum among them, the backend speaks the reference's
// audio, with either form of its last stage's activations (it tries both on its first runs).
TEST_F(KokoroReferenceParity, TheBackendSpeaksTheReferencesAudio)
{
    c10::InferenceMode guard;
    // Two passes, so that even a fixture with a single case makes the backend predict twice.
    for (int run = 0; run < 2; ++run)
        for (const Case& c : cases) {
            const FeatureMap inputs{{io::asr, asArray(c.arrays.at(io::asr))},
                                    {io::f0Pred, asArray(c.arrays.at(io::f0Pred))},
                                    {io::nPred, asArray(c.arrays.at(io::nPred))},
                                    {io::har, asArray(c.arrays.at(io::har))},
                                    {io::sContent, content(c)}};
            auto b = backend->predict(inputs);
            ASSERT_TRUE(b.ok()) << qPrintable(b.error().message);
            const at::Tensor ours = asTensor(b->at(io::audio)), theirs = c.arrays.at("audio");
            ASSERT_EQ(ours.sizes(), theirs.sizes()) << c.phonemes;
            // The verdict rests on the spectrograms; the waveform correlation is only printed.
            const double s = spectrogramCorrelation(ours, theirs);
            std::printf("backend run %d: spectrogram correlation %.6f, waveform %.6f: %s\n", run + 1, s,
                        correlation(ours, theirs), c.phonemes.c_str());
            EXPECT_GE(s, 0.999) << "run " << run + 1 << ": " << c.phonemes;
        }
}

// The whole way, with the noise our frontend draws: the same voice saying the same thing.
TEST_F(KokoroReferenceParity, BothNetworksSpeakTheReferencesVoice)
{
    c10::InferenceMode guard;
    for (const Case& c : cases) {
        auto f = frontend->predict(frontendInputs(c));
        ASSERT_TRUE(f.ok()) << qPrintable(f.error().message);
        // Unlike the backend's own test, har comes from our frontend and carries its own noise.
        // The samples can't be expected to match the reference's, so no waveform figure is printed
        // and the limit is looser, 0.995 against 0.999.
        FeatureMap inputs{{io::asr, f->at(io::asr)},
                          {io::f0Pred, f->at(io::f0Pred)},
                          {io::nPred, f->at(io::nPred)},
                          {io::har, f->at(io::har)},
                          {io::sContent, content(c)}};
        auto b = backend->predict(inputs);
        ASSERT_TRUE(b.ok()) << qPrintable(b.error().message);
        const at::Tensor ours = asTensor(b->at(io::audio)), theirs = c.arrays.at("audio");
        // The length must still match exactly: it follows from the durations, which the noise does
        // not affect.
        ASSERT_EQ(ours.sizes(), theirs.sizes()) << c.phonemes;
        const double s = spectrogramCorrelation(ours, theirs);
        std::printf("both networks, our own noise: spectrogram correlation %.6f: %s\n", s,
                    c.phonemes.c_str());
        EXPECT_GE(s, 0.995) << c.phonemes;
    }
}
