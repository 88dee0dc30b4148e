#pragma once
// The Kokoro speech engine: phonemizers, phoneme vocabulary, voice packs and the two compiled
// models, turning text or phonemes into 24000 Hz mono float audio with per-chunk timing.
//
//   auto engine = KokoroEngine::create(modelDir, {}, {}, false, resourceDir);   // starts loading
//   while (!(*engine)->isReady() && !(*engine)->loadError()) wait();
//   auto result = (*engine)->synthesize(u"Hello there."_s, u"af_sarah"_s, 1.0f, false);
//
// Every synthesis call is synchronous and may come from any thread; phonemizer calls are serialised
// by one lock, model inference by another. A call made while the models load waits for them.

#include "Tindrel/KokoroEngineError.h"
#include "Tindrel/KokoroG2P.h"
#include "Tindrel/KokoroPhonemeChunking.h"
#include "Tindrel/KokoroSynthesisResult.h"
#include "Tindrel/VoiceStore.h"
#include "platform/ml/CompiledModel.h"
#include "platform/ml/KokoroModelIO.h"

#include <QHash>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>

namespace vz::tindrel {

class KokoroSpeechStream;

struct KokoroAudioFormat {
    double sampleRate = 24000;
    int channelCount = 1;
    bool interleaved = false; // 32-bit float, one buffer per channel
    bool operator==(const KokoroAudioFormat&) const = default;
};

struct KokoroPCMBuffer {
    KokoroAudioFormat format;
    std::vector<float> samples; // channel 0
    qint64 frameLength() const { return qint64(samples.size()); }
    bool operator==(const KokoroPCMBuffer&) const = default;
};

// One token chunk's inference: audio cut to the spoken part, durations and what was cut off.
struct KokoroInference {
    std::vector<float> samples;
    std::vector<qint64> durations;
    qint64 leadingTrimSamples = 0;
    qint64 trailingTrimSamples = 0;
    // The model's audio is played at its own level: no peak normalisation, no stream gain.
    bool fixedAudioLevel = false;
};

class KokoroEngine : public std::enable_shared_from_this<KokoroEngine> {
    struct Private {};

public:
    static constexpr int sampleRate = 24000;
    static constexpr int samplesPerDurationFrame = ml::kokoro::io::samplesPerFrame;
    static constexpr int chunkGapSamples = 2400;
    static constexpr float minimumSpeed = 0.5f;
    static constexpr float maximumSpeed = 2.0f;
    static inline const QString unknownWordMarker = QStringLiteral("❓");

    // Where the models get their throw-away run: on the loader's thread before the engine is ready, or
    // by the caller, which synthesises a first chunk on the thread its chunks run on (one run then
    // readies that thread, the kernels and the buffers, instead of two).
    enum class WarmUp { atLoad, byCaller };

    // Returns once loading has started. phonemizer: American English (an EnglishG2P is built when
    // none is given); britishPhonemizer: used instead of building a British EnglishG2P.
    static Result<std::shared_ptr<KokoroEngine>, KokoroEngineError>
    create(const QString& modelDirectory, std::shared_ptr<Phonemizer> phonemizer = nullptr,
           std::shared_ptr<Phonemizer> britishPhonemizer = nullptr, bool forceCPU = false,
           const std::optional<QString>& resourceDirectory = std::nullopt, WarmUp warmUp = WarmUp::atLoad);

    // Starts loading the networks' runtime for the models in modelDirectory on a thread of its own and
    // returns: a caller that will create the engine once its checks pass starts it first, as create()
    // does, since it is the longest part of a cold start (half a second and more). Nothing when the
    // models need no runtime module (the test model) or it is loaded already.
    static void startLoadingRuntime(const QString& modelDirectory);

    KokoroEngine(Private, std::shared_ptr<Phonemizer> phonemizer,
                 std::shared_ptr<Phonemizer> britishPhonemizer, std::optional<QString> resourceDirectory,
                 bool forceCPU);

    bool isReady() const { return m_isReady.load(); }
    // Why loading failed; once set it never changes, and every inference fails with it.
    std::optional<KokoroEngineError> loadError() const;
    // Blocks until loading has ended either way, or until the timeout; true when ready.
    bool waitUntilLoaded(double timeoutSeconds) const;

