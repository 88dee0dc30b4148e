/*
 * Tests whether a point hits a control's circle or rounded rectangle, edges included. The QML
 * shape builds a target from its current properties for each test.
 */
#include "Vevozozu/player-chrome/controls/ReadNowControlHitTarget.h"

#include <algorithm>
#include <cmath>

namespace vz {

bool ReadNowControlHitTarget::contains(QPointF point) const
{
    // Also turns away every point when a size is negative, which the clamps below could not take.
    if (point.x() < 0 || point.y() < 0 || point.x() > width || point.y() > height)
        return false;
    if (kind == Kind::circle) {
        const double r = width / 2;
        const double dx = point.x() - r, dy = point.y() - r;
        return dx * dx + dy * dy <= r * r;
    }
    // Outside the corner squares the rectangle is solid; inside one, the point must lie within its arc.
    const double r = std::clamp(cornerRadius, 0.0, std::min(width, height) / 2);
    // Nearest point of the inner rectangle that joins the arc centres. With 100 by 40 and radius
    // 10, (2, 2) clamps to (10, 10), and 64 + 64 > 100 puts it outside.
    const double cx = std::clamp(point.x(), r, width - r);
    const double cy = std::clamp(point.y(), r, height - r);
    const double dx = point.x() - cx, dy = point.y() - cy;
    return dx * dx + dy * dy <= r * r;
}

ReadNowControlHitTarget ReadNowControlHitShape::target() const
{
    return m_circle ? ReadNowControlHitTarget::circle(m_width)
                    : ReadNowControlHitTarget::roundedRectangle(m_width, m_height, m_cornerRadius);
}

bool ReadNowControlHitShape::contains(const QPointF& point) const
{
    return target().contains(point);
}

} // namespace vz
