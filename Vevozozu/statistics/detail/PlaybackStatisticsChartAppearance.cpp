#include "Vevozozu/statistics/detail/PlaybackStatisticsChartAppearance.h"

namespace vz {

namespace {

using Token = ReadNowBarColor::Token;
constexpr double minimumContrast = 3;

} // namespace

PlaybackStatisticsChartAppearance::PlaybackStatisticsChartAppearance(
    const ReadNowBarAppearance& playerAppearance)
    : surface(playerAppearance.protectedSurface), primaryText(playerAppearance.primaryText),
      secondaryText(playerAppearance.secondaryText), series(seriesColor(playerAppearance)),
      grid(playerAppearance.secondaryText), outline(playerAppearance.primaryText)
{
}

ReadNowBarColor PlaybackStatisticsChartAppearance::seriesColor(const ReadNowBarAppearance& a)
{
    const ReadNowBarColor& surface = a.protectedSurface;
    if (a.progress.token == Token::macOSAccent)
        return a.primaryText;
    if (a.progress.token != Token::fixed || surface.token != Token::fixed)
        return a.progress;
    if (ReadNowBarColor::contrastRatio(a.progress, surface) >= minimumContrast)
        return a.progress;
    if (a.accent.token == Token::macOSAccent)
        return a.primaryText;
    if (a.accent.token != Token::fixed)
        return a.accent;
    if (ReadNowBarColor::contrastRatio(a.accent, surface) >= minimumContrast)
        return a.accent;
    return a.primaryText;
}

} // namespace vz
