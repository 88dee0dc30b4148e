/*
 * Turns text or phoneme strings into speech samples with two networks run one after the other.
 * Creation checks the files and returns while a background thread still loads the models; that
 * thread publishes both models or an error under the load mutex, and inference waits for either. A
 * synthesis call phonemizes, packs token ids into chunks, infers, trims and fades each chunk, then
 * joins them with gaps and filters the whole. Separate locks guard loading, inference and
 * phonemizing, so these can overlap between callers. Failures travel back as result values.
 */
#include "Tindrel/KokoroEngine.h"

#include "Tindrel/KokoroAudioCleanup.h"
#include "Tindrel/detail/KokoroNeuralFallback.h"
#include "Tindrel/detail/KokoroThread.h"
#include "neural-g2p/ModelArrayFloats.h"
#include "platform/ml/KokoroModelIO.h"
#include "tindrel-native-support/KokoroError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <nlohmann/json.hpp>

#include <cmath>
#include <future>
#include <thread>

namespace vz::tindrel {

namespace io = ml::kokoro::io;

// Routine lines (loading, each synthesis) are debug, off unless the rules turn them on.
Q_LOGGING_CATEGORY(kokoroLog, "com.tindrel.KokoroEngine", QtInfoMsg)

namespace {

// Only a malformed vocabulary gets a message of its own here; other tokenizer errors keep their
// text.
KokoroEngineError fromTokenizer(const TokenizerError& error)
{
    if (error.kind == TokenizerError::Kind::InvalidFormat)
        return KokoroEngineError::of(
            KokoroError::modelLoadFailed(QStringLiteral("Invalid vocab_index.json format")));
    return KokoroEngineError::passedOn(error.message);
}

KokoroEngineError fromModel(const ml::ModelError& error)
{
    return KokoroEngineError::passedOn(error.message);
}

KokoroEngineError inferenceFailed(const char* message)
{
    return KokoroEngineError::of(KokoroError::inferenceFailed(QString::fromUtf8(message)));
}

// Treats an absent output and an invalid array alike, as null. The pointer refers into the map, so
// it must not outlive the map or a reassignment of the prediction that holds it.
const ml::MLMultiArray* output(const ml::FeatureMap& outputs, const char* name)
{
    auto it = outputs.find(QString::fromLatin1(name));
    return it == outputs.end() || !it->second.isValid() ? nullptr : &it->second;
}

// Accepts null and answers false, so callers can pass the result of output() straight in and use
// one test for missing, invalid and wrongly typed arrays.
bool isFloatArray(const ml::MLMultiArray* a)
{
    return a &&
           (a->elementType() == ml::ElementType::float32 || a->elementType() == ml::ElementType::float16);
}

ModelArrayElementType arrayType(ml::ElementType type)
{
    switch (type) {
    case ml::ElementType::int32:
        return ModelArrayElementType::int32;
    case ml::ElementType::float16:
        return ModelArrayElementType::float16;
    case ml::ElementType::float32:
        break;
    }
    return ModelArrayElementType::float32;
}

// Fills a float input from the front of a vector, zeros after its end.
void copyFloats(const std::vector<float>& values, ml::MLMultiArray& into)
{
    // The qualified name reaches the shared helper instead of calling this function's own name
    // again.
    vz::copyFloats(values, ModelArrayView{into.data(), size_t(into.count()), arrayType(into.elementType())},
                   into.count());
}

// The first `count` elements as floats; half precision widened; other types refused.
std::optional<std::vector<float>> floats(const ml::MLMultiArray& a, qint64 count)
{
    return vz::floats(ConstModelArrayView{a.data(), size_t(a.count()), arrayType(a.elementType())}, count);
}

std::vector<qint64> durations(const ml::FeatureMap& prediction, qint64 tokenCount)
{
    std::vector<qint64> d;
    const ml::MLMultiArray* a = output(prediction, io::predDurClamped);
    if (!a)
        return d;
    // The array may be longer or shorter than the token list, so the smaller count bounds the
    // loop. Fractions are dropped: 2.9 becomes 2.
    const qint64 n = std::min(tokenCount, a->count());
    for (qint64 i = 0; i < n; ++i)
        d.push_back(qint64(std::trunc(a->value(i))));
    return d;
}

std::optional<qint64> audioLength(const ml::FeatureMap& prediction)
{
    const ml::MLMultiArray* a = output(prediction, io::audioLengthSamples);
    // An empty array counts as no length. A zero or negative value is still returned, and infer()
    // sorts it out with its own test for at least 1.
    if (!a || a->count() < 1)
        return std::nullopt;
    return qint64(a->value(0));
}

qint64 sum(const std::vector<qint64>& values)
{
    qint64 s = 0;
    for (qint64 v : values)
        s += v;
    return s;
}

} // namespace

// MARK: construction and loading

KokoroEngine::KokoroEngine(Private, std::shared_ptr<Phonemizer> phonemizer,
                           std::shared_ptr<Phonemizer> britishPhonemizer,
                           std::optional<QString> resourceDirectory, bool forceCPU)
    : m_phonemizer(std::move(phonemizer)), m_injectedBritishPhonemizer(std::move(britishPhonemizer)),
      m_resourceDirectory(std::move(resourceDirectory)), m_forceCPU(forceCPU),
      m_random(std::random_device{}())
{
}

// Problems with the files are returned at once, but a model that fails to load shows up later,
// through loadError(), waitUntilLoaded() or infer(). A returned engine may therefore still be
// loading. Passing no phonemizer makes the engine build its own.
Result<std::shared_ptr<KokoroEngine>, KokoroEngineError>
KokoroEngine::create(const QString& modelDirectory, std::shared_ptr<Phonemizer> phonemizer,
                     std::shared_ptr<Phonemizer> britishPhonemizer, bool forceCPU,
                     const std::optional<QString>& resourceDirectory, WarmUp warmUp)
{
    // Must be read before the next statement, which moves the pointer away and leaves it null.
    const bool britishPhonemizerGiven = britishPhonemizer != nullptr;
    auto engine = std::make_shared<KokoroEngine>(Private{}, nullptr, std::move(britishPhonemizer),
                                                 resourceDirectory, forceCPU);
    // Comes before any thread is started, so an incomplete directory costs no loading work.
    if (!kokoroModelDirectoryIsComplete(modelDirectory))
        return fail(KokoroEngineError::of(KokoroError::modelsNotAvailable(modelDirectory)));

    const QDir models(modelDirectory);
    // The networks' runtime loads while the vocabulary and voices are read and checked.
    startLoadingRuntime(modelDirectory);
    if (resourceDirectory) {
        // The resource directory must be complete even when the models bring their own vocabulary,
        // because the lexicons in it are checked here too.
        if (auto valid = validateRuntimeResources(*resourceDirectory); !valid)
            return fail(valid.error());
        // The weights' own vocabulary, laid out beside their networks, wins over the shipped one.
        const QString own = models.filePath(QStringLiteral("vocab_index.json"));
        auto tokenizer = Tokenizer::load(
            QFileInfo::exists(own) ? own
                                   : QDir(*resourceDirectory).filePath(QStringLiteral("vocab_index.json")));
        if (!tokenizer)
            return fail(fromTokenizer(tokenizer.error()));
        engine->m_tokenizer = std::move(tokenizer).value();
    } else {
        const QString local = models.filePath(QStringLiteral("vocab_index.json"));
        std::optional<QString> vocabulary;
        // Without a resource directory the vocabulary beside the models is tried first, then the
        // one in the main bundle; having neither is an error.
        if (QFileInfo::exists(local))
            vocabulary = local;
        else if (auto bundle = DataResourcesUtil::mainBundleResourceDirectory())
            vocabulary = QDir(*bundle).filePath(QStringLiteral("vocab_index.json"));
        else
            return fail(KokoroEngineError::of(
                KokoroError::modelLoadFailed(QStringLiteral("vocab_index.json not found in bundle"))));
        auto tokenizer = Tokenizer::load(*vocabulary);
        if (!tokenizer)
            return fail(fromTokenizer(tokenizer.error()));
        engine->m_tokenizer = std::move(tokenizer).value();
    }

    auto voices = VoiceStore::load(models.filePath(QStringLiteral("voices")));
    if (!voices)
        return fail(voices.error());
    engine->m_voiceStore = std::move(voices).value();

    // Nothing below can fail: the models start loading now, while the phonemizer reads its lexicons,
    // which would otherwise delay a cold start by their whole load time.
    qCDebug(kokoroLog, "Loading dynamic frontend+backend (max %ld tokens)", long(tokenLimit));
    const QString front = models.filePath(QStringLiteral("kokoro_frontend.mlmodelc"));
    const QString back = models.filePath(QStringLiteral("kokoro_backend.mlmodelc"));
    // The loader holds the engine until loading ends.
    if (!detail::startDetachedThread(
            [engine, front, back, warmUp] { engine->loadModelsInBackground(front, back, warmUp); })) {
        // Creation still succeeds here. The stored error satisfies the wait in infer(), which
        // would otherwise block forever on models that no thread is loading. No notification is
        // needed, as the engine has not been handed out yet.
        std::lock_guard lock(engine->m_loadMutex);
        engine->m_loadError = KokoroEngineError::of(
            KokoroError::modelLoadFailed(QStringLiteral("could not start the model loader")));
    }
    // Needed only if this class builds at least one phonemizer itself, so it is skipped when both
    // were passed in. It must be set before the EnglishG2P below takes it, and phonemizer() uses
    // it again for the British one.
    if (!phonemizer || !britishPhonemizerGiven)
        engine->m_neuralFallback = detail::loadNeuralFallback(resourceDirectory);
    // Written while the loader thread may already be running, which works because the loader
    // touches the models and the load state but not the phonemizer.
    engine->m_phonemizer = phonemizer
                               ? std::move(phonemizer)
                               : std::make_shared<EnglishG2P>(false, unknownWordMarker, resourceDirectory,
                                                              nullptr, engine->m_neuralFallback);
    return engine;
}

// A head start that touches no engine state and captures its path by value, so it can outlive the
// call. If the thread cannot start, creation simply goes on.
void KokoroEngine::startLoadingRuntime(const QString& modelDirectory)
{
    (void)detail::startDetachedThread(
        [front = QDir(modelDirectory).filePath(QStringLiteral("kokoro_frontend.mlmodelc"))] {
            ml::CompiledModel::loadRuntime(front);
        });
}

// Stops at the first bad file, so the error names one file even if several are missing.
Status<KokoroEngineError> KokoroEngine::validateRuntimeResources(const QString& directory)
{
    const QDir dir(directory);
    for (const char* name :
         {"vocab_index.json", "us_gold.json", "us_silver.json", "gb_gold.json", "gb_silver.json"}) {
        const QString file = QString::fromLatin1(name);
        QFile f(dir.filePath(file));
        if (!f.exists())
            return fail(KokoroEngineError::of(
                KokoroError::modelLoadFailed(file + QStringLiteral(" not found in runtime resources"))));
        if (!f.open(QIODevice::ReadOnly))
            return fail(KokoroEngineError::passedOn(QStringLiteral("The file “") + file +
                                                    QStringLiteral("” couldn’t be opened.")));
        const QByteArray data = f.readAll();
        // A lexicon with its prebuilt table was checked when the table was made. Others are checked
        // without building the document: the lexicons are megabytes, read again by their loader.
        if (file != QLatin1String("vocab_index.json")) {
            if (DataResourcesUtil::prebuiltTable(f.fileName(), data))
                continue;
            // A prebuilt table that is there but does not load (cut short, say) is only a slower start:
            // the lexicon is read from its JSON, and the log says so.
            const QString table = DataResourcesUtil::prebuiltTablePath(f.fileName());
            if (QFileInfo::exists(table))
                qCWarning(kokoroLog, "Damaged or outdated %s in runtime resources: reading %s instead",
                          qPrintable(QFileInfo(table).fileName()), qPrintable(file));
        }
        // The parser alone would accept any JSON value, such as [1], so the first byte after
        // whitespace must open an object. An empty file fails here as well.
        const QByteArray start = data.trimmed().left(1);
        if (start != "{" || !nlohmann::json::accept(data.begin(), data.end()))
            return fail(KokoroEngineError::of(KokoroError::modelLoadFailed(
                QStringLiteral("Invalid ") + file + QStringLiteral(" in runtime resources"))));
    }
    return Unit{};
}

// American requests get the phonemizer set at creation. British ones prefer the injected
// phonemizer, then one built on first use and kept. The lock covers just that lazy step, so two
// callers cannot build it twice.
std::shared_ptr<Phonemizer> KokoroEngine::phonemizer(bool british)
{
    if (!british)
        return m_phonemizer;
    if (m_injectedBritishPhonemizer)
        return m_injectedBritishPhonemizer;
    std::lock_guard lock(m_accentPhonemizerLock);
    if (!m_cachedBritishPhonemizer)
        m_cachedBritishPhonemizer = std::make_shared<EnglishG2P>(true, unknownWordMarker, m_resourceDirectory,
                                                                 nullptr, m_neuralFallback);
    return m_cachedBritishPhonemizer;
}

// Loads the backend on a second thread while the frontend loads on this one, then publishes both
// in a single locked step. Whoever sees m_frontend set can therefore rely on m_backend too. Each
// way out either publishes the models or stores an error, and notifies the waiters; without that
// infer() would hang.
void KokoroEngine::loadModelsInBackground(const QString& frontendFolder, const QString& backendFolder,
                                          WarmUp warmUp)
{
    // The frontend runs on the CPU whatever the setting; forceCPU decides for the backend alone.
    const ml::ModelConfiguration frontConfig{ml::ComputeUnits::cpuOnly};
    const ml::ModelConfiguration backConfig{m_forceCPU ? ml::ComputeUnits::cpuOnly : ml::ComputeUnits::all};

    using Loaded = std::optional<Result<ml::CompiledModel, ml::ModelError>>;
    // Shared between this function and the thread, so that either can fulfil it: the thread with a
    // load result, or this function with an empty value if the thread could not start. Without the
    // second case the future would never become ready.
    auto backendSlot = std::make_shared<std::promise<Loaded>>();
    std::future<Loaded> backendDone = backendSlot->get_future();
    if (!detail::startDetachedThread([backendSlot, backendFolder, backConfig] {
            backendSlot->set_value(Loaded(ml::CompiledModel::load(backendFolder, backConfig)));
        }))
        backendSlot->set_value(std::nullopt);

    auto front = ml::CompiledModel::load(frontendFolder, frontConfig);
    if (!front) {
        // Waits for the backend thread even though its result is dropped, so no load is still
        // running when the error becomes visible.
        backendDone.wait();
        std::lock_guard lock(m_loadMutex);
        m_loadError = fromModel(front.error());
        m_loadCondition.notify_all();
        return;
    }
    std::optional<ml::FeatureMap> warmFront;
    // Runs before the backend result is collected, so the warm-up can use time in which the
    // backend is still loading.
    if (warmUp == WarmUp::atLoad)
        warmFront = warmUpFrontend(*front);
    Loaded back = backendDone.get();
    if (back && back->ok()) {
        // Warming up before publication means that a caller waiting for the models does not run
        // its first chunk against a cold backend. It is skipped if the frontend warm-up gave no
        // outputs to feed it.
        if (warmFront)
            warmUpBackend(back->value(), *warmFront);
        {
            std::lock_guard lock(m_loadMutex);
            m_frontend = std::move(front).value();
            m_backend = std::move(*back).value();
            m_loadCondition.notify_all();
        }
        // Set after the lock is released, so for a moment the models are visible while the flag is
        // still false. waitUntilLoaded() bridges that gap.
        m_isReady = true;
        qCDebug(kokoroLog, "Engine ready");
        return;
    }
    std::lock_guard lock(m_loadMutex);
    // An empty value means the loading thread never started, so there is no model error to pass on
    // and a general message takes its place.
    m_loadError = back ? fromModel(back->error()) : inferenceFailed("Backend load failed");
    m_loadCondition.notify_all();
}

// Runs one tiny prediction of four tokens and hands its outputs on for the backend's warm-up. A
// failure is logged and gives an empty result, but loading continues and the engine can still
// become ready.
std::optional<ml::FeatureMap> KokoroEngine::warmUpFrontend(const ml::CompiledModel& frontend)
{
    ml::FeatureMap inputs{
        {QString::fromLatin1(io::inputIds), ml::MLMultiArray::fromInt32({1, 4}, {0, 50, 1, 0})},
        {QString::fromLatin1(io::attentionMask), ml::MLMultiArray::fromInt32({1, 4}, {1, 1, 1, 1})},
        {QString::fromLatin1(io::refS), ml::MLMultiArray({1, io::styleLength}, ml::ElementType::float32)},
        {QString::fromLatin1(io::randomPhases),
         ml::MLMultiArray({1, io::phaseCount}, ml::ElementType::float32)},
        {QString::fromLatin1(io::speed), ml::MLMultiArray::fromFloat32({1}, {1.0f})},
    };
    auto result = frontend.predict(inputs);
    if (!result) {
        qCCritical(kokoroLog, "Frontend warmup failed (non-fatal): %s",
                   qUtf8Printable(result.error().message));
        return std::nullopt;
    }
    return std::move(result).value();
}

void KokoroEngine::warmUpBackend(const ml::CompiledModel& backend, const ml::FeatureMap& warmFront)
{
    // The same throw-away run for the backend, on the frontend warm-up's outputs: its weights and
    // kernels are then ready before the first chunk instead of during it.
    ml::FeatureMap inputs;
    for (const char* name : {io::asr, io::f0Pred, io::nPred, io::har}) {
        const ml::MLMultiArray* a = output(warmFront, name);
        // A missing or non-float output ends the warm-up silently. During real inference the same
        // condition is reported as an error.
        if (!isFloatArray(a))
            return;
        inputs[QString::fromLatin1(name)] = *a;
    }
    inputs[QString::fromLatin1(io::sContent)] =
        ml::MLMultiArray({1, io::contentLength}, ml::ElementType::float32);
    if (auto result = backend.predict(inputs); !result)
        qCCritical(kokoroLog, "Backend warmup failed (non-fatal): %s",
                   qUtf8Printable(result.error().message));
}

// Empty both while loading is under way and after it succeeded, so an empty answer alone does not
// mean that the engine is ready.
std::optional<KokoroEngineError> KokoroEngine::loadError() const
{
    std::lock_guard lock(m_loadMutex);
    return m_loadError;
}

// Returns false for a timeout and for a failed load alike; loadError() tells the two apart.
bool KokoroEngine::waitUntilLoaded(double timeoutSeconds) const
{
    {
        std::unique_lock lock(m_loadMutex);
        // The predicate also accepts an error, so a failed load ends the wait at once instead of
        // using up the timeout, and it guards against spurious wake-ups.
        m_loadCondition.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                 [this] { return m_frontend.has_value() || m_loadError.has_value(); });
        if (!m_frontend)
            return false;
    }
    // The flag follows the published models by a moment.
    while (!m_isReady.load())
        std::this_thread::yield();
    return true;
}

