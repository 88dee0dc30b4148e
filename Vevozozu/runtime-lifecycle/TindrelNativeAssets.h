#pragma once
// The exact Kokoro runtime release the application is built for, and the check of the bundled model
// package manifest ("asset-package-catalog.json") against it.

#include "shared-identity/EngineIdentifiers.h"
#include "shared-identity/Result.h"

#include <QByteArray>
#include <QString>

#include "Vevozozu/engine-assets/AssetPackageRecords.h"

namespace vz {

namespace TindrelNativeAssets {
inline const QString engineID = QString(EngineIdentifier::tindrel);
inline const QString contractMismatchMessage =
    QStringLiteral("The bundled Tindrel asset manifest does not match the Vell v0.11.2 production contract.");

// Validated constants; a value that fails its own rule stops the program.
const QString& packageID();
const QString& runtimeVersion();
const QString& runtimeRevision();
const QString& upstreamBaseRevision();

// Decodes the catalogue bytes and picks the contract's package; errors carry the reason (the contract
// message for a missing or mismatching package).
Result<AssetPackageManifest, QString> checkedManifest(const QByteArray& catalogBytes);
// The bundled manifest, checked on first use; a build whose manifest fails stops the program.
const AssetPackageManifest& packageManifest();
} // namespace TindrelNativeAssets

} // namespace vz
