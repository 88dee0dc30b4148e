#pragma once
// The selected engine and voice as views show them, mirrored from their one owner (SelectedVoiceSettings,
// which changes and stores them; each mirror has a change hook installed by AppState), the voice preview
// browser, the saved custom and cloned voices, the ratings and ⚡ Favorites. The operations on these fields
// live with the voice selection (Vevozozu/voices/selection).

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/app-state/records/VoiceRecords.h"
#include "Vevozozu/voices/catalog/BackendCatalog.h"
#include "Vevozozu/voices/catalog/BackendVoiceOption.h"
#include "Vevozozu/voices/catalog/LightningVoiceFavorite.h"
#include "Vevozozu/voices/catalog/VoiceFavoriteRating.h"

#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace vz {

class KokoroVoiceCatalog;
class PreferenceStore;
class SelectedVoiceSettings;

using VoicePreviewBrowserHandle = std::shared_ptr<VoicePreviewBrowserState>;

class Voices : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE_MIRROR(QString, selectedBackendID, setSelectedBackendID)
    VZ_OBSERVABLE_MIRROR(QString, selectedVoiceID, setSelectedVoiceID)
    VZ_OBSERVABLE(VoicePreviewBrowserHandle, voicePreviewBrowser, setVoicePreviewBrowser)
    VZ_OBSERVABLE(QList<ChatterboxClonedVoice>, chatterboxClonedVoices, setChatterboxClonedVoices)
    VZ_OBSERVABLE(QList<PocketCustomVoice>, pocketCustomVoices, setPocketCustomVoices)
    VZ_OBSERVABLE(std::optional<RegistryLoadIssue>, pocketVoiceLoadIssue, setPocketVoiceLoadIssue)
    VZ_OBSERVABLE(VoiceIDSet, noStarredVoiceIDs, setNoStarredVoiceIDs)
    VZ_OBSERVABLE(VoiceIDSet, favoriteVoiceIDs, setFavoriteVoiceIDs)
    VZ_OBSERVABLE(VoiceIDSet, superStarredVoiceIDs, setSuperStarredVoiceIDs)
    VZ_OBSERVABLE(VoiceIDSet, favoriteStarredVoiceIDs, setFavoriteStarredVoiceIDs)
    VZ_OBSERVABLE(QList<LightningVoiceFavorite>, lightningVoiceFavorites, setLightningVoiceFavorites)

public:
    struct Sources {
        SelectedVoiceSettings* selection = nullptr;
        const PreferenceStore* favorites = nullptr;
        const PreferenceStore* lightningFavorites = nullptr;
        const PreferenceStore* spokenNames = nullptr;
        const PreferenceStore* languageFilter = nullptr;
        QList<BackendDefinition> backends;
        std::shared_ptr<const KokoroVoiceCatalog> kokoroVoices;
        VoiceRegistrySnapshot registries;
        // Reads the saved-voice registries again; none: the imported voices stay as loaded.
        std::function<VoiceRegistrySnapshot()> reloadRegistries;
    };
    explicit Voices(const Sources& sources, QObject* parent = nullptr);

    // The Kokoro voices the engine lists; none when the state was built without a catalogue.
    const std::shared_ptr<const KokoroVoiceCatalog> kokoroVoiceCatalog;

    // An engine's voices as they stand now: built-in, then imported. Empty outside the catalogue.
    QList<BackendVoiceOption> voiceOptions(const QString& backendID) const;
    QStringList voiceIDs(const QString& backendID) const;
    VoiceRatingSets ratingSets() const
    {
        return {noStarredVoiceIDs(), favoriteVoiceIDs(), superStarredVoiceIDs(), favoriteStarredVoiceIDs()};
    }

    // Built-in and imported voices of an engine whether or not the catalogue offers it: the names of
    // voices that stored records still mention.
    QList<BackendVoiceOption> namedVoiceOptions(const QString& backendID) const;

    // An engine's voices as the catalogue lists them with these imported voices: built-in, then imported.
    // Without a catalogue the Kokoro engine lists none.
    static QList<BackendVoiceOption> listedVoiceOptions(const QString& backendID,
                                                        const VoiceRegistrySnapshot& registries,
                                                        const KokoroVoiceCatalog* kokoroVoices);

    // The registries read again, when the state was given a way to; none otherwise.
    std::optional<VoiceRegistrySnapshot> reloadedRegistries() const;

private:
    void mirrorBackend(const QString& previous, const QString& current);
    void mirrorVoice(const QString& previous, const QString& current);

    std::function<VoiceRegistrySnapshot()> m_reloadRegistries;
};

} // namespace vz
