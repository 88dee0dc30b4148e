/*
 * Imitates speech synthesis from a script: it waits, fails or returns a 220 Hz tone whose length
 * depends on the word count and the speed. JSON is parsed once into the script, which the engine
 * then keeps and reads on each call. Synthesis runs the preparation step itself, so callers need
 * not prepare first, and a scripted preparation failure also surfaces from a synthesis call. The
 * readiness state is shared by preparing, unloading and the state query.
 */
#include "Kestrine/detail/ScriptedKestrineEngine.h"

#include "platform/core/Identifiers.h"
#include "shared-identity/ProductIdentity.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <cmath>

namespace vz {

ScriptedEngineScript ScriptedEngineScript::fromJSON(const QByteArray& json)
{
    ScriptedEngineScript script;
    if (json.trimmed().isEmpty())
        return script;
    try {
        const auto j = nlohmann::json::parse(json.constBegin(), json.constEnd());
        script.secondsPerWord = j.value("secondsPerWord", script.secondsPerWord);
        script.prepareSeconds = j.value("prepareSeconds", script.prepareSeconds);
        script.inferenceSeconds = j.value("inferenceSeconds", script.inferenceSeconds);
        if (j.contains("prepareFailure"))
            script.prepareFailure = QString::fromStdString(j["prepareFailure"].get<std::string>());
        if (j.contains("synthesisFailure"))
            script.synthesisFailure = QString::fromStdString(j["synthesisFailure"].get<std::string>());
        script.diagnostic = j.value("diagnostic", false);
        script.timelineEnabled = j.value("timeline", true);
    } catch (const nlohmann::json::exception&) {
        // A fresh script, not the one being filled: a value of the wrong type, say a number for
        // "prepareFailure", throws after earlier keys were stored, and those must not survive.
        return ScriptedEngineScript{};
    }
    return script;
}

ScriptedKestrineEngine::ScriptedKestrineEngine(ScriptedEngineScript script)
    : m_script(std::move(script)),
      m_lane(QString(ProductIdentity::bundleIdentifierRoot) + QStringLiteral(".tindrel-native"))
{
}

Task<void> ScriptedKestrineEngine::prepare()
{
    // The scripted delay is paid once, until unload. A failed state does not stop here, so the
    // next call waits and fails again.
    if (m_state == TindrelNativeAdapterReadiness::ready)
        co_return;
    m_state = TindrelNativeAdapterReadiness::loading;
    if (m_script.prepareSeconds > 0)
        co_await sleepFor(m_script.prepareSeconds);
    if (m_script.prepareFailure) {
        m_state = TindrelNativeAdapterReadiness::failed;
        throw DomainError(QStringLiteral("Vevozozu.ScriptedEngine"), 1, *m_script.prepareFailure);
    }
    m_state = TindrelNativeAdapterReadiness::ready;
}

Task<TindrelNativePCMResult> ScriptedKestrineEngine::synthesize(QString text, QString voice, float speed,
                                                                QString languageCode)
{
    co_await prepare();
    // Words as the cues will name them: runs of non-space characters.
    std::vector<std::pair<qint64, qint64>> words;
    static const QRegularExpression wordPattern(QStringLiteral("\\S+"));
    for (auto it = wordPattern.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        words.emplace_back(match.capturedStart(), match.capturedLength());
    }
    // Reached for empty or all-whitespace text, and only after preparation has succeeded. Past
    // this point there is at least one word, so the frame count is positive.
    if (words.empty())
        throw DomainError(QStringLiteral("Vevozozu.ScriptedEngine"), 3,
                          QStringLiteral("Kokoro returned no audio samples."));

    // With 0.5 s per word, three words give 1.5 s of work. A part slice is rounded up: 0.025 s
    // takes three sleeps. Zero work skips the loop.
    const double work = m_script.inferenceSeconds * double(words.size());
    for (double done = 0; done < work; done += 0.01)
        co_await sleepFor(0.01); // each slice ends in a cancellation check
    // Checked after the work, so a request scripted to fail is still in flight, and can be
    // cancelled, for its full duration.
    if (m_script.synthesisFailure)
        throw DomainError(QStringLiteral("Vevozozu.ScriptedEngine"), 2, *m_script.synthesisFailure);

    // Zero, negative, infinite and NaN speeds count as 1, which keeps the division below finite.
    const double rate = std::isfinite(speed) && speed > 0 ? double(speed) : 1.0;
    // At 0.3 s per word, speed 1 gives 7200 frames and speed 2 gives 3600. The minimum of one
    // frame keeps each cue from being empty.
    const qint64 framesPerWord =
        qMax<qint64>(1, qint64(std::llround(m_script.secondsPerWord * sampleRate / rate)));
    const qint64 frameCount = framesPerWord * qint64(words.size());
    // The lambda captures only the frame count, by value, so the work on the lane touches no
    // engine state.
    std::vector<float> samples = co_await m_lane.run([frameCount] {
        std::vector<float> out(static_cast<std::size_t>(frameCount));
        for (qint64 i = 0; i < frameCount; ++i)
            out[std::size_t(i)] = 0.25f * float(std::sin(2.0 * M_PI * 220.0 * double(i) / sampleRate));
        return out;
    });

    TindrelNativePCMResult result;
    result.samples = std::move(samples);
    result.sampleRate = sampleRate;
    result.durationSeconds = double(frameCount) / sampleRate;
    if (m_script.timelineEnabled) {
        std::vector<WordTimingCue> cues;
        for (std::size_t i = 0; i < words.size(); ++i) {
            WordTimingCue cue;
            // Offsets are UTF-16 units, the same measure as the text size given to the timeline.
            // "hello world" at the defaults gives ranges (0, 5) and (6, 5) with frames 0 to 7200
            // and 7200 to 14400, so the last cue ends exactly at the frame count.
            cue.sourceRange = {words[i].first, words[i].second};
            cue.startFrame = qint64(i) * framesPerWord;
            cue.endFrame = cue.startFrame + framesPerWord;
            cue.provenance = WordTimingProvenance::engineNative;
            cues.push_back(cue);
        }
        auto timeline = WordTimingTimeline::create(text.size(), sampleRate, frameCount, std::move(cues));
        // If the timeline is refused, the audio is still returned, without word timing.
        if (timeline)
            result.wordTiming = std::move(timeline).value();
    }
    if (m_script.diagnostic) {
        WordTimingAnomalyDiagnostic diagnostic;
        diagnostic.id = QUuid::createUuid();
        diagnostic.detectedAt = QDateTime::currentDateTimeUtc();
        diagnostic.voiceID = voice;
        diagnostic.speed = speed;
        diagnostic.sampleRate = sampleRate;
        diagnostic.sourceUTF16Length = text.size();
        // The diagnostic carries a hash and a length in place of the text itself.
        diagnostic.textFingerprint =
            QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
        diagnostic.recovered = true;
        result.wordTimingDiagnostic = std::move(diagnostic);
    }
    Q_UNUSED(languageCode);
    co_return result;
}

Task<void> ScriptedKestrineEngine::unload()
{
    m_state = TindrelNativeAdapterReadiness::unloaded;
    co_return;
}

Task<TindrelNativeAdapterReadiness> ScriptedKestrineEngine::state()
{
    co_return m_state;
}

} // namespace vz
