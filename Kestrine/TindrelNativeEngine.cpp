/*
 * Turns request text into PCM audio with word timing, using one loaded Kokoro engine. A request
 * first makes sure the engine is ready, picks the Latin or the text route, then goes through an
 * attempt loop in which each inference is a job on the serial lane and its token durations are
 * mapped to word cues. Timing the mapper rejects may lead to another inference; when no attempt
 * can be timed, the first attempt's audio is returned without cues. The engine pointer and the
 * readiness state are shared by all requests and change together, so an engine is stored only once
 * it is loaded and warmed. Requests work on their own copy of that pointer, which keeps the models
 * alive if an unload comes in between.
 */
#include "Kestrine/TindrelNativeEngine.h"

#include "platform/log/Log.h"
#include "platform/unicode/Unicode.h"
#include "shared-identity/ProductIdentity.h"
#include "tindrel-native-support/TindrelSpeechRoute.h"
#include "word-timing-adapter/KokoroWordTimingDurationCoverage.h"
#include "word-timing-adapter/KokoroWordTimingRecoveryPolicy.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QUuid>

#include <cmath>

namespace vz {

namespace {

const QLoggingCategory& timingLog()
{
    return logCategory("vell.word-timing");
}

// The numbers run on from 1 to 6 in this order and go out as the code of the DomainError, so a new
// code belongs at the end: one put in the middle would renumber those after it.
enum ErrorCode {
    assetsUnavailableCode = 1,
    engineFailedCode,
    engineUnavailableCode,
    synthesisFailedCode,
    emptyAudioCode,
    invalidPCMDataCode
};

// Being noreturn, it can stand as the last statement of a failure branch; the code after such a
// branch may rely on the value having been there.
[[noreturn]] void raise(int code, const QString& message)
{
    throw DomainError(TindrelNativeEngine::errorDomain, code, message);
}

// Keeps a number that was not measured apart from a measured 0: an empty optional gives "none", 0
// gives "0".
QString optionalNumber(const std::optional<qint64>& v)
{
    return v ? QString::number(*v) : QStringLiteral("none");
}

// The record holds the text only as its length in UTF-16 units and its fingerprint, not the text
// itself. The attempts passed in are the rejected ones, so a recovered request lists the failures
// before the attempt that worked.
WordTimingAnomalyDiagnostic anomalyDiagnostic(const QString& voice, float speed, const QString& text,
                                              const QString& fingerprint,
                                              const std::vector<WordTimingAttemptDiagnostic>& attempts,
                                              bool recovered)
{
    return WordTimingAnomalyDiagnostic{QUuid::createUuid(),
                                       QDateTime::currentDateTimeUtc(),
                                       voice,
                                       speed,
                                       TindrelNativeEngine::sampleRate,
                                       qint64(text.size()),
                                       fingerprint,
                                       attempts,
                                       recovered};
}

// Paths are made absolute once, at construction, so a later change of the working directory does
// not move them. From /srv, "models/../kokoro" becomes "/srv/kokoro".
QString cleanPath(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The synthesis's word timing in `text`, once its durations cover the audio.
Result<WordTimingTimeline, WordTimingMapperError>
wordTimeline(const QString& text, const tindrel::SourceAssociatedSynthesisResult& r,
             const QHash<QString, int>& vocabulary)
{
    // Coverage is tested before mapping, since cues built on durations that do not fit the audio
    // would be misplaced. The error is wrapped as a mapper error so that the retry policy and the
    // diagnostic deal with one error type for both steps.
    if (auto covered = KokoroWordTimingDurationCoverage::validate(r.synthesis); !covered)
        return fail(WordTimingMapperError::of(covered.error()));
    return TindrelWordTimingMapper::makeTimeline(text, r.projection, r.synthesis, vocabulary);
}

} // namespace

// Loads nothing: the state stays unloaded until prepare runs. The object must be owned by a
// shared_ptr, because its coroutines call shared_from_this().
TindrelNativeEngine::TindrelNativeEngine(const QString& modelDirectory,
                                         const QString& runtimeResourceDirectory)
    : m_modelDirectory(cleanPath(modelDirectory)),
      m_runtimeResourceDirectory(cleanPath(runtimeResourceDirectory)),
      m_synthesisLane(std::make_unique<SerialLane>(QString(ProductIdentity::bundleIdentifierRoot) +
                                                   QStringLiteral(".tindrel-native")))
{
}

TindrelNativeEngine::~TindrelNativeEngine() = default;

QString TindrelNativeEngine::textFingerprint(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// A symbolic link is refused whether or not its target exists. A name ending in ".mlmodelc" has to
// be a directory and anything else a regular file, so a plain file called
// "kokoro_backend.mlmodelc" does not pass.
bool TindrelNativeEngine::hasUsableModelEntry(const QString& relativePath) const
{
    const QFileInfo info(QDir(m_modelDirectory).filePath(relativePath));
    if (!info.exists() && !info.isSymLink())
        return false;
    if (info.isSymLink())
        return false;
    return relativePath.endsWith(QStringLiteral(".mlmodelc")) ? info.isDir() : info.isFile();
}

// Works in four steps: check the entries on disk, build the engine on the thread pool, poll until
// its models are loaded, then warm it up on the lane. The new engine lives in a local until the
// last step, so a failure or cancellation on the way leaves m_engine null and the next call starts
// again from the first step.
Task<void> TindrelNativeEngine::prepare()
{
    // The coroutine holds only a raw this pointer, so this reference keeps the object alive while
    // it is suspended, even if the owner lets go meanwhile.
    auto self = shared_from_this();
    if (m_engine && m_state == TindrelNativeAdapterReadiness::ready)
        co_return;
    // These entries are looked for before anything is loaded, so an incomplete folder is reported
    // as assetsUnavailable with its path and not as a load failure. The warm-up below also needs
    // the af_sarah voice.
    for (const char* entry : {"kokoro_frontend.mlmodelc", "kokoro_backend.mlmodelc", "voices/af_sarah.bin"}) {
        if (!hasUsableModelEntry(QString::fromLatin1(entry))) {
            m_state = TindrelNativeAdapterReadiness::assetsUnavailable;
            raise(assetsUnavailableCode,
                  TindrelNativeAdapterError::assetsUnavailable(m_modelDirectory).localizedDescription());
        }
    }
    // Set before the first suspension, so a state read served during the build reports loading.
    m_state = TindrelNativeAdapterReadiness::loading;
    // The cold start's parts, logged once it is ready: on a loaded machine any of them can stretch.
    QElapsedTimer started;
    started.start();
    double builtAt = 0, modelsReadyAt = 0;
    // Building the engine reads the lexicons; that runs off the loop so status stays answered.
    // Arguments of an awaited call are built in statements of their own: temporaries inside a
    // co_await expression are not reliably destroyed once by this compiler.
    auto creating = runOnThreadPool([models = m_modelDirectory, resources = m_runtimeResourceDirectory] {
        return tindrel::KokoroEngine::create(models, nullptr, nullptr, false, resources,
                                             tindrel::KokoroEngine::WarmUp::byCaller);
    });
    // The build's outcome is needed after the try block, so it is held in an optional. It is
    // filled unless the wait was cancelled, and that case leaves through the check below, which is
    // what makes the later dereference valid.
    std::optional<Result<std::shared_ptr<tindrel::KokoroEngine>, tindrel::KokoroEngineError>> built;
    bool cancelledWhileBuilding = false;
    try {
        built.emplace(co_await creating);
    } catch (const CancellationError&) {
        cancelledWhileBuilding = true;
    }
    if (cancelledWhileBuilding)
        abandonCancelledPreparation();
    auto& created = *built;
    if (!created) {
        m_engine = nullptr;
        m_state = TindrelNativeAdapterReadiness::failed;
        raise(engineFailedCode, created.error().localizedDescription());
    }
    std::shared_ptr<tindrel::KokoroEngine> k = created.value();
    // Nanoseconds to seconds: 1,250,000,000 ns gives 1.25.
    builtAt = double(started.nsecsElapsed()) / 1e9;
    // Each pass ends in one of four ways: the models are ready, loading failed, the wait was
    // cancelled, or another look follows after 25 ms. A load that takes one second is thus looked
    // at about 40 times, with the loop free in between.
    for (;;) {
        if (k->isReady()) {
            modelsReadyAt = double(started.nsecsElapsed()) / 1e9;
            // Chunks run on the lane, whose thread has not run the networks yet (its thread team, the
            // libraries' per-thread buffers, the models' pages); one short synthesis there readies them,
            // so the first chunk of a read costs what later ones do. A first chunk's size was no better
            // for the chunk after it and took three to four times as long (1.5 to 2.1 s against 0.3 to
            // 0.45 s on a loaded machine). The engine's own throw-away run at load, on its loader's
            // thread, would only add to the cold start.
            bool cancelled = false;
            try {
                // The job captures the engine by shared_ptr, so it stays alive until the job has
                // run. The synthesis result is dropped: readiness rests on isReady(), and this run
                // only serves to warm the lane's thread.
                auto warming = m_synthesisLane->run([k] {
                    (void)k->synthesizeWithSourceAssociation(QStringLiteral("Hi."),
                                                             QStringLiteral("af_sarah"), 1.0f, false);
                });
                co_await warming;
            } catch (const CancellationError&) {
                cancelled = true;
            }
            if (cancelled)
                abandonCancelledPreparation();
            // Pointer and state are set with no suspension between them, so other work on the same
            // loop sees either no engine or a ready, warmed one.
            m_engine = k;
            m_state = TindrelNativeAdapterReadiness::ready;
            // The first two figures count from the start and the third is a difference. With the
            // engine built at 0.4 s, models ready at 2.0 s and the warm-up over at 2.6 s, the log
            // reads 0.4, 2.0 and 0.6, so the models' own share is 1.6.
            logInfo(logCategory("vell.engine"), u"engine ready",
                    {{"phonemizerSeconds", builtAt},
                     {"modelsSeconds", modelsReadyAt},
                     {"warmUpSeconds", double(started.nsecsElapsed()) / 1e9 - modelsReadyAt}});
            co_return;
        }
        // Without this test a failed load would be polled forever, as isReady() alone cannot tell
        // "not yet" from "never".
        if (auto error = k->loadError()) {
            m_engine = nullptr;
            m_state = TindrelNativeAdapterReadiness::failed;
            raise(engineFailedCode, error->localizedDescription());
        }
        bool cancelled = false;
        try {
            co_await sleepFor(readinessPollSeconds);
        } catch (const CancellationError&) {
            cancelled = true;
        }
        if (cancelled)
            abandonCancelledPreparation();
    }
}

// Leaves the state at failed, not loading, so status does not report a load that nobody is waiting
// for. With no engine stored, the next prepare builds a new one; the half-loaded engine goes as
// the caller's local reference is unwound.
void TindrelNativeEngine::abandonCancelledPreparation()
{
    m_engine = nullptr;
    m_state = TindrelNativeAdapterReadiness::failed;
    throw CancellationError();
}

// Gives up only this object's reference. A synthesis under way holds its own and ends normally, so
// the memory may be freed later than this call returns.
Task<void> TindrelNativeEngine::unload()
{
    m_engine = nullptr;
    m_state = TindrelNativeAdapterReadiness::unloaded;
    co_return;
}

Task<TindrelNativeAdapterReadiness> TindrelNativeEngine::state()
{
    co_return m_state;
}

// Builds a phonemizer on the first use of a language and keeps it. The returned reference stays
// valid when other languages are added later, because inserting into a std::map does not move its
// existing elements.
const KokoroLatinPhonemizer& TindrelNativeEngine::latinPhonemizer(KokoroLatinLanguage language)
{
    auto it = m_latinPhonemizers.find(language);
    if (it == m_latinPhonemizers.end())
        it = m_latinPhonemizers.emplace(language, KokoroLatinPhonemizer(language)).first;
    return it->second;
}

// Runs the text through the mapper's own preprocessing before phonemizing, because the same
// projection is later given back to that mapper together with the original text. The rest copies
// the phonemizer's tokens into the engine's type, with source locations and lengths counted in
// UTF-16 units.
tindrel::SynthesisPhonemeProjection TindrelNativeEngine::latinProjection(const QString& text,
                                                                         KokoroLatinLanguage language)
{
    const QString pre = TindrelWordTimingMapper::preprocessedText(text);
    const KokoroLatinPhonemeProjection p = latinPhonemizer(language).projection(pre);
    tindrel::SynthesisPhonemeProjection out{p.preprocessedText, p.phonemes, {}};
    for (const KokoroLatinPhonemeToken& t : p.tokens)
        out.tokens.push_back({t.text, qint64(t.sourceUTF16Location), qint64(t.sourceUTF16Length), t.phonemes,
                              t.trailingWhitespace});
    return out;
}

Task<TindrelNativePCMResult> TindrelNativeEngine::synthesize(QString text, QString voice, float speed,
                                                             QString languageCode)
{
    auto self = shared_from_this();
    // Checked ahead of prepare, so a request cancelled while it waited its turn does not start a
    // model load.
    if ((co_await currentStopToken()).stop_requested())
        throw CancellationError();
    co_await prepare();
    // The copy is what the rest of the request works with: an unload during a suspension clears
    // m_engine but not this pointer. The null test covers an engine that is already gone when this
    // coroutine resumes.
    std::shared_ptr<tindrel::KokoroEngine> k = m_engine;
    if (!k)
        raise(engineUnavailableCode, TindrelNativeAdapterError::engineUnavailable().localizedDescription());
    const QString fingerprint = textFingerprint(text);
    const TindrelSpeechRoute route = TindrelSpeechRoute::resolve(languageCode);

    Operation operation;
    operation.languageCode = languageCode;
    // Stays empty when the route is not Latin or its language has no phonemizer. The operation
    // then carries no projection, and each attempt hands the plain text and the language code to
    // the engine instead.
    std::optional<KokoroLatinLanguage> latin;
    if (route.kind == TindrelSpeechRoute::Kind::latin)
        latin = kokoroLatinLanguage(route.language.toLower());
    if (latin)
        operation.latinProjection =
            latinProjection(text, *latin); // once per request, reused by every attempt
    auto timed = synthesizeWithWordTiming(k, text, voice, speed, fingerprint, operation);
    TindrelNativePCMResult result = co_await std::move(timed);
    co_return result;
}

Task<tindrel::SourceAssociatedSynthesisResult>
TindrelNativeEngine::synthesizeOnDedicatedLane(std::shared_ptr<tindrel::KokoroEngine> engine, QString text,
                                               QString voice, float speed, QString languageCode)
{
    // Only the exact tag, in any case, selects British speech: "en-gb" does, while "en-US" and
    // "en_GB" do not.
    const bool british = languageCode.compare(QStringLiteral("en-GB"), Qt::CaseInsensitive) == 0;
    auto job = m_synthesisLane->run([engine, text, voice, speed, british] {
        return engine->synthesizeWithSourceAssociation(text, voice, speed, british);
    });
    auto result = co_await job;
    // The lane's answer has two layers: a failed result means the synthesis itself failed, a
    // successful but empty optional means it gave nothing usable. They are reported under
    // different codes, and past both tests the double dereference is valid.
    if (!result)
        raise(synthesisFailedCode, result.error().localizedDescription());
    if (!result->has_value())
        raise(invalidPCMDataCode, TindrelNativeAdapterError::invalidPCMData().localizedDescription());
    co_return std::move(**result);
}

// Takes phonemes that are ready made, so the engine returns only the synthesis; latinAttempt adds
// the projection the phonemes came from.
Task<tindrel::SynthesisResult>
TindrelNativeEngine::synthesizeIPADedicatedLane(std::shared_ptr<tindrel::KokoroEngine> engine, QString ipa,
                                                QString voice, float speed)
{
    auto job = m_synthesisLane->run(
        [engine, ipa, voice, speed] { return engine->synthesizeIPA(ipa, voice, speed); });
    auto result = co_await job;
    if (!result)
        raise(synthesisFailedCode, result.error().localizedDescription());
    co_return std::move(result).value();
}

Task<tindrel::SourceAssociatedSynthesisResult>
TindrelNativeEngine::latinAttempt(std::shared_ptr<tindrel::KokoroEngine> engine,
                                  tindrel::SynthesisPhonemeProjection projection, QString voice, float speed)
{
    // The phonemes are copied into the task's by-value parameter here, which is why the projection
    // can be moved into the result after the wait.
    auto inferring = synthesizeIPADedicatedLane(engine, projection.phonemes, voice, speed);
    tindrel::SynthesisResult synthesis = co_await std::move(inferring);
    co_return tindrel::SourceAssociatedSynthesisResult{std::move(projection), std::move(synthesis)};
}

// Boils a rejected synthesis down to what explains the rejection: a reason, the token durations
// with the sample ranges of each chunk, and the number of samples in place of the audio.
WordTimingAttemptDiagnostic TindrelNativeEngine::attemptDiagnostic(const tindrel::SynthesisResult& synthesis,
                                                                   const WordTimingMapperError& error)
{
    WordTimingAttemptDiagnostic d;
    using Kind = WordTimingValidationError::Kind;
    // The meaning of the error's two numbers depends on its kind. For this kind they are the cue
    // count and the last cue's end frame; in the other branches both fields stay unset and are
    // logged as "none".
    if (error.validation && error.validation->kind == Kind::implausibleAudioCoverage) {
        d.reason = WordTimingAttemptDiagnostic::Reason::implausibleCoverage;
        d.cueCount = error.validation->value;
        d.lastCueEndFrame = error.validation->second;
    } else if (error.validation && error.validation->kind == Kind::implausibleDurationCoverage) {
        d.reason = WordTimingAttemptDiagnostic::Reason::implausibleDurationCoverage;
    } else {
        // This reason covers several different errors, so the description is kept to tell them
        // apart.
        d.reason = WordTimingAttemptDiagnostic::Reason::mapperRejected;
        d.mapperError = error.description();
    }
    for (const tindrel::SynthesisTimingChunk& c : synthesis.timingChunks)
        d.timingChunks.push_back({c.tokenIDs, c.tokenDurations, c.outputStartSample, c.outputEndSample,
                                  c.leadingTrimSamples, c.trailingTrimSamples});
    d.sampleCount = qint64(synthesis.samples.size());
    return d;
}

namespace {

// The duration is taken as given, not worked out from the samples, so both must come from the same
// attempt. An empty timing means the audio has no word cues.
TindrelNativePCMResult pcmResult(std::vector<float> samples, double duration,
                                 std::optional<WordTimingTimeline> timing)
{
    TindrelNativePCMResult result;
    result.samples = std::move(samples);
    result.sampleRate = TindrelNativeEngine::sampleRate;
    result.durationSeconds = duration;
    result.wordTiming = std::move(timing);
    return result;
}

} // namespace

// Rejected timing never fails the request: it costs the cues, not the audio. If attempt 1 is
// rejected and attempt 2 maps, the reply has attempt 2's audio and cues plus a record of one
// rejected attempt marked recovered. If the last permitted attempt is rejected too, the reply has
// attempt 1's audio, no cues and a record of them all.
Task<TindrelNativePCMResult>
TindrelNativeEngine::synthesizeWithWordTiming(std::shared_ptr<tindrel::KokoroEngine> engine, QString text,
                                              QString voice, float speed, QString fingerprint,
                                              Operation operation)
{
    auto self = shared_from_this();
    // One entry for each rejected attempt; being non-empty at a success is what marks the request
    // as recovered.
    std::vector<WordTimingAttemptDiagnostic> rejected;
    std::optional<std::vector<float>> firstSamples;
    double firstDuration = 0;
    // A speed that is not a number would make the record unencodable; it is recorded as played.
    const float recordedSpeed = std::isfinite(speed) ? speed : tindrel::KokoroEngine::clampedSpeed(speed);

    // The loop has no condition of its own: a pass returns, throws, or goes on through the retry
    // branch, which bounds the count.
    for (int attempt = 1;; ++attempt) {
        if ((co_await currentStopToken()).stop_requested())
            throw CancellationError();
        // A cancellation never interrupts an inference that has started; it is checked after it.
        tindrel::SourceAssociatedSynthesisResult r;
        {
            // The projection is copied into each attempt's task, so the one in the operation is
            // still whole for the next attempt.
            auto attemptTask =
                operation.latinProjection
                    ? latinAttempt(engine, *operation.latinProjection, voice, speed)
                    : synthesizeOnDedicatedLane(engine, text, voice, speed, operation.languageCode);
            r = co_await std::move(attemptTask);
        }
        // Thrown in place of the plain cancellation because an inference has finished by now and
        // its length has to reach the reply.
        if ((co_await currentStopToken()).stop_requested())
            throw SynthesisCancelledAfterInference(r.synthesis.duration());
        const tindrel::SynthesisResult& synthesis = r.synthesis;
        // Silence is an error at once and is not retried; it also means that whatever is stored as
        // the first attempt's audio is non-empty.
        if (synthesis.samples.empty())
            raise(emptyAudioCode, TindrelNativeAdapterError::emptyAudio().localizedDescription());
        // Only attempt 1 gets here with nothing stored. Its samples are copied, since r is
        // replaced on the next pass and they are needed if no attempt can be timed.
        if (!firstSamples) {
            firstSamples = synthesis.samples;
            firstDuration = synthesis.duration();
        }

        auto timeline = wordTimeline(text, r, engine->tokenVocabulary());
        if (timeline) {
            logDebug(timingLog(), u"word_timing mapped",
                     {{"fingerprint", redacted(fingerprint)},
                      {"attempt", attempt},
                      {"recovered", !rejected.empty()},
                      {"sourceUTF16", qint64(text.size())},
                      {"preprocessedUTF16", qint64(r.projection.preprocessedText.size())},
                      {"tokens", qint64(r.projection.tokens.size())},
                      {"phonemes", qint64(unicode::graphemeCount(r.projection.phonemes))},
                      {"timingChunks", qint64(synthesis.timingChunks.size())},
                      {"cues", qint64(timeline->cues().size())},
                      {"audioFrames", qint64(synthesis.samples.size())}});
            TindrelNativePCMResult result =
                pcmResult(synthesis.samples, synthesis.duration(), std::move(timeline).value());
            // A request timed at its first attempt carries no diagnostic at all.
            if (!rejected.empty())
                result.wordTimingDiagnostic =
                    anomalyDiagnostic(voice, recordedSpeed, text, fingerprint, rejected, true);
            co_return result;
        }

        const WordTimingMapperError* error = &timeline.error();
        const WordTimingAttemptDiagnostic d = attemptDiagnostic(synthesis, *error);
        rejected.push_back(d);
        // Both conditions must hold. With a maximum of three, attempts 1 and 2 may be followed by
        // another and attempt 3 may not; an error the policy does not consider worth repeating
        // ends the loop even at attempt 1.
        const bool retry = attempt < KokoroWordTimingRecoveryPolicy::maximumAttempts &&
                           KokoroWordTimingRecoveryPolicy::shouldRetry(*error);
        const QString reason = WordTimingAttemptDiagnostic::reasonText(d.reason);
        logError(timingLog(), u"word_timing rejected",
                 {{"fingerprint", redacted(fingerprint)},
                  {"attempt", attempt},
                  {"sourceUTF16", qint64(text.size())},
                  {"preprocessedUTF16", qint64(r.projection.preprocessedText.size())},
                  {"tokens", qint64(r.projection.tokens.size())},
                  {"phonemes", qint64(unicode::graphemeCount(r.projection.phonemes))},
                  {"timingChunks", qint64(synthesis.timingChunks.size())},
                  {"audioFrames", qint64(synthesis.samples.size())},
                  {"reason", reason},
                  {"durationFrames", d.durationFrameSum()},
                  {"cues", optionalNumber(d.cueCount)},
                  {"lastCueEnd", optionalNumber(d.lastCueEndFrame)},
                  {"retry", retry},
                  {"error", error->description()},
                  {"fallback", "chunk"}});
        if (retry) {
            logInfo(
                timingLog(), u"word_timing retry",
                {{"fingerprint", redacted(fingerprint)}, {"nextAttempt", attempt + 1}, {"reason", reason}});
            continue;
        }
        logError(timingLog(), u"word_timing exhausted",
                 {{"fingerprint", redacted(fingerprint)},
                  {"attempts", qint64(rejected.size())},
                  {"reason", reason},
                  {"durationFrames", d.durationFrameSum()},
                  {"cues", optionalNumber(d.cueCount)},
                  {"lastCueEnd", optionalNumber(d.lastCueEndFrame)},
                  {"fallback", "chunk"}});
        // Moving is fine here because the function returns next. The optional is filled, since
        // attempt 1 stored its samples before its timing was judged.
        TindrelNativePCMResult result = pcmResult(std::move(*firstSamples), firstDuration, std::nullopt);
        result.wordTimingDiagnostic =
            anomalyDiagnostic(voice, recordedSpeed, text, fingerprint, rejected, false);
        co_return result;
    }
}

} // namespace vz
