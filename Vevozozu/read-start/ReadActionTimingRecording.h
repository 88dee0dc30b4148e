#pragma once
// The read-action clock that read start and its playback events drive: a read action stamps it, the
// attempt whose session starts owns it, play starts it, first sound confirms it, the attempt's end ends it.
// The read actions keep the clock itself; read start's host hands these calls on when it has one.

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
    virtual void finishReadActionTiming() = 0;
};

} // namespace vz
