#pragma once
// The player's screen geometry: placement, clamping, anchoring, corner snapping, screen choice and the
// rectangle texts of the window log. Everything here works with a bottom-left origin and y growing up
// ("top" is the maximum y), so the worked numbers of the design read as written; windows convert with
// readNowFlippedRect() where they meet Qt's top-left space. Screens come in as a list the caller
// supplies: the visible frames in the system's order, the first being the primary screen.

#include "Vevozozu/app-state/records/PlayerLookRecords.h"
#include "Vevozozu/app-state/records/PlayerTransportRecords.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <optional>

namespace vz {

class PreferenceStore;

// QRectF is used only as four numbers: x and y are the minimum corner in the bottom-left space.
inline double minX(const QRectF& r)
{
    return r.x();
}
inline double maxX(const QRectF& r)
{
    return r.x() + r.width();
}
inline double minY(const QRectF& r)
{
    return r.y();
}
inline double maxY(const QRectF& r)
{
    return r.y() + r.height();
}

// Rounded outward to whole points: origin floored, far edges ceiled.
QRectF readNowIntegralRect(const QRectF& r);
// Area of the overlap; 0 when the rectangles do not overlap or only touch.
double readNowIntersectionArea(const QRectF& a, const QRectF& b);
// The same rectangle in the other vertical convention, flipped about a line at half `referenceHeight`
// (the primary screen's height). Its own inverse.
QRectF readNowFlippedRect(const QRectF& r, double referenceHeight);

// One attached screen. `screenNumber` is whatever the windowing system reports; a value that is not a
// number reads as -1.
struct ReadNowOverlayScreen {
    QRectF frame;
    QRectF visibleFrame;
    double backingScaleFactor = 1;
    QVariant screenNumber;
};

// ----- stored frames

struct ReadNowOverlayFrameKeys {
    QString originX, originY, width, height;
    static const ReadNowOverlayFrameKeys& compact();
    static const ReadNowOverlayFrameKeys& legacy();
};

// Absent unless all four numbers are present and both sizes are non-zero.
std::optional<QRectF> readNowOverlayFramePreference(const ReadNowOverlayFrameKeys& keys,
                                                    const PreferenceStore& defaults);
void storeReadNowOverlayFrame(const QRectF& frame, const ReadNowOverlayFrameKeys& keys,
                              PreferenceStore& defaults);

// ----- frames on screens (`screens` are visible frames)

enum class ReadNowOverlayHorizontalAnchor { left, right, none };
enum class ReadNowOverlayVerticalAnchor { bottom, top, none };
struct ReadNowOverlayScreenAnchor {
    ReadNowOverlayHorizontalAnchor horizontal = ReadNowOverlayHorizontalAnchor::none;
    ReadNowOverlayVerticalAnchor vertical = ReadNowOverlayVerticalAnchor::none;
    QRectF visibleFrame;
    bool operator==(const ReadNowOverlayScreenAnchor&) const = default;
};

// The visible frame of the screen that holds the rectangle: most overlap, else the first holding its
// origin, else the first screen; absent only without screens.
std::optional<QRectF> visibleScreenFrame(const QRectF& rect, const QList<QRectF>& screens);
// Moved, never resized, into the visible frame of its screen; unchanged without screens.
QRectF readNowOverlayFrameClampedToVisibleScreen(const QRectF& rect, const QList<QRectF>& screens);
std::optional<ReadNowOverlayScreenAnchor> readNowOverlayScreenAnchor(const QRectF& rect,
                                                                     const QList<QRectF>& screens);
// A rectangle of the new size that keeps the screen edges the old one touched (within 1 point); the
// top-left corner stays otherwise. Not clamped.
QRectF anchoredReadNowOverlayFrame(const QRectF& rect, const QSizeF& size, const QList<QRectF>& screens);
// The rectangle snapped into the corner of its visible frame it lies near (within 5 % of the frame on
// both axes), or nothing.
std::optional<QRectF> readNowOverlayFrameOnVisibleScreen(const QRectF& rect, const QList<QRectF>& screens);
// A popover of the given size beside the anchor, centred on it, `gap` points off the edge its arrow
// points from (top: the popover hangs below the anchor; bottom: it stands above), then clamped onto the
// anchor's screen.
enum class ReadNowPopoverArrowEdge { top, bottom };
QRectF readNowPopoverFrame(const QRectF& anchor, const QSizeF& size, ReadNowPopoverArrowEdge arrowEdge,
                           double gap, const QList<QRectF>& screens);

// ----- screen choice and log texts

QString readNowOverlayRectDescription(const QRectF& rect);
qint64 readNowOverlayScreenNumber(const ReadNowOverlayScreen* screen);
QString readNowOverlayScreenDescription(int index, const ReadNowOverlayScreen& screen);
QString readNowOverlayScreenTopologyDescription(const QList<ReadNowOverlayScreen>& screens);
// The screen whose visible frame overlaps the rectangle most (the first on ties, also when none
// overlaps); absent only without screens.
std::optional<ReadNowOverlayScreen> readNowOverlayScreen(const QRectF& bestMatching,
                                                         const QList<ReadNowOverlayScreen>& screens);
// The visible frame overlapping the rectangle most, only when that overlap has a positive area.
std::optional<QRectF> readNowOverlayVisibleFrame(const QRectF& bestMatching,
                                                 const QList<QRectF>& visibleFrames);

// Where a popover window of this size goes for a control at `anchor` (both global, top-left origin, as
// Qt places windows): centred under it, or above it when the screen has no room below, and inside the
// visible frame of the control's screen (its left and top edges winning when it is too small).
QRectF readNowAnchoredPopoverFrame(const QRectF& anchor, const QSizeF& size,
                                   const QList<QRectF>& visibleFrames);

// ----- the auto-minimise decision: a mini strip shrinks to the pill unless the read's default is the pill

bool needsResolution(ReadNowOverlayDefaultSize size, ReadNowOverlayIdlePresentation other);
ReadNowOverlayIdlePresentation resolved(ReadNowOverlayDefaultSize size, ReadNowOverlayIdlePresentation other);
ReadNowOverlayIdlePresentation idlePresentation(ReadNowOverlayDefaultSize size);

} // namespace vz

