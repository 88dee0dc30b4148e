#pragma once
// How long a read action makes the user wait for sound: the pending start a read action stamps, the
// owner that a playback attempt adopts, the hand-off, first-scheduled and first-audible latencies, and the
// 2-second check that first audio scheduled was heard. All on the state's loop thread. The live playback's
// object alone starts and cancels that check; the read actions' own objects only stamp and cancel a start.

#include "Vevozozu/read-policies/ReadActionTimingRecording.h"
#include "platform/async/Task.h"

#include <QPointer>

namespace vz {

class AppState;
class ReadTiming;
struct ReadNowAdaptivePlaybackSnapshot;

enum class ReadActionTimingOwnership { owned, otherAttempt, none, otherStartedAttempt };

// Handed to a playback's event consumer; set when that playback's session starts.
class ReadActionTimingSessionStart {
public:
    bool hasStarted = false;
};

class ReadActionTiming final : public ReadActionTimingRecording {
public:
    static constexpr double firstSoundConfirmationSeconds = 2.0;

    explicit ReadActionTiming(AppState& state);

    void beginReadActionTiming() override;
    void cancelPendingReadActionTiming() override;
    // The pending start moves later by time the action spent waiting for the user (a permission alert),
    // which the latencies do not count.
    void excludeFromPendingReadActionTiming(qint64 milliseconds);
    void adoptReadActionTiming(const std::optional<QUuid>& itemID,
                               const std::optional<QUuid>& playbackAttemptID,
                               const std::optional<QDateTime>& startedAt,
                               bool keepsOwnerForSameItem) override;
    void startReadActionTimingFromPlay() override;
    void beginFirstAudibleConfirmation() override;
    void cancelFirstSoundConfirmation() override;
    // The 2-second check runs from first audio scheduled until sound is heard or the owner ends.
    bool isConfirmingFirstSound() const { return m_firstSoundConfirmation.isValid(); }
    void finishReadActionTiming() override;
    void abandonReadActionTiming() override;
    void restartReadActionTimingFromPlay(const std::optional<QUuid>& itemID) override;
    void cancelUnstartedReadActionTiming(const std::optional<QUuid>& itemID) override;
    ReadActionTimingOwnership readActionTimingOwnership(const std::optional<QUuid>& playbackAttemptID,
                                                        bool sessionHasStarted) const;
    bool hasPendingReadActionTiming() const;

    // What the playback event handling records for an owned attempt.
    void recordSessionStarting(const std::optional<QUuid>& itemID,
                               const std::optional<QUuid>& playbackAttemptID,
                               const std::optional<QDateTime>& startedAt, bool keepsOwnerForSameItem);
    void recordChunkPlaying(const std::optional<QUuid>& playbackAttemptID, bool sessionHasStarted);
    void recordFirstAudibleOutput(const std::optional<QUuid>& playbackAttemptID, bool sessionHasStarted,
                                  const QDateTime& detectedAt);
    void recordAdaptiveDiagnostics(const ReadNowAdaptivePlaybackSnapshot& snapshot);
    // Completed, failed, interrupted or stopped; sessionHasStarted false for an attempt that never began.
    void recordAttemptEnded(const std::optional<QUuid>& playbackAttemptID, bool sessionHasStarted);

private:
    static Task<void> confirmFirstSound(QPointer<AppState> state, QUuid token);
    ReadTiming& timing() const;
    QDateTime now() const;
    void bumpRevision() const;
    void recordAbandonedDiagnostics();

    QPointer<AppState> m_state;
    TaskHandle<> m_firstSoundConfirmation;
};

} // namespace vz
