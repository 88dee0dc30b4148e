#pragma once
// The selected engine and voice (each with a change hook installed by AppState), the voice preview
// browser, the saved custom and cloned voices, the ratings and ⚡ Favorites, the hooks that follow a change
// and the worker reset they reach. The operations on these fields live with the voice selection
// (Vevozozu/voices/selection).

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/app-state/records/VoiceRecords.h"
#include "Vevozozu/voices/catalog/BackendCatalog.h"
#include "Vevozozu/voices/catalog/BackendVoiceOption.h"
#include "Vevozozu/voices/catalog/LightningVoiceFavorite.h"
#include "Vevozozu/voices/catalog/VoiceFavoriteRating.h"
#include "platform/async/Task.h"

#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace vz {

class KokoroVoiceCatalog;
class PreferenceStore;
class VoiceWorkerResetting;

using VoicePreviewBrowserHandle = std::shared_ptr<VoicePreviewBrowserState>;

class Voices : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(QString, selectedBackendID, setSelectedBackendID)
    VZ_OBSERVABLE(QString, selectedVoiceID, setSelectedVoiceID)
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
        const PreferenceStore* selectedBackend = nullptr;
        PreferenceStore* selectedVoice = nullptr;
        const PreferenceStore* favorites = nullptr;
        const PreferenceStore* lightningFavorites = nullptr;
        const PreferenceStore* spokenNames = nullptr;
        const PreferenceStore* languageFilter = nullptr;
        QList<BackendDefinition> backends;
        std::shared_ptr<const KokoroVoiceCatalog> kokoroVoices;
        VoiceRegistrySnapshot registries;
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

    // Work that follows a voice change and belongs to the engine worker, the paused read and the
    // preview clips; the composition root installs them together, and a change without one simply does
    // not do it.
    struct FollowUps {
        // Reads the saved-voice registries again. Without it the imported voices stay as loaded.
        std::function<VoiceRegistrySnapshot()> reloadVoiceRegistries;
        // After the engine or voice changed while nothing plays: reset the engine's worker for it.
        std::function<void(const QString& backendID, const QString& voiceID)> resetVoiceWorker;
        // After the engine was chosen again while nothing plays: warm the idle engine again.
        std::function<void()> scheduleWarmIdleWorker;
        // Restart the paused read from its location with another voice or engine. Without it a paused read
        // keeps its voice.
        std::function<void(const BackendVoiceOption& voice)> changePausedReadConfiguration;
        // The voice's cached preview clip; the speech service is asked without it.
        std::function<VoicePreviewCacheState(const BackendVoiceOption& voice)> previewCacheState;
        // Plays the voice's cached clip or generates it first; without it the preview actions do.
        std::function<Task<>(BackendVoiceOption voice, bool forceRegenerate)> playVoicePreview;
    };
    // One writer: the root at start-up, or a test for its own hooks; an install replaces all six.
    void installFollowUps(FollowUps followUps) { m_followUps = std::move(followUps); }
    const FollowUps& followUps() const { return m_followUps; }

    // The worker reset after a voice chosen while nothing plays, set by it while it exists; none: nothing
    // resets.
    void setWorkerReset(VoiceWorkerResetting* reset) { m_workerReset = reset; }
    VoiceWorkerResetting* workerReset() const { return m_workerReset; }

    static inline const QString selectedBackendIDKey = QStringLiteral("selectedBackendID");
    static inline const QString selectedVoiceIDKeyPrefix = QStringLiteral("selectedVoiceID.");

    // The stored engine when the catalogue offers it, else the built-in Kokoro engine.
    static QString startingBackendID(const PreferenceStore& store, const QList<BackendDefinition>& backends);
    // The stored voice of the engine when it lists it, else its default voice when listed, else its first;
    // empty when it lists none.
    static QString startingVoiceID(const PreferenceStore& store, const QString& backendID,
                                   const QStringList& listedVoiceIDs);

private:
    FollowUps m_followUps;
    VoiceWorkerResetting* m_workerReset = nullptr;
};

} // namespace vz
