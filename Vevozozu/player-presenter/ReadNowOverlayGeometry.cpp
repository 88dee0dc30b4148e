/*
 * Computes where the player's window and popovers go, reads and writes the stored frame, and
 * formats screens for log texts. Most placement runs in the same order: choose a screen by
 * overlap, anchor the new size to the edges the old frame touched, clamp it to the screen, then
 * round outward to whole units. In the anchoring code y grows upward, so minY is the bottom edge;
 * the last function works with QRectF's own top and bottom instead. With no screens, placement
 * falls back to the given rectangle or returns nothing.
 */
#include "Vevozozu/player-presenter/ReadNowOverlayGeometry.h"

#include "platform/preferences/PreferenceStore.h"

#include <cmath>
#include <cstdio>

namespace vz {

QRectF readNowIntegralRect(const QRectF& r)
{
    const double x0 = std::floor(minX(r)), y0 = std::floor(minY(r));
    const double x1 = std::ceil(maxX(r)), y1 = std::ceil(maxY(r));
    return {x0, y0, x1 - x0, y1 - y0};
}

double readNowIntersectionArea(const QRectF& a, const QRectF& b)
{
    const double w = std::min(maxX(a), maxX(b)) - std::max(minX(a), minX(b));
    const double h = std::min(maxY(a), maxY(b)) - std::max(minY(a), minY(b));
    // Both extents are tested because two negative ones would multiply to a positive area.
    // Rectangles that merely touch have an extent of 0 and count as not overlapping.
    return (w > 0 && h > 0) ? w * h : 0;
}

// Converts between y-up and y-down and is its own inverse for the same height. With height 1000, y
// 100 and h 200 give 700, and 700 gives 100 again.
QRectF readNowFlippedRect(const QRectF& r, double referenceHeight)
{
    return {r.x(), referenceHeight - r.y() - r.height(), r.width(), r.height()};
}

// ----- stored frames

namespace {
ReadNowOverlayFrameKeys keysWithBase(const QString& base)
{
    return {base + QStringLiteral(".originX"), base + QStringLiteral(".originY"),
            base + QStringLiteral(".width"), base + QStringLiteral(".height")};
}
} // namespace

const ReadNowOverlayFrameKeys& ReadNowOverlayFrameKeys::compact()
{
    static const ReadNowOverlayFrameKeys keys = keysWithBase(QStringLiteral("readNowOverlayCompactFrame"));
    return keys;
}

const ReadNowOverlayFrameKeys& ReadNowOverlayFrameKeys::legacy()
{
    static const ReadNowOverlayFrameKeys keys = keysWithBase(QStringLiteral("readNowOverlayFrame"));
    return keys;
}

// A frame needs four stored numbers, finite and with nonzero sizes; if one fails, the whole frame
// is refused, so the caller never gets a mix of stored and made-up values.
std::optional<QRectF> readNowOverlayFramePreference(const ReadNowOverlayFrameKeys& keys,
                                                    const PreferenceStore& defaults)
{
    const auto x = defaults.doubleValue(keys.originX), y = defaults.doubleValue(keys.originY);
    const auto w = defaults.doubleValue(keys.width), h = defaults.doubleValue(keys.height);
    if (!x || !y || !w || !h)
        return std::nullopt;
    // A non-finite number would put the player nowhere; it counts as no frame.
    if (!std::isfinite(*x) || !std::isfinite(*y) || !std::isfinite(*w) || !std::isfinite(*h))
        return std::nullopt;
    if (!(std::abs(*w) > 0) || !(std::abs(*h) > 0))
        return std::nullopt;
    return QRectF(*x, *y, *w, *h);
}

void storeReadNowOverlayFrame(const QRectF& frame, const ReadNowOverlayFrameKeys& keys,
                              PreferenceStore& defaults)
{
    defaults.setDouble(keys.originX, frame.x());
    defaults.setDouble(keys.originY, frame.y());
    defaults.setDouble(keys.width, std::abs(frame.width()));
    defaults.setDouble(keys.height, std::abs(frame.height()));
}

// ----- frames on screens

std::optional<QRectF> visibleScreenFrame(const QRectF& rect, const QList<QRectF>& screens)
{
    if (screens.isEmpty())
        return std::nullopt;
    qsizetype best = 0;
    double bestArea = readNowIntersectionArea(screens[0], rect);
    for (qsizetype i = 1; i < screens.size(); ++i) {
        const double area = readNowIntersectionArea(screens[i], rect);
        // Strictly greater, so the earlier screen wins a tie.
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    // No overlap also covers an empty rectangle, whose area is 0 on every screen. It is then
    // placed by its minimum corner, and failing that on the first screen.
    if (bestArea > 0)
        return screens[best];
    // Point-in-rectangle as the platform tests it: the far edges are outside.
    const double px = minX(rect), py = minY(rect);
    for (const QRectF& s : screens) {
        if (px >= minX(s) && px < maxX(s) && py >= minY(s) && py < maxY(s))
            return s;
    }
    return screens[0];
}

// Moves the rectangle without resizing it. On a screen from 0 to 1000, a width of 300 at x 900
// moves to 700.
QRectF readNowOverlayFrameClampedToVisibleScreen(const QRectF& rect, const QList<QRectF>& screens)
{
    const auto v = visibleScreenFrame(rect, screens);
    if (!v)
        return rect;
    // The outer max handles a rectangle larger than the screen: width 1200 on 0 to 1000 would give
    // an upper limit of -200, but 0 is used. The left and bottom edges then stay on the screen and
    // the excess runs off to the right and top.
    const double upperX = std::max(minX(*v), maxX(*v) - rect.width());
    const double upperY = std::max(minY(*v), maxY(*v) - rect.height());
    const double x = std::min(std::max(minX(rect), minX(*v)), upperX);
    const double y = std::min(std::max(minY(rect), minY(*v)), upperY);
    return {x, y, rect.width(), rect.height()};
}

QRectF readNowPopoverFrame(const QRectF& anchor, const QSizeF& size, ReadNowPopoverArrowEdge arrowEdge,
                           double gap, const QList<QRectF>& screens)
{
    const double x = anchor.center().x() - size.width() / 2;
    // With the arrow on its top edge the popover hangs below the anchor: anchor bottom 500, gap 6
    // and height 100 give y 394. Otherwise it sits above.
    const double y =
        arrowEdge == ReadNowPopoverArrowEdge::top ? minY(anchor) - gap - size.height() : maxY(anchor) + gap;
    const QRectF placed(x, y, size.width(), size.height());
    // Clamped on the anchor's screen, not on whichever screen the unclamped popover would overlap most.
    const auto v = visibleScreenFrame(anchor, screens);
    return v ? readNowOverlayFrameClampedToVisibleScreen(placed, {*v}) : placed;
}

// Finds which screen edges the rectangle rests on, within 1 unit. When it touches both opposite
// edges the nearer wins, and a tie goes to left or bottom. An axis touching neither edge keeps the
// anchor's default value.
std::optional<ReadNowOverlayScreenAnchor> readNowOverlayScreenAnchor(const QRectF& rect,
                                                                     const QList<QRectF>& screens)
{
    const auto v = visibleScreenFrame(rect, screens);
    if (!v)
        return std::nullopt;
    ReadNowOverlayScreenAnchor anchor;
    anchor.visibleFrame = *v;
    const double dl = std::abs(minX(rect) - minX(*v)), dr = std::abs(maxX(*v) - maxX(rect));
    if (dl <= 1 && dr <= 1)
        anchor.horizontal =
            dl <= dr ? ReadNowOverlayHorizontalAnchor::left : ReadNowOverlayHorizontalAnchor::right;
    else if (dl <= 1)
        anchor.horizontal = ReadNowOverlayHorizontalAnchor::left;
    else if (dr <= 1)
        anchor.horizontal = ReadNowOverlayHorizontalAnchor::right;
    const double db = std::abs(minY(rect) - minY(*v)), dt = std::abs(maxY(*v) - maxY(rect));
    if (db <= 1 && dt <= 1)
        anchor.vertical = db <= dt ? ReadNowOverlayVerticalAnchor::bottom : ReadNowOverlayVerticalAnchor::top;
    else if (db <= 1)
        anchor.vertical = ReadNowOverlayVerticalAnchor::bottom;
    else if (dt <= 1)
        anchor.vertical = ReadNowOverlayVerticalAnchor::top;
    return anchor;
}

// Gives the rectangle a new size while keeping it against the edges it rested on. An axis without
// an anchor keeps the left edge or the top edge: y 500 with height 100 has its top at 600, so a
// new height of 40 gives y 560.
QRectF anchoredReadNowOverlayFrame(const QRectF& rect, const QSizeF& size, const QList<QRectF>& screens)
{
    const double w = size.width(), h = size.height();
    const auto anchor = readNowOverlayScreenAnchor(rect, screens);
    if (!anchor)
        return {minX(rect), maxY(rect) - h, w, h};
    const QRectF& v = anchor->visibleFrame;
    double x = minX(rect);
    if (anchor->horizontal == ReadNowOverlayHorizontalAnchor::left)
        x = minX(v);
    else if (anchor->horizontal == ReadNowOverlayHorizontalAnchor::right)
        x = maxX(v) - w;
    double y = maxY(rect) - h;
    if (anchor->vertical == ReadNowOverlayVerticalAnchor::bottom)
        y = minY(v);
    else if (anchor->vertical == ReadNowOverlayVerticalAnchor::top)
        y = maxY(v) - h;
    return {x, y, w, h};
}

// Snaps a rectangle to a screen corner when it is within 5% of the screen's size from an edge on
// both axes, else returns nothing. On a 1920 by 1000 screen the limits are 96 and 50, so a minimum
// corner at 80, 30 snaps to the bottom left. Distances are absolute, so hanging slightly over an
// edge counts too.
std::optional<QRectF> readNowOverlayFrameOnVisibleScreen(const QRectF& rect, const QList<QRectF>& screens)
{
    const auto v = visibleScreenFrame(rect, screens);
    if (!v)
        return std::nullopt;
    const double tx = 0.05 * v->width(), ty = 0.05 * v->height();
    const double dl = std::abs(minX(rect) - minX(*v)), dr = std::abs(maxX(*v) - maxX(rect));
    const double db = std::abs(minY(rect) - minY(*v)), dt = std::abs(maxY(*v) - maxY(rect));
    if ((dl > tx && dr > tx) || (db > ty && dt > ty))
        return std::nullopt;
    // If the left edge is not chosen, the right one is certain to be within the limit, because the
    // test above has ruled out both being too far. The same holds for bottom and top.
    const bool left = dl <= tx && (dr > tx || dl <= dr);
    const bool bottom = db <= ty && (dt > ty || db <= dt);
    const double x = left ? minX(*v) : maxX(*v) - rect.width();
    const double y = bottom ? minY(*v) : maxY(*v) - rect.height();
    return QRectF(x, y, rect.width(), rect.height());
}

// ----- screen choice and log texts

namespace {
// C's own "%.1f": an exact tie such as -3.25 goes to the even digit, as on every other printf.
QString oneDigit(double v)
{
    // snprintf cuts off longer text and still terminates it, so a huge coordinate yields a
    // shortened number, not an overrun.
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", v);
    return QString::fromLatin1(text);
}
} // namespace

QString readNowOverlayRectDescription(const QRectF& rect)
{
    return QStringLiteral("x=%1,y=%2,w=%3,h=%4")
        .arg(oneDigit(minX(rect)), oneDigit(minY(rect)), oneDigit(rect.width()), oneDigit(rect.height()));
}

qint64 readNowOverlayScreenNumber(const ReadNowOverlayScreen* screen)
{
    if (!screen)
        return -1;
    const QVariant& n = screen->screenNumber;
    // Chosen by the stored type, not by whether it converts: text holding digits gives -1, like a
    // missing screen.
    switch (n.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return n.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return static_cast<qint64>(n.toDouble()); // the integer part, as the screen's number reads it
    default:
        return -1;
    }
}

// The rectangles are rounded outward, but the pixel size comes from the unrounded frame: 1920 by
// 1080 at scale 2 reads 3840.0x2160.0.
QString readNowOverlayScreenDescription(int index, const ReadNowOverlayScreen& screen)
{
    const double scale = screen.backingScaleFactor;
    return QStringLiteral("#%1:id=%2,frame=%3,visible=%4,scale=%5,backingPixels=%6x%7")
        .arg(QString::number(index), QString::number(readNowOverlayScreenNumber(&screen)),
             readNowOverlayRectDescription(readNowIntegralRect(screen.frame)),
             readNowOverlayRectDescription(readNowIntegralRect(screen.visibleFrame)), oneDigit(scale),
             oneDigit(screen.frame.width() * scale), oneDigit(screen.frame.height() * scale));
}

QString readNowOverlayScreenTopologyDescription(const QList<ReadNowOverlayScreen>& screens)
{
    QStringList parts;
    for (qsizetype i = 0; i < screens.size(); ++i)
        parts << readNowOverlayScreenDescription(int(i), screens[i]);
    return parts.join(QLatin1Char(';'));
}

namespace {
// Needs a non-empty list, which both callers check first. Ties go to the earlier item, and index 0
// also comes back when nothing overlaps, so a caller that cares must test the area itself.
template <class T, class Frame>
qsizetype largestIntersection(const QRectF& rect, const QList<T>& items, Frame frame)
{
    qsizetype best = 0;
    double bestArea = readNowIntersectionArea(frame(items[0]), rect);
    for (qsizetype i = 1; i < items.size(); ++i) {
        const double area = readNowIntersectionArea(frame(items[i]), rect);
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    return best;
}
} // namespace

// A rectangle off every screen gets the first one here; unlike visibleScreenFrame(), its corner is
// not considered.
std::optional<ReadNowOverlayScreen> readNowOverlayScreen(const QRectF& bestMatching,
                                                         const QList<ReadNowOverlayScreen>& screens)
{
    if (screens.isEmpty())
        return std::nullopt;
    return screens[largestIntersection(bestMatching, screens,
                                       [](const ReadNowOverlayScreen& s) { return s.visibleFrame; })];
}

std::optional<QRectF> readNowOverlayVisibleFrame(const QRectF& bestMatching,
                                                 const QList<QRectF>& visibleFrames)
{
    if (visibleFrames.isEmpty())
        return std::nullopt;
    const QRectF& best =
        visibleFrames[largestIntersection(bestMatching, visibleFrames, [](const QRectF& f) { return f; })];
    // Separates a real match from the index 0 that stands for no overlap.
    if (!(readNowIntersectionArea(best, bestMatching) > 0))
        return std::nullopt;
    return best;
}

// ----- the auto-minimise decision

bool needsResolution(ReadNowOverlayDefaultSize size, ReadNowOverlayIdlePresentation other)
{
    return size != ReadNowOverlayDefaultSize::iconPill && other == ReadNowOverlayIdlePresentation::miniStrip;
}

// Replaces the mini strip with the icon pill unless the default size is itself the icon pill;
// other presentations pass through. Size hugeReading with miniStrip gives iconPill, while size
// iconPill with miniStrip stays miniStrip.
ReadNowOverlayIdlePresentation resolved(ReadNowOverlayDefaultSize size, ReadNowOverlayIdlePresentation other)
{
    return needsResolution(size, other) ? ReadNowOverlayIdlePresentation::iconPill : other;
}

ReadNowOverlayIdlePresentation idlePresentation(ReadNowOverlayDefaultSize size)
{
    switch (size) {
    case ReadNowOverlayDefaultSize::hugeReading:
        return ReadNowOverlayIdlePresentation::hugeReading;
    case ReadNowOverlayDefaultSize::miniStrip:
        return ReadNowOverlayIdlePresentation::miniStrip;
    case ReadNowOverlayDefaultSize::iconPill:
        break;
    }
    return ReadNowOverlayIdlePresentation::iconPill;
}

} // namespace vz

namespace vz {

// Meant for compact presentations: anything but the icon pill gets the strip's size, so callers
// test isCompact() first. The expanded flag affects just the strip.
QSizeF readNowCompactSize(ReadNowOverlayIdlePresentation presentation, bool informationExpanded)
{
    return presentation == ReadNowOverlayIdlePresentation::iconPill
               ? readNowIconPillSize
               : readNowMiniStripSize(informationExpanded);
}

// Leaves 28 units free on each side but never goes below 1200 by 650. A 1920 by 1080 base gives
// 1864 by 1024; a 1000 by 600 base gives 1200 by 650, which sticks out, so callers clamp the
// result.
QRectF readNowHugeReadingDefaultFrame(const QRectF& base)
{
    const double w = std::max(base.width() - 56, 1200.0), h = std::max(base.height() - 56, 650.0);
    const QPointF c = base.center();
    return {c.x() - w / 2, c.y() - h / 2, w, h};
}

QRectF readNowOverlayFirstFrame(ReadNowOverlayIdlePresentation presentation, const QRectF& miniStripFrame,
                                bool informationExpanded, const QList<QRectF>& screens)
{
    if (isCompact(presentation)) {
        const QRectF anchored = anchoredReadNowOverlayFrame(
            miniStripFrame, readNowCompactSize(presentation, informationExpanded), screens);
        return readNowOverlayFrameClampedToVisibleScreen(anchored, screens);
    }
    // The large window opens on the first screen in the list, wherever the strip is; the strip's
    // frame is the base only when there are no screens.
    const QRectF base = screens.isEmpty() ? miniStripFrame : screens.first();
    return readNowIntegralRect(
        readNowOverlayFrameClampedToVisibleScreen(readNowHugeReadingDefaultFrame(base), screens));
}

// Works out the frames for a change of presentation. The mini strip frame is settled first because
// a compact target is derived from it, and the backing frame comes last because it is derived from
// the finished target.
ReadNowOverlayTransitionFrames
readNowOverlayTransitionFrames(ReadNowOverlayIdlePresentation from, ReadNowOverlayIdlePresentation to,
                               const QRectF& panelFrame, const QRectF& startingMiniStrip,
                               bool informationExpanded, const QList<QRectF>& screens)
{
    const QSizeF strip = readNowMiniStripSize(informationExpanded);
    ReadNowOverlayTransitionFrames frames;
    // A compact panel shows where the strip belongs, so it is taken from there. The large window
    // says nothing about that spot, so the strip remembered from before is kept, and returning to
    // compact lands there.
    frames.miniStrip = isCompact(from)
                           ? readNowIntegralRect(anchoredReadNowOverlayFrame(panelFrame, strip, screens))
                           : startingMiniStrip;
    QRectF target;
    if (isCompact(to)) {
        // Rounding the strip moved its edges by less than 1, which is within the anchor's
        // tolerance, so a strip resting on a screen edge is still recognised as such.
        target = anchoredReadNowOverlayFrame(frames.miniStrip, readNowCompactSize(to, informationExpanded),
                                             screens);
    } else {
        // The large window opens on the screen the panel overlaps most, else on the first screen,
        // else around the panel itself.
        const QRectF base = readNowOverlayVisibleFrame(panelFrame, screens)
                                .value_or(screens.isEmpty() ? panelFrame : screens.first());
        target = readNowHugeReadingDefaultFrame(base);
    }
    frames.target = readNowIntegralRect(readNowOverlayFrameClampedToVisibleScreen(target, screens));
    // The strip-sized backing around the target is computed for compact targets; for the large
    // window it keeps its default.
    if (isCompact(to))
        frames.backing = readNowIntegralRect(anchoredReadNowOverlayFrame(frames.target, strip, screens));
    return frames;
}

// Places a popover with y growing downward, so adding the gap to the anchor's bottom puts it
// below. An anchor that overlaps no screen gets this frame unclamped.
QRectF readNowAnchoredPopoverFrame(const QRectF& anchor, const QSizeF& size,
                                   const QList<QRectF>& visibleFrames)
{
    constexpr double gap = 6;
    QRectF frame(anchor.center().x() - size.width() / 2, anchor.bottom() + gap, size.width(), size.height());
    const auto screen = readNowOverlayVisibleFrame(anchor, visibleFrames);
    // Flips above only when it would pass the screen's bottom and fits above. On a screen from 0
    // to 1000, an anchor from 950 to 980 and height 200 would end at 1186, so it moves to 744
    // through 944. If it fits on neither side it stays below, and the clamp may push it over the
    // anchor.
    if (screen && frame.bottom() > screen->bottom() && anchor.top() - gap - size.height() >= screen->top())
        frame.moveBottom(anchor.top() - gap);
    if (!screen)
        return frame;
    // The max is applied last, so a popover larger than the screen keeps its left and top edges
    // visible.
    frame.moveLeft(std::max(screen->left(), std::min(frame.left(), screen->right() - frame.width())));
    frame.moveTop(std::max(screen->top(), std::min(frame.top(), screen->bottom() - frame.height())));
    return frame;
}

} // namespace vz
