#pragma once
// The root folder of a verified asset-package store.

#include <QUrl>

namespace vz {

struct AssetPackageStorage {
    QUrl rootURL;
    bool operator==(const AssetPackageStorage&) const = default;
};

} // namespace vz
