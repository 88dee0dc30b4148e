#pragma once
// The exact Kokoro runtime release the application is built for, and the check of the bundled model
// package manifest ("asset-package-catalog.json") against it.

#include "shared-identity/EngineIdentifiers.h"
#include "shared-identity/Result.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace vz {

// The fields of a package manifest this check reads; the whole object is kept for the notices.
struct TindrelAssetPackageManifest {
    struct Compatibility {
        QString engineID;
        std::optional<QString> minimumRuntimeVersion;
    };
    QString packageID;
    QString version;
    std::optional<Compatibility> compatibility;
    nlohmann::json object;
};

namespace TindrelNativeAssets {
inline const QString engineID = QString(EngineIdentifier::tindrel);
inline const QString contractMismatchMessage =
    QStringLiteral("The bundled Tindrel asset manifest does not match the Vell v0.11.2 production contract.");

// Validated constants; a value that fails its own rule stops the program.
const QString& packageID();
const QString& runtimeVersion();
const QString& runtimeRevision();
const QString& upstreamBaseRevision();

// The package-identifier and version rules of the asset-package format.
bool isValidPackageID(const QString& text);
bool isValidVersion(const QString& text);

// Decodes the catalogue bytes and picks the contract's package; errors carry the reason (the contract
// message for a missing or mismatching package).
Result<TindrelAssetPackageManifest, QString> checkedManifest(const QByteArray& catalogBytes);
// The bundled manifest, checked on first use; a build whose manifest fails stops the program.
const TindrelAssetPackageManifest& packageManifest();
} // namespace TindrelNativeAssets

} // namespace vz
