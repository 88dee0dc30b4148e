#include "Vevozozu/playback-coordinator/DetailedPlaybackTraceRecorder.h"

#include "Vevozozu/playback-coordinator/TraceMachineInformation.h"
#include "platform/async/Awaitables.h"
#include "platform/core/Identifiers.h"

#include <algorithm>
#include <cmath>

namespace vz {

using Trace = ReadNowPlaybackDiagnosticTrace;

namespace {

std::optional<double> finite(double v)
{
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

} // namespace

std::unique_ptr<DetailedPlaybackTraceRecorder>
DetailedPlaybackTraceRecorder::make(const ReadNowPlaybackRequest& request, qint64 totalChunkCount,
                                    DetailedDiagnosticsMemoryPressureProvider memoryPressureProvider,
                                    TraceUpdateHandler onUpdate, std::function<QDateTime()> wallClock,
                                    MachineInformationSource machine)
{
    if (!request.capturesDetailedDiagnostics)
        return nullptr;
    std::unique_ptr<DetailedPlaybackTraceRecorder> r(new DetailedPlaybackTraceRecorder);
    r->m_wallClock = wallClock ? std::move(wallClock) : [] { return QDateTime::currentDateTimeUtc(); };
    r->m_machine = machine ? std::move(machine) : [] { return traceMachineInformation(); };
    r->m_memoryPressureProvider = std::move(memoryPressureProvider);
    r->m_onUpdate = std::move(onUpdate);
    r->m_startedAt = r->m_wallClock();
    r->m_trace.id = request.id;
    r->m_trace.backendID = request.backendID;
    r->m_trace.startedAt = r->m_startedAt;
    r->m_trace.totalChunkCount = totalChunkCount;
    r->recordMachineContext(QStringLiteral("start"));
    r->publish();
    return r;
}

double DetailedPlaybackTraceRecorder::since(const QDateTime& t) const
{
    const double seconds = double(t.msecsTo(m_wallClock())) / 1000.0;
    return seconds >= 0 ? seconds : 0.0;
}

double DetailedPlaybackTraceRecorder::elapsed() const
{
    return since(m_startedAt);
}

void DetailedPlaybackTraceRecorder::publish()
{
    if (m_onUpdate)
        m_onUpdate(m_trace);
}

Trace::Chunk& DetailedPlaybackTraceRecorder::row(qint64 index)
{
    for (auto& c : m_trace.chunks)
        if (c.index == index)
            return c;
    m_trace.chunks.push_back(Trace::Chunk{index});
    return m_trace.chunks.back();
}

void DetailedPlaybackTraceRecorder::recordMachineContext(const QString& reason)
{
    if (isFinished())
        return;
    const auto pressure =
        m_memoryPressureProvider ? m_memoryPressureProvider() : SystemMemoryPressure::unknown;
    m_trace.machineContexts.push_back(
        Trace::MachineContext::capture(reason, elapsed(), pressure, m_machine()));
}

void DetailedPlaybackTraceRecorder::recordMilestone(const QString& key, const std::optional<QString>& detail,
                                                    bool once, const std::optional<QString>& onceReason)
{
    if (isFinished())
        return;
    const QString identity = onceReason ? key + u'\x1f' + *onceReason : key;
    if (once && (m_keys.contains(identity) || (!onceReason && m_keys.contains(key))))
        return;
    m_keys.insert(key);
    m_keys.insert(identity);
    m_trace.milestones.push_back({newUuid(), key, elapsed(), detail});
    publish();
}

void DetailedPlaybackTraceRecorder::recordChunkSubmitted(qint64 index, qint64 workerIndex)
{
    if (isFinished())
        return;
    const double offset = elapsed();
    auto& c = row(index);
    c.workerIndex = workerIndex;
    c.submittedSeconds = offset;
    publish();
}

void DetailedPlaybackTraceRecorder::recordChunkScheduled(qint64 index)
{
    if (isFinished())
        return;
    const double offset = elapsed();
    row(index).scheduledSeconds = offset;
    publish();
}

void DetailedPlaybackTraceRecorder::recordChunkReady(
    qint64 index, qint64 workerIndex, const std::optional<BackendChunkDiagnostics>& diagnostics,
    double synthesisSeconds, double audioSeconds)
{
    if (isFinished())
        return;
    const double offset = elapsed();
    auto& c = row(index);
    c.workerIndex = diagnostics && diagnostics->workerIndex ? *diagnostics->workerIndex : workerIndex;
    c.readySeconds = offset;
    // Engine figures that are not finite are left out rather than poisoning the trace file.
    c.synthesisSeconds = finite(synthesisSeconds);
    c.audioSeconds = finite(audioSeconds);
    c.backendStages = traceStageDurations(diagnostics);
    publish();
}

void DetailedPlaybackTraceRecorder::recordRetainedChunks(const QList<PreparedAudioChunk>& chunks)
{
    for (const auto& chunk : chunks) {
        if (isFinished())
            return;
        const double offset = elapsed();
        auto& c = row(chunk.chunkIndex);
        c.readySeconds = offset;
        c.audioSeconds = finite(chunk.durationSeconds);
        publish();
    }
}

void DetailedPlaybackTraceRecorder::starvationBegan(qint64 nextChunkIndex, double bufferedSeconds)
{
    if (m_starvationActive || isFinished())
        return;
    m_starvationActive = true;
    m_episodeStarvationSeconds = 0;
    if (m_isPaused)
        m_starvationStartedAt.reset();
    else
        m_starvationStartedAt = m_wallClock();
    ++m_starvationCount;
    recordMachineContext(QStringLiteral("starvation"));
    recordMilestone(
        QStringLiteral("starvation_start"),
        QStringLiteral("next_chunk=%1,buffered_s=%2").arg(nextChunkIndex).arg(traceDecimal(bufferedSeconds)),
        false);
}

void DetailedPlaybackTraceRecorder::starvationRecovered(qint64 chunkIndex, double bufferedSeconds)
{
    if (!m_starvationActive)
        return;
    closeStarvationInterval();
    m_starvationActive = false;
    recordMilestone(QStringLiteral("starvation_recovery"),
                    QStringLiteral("chunk=%1,buffered_s=%2,duration_s=%3")
                        .arg(chunkIndex)
                        .arg(traceDecimal(bufferedSeconds), traceDecimal(m_episodeStarvationSeconds)),
                    false);
}

double DetailedPlaybackTraceRecorder::closeStarvationInterval()
{
    if (!m_starvationStartedAt)
        return 0;
    const double d = since(*m_starvationStartedAt);
    m_starvationSeconds += d;
    m_episodeStarvationSeconds += d;
    m_starvationStartedAt.reset();
    return d;
}

void DetailedPlaybackTraceRecorder::pauseTookEffect()
{
    m_isPaused = true;
    closeStarvationInterval();
}

void DetailedPlaybackTraceRecorder::resumeAfterPause()
{
    m_isPaused = false;
    if (m_starvationActive && !m_starvationStartedAt)
        m_starvationStartedAt = m_wallClock();
}

void DetailedPlaybackTraceRecorder::noteFirstSound()
{
    if (m_firstSoundSeconds || isFinished())
        return;
    m_firstSoundSeconds = elapsed();
    publish();
}

void DetailedPlaybackTraceRecorder::noteGateWait(double seconds)
{
    if (isFinished() || !std::isfinite(seconds))
        return;
    m_gateWaitSeconds = std::max(seconds, 0.0);
    publish();
}

void DetailedPlaybackTraceRecorder::noteBufferMargin(double seconds)
{
    if (isFinished() || !std::isfinite(seconds))
        return;
    if (!m_minimumPostAppendBufferMargin || seconds < *m_minimumPostAppendBufferMargin)
        m_minimumPostAppendBufferMargin = seconds;
}

Trace::Summary DetailedPlaybackTraceRecorder::makeSummary() const
{
    Trace::Summary s;
    s.totalChunkCount = m_trace.totalChunkCount;
    for (const auto& c : m_trace.chunks) {
        s.preparedChunkCount += c.readySeconds.has_value();
        s.scheduledChunkCount += c.scheduledSeconds.has_value();
        if (c.scheduledSeconds && (!s.startupSeconds || *c.scheduledSeconds < *s.startupSeconds))
            s.startupSeconds = c.scheduledSeconds;
        s.totalSynthesisSeconds += c.synthesisSeconds.value_or(0);
        s.totalAudioSeconds += c.audioSeconds.value_or(0);
        if (c.synthesisSeconds && c.audioSeconds && *c.audioSeconds > 0) {
            const double factor = *c.synthesisSeconds / *c.audioSeconds;
            if (!s.worstRealTimeFactor || factor > *s.worstRealTimeFactor)
                s.worstRealTimeFactor = factor;
        }
    }
    s.firstSoundSeconds = m_firstSoundSeconds;
    s.minimumPostAppendBufferMarginSeconds = m_minimumPostAppendBufferMargin;
    s.starvationCount = m_starvationCount;
    s.starvationSeconds = m_starvationSeconds;
    return s;
}

QList<QString> DetailedPlaybackTraceRecorder::evidence(double elapsedSeconds) const
{
    QList<QString> lines;
    if (m_gateWaitSeconds)
        lines.push_back(QStringLiteral("gate_wait_s=") + traceDecimal(*m_gateWaitSeconds));
    double synthesis = 0;
    for (const auto& c : m_trace.chunks)
        synthesis += c.synthesisSeconds.value_or(0);
    if (elapsedSeconds > 0 && synthesis > 0)
        lines.push_back(QStringLiteral("summed_synthesis_to_elapsed_ratio=") +
                        traceDecimal(synthesis / elapsedSeconds));
    return lines;
}

void DetailedPlaybackTraceRecorder::finish(Trace::TerminalOutcome outcome)
{
    if (isFinished())
        return;
    closeStarvationInterval();
    m_starvationActive = false;
    const double e = elapsed();
    m_trace.milestones.push_back({newUuid(), QStringLiteral("terminal"), e, terminalOutcomeString(outcome)});
    recordMachineContext(QStringLiteral("terminal"));
    m_trace.summary = makeSummary();
    m_trace.evidence = evidence(e);
    m_trace.terminalOutcome = outcome;
    publish();
}

namespace {

Task<void> reevaluationWait(std::optional<double> delaySeconds)
{
    try {
        if (delaySeconds) {
            co_await sleepFor(*delaySeconds);
            co_return;
        }
        for (;;)
            co_await sleepFor(3600.0);
    } catch (const CancellationError&) {
        // A cancelled wait is a tick now, not a failure.
    }
}

} // namespace

TaskHandle<> ReadNowReevaluationTimer::schedule(std::optional<double> delaySeconds)
{
    VZ_ASSERT_LOOP_THREAD(m_executor);
    if (delaySeconds)
        delaySeconds = std::isfinite(*delaySeconds) ? std::max(*delaySeconds, 0.0) : 0.0;
    m_timer = spawn(m_executor, reevaluationWait(delaySeconds));
    return m_timer.handle();
}

} // namespace vz
