#pragma once
// How fast read actions turn into audible sound: the action's start and timing owner, the measured
// hand-off and first-sound latencies, the confirmation task of first sound, and the adaptive-buffering
// snapshots of the read that plays.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/app-state/records/CaptureRecords.h"
#include "Vevozozu/chunking/ReadNowAdaptiveDiagnostics.h"
#include "platform/async/Task.h"

#include <QDateTime>
#include <optional>

namespace vz {

class ReadTiming : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(std::optional<ReadNowAdaptivePlaybackSnapshot>, adaptivePlaybackSnapshot,
                  setAdaptivePlaybackSnapshot)
    VZ_OBSERVABLE(bool, firstSoundConfirmationTimedOut, setFirstSoundConfirmationTimedOut)
    VZ_OBSERVABLE(qint64, firstSoundDiagnosticsRevision, setFirstSoundDiagnosticsRevision)
    VZ_OBSERVABLE(std::optional<ReadNowAdaptivePlaybackSnapshot>, currentPlaybackTimingSnapshot,
                  setCurrentPlaybackTimingSnapshot)

public:
    using QObject::QObject;

    std::optional<QDateTime> pendingReadActionStartedAt;
    std::optional<ReadActionTimingOwner> readActionTimingOwner;
    std::optional<QUuid> awaitingReadActionTimingAttemptID;
    std::optional<double> latestActionHandoffSeconds;
    std::optional<double> latestFirstAudibleOutputLatencySeconds;
    std::optional<double> latestFirstAudioScheduledLatencySeconds;
    TaskHandle<> firstSoundConfirmationTask;
    std::optional<double> currentPlaybackHandoffSeconds;
    std::optional<double> currentPlaybackFirstAudibleOutputLatencySeconds;
    std::optional<double> currentPlaybackFirstAudioScheduledLatencySeconds;
};

} // namespace vz
