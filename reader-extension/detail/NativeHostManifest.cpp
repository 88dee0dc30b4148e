#include "reader-extension/detail/NativeHostManifest.h"

#include "browser-bridge/BrowserArticleBridgeConstants.h"
#include "browser-bridge/BrowserArticleCoding.h"
#include "platform/core/AtomicFile.h"
#include "reader-extension/detail/NativeHostCaller.h"

#include <QDir>
#include <QFileInfo>

namespace vz::NativeHostManifest {

nlohmann::json manifest(Family family, const QString& hostPath)
{
    nlohmann::json json = {
        {"name", QString(BrowserArticleBridgeConstants::nativeHostName).toStdString()},
        {"description",
         QStringLiteral("Hands browser articles to %1.").arg(ProductIdentity::displayName).toStdString()},
        {"path", hostPath.toStdString()},
        {"type", "stdio"},
    };
    if (family == Family::chromium)
        json["allowed_origins"] = {
            QStringLiteral("chrome-extension://%1/")
                .arg(NativeHostCaller::allowedExtensionID(BrowserArticleSource::chrome))
                .toStdString()};
    else
        json["allowed_extensions"] = {
            NativeHostCaller::allowedExtensionID(BrowserArticleSource::firefox).toStdString()};
    return json;
}

QString fileName()
{
    return QString(BrowserArticleBridgeConstants::nativeHostName) + QStringLiteral(".json");
}

QList<Location> knownLocations(const QString& configHome, const QString& home)
{
    QList<Location> locations;
    for (const char* browser : {"google-chrome", "google-chrome-beta", "google-chrome-unstable", "chromium",
                                "BraveSoftware/Brave-Browser", "microsoft-edge", "vivaldi"}) {
        const QString folder = configHome + u'/' + QString::fromLatin1(browser);
        locations.push_back({Family::chromium, folder, folder + QStringLiteral("/NativeMessagingHosts")});
    }
    const QString mozilla = home + QStringLiteral("/.mozilla");
    locations.push_back({Family::firefox, mozilla, mozilla + QStringLiteral("/native-messaging-hosts")});
    return locations;
}

namespace {

Status<QString> writeManifest(const QString& path, Family family, const QString& hostPath)
{
    QString error;
    if (!writeFileAtomically(path, QByteArray::fromStdString(manifest(family, hostPath).dump(2)) + '\n',
                             &error))
        return fail(QStringLiteral("Could not write %1: %2").arg(path, error));
    return Unit{};
}

} // namespace

Result<QStringList, QString> install(const QString& hostPath, const QString& configHome, const QString& home)
{
    QStringList written;
    for (const Location& location : knownLocations(configHome, home)) {
        if (!QFileInfo(location.browserFolder).isDir())
            continue;
        const QString path = location.manifestFolder + u'/' + fileName();
        if (auto wrote = writeManifest(path, location.family, hostPath); !wrote)
            return fail(wrote.error());
        written << path;
    }
    return written;
}

QList<Location> systemLocations()
{
    QList<Location> locations;
    for (const char* folder :
         {"/etc/chromium/native-messaging-hosts", "/etc/opt/chrome/native-messaging-hosts"})
        locations.push_back({Family::chromium, QString::fromLatin1(folder), QString::fromLatin1(folder)});
    const QString mozilla = QStringLiteral("/usr/lib/mozilla/native-messaging-hosts");
    locations.push_back({Family::firefox, mozilla, mozilla});
    return locations;
}

Result<QStringList, QString> writeSystemManifests(const QString& hostPath, const QString& root)
{
    QStringList written;
    for (const Location& location : systemLocations()) {
        const QString folder = QDir::cleanPath(root + location.manifestFolder);
        if (!QDir().mkpath(folder))
            return fail(QStringLiteral("Could not create %1").arg(folder));
        const QString path = folder + u'/' + fileName();
        if (auto wrote = writeManifest(path, location.family, hostPath); !wrote)
            return fail(wrote.error());
        written << path;
    }
    return written;
}

} // namespace vz::NativeHostManifest
