/*
 * Answers the Kokoro frontend and backend calls with arithmetic: each token becomes a run of
 * frames, and each frame a stretch of sine tone or silence. loadTestModel takes the part from
 * model.mil and the switches from test-model.json, and returns a backend that keeps its own copy
 * of the switches. The frontend's asr, F0_pred, N_pred and har carry one value a frame: token id,
 * tone frequency, token start and token end. The backend reads them in just that sense, so the two
 * parts belong together. The frontend's run counter is the only state that changes between calls.
 */
#include "platform/ml/TestModel.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <cmath>
#include <numbers>
#include <set>
#include <thread>

namespace vz::ml::detail {

namespace io = kokoro::io;

namespace {

// The defaults give a model that loads at once and answers consistently; the other values make it
// slow, failing or inconsistent, so that callers can be tested against that.
struct TestModelSwitches {
    qint64 boundaryFrames = 4;
    qint64 lengthMismatchRuns = 0;
    qint64 extraAudioSamples = 0;
    ElementType audioElementType = ElementType::float32;
    std::set<QString> omitOutputs;
    bool failPredict = false;
    bool failLoad = false;
    double loadDelaySeconds = 0;
};

// A folder without the file is normal and gets the defaults. A file that is present but unreadable
// or not a JSON object is a load error, so a broken test setup does not pass for the default one.
Result<TestModelSwitches, ModelError> readSwitches(const QString& modelFolder)
{
    TestModelSwitches s;
    QFile file(QDir(modelFolder).filePath(QStringLiteral("test-model.json")));
    if (!file.exists())
        return s;
    if (!file.open(QIODevice::ReadOnly))
        return fail(ModelError{QStringLiteral("test-model.json is unreadable in ") + modelFolder});
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (!doc.isObject())
        return fail(ModelError{QStringLiteral("test-model.json is not a JSON object in ") + modelFolder});
    const QJsonObject o = doc.object();
    // A value that is not an integer falls back to the default, and a negative one becomes 0,
    // since it would otherwise yield negative durations.
    s.boundaryFrames =
        std::max<qint64>(0, o.value(QStringLiteral("boundaryFrames")).toInteger(s.boundaryFrames));
    s.lengthMismatchRuns = o.value(QStringLiteral("lengthMismatchRuns")).toInteger(0);
    s.extraAudioSamples = std::max<qint64>(0, o.value(QStringLiteral("extraAudioSamples")).toInteger(0));
    // Unlike the numeric switches, an unknown type name fails the load instead of falling back.
    if (o.contains(QStringLiteral("audioElementType"))) {
        auto type = elementTypeFromName(o.value(QStringLiteral("audioElementType")).toString());
        if (!type)
            return fail(ModelError{QStringLiteral("test-model.json names an unknown audioElementType")});
        s.audioElementType = *type;
    }
    for (const QJsonValue& v : o.value(QStringLiteral("omitOutputs")).toArray())
        s.omitOutputs.insert(v.toString());
    s.failPredict = o.value(QStringLiteral("failPredict")).toBool(false);
    s.failLoad = o.value(QStringLiteral("failLoad")).toBool(false);
    s.loadDelaySeconds = o.value(QStringLiteral("loadDelaySeconds")).toDouble(0);
    return s;
}

// The pointer leads into the caller's map and holds only as long as that map is unchanged. Null
// covers an absent name, another element type and an array without storage, so callers may read
// the typed data without a further check.
const MLMultiArray* input(const FeatureMap& inputs, const char* name, ElementType type)
{
    auto it = inputs.find(QString::fromLatin1(name));
    if (it == inputs.end() || it->second.elementType() != type || !it->second.isValid())
        return nullptr;
    return &it->second;
}

ModelError missingInput(const char* name)
{
    return ModelError{
        QStringLiteral("Test model input \"%1\" is missing or of the wrong type").arg(QLatin1String(name))};
}

// Names that the part does not produce are ignored.
void omit(FeatureMap& outputs, const std::set<QString>& names)
{
    for (const QString& name : names)
        outputs.erase(name);
}

class TestFrontend final : public ModelBackend {
public:
    explicit TestFrontend(TestModelSwitches s) : m_switches(std::move(s)) {}

    bool hasFixedAudioLevel() const override { return false; }

