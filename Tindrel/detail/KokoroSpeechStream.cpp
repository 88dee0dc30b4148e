#include "Tindrel/detail/KokoroSpeechStream.h"

#include "Tindrel/KokoroAudioCleanup.h"
#include "Tindrel/detail/KokoroThread.h"

#include <QLoggingCategory>

namespace vz::tindrel {

Q_DECLARE_LOGGING_CATEGORY(kokoroLog)

std::optional<SpeakEvent> KokoroSpeechStream::next()
{
    return next(-1, nullptr);
}

std::optional<SpeakEvent> KokoroSpeechStream::next(double timeoutSeconds, bool* timedOut)
{
    std::unique_lock lock(m_shared->mutex);
    auto ready = [&] { return !m_shared->events.empty() || m_shared->finished || m_shared->cancelled; };
    if (timeoutSeconds < 0)
        m_shared->changed.wait(lock, ready);
    else if (!m_shared->changed.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), ready)) {
        if (timedOut)
            *timedOut = true;
        return std::nullopt;
    }
    if (timedOut)
        *timedOut = false;
    if (m_shared->cancelled || m_shared->events.empty())
        return std::nullopt;
    SpeakEvent event = std::move(m_shared->events.front());
    m_shared->events.pop_front();
    return event;
}

void KokoroSpeechStream::cancel()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->cancelled = true;
    m_shared->changed.notify_all();
}

void KokoroSpeechStream::run(std::shared_ptr<KokoroEngine> engine, std::shared_ptr<Shared> shared,
                             std::vector<TokenChunk> chunks, KokoroEngine::StyleProvider style, float speed,
                             bool paceToRealtime)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    auto cancelled = [&] {
        std::lock_guard lock(shared->mutex);
        return shared->cancelled;
    };
    auto push = [&](SpeakEvent event) {
        std::lock_guard lock(shared->mutex);
        shared->events.push_back(std::move(event));
        shared->changed.notify_all();
    };

    double emittedSeconds = 0;
    float gain = 1;
    bool gainOpen = true, emittedChunk = false;
    for (const TokenChunk& chunk : chunks) {
        if (cancelled())
            break;
        if (paceToRealtime) {
            const double ahead = emittedSeconds - elapsed();
            if (ahead > pacingLeadSeconds) {
                const double until = elapsed() + ahead - pacingLeadSeconds;
                bool stop = false;
                while (!stop && elapsed() < until) {
                    const double step = std::min(pacingStepSeconds, until - elapsed());
                    std::unique_lock lock(shared->mutex);
                    shared->changed.wait_for(lock, std::chrono::duration<double>(std::max(step, 0.0)),
                                             [&] { return shared->cancelled; });
                    stop = shared->cancelled;
                }
                if (stop || cancelled())
                    break;
            }
        }

        auto vector = style(qint64(chunk.size()) - 2);
        auto inference = vector ? engine->infer(chunk, *vector, speed)
                                : Result<KokoroInference, KokoroEngineError>(fail(vector.error()));
        if (!inference) {
            qCCritical(kokoroLog, "Streaming chunk failed: %s",
                       qUtf8Printable(inference.error().localizedDescription()));
            push(SpeakEvent{SpeakEvent::Kind::chunkFailed, {}, inference.error()});
            continue;
        }
        std::vector<float>& samples = inference->samples;
        audio::applyChunkFades(samples);
        audio::applyOutputFilters(samples);
        if (gainOpen) {
            const float peak = audio::peakAbsolute(samples);
            gain = peak <= 0.001f || inference->fixedAudioLevel
                       ? 1.0f
                       : std::clamp(targetPeak / peak, minimumGain, maximumGain);
            gainOpen = false;
        }
        audio::applyStreamGain(samples, gain);
        if (emittedChunk) {
            push(SpeakEvent{SpeakEvent::Kind::audio,
                            KokoroPCMBuffer{KokoroEngine::audioFormat(),
                                            std::vector<float>(KokoroEngine::chunkGapSamples, 0.0f)},
                            std::nullopt});
            emittedSeconds += 0.1;
        }
        if (auto buffer = KokoroEngine::makePCMBuffer(samples)) {
            emittedSeconds += double(buffer->frameLength()) / KokoroEngine::sampleRate;
            push(SpeakEvent{SpeakEvent::Kind::audio, std::move(*buffer), std::nullopt});
            emittedChunk = true;
        }
    }
    std::lock_guard lock(shared->mutex);
    shared->finished = true;
    shared->changed.notify_all();
}

std::shared_ptr<KokoroSpeechStream> KokoroEngine::startStream(std::vector<TokenChunk> chunks,
                                                              StyleProvider style, float speed,
                                                              bool paceToRealtime)
{
    std::shared_ptr<KokoroSpeechStream> stream(new KokoroSpeechStream());
    if (chunks.empty()) {
        stream->m_shared->finished = true;
        return stream;
    }
    auto shared = stream->m_shared;
    if (!detail::startDetachedThread([engine = shared_from_this(), shared, chunks = std::move(chunks),
                                      style = std::move(style), speed, paceToRealtime]() mutable {
            KokoroSpeechStream::run(std::move(engine), std::move(shared), std::move(chunks), std::move(style),
                                    speed, paceToRealtime);
        }))
        stream->m_shared->finished = true;
    return stream;
}

Result<std::shared_ptr<KokoroSpeechStream>, KokoroEngineError>
KokoroEngine::speak(const QString& text, const QString& voice, float speed, bool paceToRealtime)
{
    if (!m_voiceStore->sortedVoiceNames().contains(voice))
        return fail(KokoroEngineError::of(KokoroError::voiceNotFound(voice)));
    auto chunks = phonemizeForSynthesis(text, false).second;
    return startStream(std::move(chunks), voiceStyle(voice), clampedSpeed(speed), paceToRealtime);
}

std::shared_ptr<KokoroSpeechStream> KokoroEngine::speak(const QString& text,
                                                        const std::vector<float>& styleVector, float speed,
                                                        bool paceToRealtime)
{
    auto chunks = phonemizeForSynthesis(text, false).second;
    StyleProvider fixed = [styleVector](qint64) -> Result<std::vector<float>, KokoroEngineError> {
        return styleVector;
    };
    return startStream(std::move(chunks), std::move(fixed), clampedSpeed(speed), paceToRealtime);
}

} // namespace vz::tindrel
