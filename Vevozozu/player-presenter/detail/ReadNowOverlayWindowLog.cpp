/*
 * Turns the panel's geometry and state into text: a full key=value line for a window event, and a
 * shorter signature to compare between moves. Both round the frame and the visible frame to
 * integral rectangles first, and both measure the frame against itself when no screen is given.
 */
#include "Vevozozu/player-presenter/detail/ReadNowOverlayWindowLog.h"

#include "Vevozozu/app-state/records/RawValues.h"

#include <cmath>
#include <cstdio>

namespace vz {

namespace {

QString printf1(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", v);
    return QString::fromLatin1(text);
}

QString boolText(bool v)
{
    return v ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QString readNowOverlayEdgesDescription(const QRectF& f, const QRectF& v)
{
    // Distances are positive inside the visible frame and negative where the panel sticks out. Y
    // grows upwards here: with the visible maxY at 900 and the panel's at 880, top=20.0.
    return QStringLiteral("right=%1 top=%2 left=%3 bottom=%4")
        .arg(printf1(maxX(v) - maxX(f)), printf1(maxY(v) - maxY(f)), printf1(minX(f) - minX(v)),
             printf1(minY(f) - minY(v)));
}

QString readNowOverlayWindowLogLine(const ReadNowOverlayWindowLogEntry& e)
{
    const QRectF f = readNowIntegralRect(e.panelFrame);
    // Without a screen all four edges read 0.0 and exactRight is true; display=-1 and
    // scale=0.000000 tell that case apart from a real contact.
    const QRectF v = e.screen ? readNowIntegralRect(e.screen->visibleFrame) : f;
    const qint64 display = e.screen ? readNowOverlayScreenNumber(&*e.screen) : -1;
    const double scale = e.screen ? e.screen->backingScaleFactor : 0;
    char scaleText[64];
    std::snprintf(scaleText, sizeof scaleText, "%f", scale);
    const bool exactRight = std::abs(maxX(v) - maxX(f)) <= 1;
    const QString target = e.target ? readNowOverlayRectDescription(*e.target) : QStringLiteral("none");
    const QString animated = e.animated ? boolText(*e.animated) : QStringLiteral("none");
    // The second arg call fills the lowest markers still open, %10 to %14, so its arguments must
    // stay in marker order.
    return QStringLiteral(
               "event=%1 frame=%2 target=%3 visible=%4 display=%5 scale=%6 edges=%7 exactRight=%8 "
               "presentation=%9 snapping=%10 pendingSnap=%11 mouseButtons=%12 animated=%13 topology=%14")
        .arg(e.event, readNowOverlayRectDescription(f), target, readNowOverlayRectDescription(v),
             QString::number(display), QString::fromLatin1(scaleText), readNowOverlayEdgesDescription(f, v),
             boolText(exactRight), rawValue(e.presentation))
        .arg(boolText(e.snapping), boolText(e.pendingSnap), QString::number(e.mouseButtons), animated,
             e.topology);
}

QString readNowOverlayMoveSignature(const QRectF& panelFrame, const std::optional<QRectF>& screenVisibleFrame,
                                    ReadNowOverlayIdlePresentation presentation)
{
    const QRectF f = readNowIntegralRect(panelFrame);
    const QRectF v = screenVisibleFrame ? readNowIntegralRect(*screenVisibleFrame) : f;
    // Contact allows one unit: right edges at 1440 and 1439 touch, 1440 and 1438 do not. The order
    // is right, left, top, bottom.
    return QStringList{readNowOverlayRectDescription(v),           boolText(std::abs(maxX(f) - maxX(v)) <= 1),
                       boolText(std::abs(minX(f) - minX(v)) <= 1), boolText(std::abs(maxY(f) - maxY(v)) <= 1),
                       boolText(std::abs(minY(f) - minY(v)) <= 1), rawValue(presentation)}
        .join(QLatin1Char('|'));
}

} // namespace vz
