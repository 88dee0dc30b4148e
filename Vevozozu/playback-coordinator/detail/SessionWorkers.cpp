#include "Vevozozu/playback-coordinator/detail/SessionWorkers.h"

#include "Vevozozu/playback-coordinator/ChunkEndPunctuation.h"

namespace vz {

qint64 workerLane(qint64 position, qint64 workerBudget)
{
    return workerBudget < 2 ? 0 : position % workerBudget;
}

std::shared_ptr<PronunciationOverrideApplier>
sessionOverrideApplier(const ReadNowPlaybackPlan& plan, std::shared_ptr<PronunciationOverrideApplier> live)
{
    if (plan.synthesisSettingsOverride)
        return std::make_shared<PronunciationOverrideApplier>(
            plan.synthesisSettingsOverride->livePronunciationOverrides());
    return live;
}

Task<PlaybackWorkEvent> chunkWorker(std::shared_ptr<CoordinatorSpeechSynthesizing> tts,
                                    std::shared_ptr<PronunciationOverrideApplier> applier,
                                    ReadNowPlaybackCoordinator::FinalChunkHandler onFinalChunk,
                                    std::shared_ptr<const ReadNowPlaybackPlan> sharedPlan, ReadNowChunk chunk,
                                    bool isLastChunk, qint64 workerIndex, ModelWorkUnit handed,
                                    std::weak_ptr<ReadNowPredictiveSession> learner)
{
    ModelWorkUnit submission = std::move(handed);
    Executor* loop = co_await currentExecutor();
    const double startedAt = loop->uptime();
    const ReadNowPlaybackPlan& plan = *sharedPlan;
    const auto& request = plan.request;
    SynthesisTextProjection projection = applier ? applier->apply(chunk.text, request.backendID)
                                                 : SynthesisTextProjection::identity(chunk.text);
    if (onFinalChunk)
        co_await onFinalChunk(plan.supportCaptureReadID, chunk.index, projection.outputText());
    projection = punctuatedSynthesisProjection(projection, request.backendID, isLastChunk);
    std::optional<QUrl> outputURL;
    if (plan.outputURLGate)
        outputURL = plan.outputURLGate->outputURL(chunk.index);
    if (!outputURL)
        if (const auto it = plan.outputURLsByChunkIndex.find(chunk.index);
            it != plan.outputURLsByChunkIndex.end())
            outputURL = it->second;
    // Chunk files are local; anything else lets the service choose its own file.
    std::optional<QString> outputPath;
    if (outputURL && outputURL->isLocalFile())
        outputPath = outputURL->toLocalFile();
    std::optional<SynthesisSettingsSnapshot> settings;
    if (plan.synthesisSettingsOverride)
        settings = plan.synthesisSettingsOverride->synthesisSettingsSnapshot();
    std::optional<PreparedAudioChunk> prepared;
    try {
        prepared = co_await tts->synthesizeChunk(projection.outputText(), chunk.index, request.backendID,
                                                 request.voiceID, request.id, std::move(outputPath),
                                                 std::move(settings), projection);
    } catch (const SynthesisFinishedAfterCancellation& finished) {
        // A read stopped while this chunk was in the engine: its time still teaches the next read.
        if (auto session = learner.lock())
            session->chunkCompleted(chunk.index, finished.audioSeconds, loop->uptime());
        throw;
    }
    const double completedAt = loop->uptime();
    co_return PreparedChunkSynthesisResult{std::move(*prepared), workerIndex, completedAt,
                                           completedAt - startedAt, std::move(submission)};
}

Task<PlaybackWorkEvent> reevaluationTick(TaskHandle<> timer)
{
    try {
        co_await timer;
    } catch (const CancellationError&) {
        // Only this tick's own stop ends it as cancelled (below); the timer's end, however it came, is a
        // tick.
    }
    if ((co_await currentStopToken()).stop_requested()) {
        timer.cancel(); // the tick's own stop ends its wait too
        throw CancellationError();
    }
    co_return PlaybackWorkEvents::Reevaluate{};
}

} // namespace vz
