#pragma once
// The service's speech engine: owns one Kokoro engine, checks the payload before loading it, picks
// the English or the Latin route, runs every inference on one serial lane and maps durations to word
// cues, synthesising again (up to three attempts) when the timing does not cover the audio.
//
// Operations run on the caller's executor (the endpoint's loop) and suspend while models load or a
// lane job runs; meanwhile status reads and other requests are served. One engine per prepare.

#include "Kestrine/KestrineEngine.h"
#include "Tindrel/KokoroEngine.h"
#include "latin-g2p/KokoroLatinPhonemizer.h"
#include "platform/async/Async.h"
#include "tindrel-native-support/TindrelNativeAdapter.h"
#include "word-timing-adapter/TindrelWordTimingMapper.h"

#include <functional>
#include <map>
#include <memory>

namespace vz {

class TindrelNativeEngine final : public KestrineEngine,
                                  public std::enable_shared_from_this<TindrelNativeEngine> {
public:
    static constexpr double readinessPollSeconds = 0.025;
    static constexpr double sampleRate = 24000;
    static inline const QString errorDomain = QStringLiteral("Vevozozu.TindrelNative");

    TindrelNativeEngine(const QString& modelDirectory, const QString& runtimeResourceDirectory);
    ~TindrelNativeEngine() override;

    // Failures are DomainError (domain errorDomain, the message is what the client sees) or
    // CancellationError.
    Task<void> prepare() override;
    Task<TindrelNativePCMResult> synthesize(QString text, QString voice, float speed,
                                            QString languageCode) override;
    Task<void> unload() override;
    Task<TindrelNativeAdapterReadiness> state() override;

    TindrelNativeAdapterReadiness readiness() const { return m_state; }
    const QString& modelDirectory() const { return m_modelDirectory; }

    // The lower-case hex SHA-256 of the text's UTF-8, logged instead of the text.
    static QString textFingerprint(const QString& text);

private:
    // A preparation cancelled while it waited: no engine, failed, and the cancellation passed on.
    [[noreturn]] void abandonCancelledPreparation();
    // The per-attempt operation: the English route phonemizes and infers, the Latin route infers
    // from the request's one projection.
    struct Operation {
        std::optional<tindrel::SynthesisPhonemeProjection> latinProjection;
        QString languageCode;
    };

    bool hasUsableModelEntry(const QString& relativePath) const;
    const KokoroLatinPhonemizer& latinPhonemizer(KokoroLatinLanguage language);
    tindrel::SynthesisPhonemeProjection latinProjection(const QString& text, KokoroLatinLanguage language);
    Task<tindrel::SourceAssociatedSynthesisResult>
    synthesizeOnDedicatedLane(std::shared_ptr<tindrel::KokoroEngine> engine, QString text, QString voice,
                              float speed, QString languageCode);
    Task<tindrel::SourceAssociatedSynthesisResult>
    latinAttempt(std::shared_ptr<tindrel::KokoroEngine> engine,
                 tindrel::SynthesisPhonemeProjection projection, QString voice, float speed);
    Task<tindrel::SynthesisResult> synthesizeIPADedicatedLane(std::shared_ptr<tindrel::KokoroEngine> engine,
                                                              QString ipa, QString voice, float speed);
    Task<TindrelNativePCMResult> synthesizeWithWordTiming(std::shared_ptr<tindrel::KokoroEngine> engine,
                                                          QString text, QString voice, float speed,
                                                          QString fingerprint, Operation operation);
    static WordTimingAttemptDiagnostic attemptDiagnostic(const tindrel::SynthesisResult& synthesis,
                                                         const WordTimingMapperError& error);

    QString m_modelDirectory;
    QString m_runtimeResourceDirectory;
    std::unique_ptr<SerialLane> m_synthesisLane;
    std::shared_ptr<tindrel::KokoroEngine> m_engine; // only while ready
    TindrelNativeAdapterReadiness m_state = TindrelNativeAdapterReadiness::unloaded;
    std::map<KokoroLatinLanguage, KokoroLatinPhonemizer> m_latinPhonemizers;
};

} // namespace vz
