/*
 * Passes the lookahead's requests on to the shared TTSService and translates the optional
 * arguments into the forms it takes. Nothing is caught here, so the service's errors reach the
 * lookahead unchanged.
 */
#include "Vevozozu/queue-timeline/lookahead/detail/QueueLookaheadSpeech.h"

#include "Vevozozu/read-policies/CoordinatorSeams.h"
#include "Vevozozu/speech-service/TTSService.h"

#include <QUuid>

namespace vz {

TTSServiceQueueLookaheadSpeech::TTSServiceQueueLookaheadSpeech(std::shared_ptr<TTSService> service,
                                                               QString generatedAudioFolder)
    : m_service(std::move(service)), m_generatedAudioFolder(std::move(generatedAudioFolder))
{
}

Task<void> TTSServiceQueueLookaheadSpeech::prepareBackend(QString backendID, QString voiceID, int workerCount)
{
    co_await m_service->prepareBackend(backendID, voiceID, workerCount);
}

Task<void> TTSServiceQueueLookaheadSpeech::setNativeWorkerCount(int workerCount, QString backendID)
{
    // The service takes the engine before the count, the reverse of this interface.
    co_await m_service->applyNativeWorkerBudget(backendID, workerCount);
}

Task<PreparedAudioChunk> TTSServiceQueueLookaheadSpeech::synthesizeChunkAudio(
    qint64 index, QString text, QString backendID, QString voiceID, std::optional<QUrl> outputURL,
    std::optional<PlaylistSynthesisSettingsPayload> settings, SynthesisTextProjection projection)
{
    // Stays empty without saved settings; only a saved payload is turned into a snapshot.
    std::optional<SynthesisSettingsSnapshot> snapshot;
    if (settings)
        snapshot = SavedSynthesisSettings(*settings).synthesisSettingsSnapshot();
    // The service wants a path, so the URL has to name a local file: toLocalFile gives an empty
    // string for any other.
    std::optional<QString> outputPath;
    if (outputURL)
        outputPath = outputURL->toLocalFile();
    // A request of its own per chunk: the service names its files by request and chunk.
    co_return co_await m_service->synthesizeChunk(text, index, backendID, voiceID, QUuid::createUuid(),
                                                  outputPath, snapshot, std::move(projection));
}

} // namespace vz
