#pragma once
// Plays one read at a time as a session: queues plans, runs each in a cancellable session task
// whose worker group synthesises chunks through the speech service, adapts the worker budget and
// reports progress as events. Its state and the session's steps live in its private part
// (detail/ReadNowPlaybackCoordinatorPrivate.h). Main thread only.

#include "Vevozozu/chunking/AdaptivePlaybackProfileStore.h"
#include "Vevozozu/chunking/ReadNowPredictiveSession.h"
#include "Vevozozu/playback-coordinator/ReadNowPlaybackCoordinating.h"
#include "Vevozozu/playback-coordinator/ReadNowPlaybackDiagnosticTrace.h"
#include "Vevozozu/playback-coordinator/ReadNowPlaybackRecords.h"
#include "Vevozozu/playback-coordinator/detail/CoordinatorSpeechSynthesizing.h"
#include "Vevozozu/text-preparation/PronunciationOverrideApplier.h"
#include "platform/async/Executor.h"

#include <map>
#include <memory>
#include <optional>

namespace vz {

class ReadNowPlaybackCoordinatorPrivate;

class ReadNowPlaybackCoordinator final : public ReadNowPlaybackCoordinating {
public:
    // Awaited just before each chunk's synthesis: support-capture read, local index, final text.
    using FinalChunkHandler = std::function<Task<void>(std::optional<QUuid>, qint64, QString)>;

    struct Dependencies {
        Executor* executor = nullptr; // the main loop
        std::shared_ptr<CoordinatorSpeechSynthesizing> ttsService;
        std::shared_ptr<AdaptivePlaybackProfileStoring> predictiveStore;
        std::shared_ptr<CoordinatorPerformanceStoring> performanceStore;
        DetailedDiagnosticsMemoryPressureProvider detailedDiagnosticsMemoryPressureProvider;
        std::shared_ptr<PronunciationOverrideApplier> pronunciationOverrideApplier;
        FinalChunkHandler onFinalChunk;
        // The predictive sessions' machine key, engine revision and preferences; its clock is the loop's.
        ReadNowPredictiveEnvironment predictiveEnvironment;
        // Seconds of audio a playing session holds ahead of what is heard (scheduled on the player, and
        // synthesised chunks waiting): once they fill it no chunk is scheduled or sent to synthesis until
        // playback has caught up, so a long read keeps memory, disk and the main thread's work flat. At
        // least the start gate's reserve and a margin.
        double preparedAheadBudgetSeconds = defaultPreparedAheadBudgetSeconds;
    };
    static constexpr double defaultPreparedAheadBudgetSeconds = 120;

    static std::shared_ptr<ReadNowPlaybackCoordinator> create(Dependencies dependencies);
    ReadNowPlaybackCoordinator(const ReadNowPlaybackCoordinator&) = delete;
    ReadNowPlaybackCoordinator& operator=(const ReadNowPlaybackCoordinator&) = delete;
    // A running session, its stop and its timers end silently.
    ~ReadNowPlaybackCoordinator() override;

    void enqueue(ReadNowPlaybackPlan plan, bool appendsToQueue, ReadNowPlaybackEventHandler onEvent) override;
    bool requestNormalTermination(SessionTerminationReason reason,
                                  ReadNowStopCompletion onCompletion) override;
    void interruptActiveSession() override;
    void discardQueuedRequests() override;
    void pause(std::optional<std::uint64_t> fadeDurationNanoseconds = std::nullopt,
               std::function<void()> completion = {}) override;
    void resume() override;
    void resumeSynthesisAfterSuspension() override;
    bool isSynthesisSuspended() const override;
    Task<bool> suspendSynthesisForRuntimeUnload() override;

    // One adaptiveDiagnosticsUpdated for a session's closing stage ("Completed and learned", ...).
    static void emitAdaptiveSnapshot(const QString& stage, const QString& backendID,
                                     const std::shared_ptr<ReadNowPredictiveSession>& predictive,
                                     const ReadNowPlaybackEventHandler& onEvent);
    // The first index in [start, end) without audio; end when all have it, start when start >= end.
    static qint64 contiguousReadyIndex(qint64 start, qint64 end,
                                       const std::map<qint64, PreparedAudioChunk>& readyChunks);

private:
    friend struct ReadNowPlaybackCoordinatorTestAccess;
    explicit ReadNowPlaybackCoordinator(Dependencies dependencies);

    std::shared_ptr<ReadNowPlaybackCoordinatorPrivate> d;
};

} // namespace vz
