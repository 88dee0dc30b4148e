#include "Vevozozu/statistics/ReadNowBarAppearance.h"

#include <algorithm>
#include <cmath>

namespace vz {

double ReadNowBarColor::relativeLuminance(double red, double green, double blue)
{
    const auto linear = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

double ReadNowBarColor::contrastRatio(const ReadNowBarColor& a, const ReadNowBarColor& b)
{
    const double la = relativeLuminance(a.red, a.green, a.blue);
    const double lb = relativeLuminance(b.red, b.green, b.blue);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace vz
