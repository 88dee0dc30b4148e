#pragma once
// The records and services of neighbouring subsystems that the coordinator uses, cut down to the
// fields it reads. Each is a swap point: when the engine contracts, the speech service, the
// runtime lifecycle, text preparation, History and diagnostics land their own types, each name
// here becomes an alias of the real one. Named apart from those types so both can link together.

#include "platform/async/Task.h"
#include "word-timing/SynthesisTextProjection.h"
#include "word-timing/WordTimingTimeline.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <map>
#include <optional>

namespace vz {

// The engine's per-chunk diagnostics (engine contracts' BackendChunkDiagnostics).
struct CoordinatorBackendChunkDiagnostics {
    std::optional<qint64> workerIndex;
    std::optional<std::map<QString, double>> stageSeconds; // engine stage key to seconds
    std::optional<double> modelLoadSeconds;
    std::optional<double> referencePreparationSeconds;
    bool operator==(const CoordinatorBackendChunkDiagnostics&) const = default;
};

// One synthesised chunk (engine contracts' PreparedAudioChunk).
struct CoordinatorPreparedAudioChunk {
    QUuid requestID;
    qint64 chunkIndex = 0; // local index in its plan
    QString audioPath;     // the chunk's WAV file
    double sampleRate = 0;
    double durationSeconds = 0;
    std::optional<CoordinatorBackendChunkDiagnostics> backendDiagnostics;
    std::optional<WordTimingTimeline> wordTiming;
    bool operator==(const CoordinatorPreparedAudioChunk&) const = default;
};

// What is scheduled on the interactive player (speech service's InteractivePlaybackBufferSnapshot).
struct CoordinatorBufferSnapshot {
    std::optional<QUuid> playbackRequestID;
    double scheduledSeconds = 0;
    bool isClockAuthoritative = false;
    bool operator==(const CoordinatorBufferSnapshot&) const = default;
};

// The runtime lifecycle's memory pressure levels, in their order.
enum class CoordinatorMemoryPressureLevel { normal, warning, critical, unknown };
using CoordinatorMemoryPressureProvider = std::function<CoordinatorMemoryPressureLevel()>;

// The synthesis settings saved with a read (History's PlaylistSynthesisSettingsPayload).
struct CoordinatorSynthesisSettingsPayload {
    struct PronunciationOverride {
        QString backendID;
        QString writtenText;
        QString spokenSubstitution;
        bool isEnabled = true;
        bool operator==(const PronunciationOverride&) const = default;
    };
    QString backendID;
    QString voiceID;
    std::optional<double> kokoroSpeedMultiplier;
    QList<PronunciationOverride> pronunciationOverrides;
    bool operator==(const CoordinatorSynthesisSettingsPayload&) const = default;
};

// The part of the speech service (SpeechSynthesizing) the coordinator drives. Main thread.
class CoordinatorSpeechSynthesizing {
public:
    virtual ~CoordinatorSpeechSynthesizing() = default;
    virtual CoordinatorBufferSnapshot interactivePlaybackBufferSnapshot() = 0;
    // Tells the engine how many live workers it serves; fails for engines playback does not drive.
    virtual Task<void> applyLiveWorkerBudget(qint64 workerCount, QString backendID) = 0;
};

// The live pronunciation overrides (text preparation's PronunciationOverrideApplier).
class CoordinatorPronunciationOverrideApplying {
public:
    virtual ~CoordinatorPronunciationOverrideApplying() = default;
    virtual SynthesisTextProjection apply(const QString& text, const QString& backendID) const = 0;
};

// The older per-engine start-up profiles (diagnostics' BackendPlaybackPerformanceStoring): only
// whether recent reads of an engine starved is read.
class CoordinatorPerformanceStoring {
public:
    virtual ~CoordinatorPerformanceStoring() = default;
    virtual QList<bool> recentStarvationSamples(const QString& backendID) const = 0;
};

} // namespace vz
