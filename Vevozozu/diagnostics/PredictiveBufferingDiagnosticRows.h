#pragma once
// The fourteen developer rows that explain predictive buffering: for this read (the live one, or the
// last finished one) against the read before it, what the engine is, what playback does, why it started
// when it did, how full the buffer is, the forecast, the workers, underruns, first-chunk and first-sound
// timings and the learned profile. Computed on demand from the inputs; nothing is stored.

#include "Vevozozu/app-state/records/CaptureRecords.h"
#include "Vevozozu/app-state/records/PlaybackDiagnosticsRecords.h"
#include "Vevozozu/chunking/ReadNowAdaptiveDiagnostics.h"
#include "Vevozozu/speech-service/StreamingPlaybackRecords.h"

#include <QDateTime>
#include <QList>
#include <functional>
#include <memory>
#include <optional>

namespace vz {

class AdaptivePlaybackProfileStoring;

class AppState;

struct PredictiveBufferingDiagnosticInputs {
    bool hasReadInFlight = false;
    bool isAwaitingReadActionTiming = false;
    std::optional<ReadNowAdaptivePlaybackSnapshot> adaptivePlaybackSnapshot;
    QList<PreviousPlaybackDiagnostics> playbackDiagnosticsHistory; // newest first
    std::optional<double> latestActionHandoffSeconds;
    std::optional<double> latestFirstAudibleOutputLatencySeconds;
    std::optional<double> latestFirstAudioScheduledLatencySeconds;
    bool firstSoundConfirmationTimedOut = false;
    std::optional<ReadActionTimingOwner> readActionTimingOwner;
    std::optional<QDateTime> pendingReadActionStartedAt;
    std::optional<QString> activePlaybackBackendID;
    std::optional<QString> activePlaybackVoiceID;
    QString selectedBackendID;
    QString selectedVoiceID;
    std::optional<StartupAudioMetrics> startupAudioMetrics; // the speech service's copy, live reads only
    QDateTime now;
    std::function<QString(const QString& backendID)> backendDisplayName;
    std::function<QString(const QString& voiceID, const QString& backendID)> voiceDisplayName;
    std::function<AdaptivePlaybackProfileSummary(const QString& backendID)> learnedProfileSummary;

    // From the state; the learned profiles come from their store (none: nothing learned) and the startup
    // metrics from the speech service that owns them.
    static PredictiveBufferingDiagnosticInputs of(const AppState& state,
                                                  std::shared_ptr<AdaptivePlaybackProfileStoring> profiles,
                                                  std::optional<StartupAudioMetrics> startupAudioMetrics);
};

QList<PredictiveBufferingDiagnosticsRow>
predictiveBufferingDiagnosticRows(const PredictiveBufferingDiagnosticInputs& in);

// The learned-profile text of a summary; the trust value only when given.
QString learnedProfileDescription(const AdaptivePlaybackProfileSummary& summary,
                                  std::optional<bool> predictionsTrusted);

} // namespace vz
