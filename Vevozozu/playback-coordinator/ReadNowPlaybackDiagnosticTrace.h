#pragma once
// The detailed timing record of one playback session, and its JSON form: keys are the field
// names, absent values are left out, UUIDs upper case, "startedAt" never written (a trace read
// back starts at 1970). Plain values; the recorder hands out copies.

#include "engine-contracts/BackendChunkDiagnostics.h"
#include "platform/memory-pressure/MemoryPressureSource.h"
#include "shared-identity/Result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace vz {

// The memory pressure the trace notes with each machine context.
using DetailedDiagnosticsMemoryPressureProvider = std::function<SystemMemoryPressure()>;

struct ReadNowPlaybackDiagnosticTrace {
    struct Milestone {
        QUuid id;
        QString key;
        double elapsedSeconds = 0;
        std::optional<QString> detail;
        bool operator==(const Milestone&) const = default;
    };

    struct BackendStage {
        QString key;
        double seconds = 0;
        bool operator==(const BackendStage&) const = default;
    };

    struct Chunk {
        qint64 index = 0;
        std::optional<qint64> workerIndex;
        std::optional<double> submittedSeconds;
        std::optional<double> readySeconds;
        std::optional<double> scheduledSeconds;
        std::optional<double> synthesisSeconds;
        std::optional<double> audioSeconds;
        QList<BackendStage> backendStages;
        bool operator==(const Chunk&) const = default;
    };

    // What the machine snapshot reads; one value per field of MachineContext.
    struct MachineInformation {
        QString appVersion;
        QString appBuild;
        QString operatingSystemVersion;
        QString hardwareModel;
        quint64 physicalMemoryBytes = 0;
        qint64 activeProcessorCount = 0;
        qint64 processorCount = 0;
        bool lowPowerModeEnabled = false;
        QString thermalState;
        bool operator==(const MachineInformation&) const = default;
    };
    using MachineInformationSource = std::function<MachineInformation()>;

    struct MachineContext {
        QUuid id;
        QString reason;
        double elapsedSeconds = 0;
        QString appName;
        QString appVersion;
        QString appBuild;
        QString macOSVersion; // the key keeps its name; on Linux the distribution and kernel
        QString hardwareModel;
        quint64 physicalMemoryBytes = 0;
        qint64 activeProcessorCount = 0;
        qint64 processorCount = 0;
        bool lowPowerModeEnabled = false;
        QString thermalState;
        QString memoryPressure;
        bool operator==(const MachineContext&) const = default;

        // A snapshot of this machine now; sources that give nothing read "unknown".
        static MachineContext capture(const QString& reason, double elapsedSeconds,
                                      SystemMemoryPressure memoryPressure);
        static MachineContext capture(const QString& reason, double elapsedSeconds,
                                      SystemMemoryPressure memoryPressure, const MachineInformation& machine);
    };

    struct Summary {
        qint64 totalChunkCount = 0;
        qint64 preparedChunkCount = 0;
        qint64 scheduledChunkCount = 0;
        std::optional<double> firstSoundSeconds;
        std::optional<double> startupSeconds;
        double totalSynthesisSeconds = 0;
        double totalAudioSeconds = 0;
        std::optional<double> worstRealTimeFactor;
        std::optional<double> minimumPostAppendBufferMarginSeconds;
        qint64 starvationCount = 0;
        double starvationSeconds = 0;
        bool operator==(const Summary&) const = default;
    };

    enum class TerminalOutcome { completed, stopped, interrupted, failed };

    QUuid id;
    QString backendID;
    QDateTime startedAt;
    qint64 totalChunkCount = 0;
    QList<Milestone> milestones;
    QList<Chunk> chunks;
    QList<MachineContext> machineContexts;
    std::optional<Summary> summary;
    QList<QString> evidence;
    std::optional<TerminalOutcome> terminalOutcome;

    bool operator==(const ReadNowPlaybackDiagnosticTrace&) const = default;

    // Fails only on a real that is not finite.
    Result<nlohmann::json, QString> toJson() const;
    // Indented UTF-8 with sorted keys, as the flight recorder writes it.
    Result<QByteArray, QString> encoded() const;
    static Result<ReadNowPlaybackDiagnosticTrace, QString> fromJson(const nlohmann::json& json);
    static Result<ReadNowPlaybackDiagnosticTrace, QString> decode(const QByteArray& utf8);
};

QString terminalOutcomeString(ReadNowPlaybackDiagnosticTrace::TerminalOutcome outcome);
std::optional<ReadNowPlaybackDiagnosticTrace::TerminalOutcome> terminalOutcomeFromString(const QString& text);
QString memoryPressureString(SystemMemoryPressure level);

// The fixed order of engine stage keys in a chunk row.
const QList<QString>& traceStageKeys();
// The stage rows of a chunk's engine diagnostics: model load and reference preparation figures
// win over the stage map; keys outside the list and non-finite seconds are dropped.
QList<ReadNowPlaybackDiagnosticTrace::BackendStage>
traceStageDurations(const std::optional<BackendChunkDiagnostics>& diagnostics);

// "%.3f" with "." whatever the locale.
QString traceDecimal(double value);

} // namespace vz
