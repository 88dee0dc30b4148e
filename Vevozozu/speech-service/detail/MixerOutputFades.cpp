// Fades of the main mixer's output: ramps scheduled on the render clock where the mixer can ramp,
// stepped on executor timers where it cannot, and the one fade task in flight.

#include "Vevozozu/speech-service/detail/MixerOutputFades.h"

#include "Vevozozu/speech-service/detail/SpeechServiceLog.h"

#include <cmath>
#include <limits>

namespace vz {

// Stops the pending fade callback without touching the mixer's volume or the ramp events already
// scheduled on it. The task is detached from the member first, so nothing done afterwards sees it
// as the current fade.
void MixerOutputFades::cancelPlaybackFadeTask()
{
    auto task = std::move(playbackFadeTask);
    playbackFadeTask.reset();
    if (!task)
        return;
    // The flag is needed besides the timer: a stepped fade whose first step is only posted has no
    // timer yet, and its callback checks this flag.
    task->cancelled = true;
    m_executor.cancel(task->timer);
    // Whoever waits on the superseded fade hears that it ended, later, on the loop.
    if (!task->finished && task->onCancelled)
        m_executor.post(std::move(task->onCancelled));
    task->onCancelled = nullptr;
}

// Picks one of three ways to reach the target: a series of short scheduled ramps, one immediate
// ramp, or timer steps when the mixer cannot take the ramp. It does not cancel a task already in
// playbackFadeTask, so a caller replacing a fade has to call cancelPlaybackFadeTask first;
// otherwise the old callback still fires and sets its own final volume.
void MixerOutputFades::fadeMainMixerOutput(float target, std::uint64_t durationNanoseconds, bool quick,
                                           bool enforcingMinimumDuration, std::function<void()> completion,
                                           std::function<void()> onCancelled)
{
    // Quick replaces the given duration with 12 ms, and enforcing the minimum raises anything
    // shorter to 20 ms. A quick fade is therefore one 12 ms ramp, but with the minimum enforced it
    // becomes a segmented 20 ms one.
    const std::uint64_t d = quick ? 12000000 : durationNanoseconds;
    const std::uint64_t h = enforcingMinimumDuration ? std::max<std::uint64_t>(d, 20000000) : d;
    const bool segmented = enforcingMinimumDuration || h >= 100000000;
    // Has to agree with the 50 ms by which scheduleMixerVolumeRamp places its first segment ahead
    // of the render clock.
    const double lead = segmented ? 0.05 : 0;
    const float x = target > 0 ? target : 0.0f; // NaN becomes 0
    // Read before activeMixerOutputFade is replaced below, so a fade that interrupts another
    // starts from the level the running curve has reached.
    const float start = currentMixerOutputVolume();
    const double now = m_executor.uptime();

    // A segmented fade to the same target is already scheduled, so its ramp is kept and only a
    // completion is armed; the newly requested duration is not used. For a 350 ms fade asked for
    // again after 100 ms, 350 + 50 - 100 leaves 300 ms, and the completion comes after 330 ms.
    // Once the ramp's time is over, just the 30 ms margin remains.
    if (segmented && activeMixerOutputFade && activeMixerOutputFade->targetVolume == x &&
        !activeMixerOutputFade->pendingSegmentTimes.empty()) {
        const auto& fade = *activeMixerOutputFade;
        const double remaining =
            std::max(0.0, fade.durationSeconds + fade.leadSeconds - (now - fade.startDate));
        scheduleMixerFadeCompletion(std::uint64_t(std::floor((remaining + 0.03) * 1e9)), x,
                                    std::move(completion), std::move(onCancelled));
        return;
    }
    // The old segments are redirected to the new target before the new ramp is scheduled, while
    // the list of their times is still at hand. Left alone, they would go on pulling the volume
    // towards the old target.
    if (activeMixerOutputFade && !activeMixerOutputFade->pendingSegmentTimes.empty())
        overridePendingMixerRampSegments(activeMixerOutputFade->pendingSegmentTimes,
                                         activeMixerOutputFade->segmentFrames, x);

    std::optional<std::pair<std::vector<std::int64_t>, std::uint32_t>> segments;
    bool immediate = false;
    if (segmented)
        segments = scheduleMixerVolumeRamp(h, start, x);
    else
        immediate = scheduleImmediateMixerVolumeRamp(h, x);

    MixerOutputFadeState fade;
    fade.startVolume = start;
    fade.targetVolume = x;
    fade.startDate = now;
    fade.durationSeconds = double(h) / 1e9;
    fade.leadSeconds = lead;
    if (segments) {
        fade.pendingSegmentTimes = segments->first;
        fade.segmentFrames = segments->second;
    }
    activeMixerOutputFade = fade;

    // The completion waits for the ramp that was chosen. At 350 ms, the segmented path waits 350 +
    // 50 + 30 = 430 ms, and the stepped path uses 64 steps of 5,468,750 ns. Raising the duration
    // to at least 64 ns keeps a step from becoming zero.
    if (immediate)
        scheduleMixerFadeCompletion(h, x, std::move(completion), std::move(onCancelled));
    else if (segments)
        scheduleMixerFadeCompletion(h + std::uint64_t(lead * 1e9) + 30000000, x, std::move(completion),
                                    std::move(onCancelled));
    else
        startSteppedMixerFade(start, x, std::max<std::uint64_t>(h, 64) / 64, std::move(completion),
                              std::move(onCancelled));
}

// Drops the fade and returns the output to full volume. Segments still ahead on the render clock
// are sent to 1.0 as well, since they would otherwise lower the volume again after it is set here.
void MixerOutputFades::cancelMixerOutputFade()
{
    cancelPlaybackFadeTask();
    if (activeMixerOutputFade && !activeMixerOutputFade->pendingSegmentTimes.empty())
        overridePendingMixerRampSegments(activeMixerOutputFade->pendingSegmentTimes,
                                         activeMixerOutputFade->segmentFrames, 1.0f);
    activeMixerOutputFade.reset();
    m_audioEngine.mainMixerNode().setOutputVolume(1.0f);
}

// Computes the level from the clock while a fade is active, using the same quadratic curve as the
// ramps and steps. From 1 to 0, halfway through gives 0.5 * 0.5 = 0.25. During the lead time the
// start volume is returned, and a fade without duration counts as already at its target.
float MixerOutputFades::currentMixerOutputVolume() const
{
    if (!activeMixerOutputFade)
        return m_audioEngine.mainMixerNode().outputVolume();
    const auto& fade = *activeMixerOutputFade;
    if (!(fade.durationSeconds > 0))
        return fade.targetVolume;
    const double p = (m_executor.uptime() - fade.startDate - fade.leadSeconds) / fade.durationSeconds;
    const double r = p <= 0 ? 1.0 : 1.0 - std::min(p, 1.0);
    return float(fade.targetVolume + (fade.startVolume - fade.targetVolume) * r * r);
}

// Approximates the curve with consecutive short ramps and returns their start times and common
// length, which a later override needs. Nothing is returned when the duration is zero or the mixer
// has no rampable volume, and the caller then steps the fade on timers.
std::optional<std::pair<std::vector<std::int64_t>, std::uint32_t>>
MixerOutputFades::scheduleMixerVolumeRamp(std::uint64_t durationNanoseconds, float from, float to)
{
    if (durationNanoseconds == 0)
        return std::nullopt;
    const auto parameter = mainMixerOutputVolumeParameter();
    if (!parameter)
        return std::nullopt;
    auto& mixer = m_audioEngine.mainMixerNode();
    const double rate = mixer.outputFormat().sampleRate;
    // One segment per whole 10 ms, counted in integer nanoseconds so 350 ms gives 35 and not 34.
    const std::uint64_t count = std::max<std::uint64_t>(1, durationNanoseconds / 10000000);
    // The duration is spread evenly over the segments: 25 ms gives 2 segments of 12.5 ms, or 600
    // frames at 48 kHz. The negated comparison below also turns away NaN, before the conversion to
    // an integer.
    const double frames = std::round(double(durationNanoseconds) / 1e9 / double(count) * rate);
    if (!(frames <= double(std::numeric_limits<std::uint32_t>::max())))
        return std::nullopt;
    const auto segmentFrames = std::max<std::uint32_t>(std::uint32_t(frames), 1);
    const auto last = mixer.lastRenderTime();
    // Before anything has been rendered the clock counts as 0. At 48 kHz the lead is 2400 frames.
    const std::int64_t startTime = (last ? last->sampleTime : 0) + std::llround(rate * 0.05);
    std::vector<std::int64_t> times;
    times.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::int64_t t = startTime + std::int64_t(segmentFrames) * std::int64_t(i);
        times.push_back(t);
        // Each segment aims at the curve's value at its own end, so the last one has nothing
        // remaining and lands exactly on the target. With 35 segments from 1 to 0, the first aims
        // at (34/35)², about 0.944.
        const float remaining = 1.0f - float(i + 1) / float(count);
        mixer.scheduleParameterEvent(t, segmentFrames, parameter->address,
                                     to + (from - to) * remaining * remaining);
    }
    return std::pair{std::move(times), segmentFrames};
}

