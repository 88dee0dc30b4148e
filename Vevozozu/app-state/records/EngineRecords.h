#pragma once
// The engine catalogue of this release, an engine setup's result and the saved quick-switch voices.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vz {

enum class BackendAssetAccessPolicy { directBundled, installedLocalPackage };
enum class BackendFeatureTag { clone, tags };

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

    // The engines this release offers: the Kokoro engine only.
    static const QList<BackendDefinition>& builtInBackends();
    // Exact identifier match; nothing for an unknown engine or one without a default voice.
    static std::optional<QString> defaultVoiceIDForBackend(const QString& backendID);
    static bool isBuiltIn(const QString& backendID);
};

enum class BackendSetupFeedbackState { installing, ready, alreadyReady, failed };

struct BackendSetupFeedback {
    QString backendName;
    BackendSetupFeedbackState state = BackendSetupFeedbackState::installing;
    QString message;
    bool operator==(const BackendSetupFeedback&) const = default;
};

struct LightningVoiceFavorite {
    QString backendID;
    QString voiceID;
    QString backendDisplayNameSnapshot;
    QString voiceDisplayNameSnapshot;
    bool operator==(const LightningVoiceFavorite&) const = default;
    QString id() const { return backendID + QStringLiteral("::") + voiceID; }
};

} // namespace vz
