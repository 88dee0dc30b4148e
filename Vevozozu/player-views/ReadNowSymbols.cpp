/*
 * Turns a symbol name and colour into a drawn image and prepares a QML engine to request such
 * images. requestImage splits the id, finds the SVG through the provider's lookup, writes the
 * colour into the SVG text and renders it. The default lookup goes from name to file stem to
 * resource path, and an empty string means unknown at both steps. installReadNowPlayerViews
 * connects this to an engine and leaves the system appearance there for objects that QML creates
 * later.
 */
#include "Vevozozu/player-views/ReadNowSymbols.h"

#include "Vevozozu/player-views/ReadNowThemeColors.h"
#include "Vevozozu/player-views/ReadNowThemes.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QQmlEngine>

namespace vz {

QString readNowSymbolFile(const QString& symbolName)
{
    // Built on the first call and only read afterwards, so lookups from an image loading thread
    // need no lock. Names may share a stem, as book.fill and doc.text.fill do. A new entry also
    // needs an SVG of that stem among the resources, or requestImage cannot open it and returns a
    // null image.
    static const QHash<QString, QString> files{
        {QStringLiteral("play.fill"), QStringLiteral("media-playback-start")},
        {QStringLiteral("pause.fill"), QStringLiteral("media-playback-pause")},
        {QStringLiteral("stop.fill"), QStringLiteral("media-playback-stop")},
        {QStringLiteral("backward.end.fill"), QStringLiteral("media-skip-backward")},
        {QStringLiteral("forward.end.fill"), QStringLiteral("media-skip-forward")},
        {QStringLiteral("backward.frame.fill"), QStringLiteral("go-previous-sentence")},
        {QStringLiteral("forward.frame.fill"), QStringLiteral("go-next-sentence")},
        {QStringLiteral("chevron.down"), QStringLiteral("pan-down")},
        {QStringLiteral("chevron.up"), QStringLiteral("pan-up")},
        {QStringLiteral("chevron.up.chevron.down"), QStringLiteral("pan-up-down")},
        {QStringLiteral("list.bullet"), QStringLiteral("view-list")},
        {QStringLiteral("xmark"), QStringLiteral("window-close")},
        {QStringLiteral("minus"), QStringLiteral("window-minimize")},
        {QStringLiteral("arrow.up.left.and.arrow.down.right"), QStringLiteral("view-fullscreen")},
        {QStringLiteral("arrow.down.right.and.arrow.up.left"), QStringLiteral("view-restore")},
        {QStringLiteral("info.circle"), QStringLiteral("dialog-information")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("emblem-ok")},
        {QStringLiteral("text.book.closed"), QStringLiteral("accessories-dictionary")},
        {QStringLiteral("book.fill"), QStringLiteral("x-office-document")},
        {QStringLiteral("doc.text.fill"), QStringLiteral("x-office-document")},
        {QStringLiteral("pencil"), QStringLiteral("document-edit")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("edit-find")},
        {QStringLiteral("xmark.circle.fill"), QStringLiteral("edit-clear")},
        {QStringLiteral("text.line.first.and.arrowtriangle.forward"),
         QStringLiteral("media-playlist-consecutive")},
        {QStringLiteral("checkmark"), QStringLiteral("object-select")},
        {QStringLiteral("questionmark.circle"), QStringLiteral("help-about")},
        {QStringLiteral("line.3.horizontal"), QStringLiteral("open-menu")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("dialog-warning")},
        {QStringLiteral("sidebar.right"), QStringLiteral("view-right-pane")},
        {QStringLiteral("chart.bar.xaxis"), QStringLiteral("office-chart-bar")},
        {QStringLiteral("flask"), QStringLiteral("applications-science")},
        {QStringLiteral("arrow.down.circle"), QStringLiteral("emblem-downloads")},
        {QStringLiteral("arrow.clockwise"), QStringLiteral("view-refresh")},
        {QStringLiteral("ellipsis"), QStringLiteral("view-more")},
        {QStringLiteral("textformat.size"), QStringLiteral("format-text-size")},
        {QStringLiteral("record.circle"), QStringLiteral("media-record")},
        {QStringLiteral("record.circle.fill"), QStringLiteral("media-record-filled")},
        {QStringLiteral("timer"), QStringLiteral("appointment-soon")},
        {QStringLiteral("gauge.with.dots.needle.33percent"), QStringLiteral("utilities-system-monitor")},
        {QStringLiteral("text.quote"), QStringLiteral("format-text-blockquote")},
        {QStringLiteral("plus"), QStringLiteral("list-add")},
        {QStringLiteral("square.and.arrow.down"), QStringLiteral("document-save")},
        {QStringLiteral("ellipsis.circle"), QStringLiteral("view-more-circle")},
        {QStringLiteral("waveform"), QStringLiteral("audio-waveform-live")},
        {QStringLiteral("clock.arrow.circlepath"), QStringLiteral("document-open-recent")},
        {QStringLiteral("hourglass"), QStringLiteral("process-waiting")},
        {QStringLiteral("waveform.path.ecg"), QStringLiteral("utilities-ecg")},
        {QStringLiteral("checkmark.circle"), QStringLiteral("emblem-ok-outline")},
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral("dialog-warning-outline")},
    };
    return files.value(symbolName);
}

