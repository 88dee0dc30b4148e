#pragma once
// The timing diagnostics of a finished read, kept for the developer diagnostics (the newest two of this
// launch). No equality: every assignment of the list notifies.

#include "Vevozozu/chunking/ReadNowAdaptiveDiagnostics.h"

#include <QList>
#include <QString>
#include <optional>

namespace vz {

struct PreviousPlaybackDiagnostics {
    QString backendID;
    std::optional<QString> terminalStage;
    std::optional<ReadNowAdaptivePlaybackSnapshot> timingSnapshot;
    std::optional<ReadNowAdaptivePlaybackSnapshot> terminalSnapshot;
    std::optional<double> handoffSeconds;
    std::optional<double> firstAudibleOutputLatencySeconds;
    std::optional<double> firstAudioScheduledLatencySeconds;
    std::optional<QString> terminalReason; // failed reads only
    std::optional<QString> voiceID;        // only when the voice's engine is backendID
    bool timedFromPlay = false;

    static constexpr qsizetype keptCount = 2;
};

// The stages a read's end records when no adaptive snapshot names one.
namespace PlaybackTerminalStage {
inline const QString completed = QStringLiteral("Completed and learned");
inline const QString failed = QStringLiteral("Failed and backed off");
inline const QString stoppedOrInterrupted = QStringLiteral("Stopped or interrupted");
} // namespace PlaybackTerminalStage

} // namespace vz
