#include "Vevozozu/app-state/groups/Voices.h"

#include "Vevozozu/runtime-lifecycle/KokoroVoiceCatalog.h"
#include "Vevozozu/voices/catalog/SpokenNameOverrides.h"
#include "platform/preferences/PreferenceStore.h"
#include "shared-identity/EngineIdentifiers.h"

namespace vz {

QString Voices::startingBackendID(const PreferenceStore& store, const QList<BackendDefinition>& backends)
{
    if (const auto stored = store.stringValue(selectedBackendIDKey))
        for (const auto& backend : backends)
            if (backend.id == *stored)
                return *stored;
    return QString(EngineIdentifier::tindrel);
}

QString Voices::startingVoiceID(const PreferenceStore& store, const QString& backendID,
                                const QStringList& listedVoiceIDs)
{
    if (listedVoiceIDs.isEmpty())
        return {};
    if (const auto stored = store.stringValue(selectedVoiceIDKeyPrefix + backendID);
        stored && listedVoiceIDs.contains(*stored))
        return *stored;
    if (const auto fallback = BackendDefinition::defaultVoiceIDForBackend(backendID);
        fallback && listedVoiceIDs.contains(*fallback))
        return *fallback;
    return listedVoiceIDs.first();
}

QList<BackendVoiceOption> Voices::voiceOptions(const QString& backendID) const
{
    // Without a catalogue the Kokoro engine lists no voices rather than reaching for the bundled file.
    if (backendID == EngineIdentifier::tindrel && !kokoroVoiceCatalog)
        return {};
    return BackendVoiceOption::options(backendID, pocketCustomVoices(), chatterboxClonedVoices(),
                                       kokoroVoiceCatalog.get());
}

QList<BackendVoiceOption> Voices::namedVoiceOptions(const QString& backendID) const
{
    QList<BackendVoiceOption> options;
    if (backendID != EngineIdentifier::tindrel || kokoroVoiceCatalog)
        options = BackendVoiceOption::builtInOptions(backendID, kokoroVoiceCatalog.get());
    return options +
           BackendVoiceOption::importedOptions(backendID, pocketCustomVoices(), chatterboxClonedVoices());
}

QStringList Voices::voiceIDs(const QString& backendID) const
{
    QStringList ids;
    for (const auto& option : voiceOptions(backendID))
        ids.append(option.id);
    return ids;
}

Voices::Voices(const Sources& sources, QObject* parent)
    : QObject(parent), kokoroVoiceCatalog(sources.kokoroVoices)
{
    m_chatterboxClonedVoices.initialize(sources.registries.chatterboxClonedVoices);
    m_pocketCustomVoices.initialize(sources.registries.pocketCustomVoices);
    m_pocketVoiceLoadIssue.initialize(sources.registries.pocketVoiceLoadIssue);

    const QString backendID = startingBackendID(*sources.selectedBackend, sources.backends);
    m_selectedBackendID.initialize(backendID);
    const QString voiceID = startingVoiceID(*sources.selectedVoice, backendID, voiceIDs(backendID));
    m_selectedVoiceID.initialize(voiceID);
    // A stored voice the engine no longer lists is replaced by the fallback once, so that later starts
    // read a valid selection instead of falling back again.
    const QString voiceKey = selectedVoiceIDKeyPrefix + backendID;
    if (const auto stored = sources.selectedVoice->stringValue(voiceKey);
        stored && !voiceID.isEmpty() && *stored != voiceID)
        sources.selectedVoice->setString(voiceKey, voiceID);

    const LanguageCodeSet languages = VoiceLanguage::rememberedSelection(backendID, *sources.languageFilter)
                                          .value_or(LanguageCodeSet{QStringLiteral("en")});
    m_voicePreviewBrowser.initialize(
        std::make_shared<VoicePreviewBrowserState>(languages, SpokenNames::load(*sources.spokenNames)));

    const VoiceRatingSets ratings = VoiceRatingSets::load(*sources.favorites);
    m_noStarredVoiceIDs.initialize(ratings.noStarred);
    m_favoriteVoiceIDs.initialize(ratings.favorite);
    m_superStarredVoiceIDs.initialize(ratings.superStarred);
    m_favoriteStarredVoiceIDs.initialize(ratings.favoriteStarred);
    m_lightningVoiceFavorites.initialize(LightningVoiceFavorite::loadAll(*sources.lightningFavorites));
}

} // namespace vz