QString readNowSymbolResource(const QString& symbolName)
{
    const QString file = readNowSymbolFile(symbolName);
    // An empty stem stays empty here, since filling it in would give a path ending in symbols/.svg
    // that no longer reads as unknown. For play.fill the path ends in
    // symbols/media-playback-start.svg.
    return file.isEmpty() ? QString()
                          : QStringLiteral(":/qt/qml/Vevozozu/PlayerViews/symbols/%1.svg").arg(file);
}

ReadNowSymbolImageProvider::ReadNowSymbolImageProvider(std::function<QString(const QString&)> resourceOf)
    : QQuickImageProvider(QQuickImageProvider::Image), m_resourceOf(std::move(resourceOf))
{
}

QImage ReadNowSymbolImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    // The id play.fill/80ff0000 gives the name play.fill and the colour #80ff0000. Without a slash
    // the index is -1, left(-1) returns the whole id and the colour is black.
    const qsizetype slash = id.lastIndexOf(QLatin1Char('/'));
    const QString name = id.left(slash);
    const QColor color(slash >= 0 ? QLatin1Char('#') + id.mid(slash + 1) : QStringLiteral("#000000"));
    const QString resource = m_resourceOf(name);
    QFile svg(resource);
    if (resource.isEmpty() || !svg.open(QIODevice::ReadOnly)) {
        qWarning("views: no symbol named %s", qPrintable(name));
        return {};
    }
    QByteArray data = svg.readAll();
    // HexRgb drops the alpha, so #80ff0000 is written as #ff0000 and the opacity has to go in
    // separately.
    data.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    // Alpha 0x80 is 128 of 255 and adds an opacity of about 0.502 to group tags that are followed
    // by a space.
    if (color.alpha() < 255)
        data.replace("<g ", QByteArray("<g opacity=\"") + QByteArray::number(color.alphaF()) + "\" ");
    // The buffer refers to data without copying it, so the edits come first and data must outlive
    // the reader.
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "svg");
    // A size with a zero or negative side, such as 24 by 0, falls back to 32 by 32.
    reader.setScaledSize(requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize : QSize(32, 32));
    const QImage image = reader.read();
    if (size)
        *size = image.size();
    return image;
}

void installReadNowPlayerViews(QQmlEngine& engine, ReadNowSystemAppearance* system)
{
    registerReadNowPlayerViewsQmlModule();
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The engine takes ownership of the provider; the check keeps a repeated install from
    // replacing it.
    if (!engine.imageProvider(QStringLiteral("readNowSymbol")))
        engine.addImageProvider(QStringLiteral("readNowSymbol"), new ReadNowSymbolImageProvider);
    // ReadNowThemes::create and the preview model read this back as a QObject pointer, once each,
    // so it has to be set before the views load. The engine does not own the object, which must
    // outlive its readers. With null, each reader builds its own appearance.
    engine.setProperty("readNowSystemAppearance", QVariant::fromValue<QObject*>(system));
}

} // namespace vz
