#include "Vevozozu/runtime-lifecycle/TindrelNativeAssets.h"

#include "Vevozozu/engine-assets/AssetPackageCoding.h"
#include "Vevozozu/runtime-lifecycle/AppResourceLocation.h"
#include "tindrel-native-support/TindrelBundledAssets.h"

#include <QFile>

namespace vz::TindrelNativeAssets {

namespace {

// A constant that breaks its own rule stops the program with the rule's sentence.
template <typename Record> QString validated(const QString& text)
{
    auto record = Record::make(text);
    if (!record)
        qFatal("%s", qPrintable(record.error().description()));
    return record->rawValue();
}

} // namespace

const QString& packageID()
{
    static const QString value = validated<AssetPackageID>(QStringLiteral("model.tindrel-vell"));
    return value;
}

const QString& runtimeVersion()
{
    static const QString value = validated<AssetPackageVersion>(QStringLiteral("0.11.2"));
    return value;
}

const QString& runtimeRevision()
{
    static const QString value = TindrelVellRuntime::revision;
    return value;
}

const QString& upstreamBaseRevision()
{
    static const QString value = TindrelVellRuntime::upstreamRevision;
    return value;
}

Result<AssetPackageManifest, QString> checkedManifest(const QByteArray& catalogBytes)
{
    auto catalog = decodeAssetPackageCatalog(QByteArrayView(catalogBytes));
    if (!catalog)
        return fail(catalog.error().description());
    const AssetPackageManifest* ours = catalog->package(packageID());
    if (!ours || ours->version().rawValue() != runtimeVersion() ||
        ours->compatibility().engineID != engineID || !ours->compatibility().minimumRuntimeVersion ||
        ours->compatibility().minimumRuntimeVersion->rawValue() != runtimeVersion())
        return fail(contractMismatchMessage);
    return *ours;
}

const AssetPackageManifest& packageManifest()
{
    static const AssetPackageManifest manifest = [] {
        const auto url = AppResourceDirectory(AppResourceDirectory::defaultRoot())
                             .urlForResource(QStringLiteral("asset-package-catalog"), QStringLiteral("json"));
        if (!url)
            qFatal(
                "The file \"asset-package-catalog.json\" couldn't be opened because there is no such file.");
        QFile file(*url);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("%s", qPrintable(file.errorString()));
        auto checked = checkedManifest(file.readAll());
        if (!checked)
            qFatal("%s", qPrintable(checked.error()));
        return std::move(checked).value();
    }();
    return manifest;
}

} // namespace vz::TindrelNativeAssets
