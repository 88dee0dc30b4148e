/*
 * Cuts the player's detail line into the parts worth a chip, matching metrics and the paused state
 * by their exact, case-sensitive English text.
 */
#include "Vevozozu/player-chrome/controls/ReadNowOverlayMiniStripDetailParts.h"

namespace vz {
namespace {

QString trimmedFullStops(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char('.'))
        ++start;
    while (end > start && text.at(end - 1) == QLatin1Char('.'))
        --end;
    return text.mid(start, end - start);
}

} // namespace

bool readNowOverlayDetailPartIsMetric(const QString& part)
{
    return part.startsWith(QLatin1String("current ")) || part.startsWith(QLatin1String("total "));
}

QStringList readNowOverlayMiniStripDetailParts(const QString& detail)
{
    QStringList parts;
    // Spaces go first, since they would hide the outer full stops. "Chapter 2 • current 1:05 •
    // Paused." loses its stop, so "Paused" matches and only "Chapter 2" is left.
    const QString line = trimmedFullStops(detail.trimmed());
    for (const QString& raw : line.split(QStringLiteral(" \u2022 "))) {
        const QString part = raw.trimmed();
        if (part.isEmpty() || readNowOverlayDetailPartIsMetric(part) || part == QLatin1String("Paused"))
            continue;
        parts.append(part);
    }
    return parts;
}

} // namespace vz
