// Mixer fades and first-audible detection.

#include "Vevozozu/speech-service/detail/SpeechServiceLog.h"
#include "Vevozozu/speech-service/detail/TTSServicePrivate.h"
#include "platform/core/Identifiers.h"

#include <cmath>
#include <limits>

namespace vz {
namespace {

constexpr float audibleThreshold = 0.0005f;

} // namespace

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
        std::lock_guard lock(startup.metricsLock);
        if (!startup.awaitingFirstAudibleOutput || startup.metrics.firstAudibleOutputSeconds ||
            startup.firstAudibleSampleTime)
            return;
    }
    const float peak = peakAmplitude(buffer);
    bool logBuffer = false;
    {
        std::lock_guard lock(startup.metricsLock);
        if (startup.awaitingFirstAudibleOutput && !startup.hasLoggedFirstAudibleTapBuffer) {
            startup.hasLoggedFirstAudibleTapBuffer = true;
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
        std::lock_guard lock(startup.metricsLock);
        if (!startup.awaitingFirstAudibleOutput || startup.firstAudibleSampleTime)
            return;
        startup.firstAudibleSampleTime = audibleAt;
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
        std::lock_guard lock(startup.metricsLock);
        // A new session, a stop or a reset since: this sample no longer counts.
        if (!startup.awaitingFirstAudibleOutput || startup.firstAudibleSampleTime != audibleAt)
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
    if (!timeline.referenceSampleTime) {
        if (const auto now = currentPlayerSampleTime()) {
            timeline.referenceSampleTime = now->first;
            timeline.referenceSampleRate = now->second;
            timeline.hasAuthoritativeClock = true;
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
    if (!startup.awaitingFirstAudibleOutput || startup.metrics.firstAudibleOutputSeconds ||
        !startup.playbackStartupReferenceDate || !startup.audibleOutputRequestID)
        return std::nullopt;
    // The sample was heard when it was played, before the tap's buffer around it was full and seen.
    const QDateTime now = executor().wallClock().addMSecs(-qint64(std::lround(secondsSinceAudible * 1000)));
    const double seconds = double(startup.playbackStartupReferenceDate->msecsTo(now)) / 1000.0;
    startup.metrics.firstAudibleOutputSeconds = seconds;
    startup.awaitingFirstAudibleOutput = false;
    FirstAudibleOutputMeasurement measurement{*startup.audibleOutputRequestID, now, seconds, peak};
    startup.firstAudibleOutputMeasurement = measurement;
    FirstAudibleOutputHandler handler = startup.firstAudibleOutputHandler;
    if (handler)
        startup.hasDeliveredFirstAudibleOutputMeasurement = true;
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
    startup.metrics = {};
    startup.firstAudibleOutputHandler = nullptr;
    startup.audibleOutputRequestID.reset();
    startup.firstAudibleOutputMeasurement.reset();
    startup.playbackStartupReferenceDate.reset();
    startup.hasDeliveredFirstAudibleOutputMeasurement = false;
    startup.hasLoggedFirstAudibleTapBuffer = false;
    startup.awaitingFirstAudibleOutput = false;
    startup.firstAudibleSampleTime.reset();
}

} // namespace vz
