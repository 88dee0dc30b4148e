#include "Vevozozu/player-chrome/controls/ReadNowMiniStripTextLaneWidthReporter.h"

#include <algorithm>
#include <cmath>

namespace vz {

void ReadNowMiniStripTextLaneWidthReporter::geometryChanged(double contentWidth, double displayScale)
{
    // A scale of 0 (or NaN) comes from a window that is not on a screen yet.
    const double scale = std::isnan(displayScale) ? 1 : std::max(displayScale, 1.0);
    const double width = std::round(contentWidth * scale) / scale;
    if (!std::isfinite(width) || width <= 0 || m_lastReportedWidth == width)
        return;
    m_lastReportedWidth = width;
    if (m_report)
        m_report(width);
}

} // namespace vz
