// Mixer fades and first-audible detection.

#include "Vevozozu/speech-service/detail/SpeechServiceLog.h"
#include "Vevozozu/speech-service/detail/TTSServiceFadeTask.h"
#include "Vevozozu/speech-service/detail/TTSServicePrivate.h"
#include "platform/core/Identifiers.h"

#include <cmath>
#include <limits>

namespace vz {
namespace {

constexpr float audibleThreshold = 0.0005f;

} // namespace

void TTSServicePrivate::cancelPlaybackFadeTask()
{
    auto task = std::move(playbackFadeTask);
    playbackFadeTask.reset();
    if (!task)
        return;
    task->cancelled = true;
    executor().cancel(task->timer);
    // Whoever waits on the superseded fade hears that it ended, later, on the loop.
    if (!task->finished && task->onCancelled)
        executor().post(std::move(task->onCancelled));
    task->onCancelled = nullptr;
}

void TTSServicePrivate::fadeMainMixerOutput(float target, std::uint64_t durationNanoseconds, bool quick,
                                            bool enforcingMinimumDuration, std::function<void()> completion,
                                            std::function<void()> onCancelled)
{
    const std::uint64_t d = quick ? 12000000 : durationNanoseconds;
    const std::uint64_t h = enforcingMinimumDuration ? std::max<std::uint64_t>(d, 20000000) : d;
    const bool segmented = enforcingMinimumDuration || h >= 100000000;
    const double lead = segmented ? 0.05 : 0;
    const float x = target > 0 ? target : 0.0f; // NaN becomes 0
    const float start = currentMixerOutputVolume();
    const double now = executor().uptime();

    if (segmented && activeMixerOutputFade && activeMixerOutputFade->targetVolume == x &&
        !activeMixerOutputFade->pendingSegmentTimes.empty()) {
        const auto& fade = *activeMixerOutputFade;
        const double remaining =
            std::max(0.0, fade.durationSeconds + fade.leadSeconds - (now - fade.startDate));
        scheduleMixerFadeCompletion(std::uint64_t(std::floor((remaining + 0.03) * 1e9)), x,
                                    std::move(completion), std::move(onCancelled));
        return;
    }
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

    if (immediate)
        scheduleMixerFadeCompletion(h, x, std::move(completion), std::move(onCancelled));
    else if (segments)
        scheduleMixerFadeCompletion(h + std::uint64_t(lead * 1e9) + 30000000, x, std::move(completion),
                                    std::move(onCancelled));
    else
        startSteppedMixerFade(start, x, std::max<std::uint64_t>(h, 64) / 64, std::move(completion),
                              std::move(onCancelled));
}

void TTSServicePrivate::cancelMixerOutputFade()
{
    cancelPlaybackFadeTask();
    if (activeMixerOutputFade && !activeMixerOutputFade->pendingSegmentTimes.empty())
        overridePendingMixerRampSegments(activeMixerOutputFade->pendingSegmentTimes,
                                         activeMixerOutputFade->segmentFrames, 1.0f);
    activeMixerOutputFade.reset();
    audioEngine->mainMixerNode().setOutputVolume(1.0f);
}

float TTSServicePrivate::currentMixerOutputVolume() const
{
    if (!activeMixerOutputFade)
        return audioEngine->mainMixerNode().outputVolume();
    const auto& fade = *activeMixerOutputFade;
    if (!(fade.durationSeconds > 0))
        return fade.targetVolume;
    const double p = (executor().uptime() - fade.startDate - fade.leadSeconds) / fade.durationSeconds;
    const double r = p <= 0 ? 1.0 : 1.0 - std::min(p, 1.0);
    return float(fade.targetVolume + (fade.startVolume - fade.targetVolume) * r * r);
}

std::optional<std::pair<std::vector<std::int64_t>, std::uint32_t>>
TTSServicePrivate::scheduleMixerVolumeRamp(std::uint64_t durationNanoseconds, float from, float to)
{
    if (durationNanoseconds == 0)
        return std::nullopt;
    const auto parameter = mainMixerOutputVolumeParameter();
    if (!parameter)
        return std::nullopt;
    auto& mixer = audioEngine->mainMixerNode();
    const double rate = mixer.outputFormat().sampleRate;
    // One segment per whole 10 ms, counted in integer nanoseconds so 350 ms gives 35 and not 34.
    const std::uint64_t count = std::max<std::uint64_t>(1, durationNanoseconds / 10000000);
    const double frames = std::round(double(durationNanoseconds) / 1e9 / double(count) * rate);
    if (!(frames <= double(std::numeric_limits<std::uint32_t>::max())))
        return std::nullopt;
    const auto segmentFrames = std::max<std::uint32_t>(std::uint32_t(frames), 1);
    const auto last = mixer.lastRenderTime();
    const std::int64_t startTime = (last ? last->sampleTime : 0) + std::llround(rate * 0.05);
    std::vector<std::int64_t> times;
    times.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::int64_t t = startTime + std::int64_t(segmentFrames) * std::int64_t(i);
        times.push_back(t);
        const float remaining = 1.0f - float(i + 1) / float(count);
        mixer.scheduleParameterEvent(t, segmentFrames, parameter->address,
                                     to + (from - to) * remaining * remaining);
    }
    return std::pair{std::move(times), segmentFrames};
}

