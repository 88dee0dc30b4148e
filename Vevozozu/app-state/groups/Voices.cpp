#include "Vevozozu/app-state/groups/Voices.h"

#include "Vevozozu/app-state/PreferenceRules.h"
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

Voices::Voices(const Sources& sources, QObject* parent) : QObject(parent)
{
    const QString backendID = startingBackendID(*sources.selectedBackend, sources.backends);
    m_selectedBackendID.initialize(backendID);
    m_selectedVoiceID.initialize(startingVoiceID(*sources.selectedVoice, backendID,
                                                 sources.voiceIDs ? sources.voiceIDs(backendID) : QStringList()));
    m_voicePreviewBrowser.initialize(std::make_shared<VoicePreviewBrowserState>(backendID));
    m_chatterboxClonedVoices.initialize(sources.registries.chatterboxClonedVoices);
    m_pocketCustomVoices.initialize(sources.registries.pocketCustomVoices);
    m_pocketVoiceLoadIssue.initialize(sources.registries.pocketVoiceLoadIssue);

    const PreferenceStore& favorites = *sources.favorites;
    const VoiceIDSet favoriteIDs = PreferenceRules::stringSet(favorites, favoriteVoiceIDsKey);
    // A star above the favourite rating needs the favourite itself.
    const auto onlyFavorites = [&](VoiceIDSet ids) {
        ids.intersect(favoriteIDs);
        return ids;
    };
    m_noStarredVoiceIDs.initialize(PreferenceRules::stringSet(favorites, noStarredVoiceIDsKey));
    m_favoriteVoiceIDs.initialize(favoriteIDs);
    m_superStarredVoiceIDs.initialize(onlyFavorites(PreferenceRules::stringSet(favorites, superStarredVoiceIDsKey)));
    m_favoriteStarredVoiceIDs.initialize(
        onlyFavorites(PreferenceRules::stringSet(favorites, favoriteStarredVoiceIDsKey)));
    m_lightningVoiceFavorites.initialize(sources.lightningVoiceFavorites);
}

} // namespace vz
