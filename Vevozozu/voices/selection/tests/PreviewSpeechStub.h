#pragma once
// The part of the speech service the preview tests do not look at: nothing loaded, nothing playing.

#include "Vevozozu/app-state/services/SpeechSynthesizing.h"

#include <memory>

namespace vz::test {

class PreviewSpeechStub : public IdleSpeechService {
public:
    Task<bool> retireInteractiveRuntime(InteractiveRuntimeRetirementReason, InteractiveRuntimeEpoch) override
    {
        co_return true;
    }
    Task<bool> isInteractiveRuntimeResident() override { co_return false; }
    std::optional<StreamingPlaybackTimelineSnapshot> streamingPlaybackTimelineSnapshot() override
    {
        return {};
    }
    std::shared_ptr<InteractiveRuntimeEpochClock> interactiveRuntimeEpochClock() const override
    {
        return m_clock;
    }

private:
    std::shared_ptr<InteractiveRuntimeEpochClock> m_clock = std::make_shared<InteractiveRuntimeEpochClock>();
};

} // namespace vz::test
