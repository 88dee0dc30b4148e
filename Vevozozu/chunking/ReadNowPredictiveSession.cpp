#include "Vevozozu/chunking/ReadNowPredictiveSession.h"
#include "shared-identity/EngineIdentifiers.h"

#include "Vevozozu/speech-service/EngineSpeedSettings.h"

#include <algorithm>
#include <cmath>

namespace vz {

namespace {

AdaptivePlaybackController::Configuration configurationFor(const ReadNowPredictivePlan& plan,
                                                           const QString& key, qint64 maxWorkers)
{
    AdaptivePlaybackController::Configuration c{plan.backendID, key, maxWorkers, {}};
    for (const auto& chunk : plan.chunks) {
        AdaptivePlaybackRole role = AdaptivePlaybackRole::sustained;
        if (chunk.phase == ReadNowChunk::Phase::kickoff)
            role = AdaptivePlaybackRole::kickoff;
        else if (chunk.phase == ReadNowChunk::Phase::bridge)
            role = AdaptivePlaybackRole::recovery;
        c.chunks.push_back({chunk.index, std::max<qint64>(chunk.text.size(), 1), role});
    }
    std::stable_sort(c.chunks.begin(), c.chunks.end(),
                     [](const auto& a, const auto& b) { return a.index < b.index; });
    return c;
}

} // namespace

QString ReadNowPredictiveSession::profileKey(const ReadNowPredictivePlan& plan,
                                             const ReadNowPredictiveEnvironment& environment)
{
    const auto& override = plan.synthesisSettingsOverride;
    const QString voice = override ? override->voiceID : plan.voiceID;
    QString speed = QStringLiteral("-");
    QString chunkerVersion = QStringLiteral("read-now-chunker-v1");
    if (plan.backendID == EngineIdentifier::tindrel) {
        double multiplier = override && override->kokoroSpeedMultiplier
                                ? *override->kokoroSpeedMultiplier
                                : (environment.speeds ? environment.speeds->kokoroSpeed() : 1.0);
        if (!std::isfinite(multiplier))
            multiplier = 1.0;
        speed = QString::asprintf("%.2f", multiplier);
        chunkerVersion = environment.tindrelRevision + QStringLiteral("models-2026-03-23");
    } else if (plan.backendID == EngineIdentifier::chatterboxTurbo4Bit) {
        chunkerVersion = QStringLiteral("read-now-chunker-v2-chatterbox-terminal-cues");
    }
    return QStringList{plan.backendID, voice, speed, chunkerVersion, environment.machineKey}.join(u'|');
}

ReadNowPredictiveSession::ReadNowPredictiveSession(const ReadNowPredictivePlan& plan, qint64 maxWorkers,
                                                   std::shared_ptr<AdaptivePlaybackProfileStoring> store,
                                                   bool migratingLegacyStarvation,
                                                   ReadNowPredictiveEnvironment environment)
    : m_environment(std::move(environment)), m_store(std::move(store)),
      m_key(profileKey(plan, m_environment)), m_backendID(plan.backendID), m_totalChunks(plan.chunks.size()),
      m_maxWorkers(std::max<qint64>(maxWorkers, 1)),
      m_resetGenerationAtStart(m_store->resetGeneration(plan.backendID)),
      m_controller(configurationFor(plan, m_key, m_maxWorkers),
                   m_store->profile(m_key, migratingLegacyStarvation))
{
    for (const auto& retained : plan.retainedChunks)
        m_controller.recordRetainedChunk(retained.chunkIndex, retained.durationSeconds);
}

void ReadNowPredictiveSession::stopStarvationClock(double now)
{
    if (m_starvationClockStartedAt)
        m_starvationSeconds += std::max(now - *m_starvationClockStartedAt, 0.0);
    m_starvationClockStartedAt.reset();
}

void ReadNowPredictiveSession::record(PlaybackEvent event)
{
    const double t = m_environment.uptime();
    switch (event) {
    case PlaybackEvent::playing:
        if (m_recoveryRequired)
            ++m_recoveryCount;
        stopStarvationClock(t);
        m_recoveryRequired = false;
        break;
    case PlaybackEvent::paused:
        m_paused = true;
        stopStarvationClock(t);
        break;
    case PlaybackEvent::resumed:
        m_paused = false;
        if (m_recoveryRequired && !m_stopped)
            m_starvationClockStartedAt = t;
        break;
    case PlaybackEvent::starved:
        if (m_recoveryRequired || m_paused || m_stopped)
            return;
        ++m_starvationCount;
        m_recoveryRequired = true;
        m_starvationClockStartedAt = t;
        break;
    case PlaybackEvent::stopped:
        m_stopped = true;
        stopStarvationClock(t);
        m_recoveryRequired = false;
        break;
    }
    m_controller.record(event, t);
    if (event == PlaybackEvent::starved)
        flushProfileEvents();
}

void ReadNowPredictiveSession::chunkAppended()
{
    const double t = m_environment.uptime();
    if (m_recoveryRequired)
        ++m_recoveryCount;
    stopStarvationClock(t);
    m_recoveryRequired = false;
    m_controller.record(PlaybackEvent::playing, t);
}

void ReadNowPredictiveSession::chunkSubmitted(qint64 index, qint64 concurrency)
{
    m_hasSubmitted = true;
    m_controller.recordSubmission(index, concurrency, coldSubmissionsRemaining > 0, m_environment.uptime());
    coldSubmissionsRemaining = std::max<qint64>(coldSubmissionsRemaining - 1, 0);
}

void ReadNowPredictiveSession::chunkCompleted(qint64 index, double audioSeconds, double completedAt)
{
    m_controller.recordChunkReady(index, audioSeconds, completedAt);
    if (m_stopped)
        flushProfileEvents();
}

void ReadNowPredictiveSession::recordStartup(const AdaptivePlaybackController::Decision& decision,
                                             qint64 readyCount, double waitSeconds)
{
    if (m_startupRecord)
        return;
    m_startupRecord =
        ReadNowPredictiveStartupRecord{decision.reason,
                                       decision.requiredReserve,
                                       decision.availableReserve,
                                       readyCount,
                                       std::isfinite(waitSeconds) ? std::max(waitSeconds, 0.0) : 0.0,
                                       decision.predictionsTrusted};
}

ReadNowAdaptivePlaybackSnapshot ReadNowPredictiveSession::annotate(ReadNowAdaptivePlaybackSnapshot s) const
{
    const auto& profile = m_controller.profile();
    s.predictiveObservationCount = profile.observations.size();
    AdaptivePlaybackProfileSummary summary({profile});
    summary.initialWorkerCountWasMeasured = m_controller.initialWorkerCountWasMeasured();
    s.profileSummary = summary;
    s.startupRecord = m_startupRecord;
    s.starvationCount = m_starvationCount;
    s.recoveryCount = m_recoveryCount;
    s.starvationDurationSeconds = m_starvationSeconds;
    if (m_starvationClockStartedAt)
        s.starvationDurationSeconds += std::max(m_environment.uptime() - *m_starvationClockStartedAt, 0.0);
    if (lastDecision) {
        s.predictiveReason = lastDecision->reason;
        s.scheduledReserveSeconds = scheduledSeconds;
        s.requiredReserveSeconds = lastDecision->requiredReserve;
        s.availableReserveSeconds = lastDecision->availableReserve;
        s.predictedNextDeliverySeconds = lastDecision->nextDeliverySeconds;
        s.predictionUncertaintySeconds = lastDecision->uncertainty;
        s.workerReason = lastDecision->workerReason;
        s.predictionsTrusted = lastDecision->predictionsTrusted;
    }
    return s;
}

void ReadNowPredictiveSession::flushProfileEvents()
{
    const auto events = m_controller.takePendingEvents();
    // Learning from before a reset of the engine's profiles is dropped.
    if (m_store->resetGeneration(m_backendID) == m_resetGenerationAtStart)
        m_store->record(events, m_key);
}

} // namespace vz
