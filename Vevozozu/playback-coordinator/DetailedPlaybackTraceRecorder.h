#pragma once
// Fills the detailed trace of one session and hands a complete copy to onUpdate after every
// change. Once the trace has its terminal outcome nothing changes any more. Main thread; every
// offset is wall-clock seconds since startedAt, never negative.

#include "Vevozozu/playback-coordinator/ReadNowPlaybackRecords.h"
#include "platform/async/Async.h"

#include <QDateTime>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

namespace vz {

class DetailedPlaybackTraceRecorder {
public:
    using TraceUpdateHandler = std::function<void(const ReadNowPlaybackDiagnosticTrace&)>;
    using MachineInformationSource = ReadNowPlaybackDiagnosticTrace::MachineInformationSource;

    // No recorder unless the request captures detailed diagnostics. Takes the "start" snapshot
    // and delivers the first update before returning. Absent sources: the system clock and this machine.
    static std::unique_ptr<DetailedPlaybackTraceRecorder>
    make(const ReadNowPlaybackRequest& request, qint64 totalChunkCount,
         DetailedDiagnosticsMemoryPressureProvider memoryPressureProvider, TraceUpdateHandler onUpdate,
         std::function<QDateTime()> wallClock = {}, MachineInformationSource machine = {});

    const ReadNowPlaybackDiagnosticTrace& trace() const { return m_trace; }
    const QDateTime& startedAt() const { return m_startedAt; }
    bool isFinished() const { return m_trace.terminalOutcome.has_value(); }

    // Appends a snapshot without delivering an update; the caller's next update carries it.
    void recordMachineContext(const QString& reason);
    // once: skipped when a milestone of the same once-identity was recorded before. The identity is
    // the key, or key and reason when a reason is given ("worker_budget_change" is once per reason).
    void recordMilestone(const QString& key, const std::optional<QString>& detail, bool once,
                         const std::optional<QString>& onceReason = std::nullopt);
    void recordChunkSubmitted(qint64 index, qint64 workerIndex);
    void recordChunkScheduled(qint64 index);
    void recordChunkReady(qint64 index, qint64 workerIndex,
                          const std::optional<BackendChunkDiagnostics>& diagnostics, double synthesisSeconds,
                          double audioSeconds);
    void recordRetainedChunks(const QList<PreparedAudioChunk>& chunks);

    void starvationBegan(qint64 nextChunkIndex, double bufferedSeconds);
    void starvationRecovered(qint64 chunkIndex, double bufferedSeconds);
    // Adds the running starvation interval to the totals; returns its seconds.
    double closeStarvationInterval();
    // A pause took effect: starvation time stops running.
    void pauseTookEffect();
    void resumeAfterPause();

    // Counters the coordinator notes; each but the margin delivers an update.
    void noteFirstSound();
    void noteGateWait(double seconds);
    void noteBufferMargin(double seconds);

    void finish(ReadNowPlaybackDiagnosticTrace::TerminalOutcome outcome);
    QList<QString> evidence(double elapsedSeconds) const;

    // Recorder state, read by tests and the coordinator.
    bool starvationActive() const { return m_starvationActive; }
    bool isPaused() const { return m_isPaused; }
    qint64 starvationCount() const { return m_starvationCount; }
    double starvationSeconds() const { return m_starvationSeconds; }
    double episodeStarvationSeconds() const { return m_episodeStarvationSeconds; }
    std::optional<double> firstSoundSeconds() const { return m_firstSoundSeconds; }
    std::optional<double> gateWaitSeconds() const { return m_gateWaitSeconds; }
    std::optional<double> minimumPostAppendBufferMarginSeconds() const
    {
        return m_minimumPostAppendBufferMargin;
    }

private:
    DetailedPlaybackTraceRecorder() = default;
    double elapsed() const;
    double since(const QDateTime& t) const;
    void publish();
    ReadNowPlaybackDiagnosticTrace::Chunk& row(qint64 index);
    ReadNowPlaybackDiagnosticTrace::Summary makeSummary() const;

    QDateTime m_startedAt;
    std::function<QDateTime()> m_wallClock;
    MachineInformationSource m_machine;
    DetailedDiagnosticsMemoryPressureProvider m_memoryPressureProvider;
    TraceUpdateHandler m_onUpdate;
    ReadNowPlaybackDiagnosticTrace m_trace;
    QSet<QString> m_keys;
    std::optional<QDateTime> m_starvationStartedAt;
    bool m_starvationActive = false;
    double m_episodeStarvationSeconds = 0;
    bool m_isPaused = false;
    qint64 m_starvationCount = 0;
    double m_starvationSeconds = 0;
    std::optional<double> m_minimumPostAppendBufferMargin;
    std::optional<double> m_firstSoundSeconds;
    std::optional<double> m_gateWaitSeconds;
};

// The session's re-evaluation wait. schedule() replaces the current wait and cancels the one it
// replaces, so a wait without a delay never outlives its session.
class ReadNowReevaluationTimer {
public:
    explicit ReadNowReevaluationTimer(Executor& executor) : m_executor(executor) {}
    ReadNowReevaluationTimer(const ReadNowReevaluationTimer&) = delete;
    ReadNowReevaluationTimer& operator=(const ReadNowReevaluationTimer&) = delete;

    // With a delay: one sleep of max(delay, 0) seconds; without: sleeps of 3600 s until cancelled.
    // A cancelled sleep ends the task normally.
    TaskHandle<> schedule(std::optional<double> delaySeconds);
    const TaskHandle<>& timer() const { return m_timer.handle(); }

private:
    Executor& m_executor;
    OwnedTask<> m_timer;
};

} // namespace vz
