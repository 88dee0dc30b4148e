/*
 * Turns the symbol names used by the settings panes into SVG resource paths, and draws the tray
 * icon's styles as images for QML. A name is looked up in the window's own table first and then
 * passed on to the menu bar's symbols. The image provider reads the style from the id and leaves
 * the drawing to the tray's own code, so a tile and the tray icon cannot drift apart.
 */
#include "Vevozozu/settings/views/SettingsSymbols.h"

#include "Vevozozu/menu-bar/MenuBarStatusIcon.h"
#include "Vevozozu/menu-bar/MenuBarSymbols.h"

#include <QHash>

namespace vz {

QString settingsSymbolResource(const QString& symbolName)
{
    // Built on the first call and kept. Keys are the names callers use, values the SVG file names:
    // "arrow.right" becomes go-next.svg.
    static const QHash<QString, QString> files{
        {QStringLiteral("preferences-desktop-theme"), QStringLiteral("preferences-desktop-theme")},
        {QStringLiteral("multimedia-player"), QStringLiteral("multimedia-player")},
        {QStringLiteral("preferences-desktop-panel"), QStringLiteral("preferences-desktop-panel")},
        {QStringLiteral("input-keyboard"), QStringLiteral("input-keyboard")},
        {QStringLiteral("edit-find-replace"), QStringLiteral("edit-find-replace")},
        {QStringLiteral("preferences-system-privacy"), QStringLiteral("preferences-system-privacy")},
        {QStringLiteral("help-browser"), QStringLiteral("help-browser")},
        {QStringLiteral("user-trash"), QStringLiteral("user-trash")},
        {QStringLiteral("xmark.octagon.fill"), QStringLiteral("dialog-error")},
        {QStringLiteral("minus.circle"), QStringLiteral("list-remove")},
        {QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("view-refresh")},
        {QStringLiteral("arrow.right"), QStringLiteral("go-next")},
        {QStringLiteral("externaldrive.badge.exclamationmark"), QStringLiteral("drive-harddisk")},
    };
    if (const QString own = files.value(symbolName); !own.isEmpty())
        return QStringLiteral(":/qt/qml/Vevozozu/Settings/symbols/%1.svg").arg(own);
    // The menu bar's set is asked for this one under another name, so it is translated before the
    // general fallback.
    if (symbolName == u"media-playback-start")
        return menuBarSymbolResource(QStringLiteral("play.fill"));
    return menuBarSymbolResource(symbolName);
}

MenuBarStatusIconImageProvider::MenuBarStatusIconImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage MenuBarStatusIconImageProvider::requestImage(const QString& id, QSize* size,
                                                    const QSize& requestedSize)
{
    // value() gives an empty string for a part that is absent, so a short id does not fail. Parts
    // that are not recognised fall back to the defaults, and anything but "dark" counts as light.
    const QStringList parts = id.split(u'/');
    const auto icon =
        fromRawValue<MenuBarStatusIcon>(parts.value(0)).value_or(MenuBarStatusIcon::waveformAndPerson);
    const auto color =
        fromRawValue<MenuBarStatusIconColor>(parts.value(1)).value_or(MenuBarStatusIconColor::macOSDefaults);
    const auto background = parts.value(2) == u"dark" ? TrayBackground::dark : TrayBackground::light;
    // Without a requested height 28 is used, which is a scale of 2 for the 14-point image. The
    // requested width plays no part.
    const int height = requestedSize.height() > 0 ? requestedSize.height() : 28;
    // The tray image is 14 points high; drawn at the scale that gives the requested height.
    QImage image =
        menuBarStatusImage(icon, color, background, qreal(height) / menuBarStatusImagePointSize.height())
            .image;
    // With a ratio of 1 the image's pixel size is also its logical size, so QML does not shrink it
    // again.
    image.setDevicePixelRatio(1);
    if (size)
        *size = image.size();
    return image;
}

} // namespace vz