    const QHash<QString, int>& tokenVocabulary() const { return m_tokenizer.vocab; }
    QStringList availableVoices() const { return m_voiceStore->sortedVoiceNames(); }
    std::vector<std::pair<QString, std::vector<float>>> voiceEmbeddings() const
    {
        return m_voiceStore->embeddings();
    }
    void registerVoice(const QString& name, std::vector<float> embedding)
    {
        m_voiceStore->registerVoice(name, std::move(embedding));
    }

    static const KokoroAudioFormat& audioFormat();
    static std::optional<KokoroPCMBuffer> makePCMBuffer(const std::vector<float>& samples,
                                                        const KokoroAudioFormat& format = audioFormat());
    // Speed into 0.5…2.0; a speed that is not a number plays at 1.0.
    static float clampedSpeed(float speed);

    Result<SynthesisResult, KokoroEngineError> synthesize(const QString& text, const QString& voice,
                                                          float speed, bool british = false);
    Result<SynthesisResult, KokoroEngineError> synthesizeIPA(const QString& ipa, const QString& voice,
                                                             float speed);
    Result<SynthesisResult, KokoroEngineError> synthesize(const QString& text,
                                                          const std::vector<float>& styleVector, float speed);
    // None when the accent's phonemizer is not the English one.
    std::optional<SynthesisPhonemeProjection> phonemizeWithSourceAssociation(const QString& text,
                                                                             bool british);
    Result<std::optional<SourceAssociatedSynthesisResult>, KokoroEngineError>
    synthesizeWithSourceAssociation(const QString& text, const QString& voice, float speed, bool british);

    // Streaming: the audio chunk by chunk while the next one is synthesised on a worker thread.
    Result<std::shared_ptr<KokoroSpeechStream>, KokoroEngineError>
    speak(const QString& text, const QString& voice, float speed, bool paceToRealtime);
    std::shared_ptr<KokoroSpeechStream> speak(const QString& text, const std::vector<float>& styleVector,
                                              float speed, bool paceToRealtime);

    // The phoneme string of a text and its token chunks (lines phonemized apart and joined by a space).
    std::pair<QString, std::vector<TokenChunk>> phonemizeForSynthesis(const QString& text, bool british);
    std::vector<TokenChunk> tokenChunks(const QString& phonemes) const;

private:
    friend class KokoroSpeechStream;
    friend struct KokoroEngineTestAccess;
    using StyleProvider = std::function<Result<std::vector<float>, KokoroEngineError>(qint64 tokenCount)>;

    static Status<KokoroEngineError> validateRuntimeResources(const QString& directory);
    std::shared_ptr<Phonemizer> phonemizer(bool british);
    void loadModelsInBackground(const QString& frontendFolder, const QString& backendFolder, WarmUp warmUp);
    std::optional<ml::FeatureMap> warmUpFrontend(const ml::CompiledModel& frontend);
    void warmUpBackend(const ml::CompiledModel& backend, const ml::FeatureMap& warmFront);
    StyleProvider voiceStyle(const QString& voice) const;
    Result<SynthesisResult, KokoroEngineError> runSynthesis(const QString& phonemes,
                                                            const std::vector<TokenChunk>& chunks,
                                                            float speed, const StyleProvider& style,
                                                            std::chrono::steady_clock::time_point start);
    Result<KokoroInference, KokoroEngineError> infer(const TokenChunk& tokenIDs,
                                                     const std::vector<float>& styleVector, float speed);
    std::shared_ptr<KokoroSpeechStream> startStream(std::vector<TokenChunk> chunks, StyleProvider style,
                                                    float speed, bool paceToRealtime);

    std::shared_ptr<Phonemizer> m_phonemizer;
    std::shared_ptr<Phonemizer> m_injectedBritishPhonemizer;
    std::optional<QString> m_resourceDirectory;
    std::shared_ptr<Phonemizer> m_cachedBritishPhonemizer;
    std::shared_ptr<NeuralFallback> m_neuralFallback; // shared by both accents, under m_g2pLock
    std::mutex m_accentPhonemizerLock;
    std::mutex m_g2pLock;
    std::mutex m_synthesizeLock;
    Tokenizer m_tokenizer;
    std::shared_ptr<VoiceStore> m_voiceStore;
    std::optional<ml::CompiledModel> m_frontend;
    std::optional<ml::CompiledModel> m_backend;
    std::optional<KokoroEngineError> m_loadError;
    mutable std::mutex m_loadMutex;
    mutable std::condition_variable m_loadCondition;
    std::atomic<bool> m_isReady{false};
    bool m_forceCPU = false;
    std::mt19937 m_random; // under m_synthesizeLock
};

} // namespace vz::tindrel
