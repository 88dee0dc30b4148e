#include "Vevozozu/shell/ApplicationResourceBundle.h"

#include "shared-identity/ProductIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#ifndef VZ_BUILD_RESOURCE_ROOT
#define VZ_BUILD_RESOURCE_ROOT ""
#endif

namespace vz {

QString ApplicationResourceBundle::folderName()
{
    return QString(ProductIdentity::identifierToken);
}

ApplicationResourceBundle::Resolution ApplicationResourceBundle::resolve(const Host& host)
{
    const QDir executable(host.executableDirectory);
    // Exactly "bin": an installed (or build-tree) program with a "share" folder beside it.
    if (executable.dirName() != QLatin1String("bin"))
        return DevelopmentHost{};
    const QString candidate =
        QDir::cleanPath(executable.absoluteFilePath(QStringLiteral("../share/") + folderName()));
    if (QFileInfo(candidate).isDir())
        return Packaged{candidate};
    return MissingFromPackagedApp{candidate};
}

std::optional<QString> ApplicationResourceBundle::developmentFolder(const Host& host,
                                                                    const QString& buildResourceFolder)
{
    const QString first = QDir(host.executableDirectory).absoluteFilePath(folderName());
    if (QFileInfo(first).isDir())
        return first;
    if (!buildResourceFolder.isEmpty() && QFileInfo(buildResourceFolder).isDir())
        return QDir::cleanPath(buildResourceFolder);
    return std::nullopt;
}

QString ApplicationResourceBundle::missingBundleMessage(const QString& expectedPath)
{
    return QStringLiteral("%1 is missing its resource folder. Expected %2.")
        .arg(QString(ProductIdentity::displayName), expectedPath);
}

QString ApplicationResourceBundle::developmentLookupMessage(const QString& firstPath,
                                                            const QString& secondPath)
{
    return QStringLiteral("could not load resource bundle: from %1 or %2").arg(firstPath, secondPath);
}

ApplicationResourceBundle ApplicationResourceBundle::resolveOrStop(const Host& host,
                                                                   const QString& buildResourceFolder)
{
    const Resolution resolution = resolve(host);
    if (const auto* packaged = std::get_if<Packaged>(&resolution))
        return ApplicationResourceBundle(packaged->folder);
    if (const auto* missing = std::get_if<MissingFromPackagedApp>(&resolution))
        qFatal("%s", qPrintable(missingBundleMessage(missing->expectedPath)));
    const auto folder = developmentFolder(host, buildResourceFolder);
    if (!folder)
        qFatal("%s",
               qPrintable(developmentLookupMessage(
                   QDir(host.executableDirectory).absoluteFilePath(folderName()), buildResourceFolder)));
    return ApplicationResourceBundle(*folder);
}

const ApplicationResourceBundle& ApplicationResourceBundle::shared()
{
    static const ApplicationResourceBundle bundle = resolveOrStop(
        Host{QCoreApplication::applicationDirPath()}, QString::fromUtf8(VZ_BUILD_RESOURCE_ROOT));
    return bundle;
}

ApplicationResourceBundle::ApplicationResourceBundle(QString folder) : m_folder(std::move(folder)) {}

std::optional<QString> ApplicationResourceBundle::resourcePath(const QString& name, const QString& extension,
                                                               const QString& subdirectory) const
{
    QString relative = name + u'.' + extension;
    if (!subdirectory.isEmpty())
        relative = subdirectory + u'/' + relative;
    const QString path = QDir(m_folder).filePath(relative);
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

std::optional<QString> ApplicationResourceBundle::resourceText(const QString& name, const QString& extension,
                                                               const QString& subdirectory) const
{
    const auto path = resourcePath(name, extension, subdirectory);
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> ApplicationResourceBundle::urlForResource(const QString& name,
                                                                 const QString& extension) const
{
    return resourcePath(name, extension);
}

} // namespace vz
