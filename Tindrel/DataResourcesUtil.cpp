#include "Tindrel/DataResourcesUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace vz::tindrel {

namespace {
nlohmann::json load(const QString& name, const std::optional<QString>& resourceDirectory)
{
    const std::optional<QString> folder =
        resourceDirectory ? resourceDirectory : DataResourcesUtil::mainBundleResourceDirectory();
    if (!folder)
        return nlohmann::json::object();
    return DataResourcesUtil::readObject(QDir(*folder).filePath(name));
}
} // namespace

std::optional<QString> DataResourcesUtil::mainBundleResourceDirectory()
{
    if (!QCoreApplication::instance())
        return std::nullopt;
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Resources"));
    if (!QDir(folder).exists())
        return std::nullopt;
    return folder;
}

nlohmann::json DataResourcesUtil::readObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nlohmann::json::object();
    const QByteArray data = file.readAll();
    nlohmann::json parsed = nlohmann::json::parse(data.constBegin(), data.constEnd(), nullptr, false);
    if (!parsed.is_object())
        return nlohmann::json::object();
    return parsed;
}

nlohmann::json DataResourcesUtil::goldLexicon(bool british, const std::optional<QString>& resourceDirectory)
{
    return load(british ? QStringLiteral("gb_gold.json") : QStringLiteral("us_gold.json"), resourceDirectory);
}

nlohmann::json DataResourcesUtil::silverLexicon(bool british, const std::optional<QString>& resourceDirectory)
{
    return load(british ? QStringLiteral("gb_silver.json") : QStringLiteral("us_silver.json"),
                resourceDirectory);
}

} // namespace vz::tindrel
