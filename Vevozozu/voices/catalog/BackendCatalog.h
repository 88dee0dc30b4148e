#pragma once
// The engine catalogue of this release and the result of an engine setup. Lookups compare identifiers
// exactly, letter case and spaces included: the two engines the code knows but does not offer are not
// catalogue entries, so every lookup treats them as unknown.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <set>

namespace vz {

// How an engine obtains its model and voices: shipped inside the application (no setup, previews at
// once), or from verified packages installed on the machine (readiness tested, perhaps a setup first).
enum class BackendAssetAccessPolicy { directBundled, installedLocalPackage };

enum class BackendFeatureTag { clone, tags };
QString rawValue(BackendFeatureTag tag);

struct BackendDefinition {
    QString id;
    QString displayName;
    QList<BackendFeatureTag> featureTags;
    QString summary;
    QStringList strengths;
    QString livePlaybackSummary;
    std::optional<QString> defaultVoiceID;
    BackendAssetAccessPolicy assetAccessPolicy = BackendAssetAccessPolicy::directBundled;

    bool operator==(const BackendDefinition&) const = default;

    // The name followed by its tags, each as "[raw value]" with nothing between them; the bare name
    // without tags.
    QString labelWithFeatureTags() const;

    // The engines this release offers: the Kokoro engine only. Built once, never changed.
    static const QList<BackendDefinition>& builtInBackends();
    // The first catalogue entry with exactly this identifier.
    static const BackendDefinition* catalogued(const QString& backendID);
    static bool isCatalogued(const QString& backendID) { return catalogued(backendID) != nullptr; }
    // The identifiers, for the speech service's own check of what it may synthesise.
    static std::set<QString> catalogueBackendIDs();
    // Nothing for an identifier outside the catalogue or an entry without a default voice.
    static std::optional<QString> defaultVoiceIDForBackend(const QString& backendID);
};

enum class BackendSetupFeedbackState { installing, ready, alreadyReady, failed };

struct BackendSetupFeedback {
    QString backendName;
    BackendSetupFeedbackState state = BackendSetupFeedbackState::installing;
    QString message;
    bool operator==(const BackendSetupFeedback&) const = default;
};

} // namespace vz
