#pragma once
// The predictive side of one read: builds the profile key and the controller, counts
// starvation episodes, marks cold submissions, remembers how the start gate opened,
// annotates diagnostics snapshots and hands what was learned to the profile store.
// Main thread only; every time is an uptime reading taken when an operation is called.

#include "Vevozozu/chunking/AdaptivePlaybackController.h"
#include "Vevozozu/chunking/AdaptivePlaybackProfileStore.h"
#include "Vevozozu/chunking/ReadNowAdaptiveDiagnostics.h"
#include "Vevozozu/chunking/ReadNowChunk.h"

#include <functional>
#include <memory>

namespace vz {

class EngineSpeedSettings;

// What the session needs of a playback plan.
struct ReadNowPredictivePlan {
    struct SettingsOverride {
        QString voiceID;
        std::optional<double> kokoroSpeedMultiplier; // absent when the override has no Kokoro settings
    };
    struct RetainedChunk {
        qint64 chunkIndex = 0;
        double durationSeconds = 0;
    };
    QString backendID;
    QString voiceID;
    std::optional<SettingsOverride> synthesisSettingsOverride;
    QList<ReadNowChunk> chunks;
    QList<RetainedChunk> retainedChunks;
};

struct ReadNowPredictiveEnvironment {
    std::function<double()> uptime;
    QString machineKey;                                // processMachineKey() in the application
    QString tindrelRevision;                           // the engine runtime's source revision
    std::shared_ptr<const EngineSpeedSettings> speeds; // the Kokoro speed; none: 1.0
};

class ReadNowPredictiveSession {
public:
    using PlaybackEvent = AdaptivePlaybackController::PlaybackEvent;

    ReadNowPredictiveSession(const ReadNowPredictivePlan& plan, qint64 maxWorkers,
                             std::shared_ptr<AdaptivePlaybackProfileStoring> store,
                             bool migratingLegacyStarvation, ReadNowPredictiveEnvironment environment);

    static QString profileKey(const ReadNowPredictivePlan& plan,
                              const ReadNowPredictiveEnvironment& environment);

    void record(PlaybackEvent event);
    void chunkAppended();
    void chunkSubmitted(qint64 index, qint64 concurrency);
    // A chunk's synthesis ended with audio, also after the read stopped (what it learns then goes
    // straight to the store).
    void chunkCompleted(qint64 index, double audioSeconds, double completedAt);
    void recordStartup(const AdaptivePlaybackController::Decision& decision, qint64 readyCount,
                       double waitSeconds);
    ReadNowAdaptivePlaybackSnapshot annotate(ReadNowAdaptivePlaybackSnapshot snapshot) const;
    void flushProfileEvents();

    AdaptivePlaybackController& controller() { return m_controller; }
    const AdaptivePlaybackController& controller() const { return m_controller; }
    const QString& key() const { return m_key; }
    const QString& backendID() const { return m_backendID; }
    qint64 totalChunks() const { return m_totalChunks; }
    qint64 maxWorkers() const { return m_maxWorkers; }
    qint64 starvationCount() const { return m_starvationCount; }
    double starvationSeconds() const { return m_starvationSeconds; }
    qint64 recoveryCount() const { return m_recoveryCount; }
    bool recoveryRequired() const { return m_recoveryRequired; }
    bool isPaused() const { return m_paused; }
    bool isStopped() const { return m_stopped; }
    bool hasSubmitted() const { return m_hasSubmitted; }
    const std::optional<ReadNowPredictiveStartupRecord>& startupRecord() const { return m_startupRecord; }

    // Written by the coordinator before each decision.
    std::optional<qint64> lastActiveWorkers;
    std::optional<AdaptivePlaybackController::Decision> lastDecision;
    double scheduledSeconds = 0;
    qint64 nextAppendIndex = 0;
    qint64 coldSubmissionsRemaining = 0;

private:
    void stopStarvationClock(double now);

    ReadNowPredictiveEnvironment m_environment;
    std::shared_ptr<AdaptivePlaybackProfileStoring> m_store;
    QString m_key;
    QString m_backendID;
    qint64 m_totalChunks = 0;
    qint64 m_maxWorkers = 1;
    qint64 m_resetGenerationAtStart = 0;
    AdaptivePlaybackController m_controller;
    qint64 m_starvationCount = 0;
    double m_starvationSeconds = 0;
    qint64 m_recoveryCount = 0;
    bool m_recoveryRequired = false;
    std::optional<double> m_starvationClockStartedAt;
    bool m_paused = false;
    bool m_stopped = false;
    bool m_hasSubmitted = false;
    std::optional<ReadNowPredictiveStartupRecord> m_startupRecord;
};

} // namespace vz
