#pragma once
// The read-action clock that read start and its playback events drive: a read action stamps it, the
// attempt whose session starts owns it, play starts it, first sound confirms it, the attempt's end ends it.
// The player's stop abandons it; a paused read's voice change measures from the next play. The read
// actions keep the clock itself (ReadActionTiming).

#include <QDateTime>
#include <QUuid>
#include <optional>

namespace vz {

class ReadActionTimingRecording {
public:
    virtual ~ReadActionTimingRecording() = default;
    virtual void beginReadActionTiming() = 0;
    virtual void cancelPendingReadActionTiming() = 0;
    virtual void adoptReadActionTiming(const std::optional<QUuid>& itemID,
                                       const std::optional<QUuid>& playbackAttemptID,
                                       const std::optional<QDateTime>& startedAt,
                                       bool keepsOwnerForSameItem) = 0;
    virtual void startReadActionTimingFromPlay() = 0;
    virtual void beginFirstAudibleConfirmation() = 0;
    // First output was heard, or play paused: the 2-second check is no longer needed.
    virtual void cancelFirstSoundConfirmation() = 0;
    virtual void finishReadActionTiming() = 0;
    // The owner's diagnostics recorded as stopped ("Stopped or interrupted" without a snapshot), then ended.
    virtual void abandonReadActionTiming() = 0;
    // A paused read whose voice changed: the wait is measured from the next play of the item.
    virtual void restartReadActionTimingFromPlay(const std::optional<QUuid>& itemID) = 0;
    // Ends that from-play owner when the item never played.
    virtual void cancelUnstartedReadActionTiming(const std::optional<QUuid>& itemID) = 0;
};

} // namespace vz
