#pragma once
// The selected engine and voice (each with a change hook installed by AppState), the voice preview
// browser, the saved custom and cloned voices, the ratings and quick favourites, and the tasks that
// reset the engine worker or re-prepare a paused read after a change.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/app-state/records/EngineRecords.h"
#include "Vevozozu/app-state/records/VoiceRecords.h"
#include "platform/async/Task.h"

#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace vz {

class PreferenceStore;

using VoiceIDSet = QSet<QString>;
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
        const PreferenceStore* selectedVoice = nullptr;
        const PreferenceStore* favorites = nullptr;
        QList<BackendDefinition> backends;
        // The voices an engine lists, in its order.
        std::function<QStringList(const QString& backendID)> voiceIDs;
        VoiceRegistrySnapshot registries;
        QList<LightningVoiceFavorite> lightningVoiceFavorites;
    };
    explicit Voices(const Sources& sources, QObject* parent = nullptr);

    TaskHandle<> voiceWorkerResetTask;
    qint64 voiceWorkerResetGeneration = 0;
    TaskHandle<> pausedVoiceSwitchTask;

    static inline const QString selectedBackendIDKey = QStringLiteral("selectedBackendID");
    static inline const QString selectedVoiceIDKeyPrefix = QStringLiteral("selectedVoiceID.");
    static inline const QString noStarredVoiceIDsKey = QStringLiteral("noStarredVoiceIDs");
    static inline const QString favoriteVoiceIDsKey = QStringLiteral("favoriteKokoroVoiceIDs");
    static inline const QString superStarredVoiceIDsKey = QStringLiteral("superStarredVoiceIDs");
    static inline const QString favoriteStarredVoiceIDsKey = QStringLiteral("favoriteStarredVoiceIDs");

    // The stored engine when the catalogue offers it, else the built-in Kokoro engine.
    static QString startingBackendID(const PreferenceStore& store, const QList<BackendDefinition>& backends);
    // The stored voice of the engine when it lists it, else its default voice when listed, else its first;
    // empty when it lists none.
    static QString startingVoiceID(const PreferenceStore& store, const QString& backendID,
                                   const QStringList& listedVoiceIDs);
};

} // namespace vz
