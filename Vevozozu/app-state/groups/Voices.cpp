/*
 * Fills each view-facing field from its sources once, then lets two signal connections carry later
 * engine and voice changes from the selection into the mirrors. Voice lists are not stored but put
 * together on each call from the imported-voice fields and the catalogue, so a list a caller holds
 * on to does not follow later changes. The selection is only read here; changes to it arrive
 * through its signals.
 */
#include "Vevozozu/app-state/groups/Voices.h"

#include "Vevozozu/runtime-lifecycle/KokoroVoiceCatalog.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "Vevozozu/voices/catalog/SpokenNameOverrides.h"
#include "platform/preferences/PreferenceStore.h"
#include "shared-identity/EngineIdentifiers.h"

namespace vz {

QList<BackendVoiceOption> Voices::listedVoiceOptions(const QString& backendID,
                                                     const VoiceRegistrySnapshot& registries,
                                                     const KokoroVoiceCatalog* kokoroVoices)
{
    // Without a catalogue the Kokoro engine lists no voices rather than reaching for the bundled file.
    if (backendID == EngineIdentifier::tindrel && !kokoroVoices)
        return {};
    return BackendVoiceOption::options(backendID, registries.pocketCustomVoices,
                                       registries.chatterboxClonedVoices, kokoroVoices);
}

std::optional<VoiceRegistrySnapshot> Voices::reloadedRegistries() const
{
    // Calling an empty std::function throws std::bad_function_call, so a missing reader becomes an
    // empty optional. The snapshot goes to the caller only; the fields keep their values.
    if (!m_reloadRegistries)
        return std::nullopt;
    return m_reloadRegistries();
}

QList<BackendVoiceOption> Voices::voiceOptions(const QString& backendID) const
{
    // Only the two voice lists are filled in; the load issue keeps its default because the listing
    // does not read it.
    VoiceRegistrySnapshot imported;
    imported.pocketCustomVoices = pocketCustomVoices();
    imported.chatterboxClonedVoices = chatterboxClonedVoices();
    return listedVoiceOptions(backendID, imported, kokoroVoiceCatalog.get());
}

QList<BackendVoiceOption> Voices::namedVoiceOptions(const QString& backendID) const
{
    QList<BackendVoiceOption> options;
    // Without a catalogue the Kokoro engine loses only its built-in names here; its imported
    // voices are still appended, where voiceOptions returns nothing for the same engine.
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
    : QObject(parent), kokoroVoiceCatalog(sources.kokoroVoices), m_reloadRegistries(sources.reloadRegistries)
{
    m_chatterboxClonedVoices.initialize(sources.registries.chatterboxClonedVoices);
    m_pocketCustomVoices.initialize(sources.registries.pocketCustomVoices);
    m_pocketVoiceLoadIssue.initialize(sources.registries.pocketVoiceLoadIssue);

    // The selection and the four preference stores are dereferenced unchecked, so a caller must
    // set each of them.
    SelectedVoiceSettings& selection = *sources.selection;
    const QString& backendID = selection.backendID();
    m_selectedBackendID.initialize(backendID);
    m_selectedVoiceID.initialize(selection.voiceID());
    // The signals report later changes only, which is why both mirrors were given the current
    // values first.
    connect(&selection, &SelectedVoiceSettings::backendChanged, this, &Voices::mirrorBackend);
    connect(&selection, &SelectedVoiceSettings::voiceChanged, this, &Voices::mirrorVoice);

    // An engine with no remembered language filter starts with the single code "en".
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

void Voices::mirrorBackend(const QString&, const QString& current)
{
    setSelectedBackendID(current);
}

void Voices::mirrorVoice(const QString&, const QString& current)
{
    setSelectedVoiceID(current);
}

} // namespace vz
