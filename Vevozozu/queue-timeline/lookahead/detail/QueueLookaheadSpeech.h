#pragma once
// What the lookahead needs of the speech service: engine preparation, the engine's worker count, and chunk
// synthesis by the same operation that makes a playing read's chunks. TTSServiceQueueLookaheadSpeech
// forwards to the TTSService; tests script it. Failures are DomainError or CancellationError.

#include "Vevozozu/playlist/PlaylistSynthesisSettingsPayload.h"
#include "engine-contracts/PreparedAudioChunk.h"
#include "platform/async/Task.h"
#include "word-timing/SynthesisTextProjection.h"

#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

namespace vz {

class TTSService;

class QueueLookaheadSpeech {
public:
    virtual ~QueueLookaheadSpeech() = default;

    virtual Task<void> prepareBackend(QString backendID, QString voiceID, int workerCount) = 0;
    virtual Task<void> setNativeWorkerCount(int workerCount, QString backendID) = 0;
    // outputURL absent: a file of the service's choosing inside generatedAudioFolder(). Saved settings
    // (an original replay's) take the place of the live ones.
    virtual Task<PreparedAudioChunk> synthesizeChunkAudio(
        qint64 index, QString text, QString backendID, QString voiceID, std::optional<QUrl> outputURL,
        std::optional<PlaylistSynthesisSettingsPayload> settings, SynthesisTextProjection projection) = 0;
    virtual QString generatedAudioFolder() const = 0;
};

class TTSServiceQueueLookaheadSpeech final : public QueueLookaheadSpeech {
public:
    TTSServiceQueueLookaheadSpeech(std::shared_ptr<TTSService> service, QString generatedAudioFolder);

    Task<void> prepareBackend(QString backendID, QString voiceID, int workerCount) override;
    Task<void> setNativeWorkerCount(int workerCount, QString backendID) override;
    Task<PreparedAudioChunk> synthesizeChunkAudio(qint64 index, QString text, QString backendID,
                                                  QString voiceID, std::optional<QUrl> outputURL,
                                                  std::optional<PlaylistSynthesisSettingsPayload> settings,
                                                  SynthesisTextProjection projection) override;
    QString generatedAudioFolder() const override { return m_generatedAudioFolder; }

private:
    std::shared_ptr<TTSService> m_service;
    QString m_generatedAudioFolder;
};

} // namespace vz