namespace vz {

// ----- presentation sizes and target frames

inline constexpr double readNowMiniStripWidth = 504;
inline double readNowMiniStripHeight(bool informationExpanded)
{
    return informationExpanded ? 146 : 116;
}
inline QSizeF readNowMiniStripSize(bool informationExpanded)
{
    return {readNowMiniStripWidth, readNowMiniStripHeight(informationExpanded)};
}
inline const QSizeF readNowIconPillSize{272, 64};
inline bool isCompact(ReadNowOverlayIdlePresentation p)
{
    return p != ReadNowOverlayIdlePresentation::hugeReading;
}
// The size of a compact presentation (the mini strip's height follows its information row).
QSizeF readNowCompactSize(ReadNowOverlayIdlePresentation presentation, bool informationExpanded);
// The large window's default: the base shrunk by 56 points, at least 1200 by 650, centred on the base.
QRectF readNowHugeReadingDefaultFrame(const QRectF& base);

// The first frame of a new panel: the compact sizes re-anchored from the mini-strip frame and moved onto
// the visible screen; the large window from the first screen (the mini-strip frame without screens),
// moved onto the screen and rounded outward.
QRectF readNowOverlayFirstFrame(ReadNowOverlayIdlePresentation presentation, const QRectF& miniStripFrame,
                                bool informationExpanded, const QList<QRectF>& screens);

// The frames of a change between presentations. `miniStrip` is the backing mini-strip frame the change
// starts from (re-derived from the panel when leaving a compact presentation) and `target` the panel's
// new frame, moved onto the visible screen and rounded outward; `backing` is what the backing frame
// becomes after a change to a compact presentation.
struct ReadNowOverlayTransitionFrames {
    QRectF miniStrip;
    QRectF target;
    std::optional<QRectF> backing;
};
// `startingMiniStrip` is the backing frame, or the default mini-strip frame when there is none; it is
// used only when the change starts from the large window.
ReadNowOverlayTransitionFrames
readNowOverlayTransitionFrames(ReadNowOverlayIdlePresentation from, ReadNowOverlayIdlePresentation to,
                               const QRectF& panelFrame, const QRectF& startingMiniStrip,
                               bool informationExpanded, const QList<QRectF>& screens);

} // namespace vz
