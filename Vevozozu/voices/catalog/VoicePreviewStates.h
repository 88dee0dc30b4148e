#pragma once
// What a voice's preview is doing, as the voice rows and the ⚡ Favorites draw it; whether its clip is
// cached is the speech service's VoicePreviewCacheState.

#include "Vevozozu/speech-service/SpeechServiceRecords.h"

#include <QString>

namespace vz {

struct VoicePreviewActivityState {
    enum class Kind { generate, ready, waiting, generating, playing, failed };
    Kind kind = Kind::generate;
    QString failureMessage; // for failed only
    bool operator==(const VoicePreviewActivityState&) const = default;
};

// The engine identifier, "::" and the voice identifier, joined without escaping: the identity of a
// favourite and the preview key of a voice.
inline QString engineVoiceKey(const QString& backendID, const QString& voiceID)
{
    return backendID + QStringLiteral("::") + voiceID;
}

} // namespace vz
