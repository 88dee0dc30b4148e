#pragma once
// The JSON forms of the asset package records (keys are the field names) and the canonical form of a
// manifest that its digest is taken over. Decoding applies the records' own rules, so the first invalid
// field decides the error; keys not listed are ignored.

#include "Vevozozu/engine-assets/AssetPackageRecords.h"

#include <QByteArray>

#include <nlohmann/json.hpp>

namespace vz {

template <typename T> using AssetPackageDecoded = Result<T, AssetPackageDecodingError>;

AssetPackageDecoded<AssetPackageFileDescriptor> decodeAssetPackageFileDescriptor(const nlohmann::json& json);
AssetPackageDecoded<AssetPackageManifest> decodeAssetPackageManifest(const nlohmann::json& json);
AssetPackageDecoded<AssetPackageCatalog> decodeAssetPackageCatalog(const nlohmann::json& json);
AssetPackageDecoded<AssetPackageReceipt> decodeAssetPackageReceipt(const nlohmann::json& json);
AssetPackageDecoded<AssetPackageActiveVersion> decodeAssetPackageActiveVersion(const nlohmann::json& json);
// The catalogue file's bytes, parsed as outside input.
AssetPackageDecoded<AssetPackageCatalog> decodeAssetPackageCatalog(QByteArrayView bytes);

nlohmann::json encode(const AssetPackageFileDescriptor& file);
nlohmann::json encode(const AssetPackageCompatibility& compatibility);
nlohmann::json encode(const AssetPackageManifest& manifest);
nlohmann::json encode(const AssetPackageCatalog& catalog);
nlohmann::json encode(const AssetPackageReceipt& receipt);
nlohmann::json encode(const AssetPackageActiveVersion& active);

// Compact, keys sorted, file entries in stored order, every "/" written "\/", non-ASCII left unescaped:
// the bytes the manifest digest covers. Qt's and nlohmann's writers produce neither the solidus escape
// nor this key order for every record, so the form is written here by hand.
QByteArray canonicalManifestJSON(const AssetPackageManifest& manifest);

// A store file: indented, keys sorted.
QByteArray storeFileBytes(const nlohmann::json& json);

// UUIDs as the store writes them in records (upper case) and reads them (either case).
QString uuidRecordText(const QUuid& uuid);

} // namespace vz