// Schedules a single ramp from the mixer's present level; 12 ms at 48 kHz is 576 frames. False
// means that no ramp was accepted, and the caller falls back to timer steps.
bool MixerOutputFades::scheduleImmediateMixerVolumeRamp(std::uint64_t durationNanoseconds, float to)
{
    auto& mixer = m_audioEngine.mainMixerNode();
    const double rate = mixer.outputFormat().sampleRate;
    if (durationNanoseconds == 0 || !(rate > 0))
        return false;
    const auto parameter = mainMixerOutputVolumeParameter();
    if (!parameter)
        return false;
    const double frames = std::round(double(durationNanoseconds) / 1e9 * rate);
    if (!(frames <= double(std::numeric_limits<std::uint32_t>::max())))
        return false;
    return mixer.scheduleParameterEvent(AudioMixerNode::immediateEventTime,
                                        std::max<std::uint32_t>(std::uint32_t(frames), 1), parameter->address,
                                        to);
}

// Schedules a replacement event at the start time of each segment that is still far enough ahead,
// all with the same volume, so the level arrives during the first of them and then holds.
void MixerOutputFades::overridePendingMixerRampSegments(const std::vector<std::int64_t>& times,
                                                        std::uint32_t segmentFrames, float volume)
{
    if (times.empty())
        return;
    const auto parameter = mainMixerOutputVolumeParameter();
    if (!parameter)
        return;
    auto& mixer = m_audioEngine.mainMixerNode();
    const double rate = std::max(mixer.outputFormat().sampleRate, 1.0);
    const auto last = mixer.lastRenderTime();
    const std::int64_t now = last ? last->sampleTime : 0;
    // Segments starting within 2 ms of the last render time, or before it, are left as they are.
    // At 48 kHz that is 96 frames: with the clock at 10000, a segment at 10080 stays and one at
    // 10560 is overridden.
    const std::int64_t guard = std::llround(rate * 0.002);
    for (const std::int64_t t : times) {
        if (now + guard < t)
            mixer.scheduleParameterEvent(t, std::max<std::uint32_t>(segmentFrames, 1), parameter->address,
                                         volume);
    }
}

