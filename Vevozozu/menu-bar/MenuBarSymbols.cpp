/*
 * Turns a symbol name into the path of an SVG resource. The popover's own table is searched first,
 * and a name it lacks is handed to the player's lookup, whose result is returned unchanged.
 */
#include "Vevozozu/menu-bar/MenuBarSymbols.h"

#include "Vevozozu/player-views/ReadNowSymbols.h"

#include <QHash>

namespace vz {

QString menuBarSymbolResource(const QString& symbolName)
{
    // Built on the first call and kept for later ones. The values are bare file names; folder and
    // extension are added below.
    static const QHash<QString, QString> files{
        {QStringLiteral("selection.pin.in.out"), QStringLiteral("edit-select")},
        {QStringLiteral("viewfinder"), QStringLiteral("viewfinder")},
        {QStringLiteral("book.closed.fill"), QStringLiteral("book-closed")},
        {QStringLiteral("link"), QStringLiteral("insert-link")},
        {QStringLiteral("clipboard"), QStringLiteral("edit-paste")},
        {QStringLiteral("rectangle.compress.vertical"), QStringLiteral("view-compact")},
        {QStringLiteral("capsule"), QStringLiteral("view-pill")},
        {QStringLiteral("rectangle.inset.filled"), QStringLiteral("view-workspace")},
        {QStringLiteral("chart.bar"), QStringLiteral("view-statistics")},
        {QStringLiteral("testtube.2"), QStringLiteral("applications-science")},
        {QStringLiteral("gearshape"), QStringLiteral("preferences-system")},
        {QStringLiteral("power"), QStringLiteral("system-shutdown")},
        {QStringLiteral("waveform"), QStringLiteral("audio-waveform")},
        {QStringLiteral("speaker.wave.2.fill"), QStringLiteral("audio-speaker")},
        {QStringLiteral("checkmark"), QStringLiteral("object-select")},
        {QStringLiteral("book.pages.fill"), QStringLiteral("book-pages")},
    };
    // A missing key yields an empty string, so emptiness means "not ours" here. For example,
    // "link" gives ":/qt/qml/Vevozozu/MenuBar/symbols/insert-link.svg".
    if (const QString own = files.value(symbolName); !own.isEmpty())
        return QStringLiteral(":/qt/qml/Vevozozu/MenuBar/symbols/%1.svg").arg(own);
    return readNowSymbolResource(symbolName);
}

} // namespace vz
