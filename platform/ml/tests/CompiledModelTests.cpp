/*
 * Drives CompiledModel through load and predict with the marker-chosen test model, so no neural
 * network runtime is needed. The fixture tests write model folders under a temporary directory and
 * load them by path. frontendInputs builds a frontend's input map, and backendInputs hands the
 * resulting outputs on to a backend, as a real synthesis would chain the two. The remaining cases
 * cover loads that must fail with a telling message, a load running beside predictions, and the
 * half-precision conversions.
 */
#include "platform/ml/CompiledModel.h"
#include "platform/ml/TestModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

using namespace vz::ml;

namespace {

// Without switches no "test-model.json" is written, so the model runs on its defaults. Give each
// model of a test its own name: a reused folder would keep the switches of the earlier model. The
// files are closed by their destructors, so both are complete on disk before the caller loads the
// folder.
QString writeModel(const QTemporaryDir& root, const QString& name, const QByteArray& mil,
                   const QByteArray& switches = {})
{
    const QString folder = root.filePath(name);
    QDir().mkpath(folder);
    QFile m(folder + "/model.mil");
    m.open(QIODevice::WriteOnly);
    m.write(mil);
    if (!switches.isEmpty()) {
        QFile s(folder + "/test-model.json");
        s.open(QIODevice::WriteOnly);
        s.write(switches);
    }
    return folder;
}

// Batch size is 1 and the mask is all ones, so no token counts as padding. "ref_s" and
// "random_phases" are given only a shape and a type here, since the checks below depend on ids and
// speed alone.
FeatureMap frontendInputs(const std::vector<std::int32_t>& ids, float speed)
{
    const qint64 n = qint64(ids.size());
    return {{"input_ids", MLMultiArray::fromInt32({1, n}, ids)},
            {"attention_mask", MLMultiArray::fromInt32({1, n}, std::vector<std::int32_t>(ids.size(), 1))},
            {"ref_s", MLMultiArray({1, 256}, ElementType::float32)},
            {"speed", MLMultiArray::fromFloat32({1}, {speed})},
            {"random_phases", MLMultiArray({1, 9}, ElementType::float32)}};
}

// The four arrays must be present in the frontend's outputs, so a model that omits one of them
// cannot feed this helper. "s_content" does not come from the frontend and is added with its shape
// only.
FeatureMap backendInputs(const FeatureMap& front)
{
    FeatureMap in;
    for (const char* name : {"asr", "F0_pred", "N_pred", "har"})
        in[name] = front.at(name);
    in["s_content"] = MLMultiArray({1, 128}, ElementType::float32);
    return in;
}

std::vector<qint64> durations(const FeatureMap& out)
{
    std::vector<qint64> d;
    const MLMultiArray& a = out.at("pred_dur_clamped");
    for (qint64 i = 0; i < a.count(); ++i)
        d.push_back(qint64(a.value(i)));
    return d;
}

class CompiledModelTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for every test, so each has its own directory and names such
    // as "f" can recur between tests. The directory is removed with the fixture.
    QTemporaryDir root;
};

} // namespace

TEST_F(CompiledModelTest, FrontendDurationsFollowTokenIdsAndSpeed)
{
    auto front = CompiledModel::load(writeModel(root, "f", "vevozozu-test-model frontend\n"));
    ASSERT_TRUE(front.ok()) << front.error().message.toStdString();
    struct Case {
        float speed;
        std::vector<qint64> expected;
    };
    // ids 0 (boundary, 4 frames), 50 → 3, 1 → 2, 7 → 4, 0
    for (const Case& c :
         {Case{1.0f, {4, 3, 2, 4, 4}}, Case{2.0f, {2, 2, 1, 2, 2}}, Case{0.5f, {8, 6, 4, 8, 8}}}) {
        // At speed 2, id 50 has 1 + (50 mod 4) = 3 frames, and 3 / 2 = 1.5 rounds up to 2; the
        // boundary's 4 frames become 2.
        auto out = front->predict(frontendInputs({0, 50, 1, 7, 0}, c.speed));
        ASSERT_TRUE(out.ok());
        EXPECT_EQ(durations(*out), c.expected) << c.speed;
        qint64 sum = 0;
        for (qint64 d : c.expected)
            sum += d;
        // At speed 1 the frames add up to 17, so 10200 samples are reported and "asr" holds 17
        // entries, one per frame.
        EXPECT_EQ(out->at("audio_length_samples").value(0), 600 * sum);
        EXPECT_EQ(out->at("asr").count(), sum);
    }
}

