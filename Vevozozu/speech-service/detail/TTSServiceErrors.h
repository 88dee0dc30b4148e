#pragma once
// Errors of the speech service: platform errors of the domain "Vevozozu.TTSService". Each case is
// one failure with its code and its sentence; where two failures share a sentence or a code they
// are still two cases, so a throw site never pairs a code with a text of its own.

#include "platform/async/Errors.h"

#include <QString>
#include <QStringList>

namespace vz {

inline const QString ttsServiceErrorDomain = QStringLiteral("Vevozozu.TTSService");

enum class TTSServiceError {
    readinessBackendNotWired,       // 1
    preparationBackendNotWired,     // 2
    synthesisBackendNotWired,       // 3
    unexpectedScheduledSampleRate,  // 4: the rate
    previewBackendUnavailable,      // 4
    bufferAllocationFailed,         // 5
    unreadableAudioChunk,           // 6: file name, reason, diagnostics
    undecodableAudioChunk,          // 7: diagnostics
    audioWithoutPCMData,            // 8: diagnostics
    workerBudgetBackendNotWired,    // 28
    previewPlaybackNotPrepared,     // 52: display name
    previewPlaybackNotStarted,      // 53: display name
    unexpectedSessionSampleRate,    // 54: the rate
    playbackFormatUnavailable,      // 55: the rate
    streamingPlaybackNotConfigured, // 56
    mixedSampleRates,               // 57: expected, received
    chunkFileSampleRateMismatch,    // 58: reported, file's, diagnostics
    previewClipEngineUnavailable,   // 97
    readinessEngineUnavailable,     // 172
    synthesisEngineUnavailable,     // 174
    chatterboxAssetsNotInstalled,   // 177
    chatterboxAssetsNotBundled,     // 177
    pocketAssetsNotReady,           // 178
    pocketAssetsNotBundled,         // 178
    pocketAdapterUnavailable,       // 180
    nativeStorageUnresolved,        // 183: the resolution text
    pocketVoiceNotImported,         // 183
    kokoroAdapterUnavailable,       // 187
    invalidEngineSampleRate,        // 189
    invalidEngineDuration,          // 189
    invalidEngineWordTimingFrames,  // 189
};

int ttsServiceErrorCode(TTSServiceError error);
// The sentence with %1, %2 … where the case takes parts of its own.
QString ttsServiceErrorSentence(TTSServiceError error);
// The error with its parts filled into the sentence in one pass (a part's own "%1" stays as it is).
DomainError ttsServiceError(TTSServiceError error, const QStringList& parts = {});

// The shortest decimal form that reads back exactly, with at least one fractional digit
// ("24000.0", "22050.5", "nan", "-inf").
QString shortestDecimalText(double value);
// Rounded to a whole number, halves away from zero ("24000").
QString wholeNumberText(double value);

} // namespace vz
