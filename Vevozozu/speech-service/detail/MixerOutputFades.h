#pragma once
// The fades of the streaming graph's main mixer output (pause, resume, stop) and the one fade or fade
// completion in flight, a chain of executor timers that holds this part's lifetime weakly. Main thread.

#include "platform/async/Executor.h"
#include "platform/async/Lifetime.h"
#include "platform/audio/AudioEngine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vz {

struct MixerOutputFadeState {
    float startVolume = 1;
    float targetVolume = 0;
    double startDate = 0; // monotonic seconds of the service's executor
    double durationSeconds = 0;
    double leadSeconds = 0;
    std::vector<std::int64_t> pendingSegmentTimes;
    std::uint32_t segmentFrames = 0;
    bool operator==(const MixerOutputFadeState&) const = default;
};

class MixerOutputFades {
public:
    MixerOutputFades(AudioEngine& audioEngine, Executor& executor)
        : m_audioEngine(audioEngine), m_executor(executor)
    {
    }
    MixerOutputFades(const MixerOutputFades&) = delete;
    MixerOutputFades& operator=(const MixerOutputFades&) = delete;

    void fadeMainMixerOutput(float target, std::uint64_t durationNanoseconds, bool quick,
                             bool enforcingMinimumDuration, std::function<void()> completion,
                             std::function<void()> onCancelled = {});
    void cancelMixerOutputFade();
    float currentMixerOutputVolume() const;
    std::optional<std::pair<std::vector<std::int64_t>, std::uint32_t>>
    scheduleMixerVolumeRamp(std::uint64_t durationNanoseconds, float from, float to);
    bool scheduleImmediateMixerVolumeRamp(std::uint64_t durationNanoseconds, float to);
    void overridePendingMixerRampSegments(const std::vector<std::int64_t>& times, std::uint32_t segmentFrames,
                                          float volume);
    void scheduleMixerFadeCompletion(std::uint64_t afterNanoseconds, float finalVolume,
                                     std::function<void()> completion, std::function<void()> onCancelled);
    std::optional<AudioParameterInfo> mainMixerOutputVolumeParameter() const;
    void cancelPlaybackFadeTask();

    // The one fade (or fade completion) in flight: cancelling it stops the chain and tells whoever
    // waits on it that it was superseded.
    struct FadeTask {
        bool cancelled = false;
        bool finished = false;
        TimerId timer = 0;
        std::function<void()> onCancelled;
    };
    std::shared_ptr<FadeTask> playbackFadeTask;
    std::optional<MixerOutputFadeState> activeMixerOutputFade;

private:
    void startSteppedMixerFade(float from, float to, std::uint64_t stepNanoseconds,
                               std::function<void()> completion, std::function<void()> onCancelled);
    void runSteppedFadeStep(const std::shared_ptr<FadeTask>& task, int step, float from, float to,
                            std::uint64_t stepNanoseconds, const std::function<void()>& completion);
    void finishFadeTask(const std::shared_ptr<FadeTask>& task, float finalVolume,
                        const std::function<void()>& completion);

    AudioEngine& m_audioEngine;
    Executor& m_executor;
    Lifetime m_lifetime;
};

} // namespace vz
