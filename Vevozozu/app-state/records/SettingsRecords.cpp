#include "Vevozozu/app-state/records/SettingsRecords.h"

namespace vz {

int pointSize(TextInspectionReadingTextSize size)
{
    for (const auto& [c, points] : textInspectionReadingTextSizePoints)
        if (c == size)
            return points;
    return 14;
}

std::optional<TextInspectionReadingTextSize> readingTextSizeForPoints(double points)
{
    for (const auto& [c, p] : textInspectionReadingTextSizePoints)
        if (points == double(p))
            return c;
    return std::nullopt;
}

} // namespace vz