    Result<FeatureMap, ModelError> predict(const FeatureMap& inputs) const override
    {
        // Counted before any check, so failed calls use up a run too. Atomic because predict is
        // const and may run on several threads at once; each call gets a number of its own.
        const qint64 run = m_runs.fetch_add(1);
        if (m_switches.failPredict)
            return fail(ModelError{QStringLiteral("Test frontend prediction failed")});
        // The mask, the style and the phases must be present with the right type, but their values
        // do not affect the result.
        for (const char* name : {io::attentionMask})
            if (!input(inputs, name, ElementType::int32))
                return fail(missingInput(name));
        for (const char* name : {io::refS, io::randomPhases})
            if (!input(inputs, name, ElementType::float32))
                return fail(missingInput(name));
        const MLMultiArray* ids = input(inputs, io::inputIds, ElementType::int32);
        if (!ids)
            return fail(missingInput(io::inputIds));
        const MLMultiArray* speedArray = input(inputs, io::speed, ElementType::float32);
        if (!speedArray || speedArray->count() < 1)
            return fail(missingInput(io::speed));
        double speed = speedArray->float32Data()[0];
        // The durations are divided by the speed, so zero, negative and non-finite values count as
        // normal speed.
        if (!std::isfinite(speed) || speed <= 0)
            speed = 1;

        const qint64 n = ids->count();
        std::vector<qint64> durations(static_cast<size_t>(n));
        qint64 frames = 0;
        for (qint64 j = 0; j < n; ++j) {
            const std::int64_t id = ids->int32Data()[j];
            // Id 0 is the boundary token, with a length set by the switch; other ids last 1 to 4
            // frames at speed 1. Id 6 has a base of 1 + 6 % 4 = 3 frames, and at speed 2 its 1.5
            // rounds to 2.
            const double base = id == 0 ? double(m_switches.boundaryFrames) : double(1 + std::abs(id) % 4);
            qint64 d = qint64(std::llround(base / speed));
            // Keeps a spoken token audible at high speed: id 4 at speed 4 comes to 0.25, which
            // rounds to 0 and is raised to 1.
            if (id != 0)
                d = std::max<qint64>(1, d);
            durations[size_t(j)] = d;
            frames += d;
        }

        FeatureMap out;
        MLMultiArray dur({1, n}, ElementType::float32);
        for (qint64 j = 0; j < n; ++j)
            dur.float32Data()[j] = float(durations[size_t(j)]);
        out[QString::fromLatin1(io::predDurClamped)] = dur;

        qint64 length = frames * testModelSamplesPerFrame;
        // The first lengthMismatchRuns calls report one frame more than the durations add up to;
        // later calls agree with them again.
        if (run < m_switches.lengthMismatchRuns)
            length += testModelSamplesPerFrame;
        out[QString::fromLatin1(io::audioLengthSamples)] =
            MLMultiArray::fromInt32({1}, {std::int32_t(std::min<qint64>(length, INT32_MAX))});

        MLMultiArray asr({1, frames}, ElementType::float32);
        MLMultiArray f0({1, frames}, ElementType::float32);
        MLMultiArray starts({1, frames}, ElementType::float32);
        MLMultiArray ends({1, frames}, ElementType::float32);
        qint64 f = 0;
        for (qint64 j = 0; j < n; ++j) {
            const std::int64_t id = ids->int32Data()[j];
            // f runs on across the tokens while k restarts. Ids 0, 6, 0 at speed 1 last 4, 3 and 4
            // frames, so the middle token fills frames 4 to 6, with its start mark on 4 and its
            // end mark on 6. A token of one frame carries both marks.
            for (qint64 k = 0; k < durations[size_t(j)]; ++k, ++f) {
                asr.float32Data()[f] = float(id);
                f0.float32Data()[f] = id == 0 ? 0.0f : float(testModelToneFrequency(id));
                starts.float32Data()[f] = k == 0 ? 1.0f : 0.0f;
                ends.float32Data()[f] = k + 1 == durations[size_t(j)] ? 1.0f : 0.0f;
            }
        }
        out[QString::fromLatin1(io::asr)] = asr;
        out[QString::fromLatin1(io::f0Pred)] = f0;
        out[QString::fromLatin1(io::nPred)] = starts;
        out[QString::fromLatin1(io::har)] = ends;
        // Comes last, so that an omitted output is really absent from the finished map.
        omit(out, m_switches.omitOutputs);
        return out;
    }

private:
    TestModelSwitches m_switches;
    mutable std::atomic<qint64> m_runs{0};
};

class TestBackend final : public ModelBackend {
public:
    explicit TestBackend(TestModelSwitches s) : m_switches(std::move(s)) {}