TEST_F(CompiledModelTest, BackendRendersSilenceOverBoundariesAndAToneElsewhere)
{
    auto front = CompiledModel::load(
        writeModel(root, "f", "vevozozu-test-model frontend\n", R"({"boundaryFrames": 2})"),
        {ComputeUnits::cpuOnly});
    auto back =
        CompiledModel::load(writeModel(root, "b", "vevozozu-test-model backend\n"), {ComputeUnits::all});
    ASSERT_TRUE(front.ok() && back.ok());
    EXPECT_EQ(front->computeUnits(), ComputeUnits::cpuOnly);
    auto f = front->predict(frontendInputs({0, 50, 0}, 1.0f));
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(durations(*f), (std::vector<qint64>{2, 3, 2}));
    const FeatureMap in = backendInputs(*f);
    EXPECT_TRUE(in.at("asr").sharesStorageWith(f->at("asr"))); // handed on, not copied
    auto b = back->predict(in);
    ASSERT_TRUE(b.ok());
    const MLMultiArray& audio = b->at("audio");
    ASSERT_EQ(audio.count(), 600 * 7);
    double leadEnergy = 0, toneEnergy = 0, tailEnergy = 0, peak = 0;
    // Two boundary frames end at sample 1200 and the three tone frames at 3000, which leaves 1800
    // samples of tone between two silent stretches of 1200.
    for (qint64 i = 0; i < audio.count(); ++i) {
        const double v = audio.value(i) * audio.value(i);
        (i < 1200 ? leadEnergy : i < 3000 ? toneEnergy : tailEnergy) += v;
        peak = std::max(peak, std::abs(audio.value(i)));
    }
    // Compared exactly, without a tolerance: boundary tokens must give true zeros.
    EXPECT_EQ(leadEnergy, 0);
    EXPECT_EQ(tailEnergy, 0);
    // A steady sine of peak 0.04 has an RMS of about 0.028. The bound of 0.01 leaves room for the
    // ramps and still rules out silence, which the two peak checks below would let through.
    EXPECT_GT(std::sqrt(toneEnergy / 1800), 0.25 * detail::testModelPeakLevel);
    // Soft, and played as it is: below -20 dBFS.
    EXPECT_LE(peak, detail::testModelPeakLevel);
    EXPECT_LT(20 * std::log10(peak), -20.0);
    EXPECT_TRUE(back->hasFixedAudioLevel());
    EXPECT_EQ(audio.value(1200), 0); // ramp starts at zero
}

TEST_F(CompiledModelTest, FailureSwitches)
{
    auto mismatch = CompiledModel::load(writeModel(root, "m", "vevozozu-test-model frontend\n",
                                                   R"({"lengthMismatchRuns": 2, "omitOutputs": ["asr"]})"));
    ASSERT_TRUE(mismatch.ok());
    const FeatureMap in = frontendInputs({0, 4, 0}, 1.0f); // 4 + 1 + 4 frames
    // The mismatch counter lives in the loaded model, so the runs must share one object: the first
    // two report 6000 samples and the third the true 5400.
    for (int run = 0; run < 3; ++run) {
        auto out = mismatch->predict(in);
        ASSERT_TRUE(out.ok());
        EXPECT_EQ(out->at("audio_length_samples").value(0), 600 * 9 + (run < 2 ? 600 : 0)) << run;
        EXPECT_EQ(out->count("asr"), 0u);
        EXPECT_EQ(out->count("har"), 1u);
    }

    auto front = CompiledModel::load(writeModel(root, "f", "vevozozu-test-model frontend\n"));
    auto extra =
        CompiledModel::load(writeModel(root, "x", "vevozozu-test-model backend\n",
                                       R"({"extraAudioSamples": 600, "audioElementType": "float16"})"));
    ASSERT_TRUE(front.ok() && extra.ok());
    auto out = extra->predict(backendInputs(*front->predict(in)));
    ASSERT_TRUE(out.ok());
    // Nine frames give 5400 samples, and the 600 appended zeros make it 6000.
    EXPECT_EQ(out->at("audio").count(), 600 * 10);
    EXPECT_EQ(out->at("audio").elementType(), ElementType::float16);

    // The model loads normally here; the failure appears only when it predicts.
    auto failing = CompiledModel::load(
        writeModel(root, "p", "vevozozu-test-model backend\n", R"({"failPredict": true})"));
    ASSERT_TRUE(failing.ok());
    EXPECT_FALSE(failing->predict(backendInputs(*front->predict(in))).ok());
    EXPECT_FALSE(front->predict({}).ok()); // missing inputs are a prediction error, not a crash

    auto broken =
        CompiledModel::load(writeModel(root, "l", "vevozozu-test-model frontend\n", R"({"failLoad": true})"));
    ASSERT_FALSE(broken.ok());
    EXPECT_TRUE(broken.error().message.contains("load failed"));
}

