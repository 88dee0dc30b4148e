/*
 * Sizes the two columns from Qt font metrics: the distinct source labels of the given items, or a
 * fixed sample for Duration, go through one helper that takes the widest of title and cells. With
 * no items, Source falls back to the width of its title.
 */
#include "Vevozozu/playlist-app/views/detail/PlaylistTableColumnWidths.h"

#include <QFont>
#include <QFontMetricsF>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace vz {

namespace {

QFont font(int pixelSize, QFont::Weight weight)
{
    QFont f;
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

double columnWidth(const QString& title, const QList<QString>& strings, double maximum)
{
    const QFontMetricsF header(font(13, QFont::DemiBold));
    const QFontMetricsF row(font(14, QFont::Normal));
    double widest = header.horizontalAdvance(title);
    for (const QString& s : strings)
        widest = std::max(widest, row.horizontalAdvance(s));
    const double rounded = std::ceil(widest);
    // Rounding up comes before the cap: 96.2 px gives 97, so the text is not cut by a fraction,
    // and 180 px is held to a maximum of 150.
    return std::min(rounded > 0 ? rounded : 0.0, maximum);
}

} // namespace

PlaylistTableColumnWidths PlaylistTableColumnWidths::measured(const QList<PlaylistItem>& displayedItems)
{
    // Labels repeat (a few sources), so each distinct one is measured once.
    QSet<QString> labels;
    for (const PlaylistItem& item : displayedItems)
        labels.insert(item.sourceLabel());
    return {columnWidth(QStringLiteral("Source"), QList<QString>(labels.begin(), labels.end()), 150),
            columnWidth(QStringLiteral("Duration"), {QStringLiteral("~999:59")}, 110)};
}

} // namespace vz