// Arms the one timer that ends a ramp running on the render clock. The new task takes the place of
// the previous one, and from then on cancelPlaybackFadeTask reaches only the new one.
void MixerOutputFades::scheduleMixerFadeCompletion(std::uint64_t afterNanoseconds, float finalVolume,
                                                   std::function<void()> completion,
                                                   std::function<void()> onCancelled)
{
    auto task = std::make_shared<FadeTask>();
    task->onCancelled = std::move(onCancelled);
    playbackFadeTask = task;
    auto weak = m_lifetime.weak();
    task->timer = m_executor.postAfter(double(afterNanoseconds) / 1e9,
                                       [this, weak, task, finalVolume, completion = std::move(completion)] {
                                           // The lifetime is tested first, because the callback
                                           // can outlive this object and must not touch its
                                           // members then.
                                           if (!weak || task->cancelled)
                                               return;
                                           finishFadeTask(task, finalVolume, completion);
                                       });
}

// Common end of the ramped and stepped fades. Setting the volume directly makes the final level
// exact, whatever the ramp reached.
void MixerOutputFades::finishFadeTask(const std::shared_ptr<FadeTask>& task, float finalVolume,
                                      const std::function<void()>& completion)
{
    // The task is marked finished and its cancel callback dropped before the completion runs, so a
    // completion that cancels the fade does not also report it as superseded. The active fade is
    // cleared before it too, so one started by the completion is not wiped.
    task->finished = true;
    task->onCancelled = nullptr;
    m_audioEngine.mainMixerNode().setOutputVolume(finalVolume);
    activeMixerOutputFade.reset();
    if (completion)
        completion();
    // The completion may have started a newer fade; that one stays.
    if (playbackFadeTask == task)
        playbackFadeTask.reset();
}