TEST_F(CompiledModelTest, LoadingOneModelWhilePredictingWithAnother)
{
    auto front = CompiledModel::load(writeModel(root, "f", "vevozozu-test-model frontend\n"));
    const QString slow =
        writeModel(root, "s", "vevozozu-test-model backend\n", R"({"loadDelaySeconds": 0.2})");
    ASSERT_TRUE(front.ok());
    // Optional because there is no result until the loader has run. The loader thread alone writes
    // it, and it is read only after join(), so no lock is needed.
    std::optional<vz::Result<CompiledModel, ModelError>> loaded;
    std::thread loader([&] { loaded.emplace(CompiledModel::load(slow)); });
    int predictions = 0;
    // The loop ends at the first failed prediction, which then shows as a count below 20. No
    // returning assertion may stand between starting the thread and join(), because destroying a
    // joinable std::thread ends the process.
    while (predictions < 20 && front->predict(frontendInputs({0, 9, 0}, 1.0f)).ok())
        ++predictions;
    loader.join();
    EXPECT_EQ(predictions, 20);
    EXPECT_TRUE(loaded && loaded->ok());
}

TEST_F(CompiledModelTest, OtherModelsNameTheMissingRuntime)
{
    // Three ways to have nothing to run: a program without the test marker, a folder that does not
    // exist, and a folder without "model.mil".
    auto real =
        CompiledModel::load(writeModel(root, "r", "program(1.0)\n[buildInfo = dict<tensor<string, []>>]\n"));
    ASSERT_FALSE(real.ok());
    EXPECT_TRUE(real.error().message.contains("LibTorch"));
    EXPECT_FALSE(CompiledModel::load(root.filePath("absent")).ok());
    QDir().mkpath(root.filePath("empty"));
    EXPECT_TRUE(CompiledModel::load(root.filePath("empty")).error().message.contains("model.mil"));
}

// A runtime kept in a module is looked for only when a model carries its marker, and a module that is
// missing or is no shared object is a load error that names the model and the module.
TEST_F(CompiledModelTest, AModelWhoseRuntimeModuleCannotBeLoadedSaysWhichAndWhy)
{
    const QString notAnObject = root.filePath("not-a-module.so");
    QFile text(notAnObject);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a shared object\n");
    // Closed before the load so that the text is on disk: this case needs a file that exists but
    // cannot be loaded, unlike the absent one.
    text.close();
    registerRuntimeModule("vevozozu-absent-runtime", root.filePath("absent-runtime.so"));
    registerRuntimeModule("vevozozu-text-runtime", notAnObject);
    struct Case {
        const char* mil;
        const char* says;
    };
    // The third marker is registered nowhere in this test, so its load must end in the general
    // message about the missing runtime.
    for (const Case c : {Case{"vevozozu-absent-runtime frontend\n", "absent-runtime.so"},
                         Case{"vevozozu-text-runtime frontend\n", "not-a-module.so"},
                         Case{"vevozozu-other-runtime frontend\n", "LibTorch"}}) {
        SCOPED_TRACE(c.mil);
        // The text before the first space names the folder, so each case gets its own.
        const QString folder = writeModel(root, QString::fromLatin1(c.mil).section(' ', 0, 0), c.mil);
        // Loading the runtime ahead fails quietly: the model's load still says why.
        CompiledModel::loadRuntime(folder);
        const auto loaded = CompiledModel::load(folder);
        ASSERT_FALSE(loaded.ok());
        EXPECT_TRUE(loaded.error().message.contains(c.says)) << qPrintable(loaded.error().message);
        EXPECT_TRUE(loaded.error().message.contains(folder)) << qPrintable(loaded.error().message);
    }
    // There is no result to check: the call must simply return for a folder that does not exist.
    CompiledModel::loadRuntime(root.filePath("absent"));
}

TEST(MLMultiArrayTest, HalfPrecisionRoundTrip)
{
    // 65504 is the largest finite half, and 3e-7 lies among the subnormals, whose spacing is about
    // 6e-8; hence an absolute tolerance beside the relative one. The sign is checked separately
    // because -0.0 equals 0.0.
    for (float v : {0.0f, -0.0f, 1.0f, -0.5f, 0.333f, 65504.0f, 6.1e-5f, 3e-7f}) {
        const float back = halfToFloat(floatToHalf(v));
        EXPECT_NEAR(back, v, std::abs(v) * 1e-3 + 6e-8) << v;
        EXPECT_EQ(std::signbit(back), std::signbit(v));
    }
    // 1e6 is beyond the largest half and must become infinity, not wrap or clamp.
    EXPECT_TRUE(std::isinf(halfToFloat(floatToHalf(1e6f))));
    EXPECT_TRUE(std::isnan(halfToFloat(floatToHalf(NAN))));
    // A negative dimension counts as empty instead of giving a count of -6.
    MLMultiArray a({2, -3}, ElementType::int32);
    EXPECT_EQ(a.count(), 0);
}
