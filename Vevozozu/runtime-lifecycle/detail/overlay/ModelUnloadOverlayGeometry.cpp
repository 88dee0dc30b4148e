#include "Vevozozu/runtime-lifecycle/detail/overlay/ModelUnloadOverlayGeometry.h"

#include <algorithm>
#include <cmath>

namespace vz::ModelUnloadOverlayGeometry {

namespace {
double overlapArea(const Frame& a, const Frame& b)
{
    const double w = std::min(a.maxX(), b.maxX()) - std::max(a.x, b.x);
    const double h = std::min(a.maxY(), b.maxY()) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}
bool containsPoint(const Frame& f, double x, double y)
{
    return x >= f.x && x < f.maxX() && y >= f.y && y < f.maxY();
}
} // namespace

Frame clampedToVisibleScreen(const std::vector<Frame>& visibleFrames, const Frame& frame)
{
    if (visibleFrames.empty())
        return frame;
    const Frame* target = nullptr;
    double best = 0;
    for (const Frame& screen : visibleFrames) {
        const double area = overlapArea(screen, frame);
        if (area > best) {
            best = area;
            target = &screen;
        }
    }
    if (!target)
        for (const Frame& screen : visibleFrames)
            if (containsPoint(screen, frame.x, frame.y)) {
                target = &screen;
                break;
            }
    if (!target)
        target = &visibleFrames.front();
    Frame clamped = frame;
    clamped.x = std::min(std::max(frame.x, target->x), std::max(target->x, target->maxX() - frame.width));
    clamped.y = std::min(std::max(frame.y, target->y), std::max(target->y, target->maxY() - frame.height));
    return clamped;
}

Frame initialPanelFrame(const std::optional<Frame>& savedOrigin, const std::optional<Frame>& mainVisibleFrame,
                        const std::vector<Frame>& visibleFrames)
{
    Frame frame{fallbackOrigin, fallbackOrigin, panelWidth, initialHeight};
    if (savedOrigin) {
        frame.x = savedOrigin->x;
        frame.y = savedOrigin->y;
    } else if (mainVisibleFrame) {
        frame.x = mainVisibleFrame->maxX() - panelWidth - rightInset;
        frame.y = mainVisibleFrame->maxY() - initialHeight - topInset;
    }
    return clampedToVisibleScreen(visibleFrames, frame);
}

std::optional<Frame> fittedFrame(const Frame& current, double fittingHeight,
                                 const std::vector<Frame>& visibleFrames)
{
    const double h = std::max(std::isfinite(fittingHeight) ? fittingHeight : 0.0, minimumFittedHeight);
    if (std::abs(current.height - h) <= resizeTolerance)
        return std::nullopt;
    return clampedToVisibleScreen(visibleFrames, Frame{current.x, current.maxY() - h, panelWidth, h});
}

Frame fromQt(const QRectF& rect, double primaryBottom)
{
    return Frame{rect.x(), primaryBottom - (rect.y() + rect.height()), rect.width(), rect.height()};
}

QRectF toQt(const Frame& frame, double primaryBottom)
{
    return QRectF(frame.x, primaryBottom - frame.maxY(), frame.width, frame.height);
}

} // namespace vz::ModelUnloadOverlayGeometry
