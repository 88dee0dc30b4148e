#pragma once
// The chart's six colours, taken from the current player theme. The bars use the theme's progress colour
// when it stands out from the card's surface (contrast ratio 3 or more), else its accent, else its primary
// text; a system accent never colours bars, because it may be the very colour of the surface.

#include "Vevozozu/statistics/ReadNowBarAppearance.h"

namespace vz {

struct PlaybackStatisticsChartAppearance {
    static constexpr double plotAreaOpacity = 0.45;
    static constexpr double gridOpacity = 0.28;
    static constexpr double outlineOpacity = 0.35;

    ReadNowBarColor surface;       // card background; plot area at plotAreaOpacity
    ReadNowBarColor primaryText;   // chart title
    ReadNowBarColor secondaryText; // period title, axis labels and ticks
    ReadNowBarColor series;        // bars
    ReadNowBarColor grid;          // value-axis grid lines, at gridOpacity
    ReadNowBarColor outline;       // card border, at outlineOpacity

    explicit PlaybackStatisticsChartAppearance(const ReadNowBarAppearance& playerAppearance);
    static ReadNowBarColor seriesColor(const ReadNowBarAppearance& playerAppearance);
    bool operator==(const PlaybackStatisticsChartAppearance&) const = default;
};

} // namespace vz