const KokoroAudioFormat& KokoroEngine::audioFormat()
{
    static const KokoroAudioFormat format;
    return format;
}

std::optional<KokoroPCMBuffer> KokoroEngine::makePCMBuffer(const std::vector<float>& samples,
                                                           const KokoroAudioFormat& format)
{
    // Refuses an empty list as well as one whose length does not fit in 32 bits.
    if (samples.empty() || samples.size() > size_t(UINT32_MAX))
        return std::nullopt;
    return KokoroPCMBuffer{format, samples};
}

float KokoroEngine::clampedSpeed(float speed)
{
    // NaN has to be caught first: it fails both comparisons below and would pass through
    // unclamped. Infinities need no such care and end at the minimum or maximum.
    if (std::isnan(speed))
        return 1.0f;
    if (speed <= minimumSpeed)
        speed = minimumSpeed;
    if (speed > maximumSpeed)
        speed = maximumSpeed;
    return speed;
}

// MARK: inference

namespace {

// The quiet before the first token's audio and after the last one's, cut where the durations put them.
void trimSilentEdges(KokoroInference& out, float speed)
{
    // The first token's duration in frames, times the samples per frame, says how far the cut may
    // reach. Without durations, or with a zero one, the audio stays as it is.
    if (!out.durations.empty() && out.durations.front() >= 1) {
        const qint64 span = std::min<qint64>(qint64(out.samples.size()),
                                             KokoroEngine::samplesPerDurationFrame * out.durations.front());
        const qint64 lead = audio::leadingTrimSampleCount(out.samples, span, speed);
        if (lead >= 1) {
            out.samples.erase(out.samples.begin(), out.samples.begin() + lead);
            out.leadingTrimSamples = lead;
        }
    }
    // At least two durations are required, so a single token is not trimmed from both sides. The
    // list has already lost its front here, and the span is capped by its present size.
    if (out.durations.size() >= 2 && out.durations.back() >= 1) {
        const qint64 span = std::min<qint64>(qint64(out.samples.size()),
                                             KokoroEngine::samplesPerDurationFrame * out.durations.back());
        const qint64 trail = audio::trailingTrimSampleCount(out.samples, span, speed);
        if (trail >= 1) {
            out.samples.resize(out.samples.size() - size_t(trail));
            out.trailingTrimSamples = trail;
        }
    }
}

} // namespace

