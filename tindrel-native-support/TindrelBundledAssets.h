#pragma once
// Finding and checking the model payload that ships with the service, before any engine is built.
// Nothing here repairs, creates or deletes; symbolic links are refused at every checked item.

#include "shared-identity/Result.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace vz {

namespace TindrelVellRuntime {
inline const QString version = QStringLiteral("0.11.2");
inline const QString assetPackageID = QStringLiteral("model.tindrel-vell");
inline const QString modelReleaseTag = QStringLiteral("models-2026-03-23");
// Provenance of the payload build; read by nothing in the system.
inline const QString revision = QStringLiteral("0000000000000000000000000000000000000000");
inline const QString upstreamRevision = QStringLiteral("0000000000000000000000000000000000000000");
inline const QString modelArchiveSHA256 =
    QStringLiteral("0000000000000000000000000000000000000000000000000000000000000000");
} // namespace TindrelVellRuntime

struct TindrelBundledAssetError {
    QString message; // the single case, unavailable
    QString localizedDescription() const;
    bool operator==(const TindrelBundledAssetError&) const = default;
};

struct TindrelRuntimeResourceError {
    enum class Kind { missingBundle, missingFile, malformedFile };
    Kind kind = Kind::missingBundle;
    QString fileName; // missingFile, malformedFile
    QString folder;
    QString localizedDescription() const;
    bool operator==(const TindrelRuntimeResourceError&) const = default;
};

namespace TindrelBundledAssetResolver {
inline const QString bundleDirectoryName = QStringLiteral("TindrelNativeAssets");

// The service's resource root: the override when it is not empty, else the installation's
// share/vevozozu (<prefix>/libexec/vevozozu/kestrine → <prefix>/share/vevozozu; the build tree's
// bin/kestrine → share/vevozozu beside bin).
QString serviceResourceRoot(const QString& overrideRoot, const QString& executableDirectory);
// resourceRoot/TindrelNativeAssets/model.tindrel-vell, checked with its models, voices and catalogue.
Result<QString, TindrelBundledAssetError> payloadURL(const QString& serviceResourceRoot);
// A folder with the two models, the voices and the catalogue (the shipped payload or the user's).
Result<QString, TindrelBundledAssetError> checkedModelFolder(const QString& folder);
// Voice identifier → voice token (the .bin file name without its extension).
Result<QMap<QString, QString>, TindrelBundledAssetError> validatedVoiceTokens(const QString& payloadURL);
} // namespace TindrelBundledAssetResolver

namespace TindrelRuntimeResources {
inline const QStringList requiredFileNames{QStringLiteral("vocab_index.json"), QStringLiteral("us_gold.json"),
                                           QStringLiteral("us_silver.json"), QStringLiteral("gb_gold.json"),
                                           QStringLiteral("gb_silver.json")};
inline const QStringList requiredBARTFileNames{
    QStringLiteral("drovine.safetensors"), QStringLiteral("drovine_config.json"),
    QStringLiteral("phoneme_trigram.tsv"), QStringLiteral("reranker.safetensors"),
    QStringLiteral("tech_overrides.tsv")};
// The payload folder itself, standardised, once its lexicons and fallback files check out.
Result<QString, TindrelRuntimeResourceError> validatedDirectoryURL(const QString& payloadURL);
} // namespace TindrelRuntimeResources

} // namespace vz
