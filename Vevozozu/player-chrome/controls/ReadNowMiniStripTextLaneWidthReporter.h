#pragma once
// The width of the mini strip's text lane as the paginator needs it: on the pixel grid of the display,
// once per new width, never zero, negative or not finite.

#include <functional>
#include <optional>

namespace vz {

class ReadNowMiniStripTextLaneWidthReporter {
public:
    explicit ReadNowMiniStripTextLaneWidthReporter(std::function<void(double)> report)
        : m_report(std::move(report))
    {
    }

    // A geometry change of the lane: `contentWidth` in points, `displayScale` pixels per point.
    void geometryChanged(double contentWidth, double displayScale);
    std::optional<double> lastReportedWidth() const { return m_lastReportedWidth; }

private:
    std::function<void(double)> m_report;
    std::optional<double> m_lastReportedWidth;
};

} // namespace vz