Result<KokoroInference, KokoroEngineError>
KokoroEngine::infer(const TokenChunk& tokenIDs, const std::vector<float>& styleVector, float speed)
{
    const qint64 n = qint64(tokenIDs.size());
    // Checked before the wait, so a chunk that is too long fails at once even while the models are
    // loading.
    if (n > tokenLimit)
        return fail(KokoroEngineError::of(KokoroError::textTooLong(n, tokenLimit)));

    std::optional<ml::CompiledModel> frontend, backend;
    {
        std::unique_lock lock(m_loadMutex);
        m_loadCondition.wait(lock, [this] { return m_frontend.has_value() || m_loadError.has_value(); });
        // The wait ended with a model or an error, so with no frontend the error is certain to be
        // set and can be dereferenced.
        if (!m_frontend)
            return fail(*m_loadError);
        // Copying the handles under the mutex lets the predictions below run without holding it,
        // so loadError() and waitUntilLoaded() are not blocked by an inference.
        frontend = m_frontend;
        backend = m_backend;
    }

    // Admits one inference at a time. It also protects m_random, which drawPhases advances.
    std::lock_guard inference(m_synthesizeLock);
    std::vector<std::int32_t> ids(tokenIDs.begin(), tokenIDs.end());
    ml::FeatureMap inputs{
        {QString::fromLatin1(io::inputIds), ml::MLMultiArray::fromInt32({1, n}, ids)},
        {QString::fromLatin1(io::attentionMask),
         ml::MLMultiArray::fromInt32({1, n}, std::vector<std::int32_t>(size_t(n), 1))},
        {QString::fromLatin1(io::refS), ml::MLMultiArray({1, io::styleLength}, ml::ElementType::float32)},
        {QString::fromLatin1(io::speed), ml::MLMultiArray::fromFloat32({1}, {speed})},
        {QString::fromLatin1(io::randomPhases),
         ml::MLMultiArray({1, io::phaseCount}, ml::ElementType::float32)},
    };
    ml::MLMultiArray content({1, io::contentLength}, ml::ElementType::float32);
    // The style vector is used twice: here as a frontend input and further down as the backend's
    // content input, each padded with zeros to its own size.
    copyFloats(styleVector, inputs[QString::fromLatin1(io::refS)]);
    std::uniform_real_distribution<float> phase(0.0f, 6.2831850f);
    auto drawPhases = [&] {
        // Writes into the array already held by the inputs, so a repeated prediction sees new
        // phases while tokens, style and speed stay the same.
        float* p = inputs[QString::fromLatin1(io::randomPhases)].float32Data();
        for (int i = 0; i < io::phaseCount; ++i) {
            float v = phase(m_random);
            p[i] = v < 6.2831850f ? v : 0.0f; // float rounding can reach the open upper bound
        }
    };
    drawPhases();

    auto prediction = frontend->predict(inputs);
    if (!prediction)
        return fail(fromModel(prediction.error()));
    std::vector<qint64> durs = durations(*prediction, n);
    std::optional<qint64> length = audioLength(*prediction);
    if (length && *length >= 1) {
        int runs = 1;
        // The reported length should equal the durations' sum times the samples per frame. On a
        // mismatch the frontend runs again with new phases, up to three runs in all. A mismatch
        // after the third is no error: that run's results are used as they are.
        while (samplesPerDurationFrame * sum(durs) != *length && runs < 3) {
            drawPhases();
            prediction = frontend->predict(inputs);
            ++runs;
            if (!prediction)
                return fail(fromModel(prediction.error()));
            durs = durations(*prediction, n);
            length = audioLength(*prediction);
            // A rerun may come back without a usable length. The loop then stops, and the sample
            // count is taken from the durations instead.
            if (!length || *length < 1)
                break;
        }
    }
    const std::optional<qint64> accepted = length && *length >= 1 ? length : std::nullopt;

    const ml::FeatureMap& front = *prediction;
    ml::FeatureMap backendInputs;
    for (const char* name : {io::asr, io::f0Pred, io::nPred, io::har}) {
        const ml::MLMultiArray* a = output(front, name);
        if (!isFloatArray(a))
            return fail(inferenceFailed("Missing frontend outputs"));
        backendInputs[QString::fromLatin1(name)] = *a; // shares the storage
    }
    copyFloats(styleVector, content);
    backendInputs[QString::fromLatin1(io::sContent)] = content;
    auto rendered = backend->predict(backendInputs);
    if (!rendered)
        return fail(fromModel(rendered.error()));
    const ml::MLMultiArray* audioArray = output(*rendered, io::audio);
    if (!isFloatArray(audioArray))
        return fail(inferenceFailed("Missing audio output"));

    const qint64 available = audioArray->count();
    qint64 f = available;
    // The reported length is used if the backend delivered at least that much. Otherwise the
    // durations decide, with one spare frame and capped at what exists: durations summing to 80
    // ask for 81 frames. With neither, the whole array is kept.
    if (accepted && available >= *accepted)
        f = *accepted;
    else if (!durs.empty())
        f = std::min(available, samplesPerDurationFrame * sum(durs) + samplesPerDurationFrame);
    KokoroInference out;
    // Dereferencing is valid because the array was just found to be a float type, the types that
    // floats() accepts, and f does not exceed its count.
    out.samples = *floats(*audioArray, f);
    // These are the durations before trimming; the cut samples are recorded separately, so timing
    // code has to combine the two.
    out.durations = durs;
    out.fixedAudioLevel = backend->hasFixedAudioLevel();

    // Trimming comes first because the burst search looks at the final 2400 samples, which should
    // be the end of the kept audio. Silencing leaves the length alone, so the recorded trims still
    // hold.
    trimSilentEdges(out, speed);
    audio::silenceTrailingBurst(out.samples);
    return out;
}

