/*
 * Turns the voice records of different sources into one uniform list of options for an engine. The
 * combined listing first checks the catalogue, then appends the imported voices to the built-in
 * ones, each part built by its own function. Built-in voices keep the order of their source, while
 * imported ones are sorted by name. The engine identifier decides which source is read, and an
 * engine without a matching branch adds nothing.
 */
#include "Vevozozu/voices/catalog/BackendVoiceOption.h"

#include "Vevozozu/runtime-lifecycle/KokoroVoiceCatalog.h"
#include "Vevozozu/voices/catalog/BackendCatalog.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QStringList>
#include <algorithm>

namespace vz {

QString rawValue(BackendVoiceOption::Kind kind)
{
    return kind == BackendVoiceOption::Kind::builtIn ? QStringLiteral("builtIn") : QStringLiteral("imported");
}

// Reverses rawValue for both kinds. The match is exact, so "Imported" with a capital gives
// nothing, and the caller has to handle that case.
std::optional<BackendVoiceOption::Kind> voiceKindFromRawValue(const QString& raw)
{
    if (raw == QLatin1String("builtIn"))
        return BackendVoiceOption::Kind::builtIn;
    if (raw == QLatin1String("imported"))
        return BackendVoiceOption::Kind::imported;
    return std::nullopt;
}

int localizedCaseInsensitiveCompare(const QString& a, const QString& b)
{
    // Both sides are case-folded first, because the locale's own comparison may still order names
    // by case. "Anna" and "anna" therefore compare as 0.
    return QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded());
}

std::optional<QString> BackendVoiceOption::detailText() const
{
    QStringList parts;
    if (languageCode)
        parts.append(VoiceLanguage::displayNameForCode(*languageCode));
    // An absent gender equals neither value, so it adds no part. "English" with female gives
    // "English · Female", and without a gender just "English".
    if (gender == VoiceGender::female)
        parts.append(QStringLiteral("Female"));
    else if (gender == VoiceGender::male)
        parts.append(QStringLiteral("Male"));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

QList<BackendVoiceOption> BackendVoiceOption::builtInOptions(const QString& backendID,
                                                             const KokoroVoiceCatalog* kokoroVoices)
{
    QList<BackendVoiceOption> result;
    if (!BackendDefinition::isCatalogued(backendID))
        return result;
    if (backendID == EngineIdentifier::tindrel) {
        const KokoroVoiceCatalog& catalog = kokoroVoices ? *kokoroVoices : KokoroVoiceCatalog::bundled();
        for (const auto& voice : catalog.builtInVoices())
            result.append({voice.voiceID, backendID, voice.displayName, Kind::builtIn, voice.languageCode,
                           voice.gender});
    } else if (backendID == EngineIdentifier::chatterboxTurbo4Bit) {
        result.append({QString(EngineIdentifier::chatterboxTurbo4Bit) + QStringLiteral("_default"), backendID,
                       QStringLiteral("Default Voice"), Kind::builtIn, std::nullopt, std::nullopt});
    }
    return result;
}

QList<BackendVoiceOption>
BackendVoiceOption::importedOptions(const QString& backendID,
                                    const QList<PocketCustomVoice>& pocketCustomVoices,
                                    const QList<ChatterboxClonedVoice>& chatterboxClonedVoices)
{
    // The catalogue is not consulted here. A caller that must hide the voices of an engine outside
    // it goes through options, which checks before it calls this.
    QList<BackendVoiceOption> imported;
    const auto importedOption = [&](const QString& id, const QString& name) {
        imported.append({id, backendID, name, Kind::imported, std::nullopt, std::nullopt});
    };
    if (backendID == EngineIdentifier::pocketTTS) {
        // Custom voices carry their own engine identifier and are taken only when it matches. The
        // cloned voices below are all taken as they come.
        for (const auto& voice : pocketCustomVoices)
            if (voice.backendID == backendID)
                importedOption(voice.id, voice.displayName);
    } else if (backendID == EngineIdentifier::chatterboxTurbo4Bit) {
        for (const auto& voice : chatterboxClonedVoices)
            importedOption(voice.id, voice.displayName);
    }
    // Names that differ only in case compare as equal, so a stable sort is needed to keep them in
    // the order they were passed in and the list from changing between calls.
    std::stable_sort(imported.begin(), imported.end(), [](const auto& a, const auto& b) {
        return localizedCaseInsensitiveCompare(a.displayName, b.displayName) < 0;
    });
    return imported;
}

QList<BackendVoiceOption>
BackendVoiceOption::options(const QString& backendID, const QList<PocketCustomVoice>& pocketCustomVoices,
                            const QList<ChatterboxClonedVoice>& chatterboxClonedVoices,
                            const KokoroVoiceCatalog* kokoroVoices)
{
    if (!BackendDefinition::isCatalogued(backendID))
        return {};
    return builtInOptions(backendID, kokoroVoices) +
           importedOptions(backendID, pocketCustomVoices, chatterboxClonedVoices);
}

} // namespace vz
