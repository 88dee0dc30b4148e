#pragma once
// The read-action clock with every call doing nothing: a test's clock overrides the calls it keeps.

#include "Vevozozu/read-policies/ReadActionTimingRecording.h"

namespace vz {

class QuietReadActionTiming : public ReadActionTimingRecording {
public:
    void beginReadActionTiming() override {}
    void cancelPendingReadActionTiming() override {}
    void adoptReadActionTiming(const std::optional<QUuid>&, const std::optional<QUuid>&,
                               const std::optional<QDateTime>&, bool) override
    {
    }
    void startReadActionTimingFromPlay() override {}
    void beginFirstAudibleConfirmation() override {}
    void cancelFirstSoundConfirmation() override {}
    void finishReadActionTiming() override {}
    void abandonReadActionTiming() override {}
    void restartReadActionTimingFromPlay(const std::optional<QUuid>&) override {}
    void cancelUnstartedReadActionTiming(const std::optional<QUuid>&) override {}
};

} // namespace vz