// MARK: synthesis pipeline

std::pair<QString, std::vector<TokenChunk>> KokoroEngine::phonemizeForSynthesis(const QString& text,
                                                                                bool british)
{
    const QStringList lines = speechLines(text);
    QString phonemes;
    // A single line goes through as the original text, not as the split result. Several lines are
    // phonemized one by one and joined with spaces.
    if (lines.size() < 2) {
        auto p = phonemizer(british);
        std::lock_guard lock(m_g2pLock);
        phonemes = p->phonemize(text);
    } else {
        QStringList parts;
        for (const QString& line : lines) {
            // Fetched before m_g2pLock is taken, so building the British phonemizer does not hold
            // up others. The lock is released between lines, which lets another caller's text run
            // in between.
            auto p = phonemizer(british);
            std::lock_guard lock(m_g2pLock);
            parts.append(p->phonemize(line));
        }
        phonemes = parts.join(u' ');
    }
    return {phonemes, tokenChunks(phonemes)};
}

// Splits the phonemes into small sections, encodes each, then merges neighbours up to the token
// limit that infer() enforces. Splitting first means the merge works on whole sections.
std::vector<TokenChunk> KokoroEngine::tokenChunks(const QString& phonemes) const
{
    std::vector<std::vector<qint64>> encoded;
    for (const QString& section : chunkPhonemes(phonemes, phonemeSectionLimit)) {
        const auto ids = m_tokenizer.encode(section, tokenLimit);
        encoded.emplace_back(ids.begin(), ids.end());
    }
    return mergeTokenSections(encoded, tokenLimit);
}

