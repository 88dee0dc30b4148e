#include "Vevozozu/speech-service/detail/TTSServiceErrors.h"

#include <charconv>
#include <cmath>

namespace vz {

namespace {

struct ErrorEntry {
    int code;
    const char16_t* sentence;
};

ErrorEntry entry(TTSServiceError error)
{
    using E = TTSServiceError;
    switch (error) {
    case E::readinessBackendNotWired:
        return {1, u"The selected engine is not wired for local playback."};
    case E::preparationBackendNotWired:
        return {2, u"The selected engine is not wired for local playback."};
    case E::synthesisBackendNotWired:
        return {3, u"The selected engine is not wired for native playback."};
    case E::unexpectedScheduledSampleRate:
        return {4, u"The selected engine returned audio at an unexpected sample rate of %1."};
    case E::previewBackendUnavailable:
        return {4, u"The selected engine is not available for preview playback."};
    case E::bufferAllocationFailed:
        return {5, u"The system could not allocate an audio buffer for streaming playback."};
    case E::unreadableAudioChunk:
        return {6, u"The selected engine generated an unreadable audio chunk at %1: %2. Diagnostics: %3"};
    case E::undecodableAudioChunk:
        return {7, u"The system could not decode the generated audio chunk. Diagnostics: %1"};
    case E::audioWithoutPCMData:
        return {8, u"The selected engine generated audio without readable PCM data. Diagnostics: %1"};
    case E::workerBudgetBackendNotWired:
        return {28, u"The selected engine is not wired for local playback."};
    case E::previewPlaybackNotPrepared:
        return {52, u"%1 could not prepare audio playback."};
    case E::previewPlaybackNotStarted:
        return {53, u"%1 could not start audio playback."};
    case E::unexpectedSessionSampleRate:
        return {54, u"The selected engine returned audio at an unexpected sample rate of %1."};
    case E::playbackFormatUnavailable:
        return {55, u"The system could not create a playback format for %1 Hz audio."};
    case E::streamingPlaybackNotConfigured:
        return {56, u"Streaming playback was not configured before audio was scheduled."};
    case E::mixedSampleRates:
        return {57,
                u"The selected engine returned mixed-rate audio in one playback session. Expected %1 Hz but "
                u"received %2 Hz."};
    case E::chunkFileSampleRateMismatch:
        return {58,
                u"The selected engine reported %1 Hz audio, but the generated WAV is %2 Hz. Diagnostics: %3"};
    case E::previewClipEngineUnavailable:
        return {97, u"This engine is not available in the current product release."};
    case E::readinessEngineUnavailable:
        return {172, u"This engine is not available in the current product release."};
    case E::synthesisEngineUnavailable:
        return {174, u"This engine is not available in the current product release."};
    case E::chatterboxAssetsNotInstalled:
        return {177, u"Install the selected Chatterbox-Turbo 4-bit MLX assets before playback."};
    case E::chatterboxAssetsNotBundled:
        return {177, u"Verified native Chatterbox assets are unavailable in this app bundle."};
    case E::pocketAssetsNotReady:
        return {178,
                u"Install or repair the verified Pocket native assets before importing a voice or starting "
                u"Zero Zov."};
    case E::pocketAssetsNotBundled:
        return {178, u"Verified native Pocket assets are unavailable in this app bundle."};
    case E::pocketAdapterUnavailable:
        return {180, u"The Pocket native adapter is unavailable for playback."};
    case E::nativeStorageUnresolved:
        return {183, u"%1"};
    case E::pocketVoiceNotImported:
        return {183, u"Pocket Zero Zov requires an imported prepared voice artifact."};
    case E::kokoroAdapterUnavailable:
        return {187, u"The Kokoro XPC adapter is unavailable for playback."};
    case E::invalidEngineSampleRate:
        return {189, u"The engine returned audio with an invalid sample rate."};
    case E::invalidEngineDuration:
        return {189, u"The engine returned audio with an invalid duration."};
    case E::invalidEngineWordTimingFrames:
        return {189, u"The engine returned word timings with an invalid frame count."};
    }
    return {0, u""};
}

} // namespace

int ttsServiceErrorCode(TTSServiceError error)
{
    return entry(error).code;
}

QString ttsServiceErrorSentence(TTSServiceError error)
{
    return QString::fromUtf16(entry(error).sentence);
}

DomainError ttsServiceError(TTSServiceError error, const QStringList& parts)
{
    const ErrorEntry e = entry(error);
    const QString sentence = QString::fromUtf16(e.sentence);
    QString message;
    switch (parts.size()) {
    case 0:
        message = sentence;
        break;
    case 1:
        message = sentence.arg(parts[0]);
        break;
    case 2:
        message = sentence.arg(parts[0], parts[1]);
        break;
    default:
        message = sentence.arg(parts[0], parts[1], parts[2]);
        break;
    }
    return DomainError(ttsServiceErrorDomain, e.code, message);
}

QString shortestDecimalText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    QString result = QString::fromLatin1(text, int(end - text));
    if (!result.contains(u'.') && !result.contains(u'e'))
        result += QStringLiteral(".0");
    return result;
}

QString wholeNumberText(double value)
{
    if (!std::isfinite(value))
        return shortestDecimalText(value);
    return QString::number(std::round(value), 'f', 0);
}

} // namespace vz
