/*
 * Finds the SVG resource for a symbol name, trying the settings window's own table first and the
 * menu bar's symbols after it.
 */
#include "Vevozozu/settings/views/detail/SettingsSymbols.h"

#include "Vevozozu/menu-bar/MenuBarSymbols.h"

#include <QHash>

namespace vz {

QString settingsSymbolResource(const QString& symbolName)
{
    // Filled once, on the first call. Freedesktop names map to themselves, while dotted names get
    // a freedesktop file name: "minus.circle" becomes list-remove.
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
    // value() returns an empty string for a name that is not in the table, and that sends the
    // lookup on to the menu bar's set.
    if (const QString own = files.value(symbolName); !own.isEmpty())
        return QStringLiteral(":/qt/qml/Vevozozu/Settings/symbols/%1.svg").arg(own);
    // Translated first, because the menu bar's set is asked for this symbol as "play.fill".
    if (symbolName == u"media-playback-start")
        return menuBarSymbolResource(QStringLiteral("play.fill"));
    return menuBarSymbolResource(symbolName);
}

} // namespace vz