void MixerOutputFades::startSteppedMixerFade(float from, float to, std::uint64_t stepNanoseconds,
                                             std::function<void()> completion,
                                             std::function<void()> onCancelled)
{
    auto task = std::make_shared<FadeTask>();
    task->onCancelled = std::move(onCancelled);
    playbackFadeTask = task;
    auto weak = m_lifetime.weak();
    task->timer = 0;
    // The first step is posted rather than run here, so the caller returns before the volume
    // changes.
    m_executor.post([this, weak, task, from, to, stepNanoseconds, completion = std::move(completion)] {
        if (weak && !task->cancelled)
            runSteppedFadeStep(task, 1, from, to, stepNanoseconds, completion);
    });
}

// Sets one point of the curve and arms a timer for the next. Step 32 has half remaining, so it is
// 1 - 0.25 = 75% of the way. Step 64 already sets the target, and the call for step 65 finishes
// the task one interval later, making 64 intervals in total.
void MixerOutputFades::runSteppedFadeStep(const std::shared_ptr<FadeTask>& task, int step, float from,
                                          float to, std::uint64_t stepNanoseconds,
                                          const std::function<void()>& completion)
{
    constexpr int steps = 64;
    if (task->cancelled)
        return;
    if (step > steps) {
        finishFadeTask(task, to, completion);
        return;
    }
    const float remaining = 1.0f - float(step) / float(steps);
    m_audioEngine.mainMixerNode().setOutputVolume(from + (to - from) * (1.0f - remaining * remaining));
    auto weak = m_lifetime.weak();
    // The new timer id replaces the old one so that a cancel reaches the pending step. The
    // completion is captured by value, because the reference belongs to the callback now running,
    // which is gone by the next step.
    task->timer = m_executor.postAfter(
        double(stepNanoseconds) / 1e9, [this, weak, task, step, from, to, stepNanoseconds, completion] {
            if (weak && !task->cancelled)
                runSteppedFadeStep(task, step + 1, from, to, stepNanoseconds, completion);
        });
}

// Finds the parameter "0" of the "output" group, provided it can ramp. An empty result, also given
// while the output has no positive sample rate, is what sends fades to the timer steps and makes
// an override do nothing.
std::optional<AudioParameterInfo> MixerOutputFades::mainMixerOutputVolumeParameter() const
{
    auto& mixer = m_audioEngine.mainMixerNode();
    if (!(mixer.outputFormat().sampleRate > 0))
        return std::nullopt;
    const auto tree = mixer.parameterTree();
    for (const auto& group : tree) {
        if (group.identifier != QLatin1String("output"))
            continue;
        for (const auto& parameter : group.parameters) {
            if (parameter.identifier == QLatin1String("0") &&
                (parameter.flags & AudioParameterInfo::canRampFlag))
                return parameter;
        }
        return std::nullopt; // only the first "output" group counts
    }
    return std::nullopt;
}

} // namespace vz
