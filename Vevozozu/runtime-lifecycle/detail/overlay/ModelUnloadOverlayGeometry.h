#pragma once
// The status panel's placement maths, in the convention its saved position uses: screen coordinates in
// points with the origin at the bottom-left of the primary screen and y pointing up. Qt's top-left,
// y-down rectangles are converted here and nowhere else.

#include <QRect>
#include <QRectF>

#include <optional>
#include <vector>

namespace vz::ModelUnloadOverlayGeometry {

// A rectangle in the bottom-left convention: (x, y) is its lower-left corner.
struct Frame {
    double x = 0, y = 0, width = 0, height = 0;
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    bool operator==(const Frame&) const = default;
};

inline constexpr double panelWidth = 520;
inline constexpr double initialHeight = 120;
inline constexpr double minimumFittedHeight = 100;
inline constexpr double resizeTolerance = 0.5;
inline constexpr double rightInset = 24;
inline constexpr double topInset = 44;
inline constexpr double fallbackOrigin = 280;

// The frame with its size kept and its origin clamped into the visible frame it overlaps most (ties: the
// earlier screen), else the first that contains its origin, else the first; unchanged without screens.
Frame clampedToVisibleScreen(const std::vector<Frame>& visibleFrames, const Frame& frame);

// Saved origin, else near the top-right of the main screen's visible frame, else (280, 280); then clamped.
Frame initialPanelFrame(const std::optional<Frame>& savedOrigin, const std::optional<Frame>& mainVisibleFrame,
                        const std::vector<Frame>& visibleFrames);

// The frame for a content that needs `fittingHeight`, keeping the top edge; nothing when the height moves
// by 0.5 points or less.
std::optional<Frame> fittedFrame(const Frame& current, double fittingHeight,
                                 const std::vector<Frame>& visibleFrames);

// Conversions at the window edge. `primaryBottom` is the bottom edge (y + height) of the primary screen's
// geometry in Qt coordinates.
Frame fromQt(const QRectF& rect, double primaryBottom);
QRectF toQt(const Frame& frame, double primaryBottom);

} // namespace vz::ModelUnloadOverlayGeometry
