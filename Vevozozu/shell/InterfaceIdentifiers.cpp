#include "Vevozozu/shell/InterfaceIdentifiers.h"

#include "shared-identity/ProductIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vz {

QString rawValue(AccessibilityPermissionState state)
{
    return state == AccessibilityPermissionState::granted ? QStringLiteral("granted")
                                                          : QStringLiteral("notGranted");
}

std::optional<AccessibilityPermissionState> accessibilityPermissionStateFromRawValue(const QString& raw)
{
    for (auto state : {AccessibilityPermissionState::granted, AccessibilityPermissionState::notGranted}) {
        if (raw == rawValue(state))
            return state;
    }
    return std::nullopt;
}

QString accessibilityPermissionExplanation(AccessibilityPermissionState state)
{
    const QString name(ProductIdentity::displayName);
    if (state == AccessibilityPermissionState::granted)
        return name + QStringLiteral(" can read selected text from other apps for Read Selection.");
    return name +
           QStringLiteral(" requests Accessibility only when you use Read Selection to capture text from "
                          "another app.");
}

namespace InterfaceIdentifiers {

namespace {
QString identifier(const char* suffix)
{
    return QString(ProductIdentity::identifierToken) + QLatin1String(suffix);
}
} // namespace

// Function-local statics: built once, thread-safe.
const QString& menuBarStatusButton()
{
    static const QString id = identifier(".menu-bar-status-button");
    return id;
}
const QString& readNowPlayerWindow()
{
    static const QString id = identifier(".read-now-player-window");
    return id;
}
const QString& hugeReaderWindow()
{
    static const QString id = identifier(".huge-reader-window");
    return id;
}
const QString& hugeReaderPanelsButton()
{
    static const QString id = identifier(".huge-reader-panels-button");
    return id;
}
const QString& playlistList()
{
    static const QString id = identifier(".playlist-list");
    return id;
}
const QString& playlistSearchField()
{
    static const QString id = identifier(".playlist-search-field");
    return id;
}
QString playlistRowIdentifier(const QUuid& itemID)
{
    return identifier(".playlist-row.") + itemID.toString(QUuid::WithoutBraces).toLower();
}
QString playlistPlayButtonIdentifier(const QUuid& itemID)
{
    return identifier(".playlist-play.") + itemID.toString(QUuid::WithoutBraces).toLower();
}

} // namespace InterfaceIdentifiers

AppIdentityDiagnostics AppIdentityDiagnostics::forExecutable(const QString& executablePath)
{
    const QFileInfo program(executablePath);
    const QDir folder = program.absoluteDir();
    const QString installed = folder.dirName() == QLatin1String("bin")
                                  ? QDir::cleanPath(folder.absoluteFilePath(QStringLiteral("..")))
                                  : folder.absolutePath();
    return {QString(ProductIdentity::mainBundleIdentifier), program.absoluteFilePath(), installed};
}

AppIdentityDiagnostics AppIdentityDiagnostics::current()
{
    return forExecutable(QCoreApplication::applicationFilePath());
}

} // namespace vz
