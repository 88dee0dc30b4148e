#pragma once
// One selectable voice of an engine, and the one place that lists an engine's voices: its built-in voices
// in their own order, then the voices the user imported for it, sorted by name.

#include "Vevozozu/engine-assets/ChatterboxClonedVoice.h"
#include "Vevozozu/engine-assets/PocketCustomVoice.h"
#include "Vevozozu/speech-service/SpeechServiceRecords.h"
#include "Vevozozu/voices/catalog/VoiceLanguage.h"

#include <QList>
#include <QString>
#include <optional>

namespace vz {

class KokoroVoiceCatalog;

struct BackendVoiceOption {
    using Kind = BackendVoiceKind;

    QString id; // unique within the engine
    QString backendID;
    QString displayName;
    Kind kind = Kind::builtIn;
    std::optional<QString> languageCode;
    std::optional<VoiceGender> gender;

    bool operator==(const BackendVoiceOption&) const = default;

    // Language name and gender, those present joined by " · "; nothing when neither is.
    std::optional<QString> detailText() const;

    // Kokoro voices come from the given catalogue (the bundled one when none is given).
    static QList<BackendVoiceOption> builtInOptions(const QString& backendID,
                                                    const KokoroVoiceCatalog* kokoroVoices = nullptr);
    // The imported voices of an engine, sorted by name (stable); they only show for a catalogued engine.
    static QList<BackendVoiceOption>
    importedOptions(const QString& backendID, const QList<PocketCustomVoice>& pocketCustomVoices,
                    const QList<ChatterboxClonedVoice>& chatterboxClonedVoices);
    // Empty for an engine outside the catalogue, whatever was imported for it.
    static QList<BackendVoiceOption> options(const QString& backendID,
                                             const QList<PocketCustomVoice>& pocketCustomVoices,
                                             const QList<ChatterboxClonedVoice>& chatterboxClonedVoices,
                                             const KokoroVoiceCatalog* kokoroVoices = nullptr);
};

QString rawValue(BackendVoiceKind kind);
std::optional<BackendVoiceKind> voiceKindFromRawValue(const QString& raw);

// The platform's case-insensitive order of names under the user's locale.
int localizedCaseInsensitiveCompare(const QString& a, const QString& b);

} // namespace vz
