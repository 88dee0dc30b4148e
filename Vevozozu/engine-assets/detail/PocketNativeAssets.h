#pragma once
// The Pocket engine's prepared voices: each imported voice's speech prompt ("audio_prompt.safetensors")
// and its metadata ("voice-artifact.json") form a user-voice package in the Pocket voice store. Loading
// one checks the registry entry, the metadata's rules against the model it was prepared for, that the
// store reports the package ready for the manifest its files give, and the artifact's own digest.
// The application never writes one; the voice import process does.

#include "Vevozozu/engine-assets/AssetPackageRecords.h"
#include "Vevozozu/engine-assets/AssetPackageStorage.h"
#include "Vevozozu/engine-assets/PocketCustomVoice.h"
#include "shared-identity/Result.h"

#include <QList>
#include <QString>

namespace vz {

// What a prepared voice must have been made with: the model package's manifest and the two
// preparation libraries' revisions.
struct PocketModelPins {
    AssetPackageManifest modelManifest;
    QString mlxAudioRevision;
    QString mlxSwiftRevision;
};

struct PocketPreparedVoiceArtifactMetadata {
    qint64 schemaVersion = 0; // any other value than 1 is a metadata of another form
    QString voiceID;
    QString displayName;
    QString sourceWAVSHA256;
    PocketCustomVoice::ImportConditioningStyle conditioningStyle{};
    QString preprocessingVersion;
    QString modelRevision;
    QString modelSHA256;
    QString mlxAudioRevision;
    QString mlxSwiftRevision;
    QString tensorKey;
    QString tensorDataType;
    QList<qint64> dimensions;
    QString artifactSHA256;
    bool redistributionPermitted = true;
    bool operator==(const PocketPreparedVoiceArtifactMetadata&) const = default;

    // Every key required; others ignored. The error names the first key missing or of the wrong type.
    static Result<PocketPreparedVoiceArtifactMetadata, QString> decode(const QByteArray& json);
    // Every rule but the artifact digest comparison.
    bool isValid(const QString& expectedVoiceID, const PocketModelPins& pins) const;
};

struct PocketPreparedVoiceArtifactError {
    enum class Kind { missingPackageID, missingArtifact, invalidMetadata, incompatible, other };
    Kind kind = Kind::other;
    QString text; // the reason of `incompatible`, the passed-on error of `other`

    QString description() const;
    bool operator==(const PocketPreparedVoiceArtifactError&) const = default;
};

struct PocketPreparedVoiceArtifact {
    QString artifactPath;
    PocketPreparedVoiceArtifactMetadata metadata;
};

namespace PocketNativeAssets {

inline constexpr const char* assetVersion = "1.0.0";
inline constexpr const char* artifactFileName = "audio_prompt.safetensors";
inline constexpr const char* metadataFileName = "voice-artifact.json";
inline constexpr const char* preprocessingVersion = "pocket-reference-wav-v1";
inline constexpr const char* sourceRevisionPrefix = "user-owned-wav-";
inline constexpr qint64 promptWidth = 1024;
// A prompt of a minute and more is a few tens of MiB; the bound keeps a hostile file from filling memory.
inline constexpr qint64 maximumArtifactBytes = 512LL * 1024 * 1024;

// The manifest a user-voice package of these two files must have been installed from.
Result<AssetPackageManifest, QString> userVoiceManifest(const AssetPackageID& packageID,
                                                        const QString& artifactPath,
                                                        const QString& metadataPath,
                                                        const QString& sourceWAVSHA256);

Result<PocketPreparedVoiceArtifact, PocketPreparedVoiceArtifactError>
loadPreparedVoiceArtifact(const PocketCustomVoice& voice, const AssetPackageStorage& voiceStorage,
                          const PocketModelPins& pins);

} // namespace PocketNativeAssets

} // namespace vz