    Result<FeatureMap, ModelError> predict(const FeatureMap& inputs) const override
    {
        if (m_switches.failPredict)
            return fail(ModelError{QStringLiteral("Test backend prediction failed")});
        const MLMultiArray* asr = input(inputs, io::asr, ElementType::float32);
        const MLMultiArray* f0 = input(inputs, io::f0Pred, ElementType::float32);
        const MLMultiArray* starts = input(inputs, io::nPred, ElementType::float32);
        const MLMultiArray* ends = input(inputs, io::har, ElementType::float32);
        const MLMultiArray* style = input(inputs, io::sContent, ElementType::float32);
        if (!asr)
            return fail(missingInput(io::asr));
        // The frame loop indexes all four arrays by asr's count, so a different length is refused
        // here, under the same message as a missing input. The style may have any length, even 0.
        if (!f0 || f0->count() != asr->count())
            return fail(missingInput(io::f0Pred));
        if (!starts || starts->count() != asr->count())
            return fail(missingInput(io::nPred));
        if (!ends || ends->count() != asr->count())
            return fail(missingInput(io::har));
        if (!style)
            return fail(missingInput(io::sContent));

        const qint64 frames = asr->count();
        const qint64 total = frames * testModelSamplesPerFrame + m_switches.extraAudioSamples;
        // The voice colours the level a little, so different voices do not sound identical.
        const double styleLevel =
            style->count() > 0 ? std::min(1.0, std::abs(double(style->float32Data()[0]))) : 0;
        // Zero-filled, so whatever the loop does not write stays silent: the boundary frames and
        // the extra samples at the end.
        std::vector<float> samples(size_t(total), 0.0f);
        constexpr qint64 ramp = 48;
        for (qint64 f = 0; f < frames; ++f) {
            const double frequency = f0->float32Data()[f];
            // The frontend gives boundary frames the frequency 0.
            if (frequency <= 0)
                continue;
            const double id = asr->float32Data()[f];
            // The token adds at most 0.375 and the style at most 0.125 to the 0.5, so the level
            // never exceeds testModelPeakLevel. Id 7 with a style of 0 gets 0.875 of it.
            const double level =
                testModelPeakLevel * (0.5 + 0.125 * std::fmod(std::abs(id), 4.0) + 0.125 * styleLevel);
            const bool rampIn = starts->float32Data()[f] > 0.5f;
            const bool rampOut = ends->float32Data()[f] > 0.5f;
            for (qint64 k = 0; k < testModelSamplesPerFrame; ++k) {
                const qint64 n = f * testModelSamplesPerFrame + k;
                double gain = level;
                // Tokens fade in from 0 and out to 0 over 48 samples, which avoids clicks where
                // the tone changes. The last sample of an end frame has the factor 0, the one 47
                // before it 47/48.
                if (rampIn && k < ramp)
                    gain *= double(k) / ramp;
                if (rampOut && k >= testModelSamplesPerFrame - ramp)
                    gain *= double(testModelSamplesPerFrame - 1 - k) / ramp;
                // n counts from the start of the chunk, not of the frame, so the phase runs on
                // smoothly over a token's frames. The divisor is the sample rate, 24000 a second.
                samples[size_t(n)] =
                    float(gain * std::sin(2 * std::numbers::pi * frequency * double(n) / 24000.0));
            }
        }

        FeatureMap out;
        MLMultiArray audio({1, total}, m_switches.audioElementType);
        for (qint64 n = 0; n < total; ++n) {
            switch (m_switches.audioElementType) {
            case ElementType::float32:
                audio.float32Data()[n] = samples[size_t(n)];
                break;
            case ElementType::float16:
                audio.float16Data()[n] = floatToHalf(samples[size_t(n)]);
                break;
            case ElementType::int32:
                // Integer audio is scaled to the 16-bit range, and the fraction is cut off.
                audio.int32Data()[n] = std::int32_t(samples[size_t(n)] * 32767);
                break;
            }
        }
        out[QString::fromLatin1(io::audio)] = audio;
        omit(out, m_switches.omitOutputs);
        return out;
    }

    bool hasFixedAudioLevel() const override { return true; }

private:
    TestModelSwitches m_switches;
};

} // namespace

// Spans 180 to 525 Hz in steps of 15. Id 7 gives 285 Hz; ids 24 apart, such as 1 and 25, share a
// tone.
double testModelToneFrequency(std::int64_t tokenID)
{
    return 180.0 + 15.0 * double(std::abs(tokenID) % 24);
}

std::optional<Result<std::shared_ptr<const ModelBackend>, ModelError>>
loadTestModel(const QString& modelFolder, const QByteArray& modelMil)
{
    // Only the text before the first newline is looked at: the marker, then the part's name.
    // Anything else is left to other runtimes with nullopt, while from here on each failure is an
    // error that ends the search.
    const QList<QByteArray> words = modelMil.left(modelMil.indexOf('\n')).simplified().split(' ');
    if (words.size() < 2 || words[0] != testModelMarker)
        return std::nullopt;
    using R = Result<std::shared_ptr<const ModelBackend>, ModelError>;
    auto switches = readSwitches(modelFolder);
    if (!switches)
        return R(fail(switches.error()));
    // The delay comes before the failure, so a load can be both slow and failing. It blocks the
    // calling thread.
    if (switches->loadDelaySeconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(switches->loadDelaySeconds));
    if (switches->failLoad)
        return R(fail(ModelError{QStringLiteral("Test model load failed at ") + modelFolder}));
    if (words[1] == "frontend")
        return R(std::shared_ptr<const ModelBackend>(std::make_shared<TestFrontend>(*switches)));
    if (words[1] == "backend")
        return R(std::shared_ptr<const ModelBackend>(std::make_shared<TestBackend>(*switches)));
    return R(
        fail(ModelError{QStringLiteral("model.mil names an unknown test model part in ") + modelFolder}));
}

} // namespace vz::ml::detail
