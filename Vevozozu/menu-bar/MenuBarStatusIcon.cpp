/*
 * Draws the status item's symbol in a chosen colour and packs it into a tray icon. The
 * application's own symbol is read from an SVG resource and recoloured through its alpha; the
 * others, and the own one when its resource fails, are drawn as vector shapes in an 18 × 14 point
 * box. The colour is resolved for a light or dark tray before drawing starts. menuBarTrayIcon()
 * repeats the whole drawing at three scales instead of enlarging one image.
 */
#include "Vevozozu/menu-bar/MenuBarStatusIcon.h"

#include "platform/log/Log.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

namespace vz {

namespace {

using Icon = MenuBarStatusIcon;
using Color = MenuBarStatusIconColor;

constexpr const char* ownSymbolName = "MenuBarWaveformAndPerson";
constexpr const char* ownSymbolFile =
    "MenuBarStatusIcons/MenuBarWaveformAndPerson.symbolset/waveform.and.person.clean.svg";

// Vertical bars centred on y = 7, the waveform's strokes.
void bars(QPainter& p, std::initializer_list<std::pair<qreal, qreal>> xAndHeight, qreal width)
{
    // x is the bar's left edge, not its middle. The pair {1.5, 5} at width 1.8 covers x from 1.5
    // to 3.3 and y from 4.5 to 9.5, with fully round ends.
    for (const auto& [x, h] : xAndHeight)
        p.drawRoundedRect(QRectF(x, 7 - h / 2, width, h), width / 2, width / 2);
}

// Leaves the painter with a stroke pen and no brush, so filled shapes must be drawn before it; the
// waveform's bars are.
void drawMic(QPainter& p, qreal x)
{
    p.drawRoundedRect(QRectF(x, 1, 4, 7.5), 2, 2);
    // The pen takes its colour from the brush, so it has to be made before the brush is cleared
    // below.
    QPen pen(p.brush().color(), 1.3, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Qt counts angles in sixteenths of a degree, counterclockwise from three o'clock. Starting at
    // 180° and sweeping 180° gives the lower half of the ellipse, the cradle under the microphone.
    p.drawArc(QRectF(x - 1.6, 3, 7.2, 7.4), 180 * 16, 180 * 16);
    p.drawLine(QPointF(x + 2, 10.4), QPointF(x + 2, 12.6));
    p.drawLine(QPointF(x + 0.4, 12.8), QPointF(x + 3.6, 12.8));
}

// The system symbols, drawn in the 18 × 14 point box with the current brush.
void drawSystemSymbol(QPainter& p, Icon icon)
{
    // Kept because some cases clear the brush and need the colour again afterwards, as the
    // headphones' ear cups do.
    const QColor ink = p.brush().color();
    const QPen line(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (icon) {
    case Icon::waveformAndPerson: // drawn from the bundled symbol; its stand-in is waveformAndMic
    case Icon::waveformAndMic:
        bars(p, {{1.5, 5}, {4.3, 11}, {7.1, 7}}, 1.8);
        drawMic(p, 11.5);
        break;
    case Icon::speakerWave: {
        QPainterPath speaker;
        speaker.moveTo(1, 5);
        speaker.lineTo(3.5, 5);
        speaker.lineTo(7, 2);
        speaker.lineTo(7, 12);
        speaker.lineTo(3.5, 9);
        speaker.lineTo(1, 9);
        speaker.closeSubpath();
        p.drawPath(speaker);
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        // The arcs share the centre (7.5, 7) and run from -50° to +50°, so they open to the right.
        // The largest ends at x = 15, within the 18 point box.
        for (qreal r : {2.5, 5.0, 7.5})
            p.drawArc(QRectF(7.5 - r, 7 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
        break;
    }
    case Icon::waveform:
        bars(p, {{2, 4}, {5, 9}, {8, 13}, {11, 7}, {14, 3.5}}, 2);
        break;
    case Icon::bookClosed:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(4, 0.9, 10, 12.2), 1.5, 1.5);
        p.drawLine(QPointF(6.8, 1), QPointF(6.8, 13));
        break;
    case Icon::textQuote:
        p.drawRoundedRect(QRectF(1.5, 1.5, 1.8, 11), 0.9, 0.9);
        p.setPen(line);
        p.drawLine(QPointF(6, 3), QPointF(16.5, 3));
        p.drawLine(QPointF(6, 7), QPointF(16.5, 7));
        p.drawLine(QPointF(6, 11), QPointF(13, 11));
        break;
    case Icon::headphones:
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(3, 1, 12, 12), 0, 180 * 16);
        // The band is stroked but the cups are filled: without this reset they would get an
        // outline and no filling.
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(2.2, 7, 3.6, 6.3), 1.4, 1.4);
        p.drawRoundedRect(QRectF(12.2, 7, 3.6, 6.3), 1.4, 1.4);
        break;
    }
}

} // namespace

QString menuBarStatusIconSymbolName(MenuBarStatusIcon icon)
{
    switch (icon) {
    case Icon::waveformAndPerson:
        return QString::fromLatin1(ownSymbolName);
    case Icon::waveformAndMic:
        return QStringLiteral("waveform.and.mic");
    case Icon::speakerWave:
        return QStringLiteral("speaker.wave.3.fill");
    case Icon::waveform:
        return QStringLiteral("waveform");
    case Icon::bookClosed:
        return QStringLiteral("book.closed");
    case Icon::textQuote:
        return QStringLiteral("text.quote");
    case Icon::headphones:
        return QStringLiteral("headphones");
    }
    return {};
}

QColor menuBarStatusIconColorValue(MenuBarStatusIconColor color, TrayBackground background)
{
    const bool dark = background == TrayBackground::dark;
    switch (color) {
    case Color::macOSDefaults:
        return dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
    case Color::blue:
        return dark ? QColor(10, 132, 255) : QColor(0, 122, 255);
    case Color::purple:
        return dark ? QColor(191, 90, 242) : QColor(175, 82, 222);
    case Color::pink:
        return dark ? QColor(255, 55, 95) : QColor(255, 45, 85);
    case Color::red:
        return dark ? QColor(255, 69, 58) : QColor(255, 59, 48);
    case Color::orange:
        return dark ? QColor(255, 159, 10) : QColor(255, 149, 0);
    case Color::yellow:
        return dark ? QColor(255, 214, 10) : QColor(255, 204, 0);
    case Color::green:
        return dark ? QColor(48, 209, 88) : QColor(40, 205, 65);
    case Color::graphite:
        return dark ? QColor(152, 152, 157) : QColor(142, 142, 147);
    case Color::darkPurple:
        // The same value on both backgrounds, unlike the other choices.
        return QColor::fromRgbF(0.47f, 0.35f, 0.95f, 1.0f);
    }
    return {};
}

QString defaultMenuBarResourceRoot()
{
    return QStringLiteral(":/vevozozu/menu-bar");
}

std::optional<QImage> loadBundledStatusSymbol(int height, const QString& resourceRoot)
{
    const QString path = resourceRoot + u'/' + QLatin1StringView(ownSymbolFile);
    QImage image;
    if (QFile::exists(path)) {
        QImageReader reader(path, "svg");
        // The size is asked before reading so that the SVG is rendered at the wanted height
        // instead of being resampled later. A natural size of 100 × 50 at height 26 gives 52 × 26.
        // Without a usable size the image is read unscaled.
        const QSize natural = reader.size();
        if (natural.isValid() && natural.height() > 0 && height > 0)
            reader.setScaledSize(QSize(qRound(qreal(height) * natural.width() / natural.height()), height));
        image = reader.read();
    }
    // A missing file and a failed read both leave the image null and end in the same log line and
    // empty result.
    if (!image.isNull())
        return image;
    // One line per symbol name and process, however often the icon is redrawn.
    static QSet<QString> logged;
    const QString name = QString::fromLatin1(ownSymbolName);
    if (!logged.contains(name)) {
        logged.insert(name);
        logError(logCategory("menu-bar.icon-assets"), u"Menu bar bundled symbol unavailable",
                 {{"name", name}, {"bundle", redacted(resourceRoot)}, {"fallback", "waveform.and.mic"}});
    }
    return std::nullopt;
}

MenuBarStatusImage menuBarStatusImage(MenuBarStatusIcon icon, MenuBarStatusIconColor color,
                                      TrayBackground background, qreal scale, const QString& resourceRoot)
{
    // Written as a negation so that NaN is caught along with zero and negative scales.
    if (!(scale > 0))
        scale = 2;
    const QSize pixels(qRound(menuBarStatusImagePointSize.width() * scale),
                       qRound(menuBarStatusImagePointSize.height() * scale));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QColor ink = menuBarStatusIconColorValue(color, background);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    std::optional<QImage> own;
    // At scale 2 the symbol is 26 pixels high on a canvas of 36 × 28, which leaves one pixel above
    // and below.
    if (icon == Icon::waveformAndPerson)
        own = loadBundledStatusSymbol(qRound(13 * scale), resourceRoot);
    if (own) {
        // The symbol's shape, filled with the colour.
        QImage tinted = own->convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter t(&tinted);
        // SourceIn keeps the alpha already in the image and replaces its colour, so antialiased
        // edges survive the tinting.
        t.setCompositionMode(QPainter::CompositionMode_SourceIn);
        t.fillRect(tinted.rect(), ink);
        // The painter must let go of the image before the scaling below assigns a new one to it.
        t.end();
        // Only the width can overflow noticeably, as the height was chosen to fit. A 52 × 26
        // symbol on the 36 × 28 canvas shrinks to 36 × 18.
        if (tinted.width() > pixels.width())
            tinted = tinted.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawImage(
            QPointF((pixels.width() - tinted.width()) / 2.0, (pixels.height() - tinted.height()) / 2.0),
            tinted);
    } else {
        // From here on the coordinates are points. The branch above works in device pixels and
        // must stay unscaled.
        p.scale(scale, scale);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        drawSystemSymbol(p, icon);
    }
    p.end();
    // Set only after painting: a painter opened on an image that already has a ratio would apply
    // it on top of the scaling above.
    image.setDevicePixelRatio(scale);
    return {image, color == Color::macOSDefaults};
}

QIcon menuBarTrayIcon(MenuBarStatusIcon icon, MenuBarStatusIconColor color, TrayBackground background,
                      const QString& resourceRoot)
{
    QIcon tray;
    for (int scale : {1, 2, 3}) {
        QImage status = menuBarStatusImage(icon, color, background, scale, resourceRoot).image;
        // With the ratio back at 1, drawImage() copies pixel for pixel; at 2× the image would
        // otherwise land at half its size.
        status.setDevicePixelRatio(1);
        const int side = menuBarStatusImagePointSize.width() * scale;
        QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
        square.fill(Qt::transparent);
        QPainter p(&square);
        // The width already fills the square, so only the height needs centring: at 2× the side is
        // 36 and the image 28 high, giving an offset of 4.
        p.drawImage(QPoint(0, (side - status.height()) / 2), status);
        p.end();
        tray.addPixmap(QPixmap::fromImage(square));
    }
    return tray;
}

} // namespace vz
