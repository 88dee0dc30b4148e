#include "Vevozozu/runtime-lifecycle/TindrelNativeAssets.h"

#include "Vevozozu/runtime-lifecycle/AppResourceLocation.h"
#include "tindrel-native-support/TindrelBundledAssets.h"

#include <QFile>
#include <QSet>
#include <QStringList>

namespace vz::TindrelNativeAssets {

namespace {

using Json = nlohmann::json;

QString validated(const QString& text, bool valid, const char* what)
{
    if (!valid)
        qFatal("%s: %s", what, qPrintable(text));
    return text;
}

std::optional<QString> stringMember(const Json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

Result<TindrelAssetPackageManifest, QString> decodeManifest(const Json& object)
{
    if (!object.is_object())
        return fail(QStringLiteral("A package manifest is not an object."));
    auto id = stringMember(object, "packageID");
    if (!id || !isValidPackageID(*id))
        return fail(QStringLiteral("Invalid package identifier: %1").arg(id.value_or(QString())));
    auto version = stringMember(object, "version");
    if (!version || !isValidVersion(*version))
        return fail(QStringLiteral("Invalid version: %1").arg(version.value_or(QString())));
    TindrelAssetPackageManifest manifest{*id, *version, std::nullopt, object};
    auto compatibility = object.find("compatibility");
    if (compatibility != object.end() && !compatibility->is_null()) {
        auto engine = compatibility->is_object() ? stringMember(*compatibility, "engineID") : std::nullopt;
        if (!engine)
            return fail(QStringLiteral("Invalid package compatibility."));
        TindrelAssetPackageManifest::Compatibility compat{*engine, std::nullopt};
        auto minimum = compatibility->find("minimumRuntimeVersion");
        if (minimum != compatibility->end() && !minimum->is_null()) {
            auto text = stringMember(*compatibility, "minimumRuntimeVersion");
            if (!text || !isValidVersion(*text))
                return fail(QStringLiteral("Invalid version: %1").arg(text.value_or(QString())));
            compat.minimumRuntimeVersion = *text;
        }
        manifest.compatibility = compat;
    }
    return manifest;
}

} // namespace

bool isValidPackageID(const QString& text)
{
    static const QString allowed = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789.-");
    if (text.isEmpty() || text.contains(QLatin1String("..")) || text.endsWith(QLatin1Char('.')) ||
        text.endsWith(QLatin1Char('-')))
        return false;
    for (QChar c : text)
        if (!allowed.contains(c))
            return false;
    return text.front().isLetterOrNumber();
}

bool isValidVersion(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return false;
    for (const QString& part : parts) {
        if (part.isEmpty())
            return false;
        for (QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
    }
    return true;
}

const QString& packageID()
{
    static const QString value =
        validated(QStringLiteral("model.tindrel-vell"),
                  isValidPackageID(QStringLiteral("model.tindrel-vell")), "invalidPackageID");
    return value;
}

const QString& runtimeVersion()
{
    static const QString value =
        validated(QStringLiteral("0.11.2"), isValidVersion(QStringLiteral("0.11.2")), "invalidVersion");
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

Result<TindrelAssetPackageManifest, QString> checkedManifest(const QByteArray& catalogBytes)
{
    const Json json =
        Json::parse(catalogBytes.constData(), catalogBytes.constData() + catalogBytes.size(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return fail(QStringLiteral("The asset package catalog is not a JSON object."));
    auto schema = json.find("schemaVersion");
    if (schema == json.end() || !schema->is_number_integer() || schema->get<qint64>() != 1)
        return fail(QStringLiteral("Unsupported asset package catalog schema version."));
    auto packages = json.find("packages");
    if (packages == json.end() || !packages->is_array())
        return fail(QStringLiteral("The asset package catalog has no package list."));
    std::optional<TindrelAssetPackageManifest> ours;
    QSet<QString> ids;
    for (const auto& object : *packages) {
        auto manifest = decodeManifest(object);
        if (!manifest)
            return fail(manifest.error());
        if (ids.contains(manifest->packageID))
            return fail(QStringLiteral("Duplicate package identifier: %1").arg(manifest->packageID));
        ids.insert(manifest->packageID);
        if (manifest->packageID == packageID())
            ours = std::move(manifest).value();
    }
    if (!ours || ours->version != runtimeVersion() || !ours->compatibility ||
        ours->compatibility->engineID != engineID ||
        ours->compatibility->minimumRuntimeVersion != runtimeVersion())
        return fail(contractMismatchMessage);
    return std::move(*ours);
}

const TindrelAssetPackageManifest& packageManifest()
{
    static const TindrelAssetPackageManifest manifest = [] {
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
