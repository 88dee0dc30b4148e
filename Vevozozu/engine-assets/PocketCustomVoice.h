#pragma once
// A Pocket TTS voice imported from a user's recording. The voice import process writes all of them into
// "pocket_native_voices/registry.json" of the Pocket voice store, a JSON array of these objects with the
// field names as keys and ISO 8601 dates; the application only reads it. Its prepared prompt lives in a
// user-voice package of the same store (PocketNativeAssets.h).

#include "Vevozozu/engine-assets/RegistryLoadIssue.h"
#include "shared-identity/Result.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace vz {

class FileManaging;

struct PocketCustomVoice {
    enum class ImportConditioningStyle { normalized, preserveDynamics };
    // Only a prepared prompt in a user-voice package can be used; the others are older entries.
    enum class AssetKind { sampleWAV, promptNPZ, preparedPromptSafetensors };

    QString id;
    QString backendID;
    QString displayName;
    ImportConditioningStyle importConditioningStyle = ImportConditioningStyle::normalized;
    AssetKind assetKind = AssetKind::preparedPromptSafetensors;
    QString assetRelativePath; // as the importer recorded it
    std::optional<QString> assetPackageID;
    QDateTime createdAt;
    QDateTime updatedAt;
    bool operator==(const PocketCustomVoice&) const = default;

    static inline const QString registryLabel = QStringLiteral("Pocket custom voice registry");
    static QString registryPath(const QString& storageRoot);

    // The whole array or the first thing wrong with it; file order is kept.
    static Result<std::vector<PocketCustomVoice>, QString> decodeRegistry(const QByteArray& json);
    // Sorted by name; never fails: a problem is the result's issue.
    static RegistryLoadResult<PocketCustomVoice> loadRegistry(const QString& storageRoot,
                                                              const FileManaging& files);
};

QString rawValue(PocketCustomVoice::ImportConditioningStyle style);
std::optional<PocketCustomVoice::ImportConditioningStyle> pocketImportConditioningStyle(const QString& raw);
QString rawValue(PocketCustomVoice::AssetKind kind);
std::optional<PocketCustomVoice::AssetKind> pocketVoiceAssetKind(const QString& raw);

} // namespace vz
