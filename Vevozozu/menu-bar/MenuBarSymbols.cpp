#include "Vevozozu/menu-bar/MenuBarSymbols.h"

#include "Vevozozu/player-views/ReadNowSymbols.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImageReader>

namespace vz {

QString menuBarSymbolResource(const QString& symbolName)
{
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
    if (const QString own = files.value(symbolName); !own.isEmpty())
        return QStringLiteral(":/qt/qml/Vevozozu/MenuBar/symbols/%1.svg").arg(own);
    if (const QString player = readNowSymbolFile(symbolName); !player.isEmpty())
        return QStringLiteral(":/qt/qml/Vevozozu/PlayerViews/symbols/%1.svg").arg(player);
    return {};
}

QImage MenuBarSymbolImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const qsizetype slash = id.lastIndexOf(QLatin1Char('/'));
    const QString name = id.left(slash);
    const QColor color(slash >= 0 ? QLatin1Char('#') + id.mid(slash + 1) : QStringLiteral("#000000"));
    QFile svg(menuBarSymbolResource(name));
    if (!svg.open(QIODevice::ReadOnly)) {
        qWarning("menu bar: no symbol named %s", qPrintable(name));
        return {};
    }
    QByteArray data = svg.readAll();
    data.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    if (color.alpha() < 255)
        data.replace("<g ", QByteArray("<g opacity=\"") + QByteArray::number(color.alphaF()) + "\" ");
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "svg");
    reader.setScaledSize(requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize : QSize(32, 32));
    const QImage image = reader.read();
    if (size)
        *size = image.size();
    return image;
}

} // namespace vz