KokoroEngine::StyleProvider KokoroEngine::voiceStyle(const QString& voice) const
{
    // The closure holds its own copies of the store handle and the voice name, so it depends on
    // neither the engine nor the caller's string. An unknown voice is reported when the first
    // chunk asks for its style, after phonemizing.
    return [store = m_voiceStore, voice](qint64 tokenCount) -> Result<std::vector<float>, KokoroEngineError> {
        auto pack = store->voicePack(voice);
        if (!pack)
            return fail(pack.error());
        return pack->styleVector(tokenCount);
    };
}

// The first failing chunk ends the run and drops the audio made so far. An empty chunk list is not
// an error and gives a result without samples.
Result<SynthesisResult, KokoroEngineError>
KokoroEngine::runSynthesis(const QString& phonemes, const std::vector<TokenChunk>& chunks, float speed,
                           const StyleProvider& style, std::chrono::steady_clock::time_point start)
{
    SynthesisResult result;
    result.phonemes = phonemes;
    bool fixedAudioLevel = false;
    for (const TokenChunk& chunk : chunks) {
        // The style depends on the chunk's length without its two boundary tokens, so 12 ids ask
        // for the style of 10.
        auto vector = style(qint64(chunk.size()) - 2);
        if (!vector)
            return fail(vector.error());
        auto inference = infer(chunk, *vector, speed);
        if (!inference)
            return fail(inference.error());
        // Fading before the join brings each chunk close to zero where it meets the gap. Lengths
        // do not change, so the positions recorded below remain right.
        audio::applyChunkFades(inference->samples);
        fixedAudioLevel = inference->fixedAudioLevel;
        // The gap goes between chunks, so there is none before the first audio. It is added before
        // the start position is taken, and so belongs to no chunk's timing.
        if (!result.samples.empty())
            result.samples.insert(result.samples.end(), chunkGapSamples, 0.0f);
        SynthesisTimingChunk timing;
        timing.tokenIDs = chunk;
        timing.tokenDurations = inference->durations;
        timing.outputStartSample = qint64(result.samples.size());
        result.samples.insert(result.samples.end(), inference->samples.begin(), inference->samples.end());
        // The joined list has no entry for gaps or trims, so positions in the output have to come
        // from the timing chunks.
        result.tokenDurations.insert(result.tokenDurations.end(), inference->durations.begin(),
                                     inference->durations.end());
        timing.outputEndSample = qint64(result.samples.size());
        timing.leadingTrimSamples = inference->leadingTrimSamples;
        timing.trailingTrimSamples = inference->trailingTrimSamples;
        result.timingChunks.push_back(std::move(timing));
        result.tokenCount += qint64(chunk.size());
    }
    // A backend with a fixed level gets the filters alone, since normalising would change that
    // level. Otherwise one gain is applied to the joined audio, which keeps the chunks' loudness
    // relative to each other.
    if (fixedAudioLevel)
        audio::applyOutputFilters(result.samples);
    else
        audio::finalizeOutput(result.samples);
    // The start time comes from the caller, so phonemizing and any wait for the models are
    // included.
    result.synthesisTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

Result<SynthesisResult, KokoroEngineError> KokoroEngine::synthesize(const QString& text, const QString& voice,
                                                                    float speed, bool british)
{
    const auto start = std::chrono::steady_clock::now();
    const float s = clampedSpeed(speed);
    auto [phonemes, chunks] = phonemizeForSynthesis(text, british);
    return runSynthesis(phonemes, chunks, s, voiceStyle(voice), start);
}

Result<SynthesisResult, KokoroEngineError> KokoroEngine::synthesizeIPA(const QString& ipa,
                                                                       const QString& voice, float speed)
{
    const auto start = std::chrono::steady_clock::now();
    // The given string is reported back unchanged as the result's phonemes. No phonemizer is
    // involved, which is why there is no accent to choose.
    return runSynthesis(ipa, tokenChunks(ipa), clampedSpeed(speed), voiceStyle(voice), start);
}

Result<SynthesisResult, KokoroEngineError>
KokoroEngine::synthesize(const QString& text, const std::vector<float>& styleVector, float speed)
{
    const auto start = std::chrono::steady_clock::now();
    const float s = clampedSpeed(speed);
    // With a caller's own style there is no accent argument, and the American phonemizer is used.
    auto [phonemes, chunks] = phonemizeForSynthesis(text, false);
    // Capturing by reference works because runSynthesis() finishes with the provider before this
    // call returns. Each chunk gets the same vector, whatever its token count.
    StyleProvider fixed = [&styleVector](qint64) -> Result<std::vector<float>, KokoroEngineError> {
        return styleVector;
    };
    return runSynthesis(phonemes, chunks, s, fixed, start);
}

std::optional<SynthesisPhonemeProjection> KokoroEngine::phonemizeWithSourceAssociation(const QString& text,
                                                                                       bool british)
{
    auto p = phonemizer(british);
    // Token details come from EnglishG2P alone, so an injected phonemizer of another type gives an
    // empty result instead of an error.
    auto* english = dynamic_cast<EnglishG2P*>(p.get());
    if (!english)
        return std::nullopt;
    std::lock_guard lock(m_g2pLock);
    // The text goes in whole here, without the line splitting of phonemizeForSynthesis(), so texts
    // with several lines can yield different phonemes.
    auto [phonemes, tokens] = english->phonemize(text, true);
    SynthesisPhonemeProjection projection;
    projection.phonemes = phonemes;
    qint64 location = 0;
    for (const MTokenPtr& token : tokens) {
        // Locations count within preprocessedText, which is rebuilt from the tokens, and not
        // within the caller's text. "Hi" with one space followed by "you" gives locations 0 and 3.
        const qint64 l = token->text.size(), w = token->whitespace.size();
        projection.tokens.push_back(
            {token->text, location, l, token->phonemes.value_or(QString()), token->whitespace});
        projection.preprocessedText += token->text + token->whitespace;
        location += l + w;
    }
    return projection;
}

Result<std::optional<SourceAssociatedSynthesisResult>, KokoroEngineError>
KokoroEngine::synthesizeWithSourceAssociation(const QString& text, const QString& voice, float speed,
                                              bool british)
{
    const auto start = std::chrono::steady_clock::now();
    const float s = clampedSpeed(speed);
    auto projection = phonemizeWithSourceAssociation(text, british);
    // An empty value inside a successful result means that this phonemizer cannot supply the
    // association; callers must tell it apart from a failure.
    if (!projection)
        return std::optional<SourceAssociatedSynthesisResult>();
    const auto phonemized = std::chrono::steady_clock::now();
    auto synthesis =
        runSynthesis(projection->phonemes, tokenChunks(projection->phonemes), s, voiceStyle(voice), start);
    if (!synthesis)
        return fail(synthesis.error());
    // Where a chunk's time goes, for the first-sound benches: the words' phonemes, then the networks.
    using Milliseconds = std::chrono::duration<double, std::milli>;
    // The second figure spans the whole of runSynthesis() and the token packing before it,
    // including any wait for the models, fades and filters.
    qCDebug(kokoroLog, "synthesis of %lld characters: phonemes %.1f ms, networks %.1f ms",
            qlonglong(text.size()), Milliseconds(phonemized - start).count(),
            Milliseconds(std::chrono::steady_clock::now() - phonemized).count());
    return std::optional<SourceAssociatedSynthesisResult>(
        SourceAssociatedSynthesisResult{std::move(*projection), std::move(synthesis).value()});
}

} // namespace vz::tindrel