bool TTSServicePrivate::scheduleImmediateMixerVolumeRamp(std::uint64_t durationNanoseconds, float to)
{
    auto& mixer = audioEngine->mainMixerNode();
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

void TTSServicePrivate::overridePendingMixerRampSegments(const std::vector<std::int64_t>& times,
                                                         std::uint32_t segmentFrames, float volume)
{
    if (times.empty())
        return;
    const auto parameter = mainMixerOutputVolumeParameter();
    if (!parameter)
        return;
    auto& mixer = audioEngine->mainMixerNode();
    const double rate = std::max(mixer.outputFormat().sampleRate, 1.0);
    const auto last = mixer.lastRenderTime();
    const std::int64_t now = last ? last->sampleTime : 0;
    const std::int64_t guard = std::llround(rate * 0.002);
    for (const std::int64_t t : times) {
        if (now + guard < t)
            mixer.scheduleParameterEvent(t, std::max<std::uint32_t>(segmentFrames, 1), parameter->address,
                                         volume);
    }
}

void TTSServicePrivate::scheduleMixerFadeCompletion(std::uint64_t afterNanoseconds, float finalVolume,
                                                    std::function<void()> completion,
                                                    std::function<void()> onCancelled)
{
    auto task = std::make_shared<FadeTask>();
    task->onCancelled = std::move(onCancelled);
    playbackFadeTask = task;
    auto weak = weakLifetime();
    task->timer = executor().postAfter(double(afterNanoseconds) / 1e9,
                                       [this, weak, task, finalVolume, completion = std::move(completion)] {
                                           if (!weak || task->cancelled)
                                               return;
                                           finishFadeTask(task, finalVolume, completion);
                                       });
}

void TTSServicePrivate::finishFadeTask(const std::shared_ptr<FadeTask>& task, float finalVolume,
                                       const std::function<void()>& completion)
{
    task->finished = true;
    task->onCancelled = nullptr;
    audioEngine->mainMixerNode().setOutputVolume(finalVolume);
    activeMixerOutputFade.reset();
    if (completion)
        completion();
    // The completion may have started a newer fade; that one stays.
    if (playbackFadeTask == task)
        playbackFadeTask.reset();
}

void TTSServicePrivate::startSteppedMixerFade(float from, float to, std::uint64_t stepNanoseconds,
                                              std::function<void()> completion,
                                              std::function<void()> onCancelled)
{
    auto task = std::make_shared<FadeTask>();
    task->onCancelled = std::move(onCancelled);
    playbackFadeTask = task;
    auto weak = weakLifetime();
    task->timer = 0;
    executor().post([this, weak, task, from, to, stepNanoseconds, completion = std::move(completion)] {
        if (weak && !task->cancelled)
            runSteppedFadeStep(task, 1, from, to, stepNanoseconds, completion);
    });
}

void TTSServicePrivate::runSteppedFadeStep(const std::shared_ptr<FadeTask>& task, int step, float from,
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
    audioEngine->mainMixerNode().setOutputVolume(from + (to - from) * (1.0f - remaining * remaining));
    auto weak = weakLifetime();
    task->timer = executor().postAfter(
        double(stepNanoseconds) / 1e9, [this, weak, task, step, from, to, stepNanoseconds, completion] {
            if (weak && !task->cancelled)
                runSteppedFadeStep(task, step + 1, from, to, stepNanoseconds, completion);
        });
}

std::optional<AudioParameterInfo> TTSServicePrivate::mainMixerOutputVolumeParameter() const
{
    auto& mixer = audioEngine->mainMixerNode();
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

void TTSServicePrivate::installFirstAudibleTap(const QUuid& attemptID)
{
    auto& mixer = audioEngine->mainMixerNode();
    mixer.removeTap();
    auto weak = weakLifetime();
    mixer.installTap(1024, [this, weak](const PCMBuffer& buffer, std::int64_t firstSampleTime) {
        if (weak)
            handleFirstAudibleTapBuffer(buffer, firstSampleTime);
    });
    const auto format = mixer.outputFormat();
    VZ_TTS_INFO("playback trace event=first_audible_tap_installed attempt=%s sampleRate=%.0f channels=%u",
                qPrintable(uuidString(attemptID)), format.sampleRate, format.channelCount);
}

void TTSServicePrivate::handleFirstAudibleTapBuffer(const PCMBuffer& buffer, std::int64_t firstSampleTime)
{
    // Runs on the engine's callback thread, never on the render thread; the lock is held only to
    // copy or set fields, and log lines are written from the loop.
    if (buffer.frameLength() == 0)
        return;
    {
        std::lock_guard lock(startupAudioMetricsLock);
        if (!awaitingFirstAudibleOutput || startupAudioMetrics.firstAudibleOutputSeconds ||
            firstAudibleSampleTime)
            return;
    }
    const float peak = peakAmplitude(buffer);
    bool logBuffer = false;
    {
        std::lock_guard lock(startupAudioMetricsLock);
        if (awaitingFirstAudibleOutput && !hasLoggedFirstAudibleTapBuffer) {
            hasLoggedFirstAudibleTapBuffer = true;
            logBuffer = true;
        }
    }
    auto weak = weakLifetime();
    if (logBuffer) {
        const auto frames = buffer.frameLength();
        const auto format = buffer.format();
        loopGate()->post([frames, format, peak] {
            VZ_TTS_INFO("playback trace event=first_audible_tap_buffer frames=%u sampleRate=%.0f channels=%u "
                        "peak=%.5f threshold=%.5f",
                        frames, format.sampleRate, format.channelCount, double(peak),
                        double(audibleThreshold));
        });
    }
    if (!(peak > audibleThreshold))
        return;
    // The sample that counts is heard when the device has played it, not when it was handed over.
    const std::int64_t audibleAt = firstSampleTime + firstFrameAbove(buffer, audibleThreshold);
    {
        std::lock_guard lock(startupAudioMetricsLock);
        if (!awaitingFirstAudibleOutput || firstAudibleSampleTime)
            return;
        firstAudibleSampleTime = audibleAt;
    }
    // Measured on the loop, by its clock: the executor may be gone while this thread runs.
    loopGate()->post([this, weak, audibleAt, peak] {
        if (weak)
            awaitFirstAudibleSamplePlayed(audibleAt, peak);
    });
}

void TTSServicePrivate::awaitFirstAudibleSamplePlayed(std::int64_t audibleAt, float peak)
{
    std::optional<std::pair<FirstAudibleOutputMeasurement, FirstAudibleOutputHandler>> recorded;
    {
        std::lock_guard lock(startupAudioMetricsLock);
        // A new session, a stop or a reset since: this sample no longer counts.
        if (!awaitingFirstAudibleOutput || firstAudibleSampleTime != audibleAt)
            return;
        const auto played = audioEngine->isRunning() ? audioEngine->playedTime() : std::nullopt;
        if (played && played->sampleTime > audibleAt)
            recorded = recordFirstAudibleOutputLocked(peak, secondsSincePlayed(*played, audibleAt));
        else if (!audioEngine->isRunning())
            // A short read drained before this turn of the loop: its sample was played by now.
            recorded = recordFirstAudibleOutputLocked(peak, 0);
    }
    if (recorded) {
        deliverFirstAudibleOutput(*recorded);
        return;
    }
    if (!audioEngine->isRunning())
        return;
    auto weak = weakLifetime();
    executor().postAfter(0.005, [this, weak, audibleAt, peak] {
        if (weak)
            awaitFirstAudibleSamplePlayed(audibleAt, peak);
    });
}

void TTSServicePrivate::deliverFirstAudibleOutput(
    const std::pair<FirstAudibleOutputMeasurement, FirstAudibleOutputHandler>& recorded)
{
    const auto& [measurement, handler] = recorded;
    VZ_TTS_INFO("playback trace event=first_audible_detected attempt=%s latency=%.3f peak=%.5f delivered=%s",
                qPrintable(uuidString(measurement.requestID)), measurement.engineRelativeSeconds,
                double(measurement.peakAmplitude), handler ? "true" : "false");
    if (!streamingTimelineReferenceSampleTime) {
        if (const auto now = currentPlayerSampleTime()) {
            streamingTimelineReferenceSampleTime = now->first;
            streamingTimelineReferenceSampleRate = now->second;
            streamingTimelineHasAuthoritativeClock = true;
        }
    }
    if (handler)
        handler(measurement.requestID, measurement.detectedAt);
}

std::uint32_t TTSServicePrivate::firstFrameAbove(const PCMBuffer& buffer, float threshold)
{
    std::uint32_t first = buffer.frameLength();
    for (std::uint32_t c = 0; c < buffer.format().channelCount; ++c) {
        const float* data = buffer.channelData(c);
        if (!data)
            break;
        for (std::uint32_t i = 0; i < first; ++i) {
            if (std::abs(data[i]) > threshold) {
                first = i;
                break;
            }
        }
    }
    return first;
}

std::optional<std::pair<FirstAudibleOutputMeasurement, FirstAudibleOutputHandler>>
TTSServicePrivate::recordFirstAudibleOutputLocked(float peak, double secondsSinceAudible)
{
    if (!awaitingFirstAudibleOutput || startupAudioMetrics.firstAudibleOutputSeconds ||
        !playbackStartupReferenceDate || !audibleOutputRequestID)
        return std::nullopt;
    // The sample was heard when it was played, before the tap's buffer around it was full and seen.
    const QDateTime now = executor().wallClock().addMSecs(-qint64(std::lround(secondsSinceAudible * 1000)));
    const double seconds = double(playbackStartupReferenceDate->msecsTo(now)) / 1000.0;
    startupAudioMetrics.firstAudibleOutputSeconds = seconds;
    awaitingFirstAudibleOutput = false;
    FirstAudibleOutputMeasurement measurement{*audibleOutputRequestID, now, seconds, peak};
    firstAudibleOutputMeasurement = measurement;
    FirstAudibleOutputHandler handler = firstAudibleOutputHandler;
    if (handler)
        hasDeliveredFirstAudibleOutputMeasurement = true;
    return std::pair{measurement, handler};
}

double TTSServicePrivate::secondsSincePlayed(const AudioTime& played, std::int64_t sampleTime)
{
    // A clocked output plays what it renders at once: its samples have no moments of their own.
    if (!audioEngine->output().isRealTime() || !(played.sampleRate > 0) || played.sampleTime <= sampleTime)
        return 0;
    return double(played.sampleTime - sampleTime) / played.sampleRate;
}

float TTSServicePrivate::peakAmplitude(const PCMBuffer& buffer)
{
    float peak = 0;
    for (std::uint32_t c = 0; c < buffer.format().channelCount; ++c) {
        const float* data = buffer.channelData(c);
        if (!data)
            return 0;
        for (std::uint32_t i = 0; i < buffer.frameLength(); ++i)
            peak = std::max(peak, std::abs(data[i]));
    }
    return peak;
}

void TTSServicePrivate::resetStartupAudioStateLocked()
{
    startupAudioMetrics = {};
    firstAudibleOutputHandler = nullptr;
    audibleOutputRequestID.reset();
    firstAudibleOutputMeasurement.reset();
    playbackStartupReferenceDate.reset();
    hasDeliveredFirstAudibleOutputMeasurement = false;
    hasLoggedFirstAudibleTapBuffer = false;
    awaitingFirstAudibleOutput = false;
    firstAudibleSampleTime.reset();
}

} // namespace vz
