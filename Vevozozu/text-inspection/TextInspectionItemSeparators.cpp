/*
 * Turns the spans of the reads into the lines drawn between them, then sizes the gutter from the
 * labels of the start lines alone.
 */
#include "Vevozozu/text-inspection/TextInspectionItemSeparators.h"

#include <algorithm>
#include <cmath>

namespace vz {

QList<TextInspectionItemSeparatorBoundary>
textInspectionItemSeparatorBoundaries(const QList<TextInspectionItemSpan>& spans, bool linesEnabled)
{
    if (!linesEnabled || spans.size() < 2)
        return {};
    QList<TextInspectionItemSeparatorBoundary> boundaries;
    for (const TextInspectionItemSpan& span : spans)
        if (span.range.length >= 1)
            boundaries.append(
                {span.range.location, TextInspectionItemSeparatorPlacement::start, span.playlistPosition});
    // The index of the last character, one before the exclusive upper bound: a last span at 10
    // with length 5 gives 14. An empty last read leaves out the end line even when earlier reads
    // have text.
    if (const TextInspectionItemSpan& last = spans.back(); last.range.length >= 1)
        boundaries.append(
            {last.range.upperBound() - 1, TextInspectionItemSeparatorPlacement::end, std::nullopt});
    return boundaries;
}

QString readingGutterLabel(const std::optional<qint64>& playlistPosition)
{
    if (!playlistPosition)
        return QStringLiteral("00");
    if (*playlistPosition > 9999)
        return QStringLiteral("9999+");
    return QString::number(*playlistPosition);
}

double readingGutterWidth(const QList<TextInspectionItemSeparatorBoundary>& boundaries,
                          const TextInspectionLabelWidth& labelWidth)
{
    // Below any real width, so it still being negative after the loop means that no start line was
    // seen.
    double widest = -1;
    for (const TextInspectionItemSeparatorBoundary& boundary : boundaries)
        if (boundary.placement == TextInspectionItemSeparatorPlacement::start)
            widest = std::max(widest, labelWidth(readingGutterLabel(boundary.playlistPosition)));
    if (widest < 0)
        widest = labelWidth(QStringLiteral("00"));
    // A widest label of 20.3 gives 21 + 12 = 33; one of 5 gives 17, raised to 18.
    return std::max(std::ceil(widest) + 12, 18.0);
}

} // namespace vz
