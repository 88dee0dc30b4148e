/*
 * Positions are computed once and kept in content coordinates; painting only shifts them by the
 * scroll offset. measureGutter has to run before the text is laid out, because its inset narrows
 * the text, and layOut after it, because rectOf answers from the finished lines. Each layOut
 * replaces the earlier lines and numbers whole.
 */
#include "Vevozozu/reading-workspace/InteractiveTextDecorations.h"

#include "Vevozozu/reading-workspace/InteractiveTextLook.h"
#include "Vevozozu/reading-workspace/detail/InteractiveTextAccessibility.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace vz {

void InteractiveTextDecorations::describePlaylistPositions(
    const QList<TextInspectionItemSeparatorBoundary>& boundaries)
{
    // The vz:: is needed: inside the class the plain name finds the getter, which hides the free
    // function.
    m_playlistPositionsHelp = vz::playlistPositionsHelp(boundaries);
}

void InteractiveTextDecorations::measureGutter(bool readingEnvironment,
                                               const QList<TextInspectionItemSeparatorBoundary>& boundaries,
                                               qreal margin, const QFont& labelFont)
{
    if (readingEnvironment && !boundaries.isEmpty()) {
        const QFontMetricsF metrics(labelFont);
        m_leftInset = std::max<qreal>(margin, readingGutterWidth(boundaries, [&](const QString& label) {
                                          return metrics.horizontalAdvance(label);
                                      }));
    } else {
        m_leftInset = margin;
    }
}

void InteractiveTextDecorations::layOut(bool readingEnvironment,
                                        const QList<TextInspectionItemSeparatorBoundary>& boundaries,
                                        const std::function<QRectF(const UTF16TextRange&)>& rectOf)
{
    m_separators.clear();
    m_itemLabels.clear();
    if (!readingEnvironment)
        return;
    qsizetype ordinal = 0;
    for (const TextInspectionItemSeparatorBoundary& boundary : boundaries) {
        const QRectF rect = rectOf({boundary.characterIndex, 1});
        // A boundary outside the text draws nothing and takes no ordinal.
        if (rect.isNull())
            continue;
        if (boundary.placement == TextInspectionItemSeparatorPlacement::end) {
            m_separators.append(rect.bottom() + 6);
            continue;
        }
        // The ordinal also counts reads labelled by their Playlist position, so a second read
        // without one shows 02. The first label gets no line above it.
        ++ordinal;
        if (!m_itemLabels.isEmpty())
            m_separators.append(rect.top() - 6);
        m_itemLabels.append({rect.top(), boundary.playlistPosition
                                             ? readingGutterLabel(boundary.playlistPosition)
                                             : QStringLiteral("%1").arg(ordinal, 2, 10, QLatin1Char('0'))});
    }
}

void InteractiveTextDecorations::paint(QPainter& painter, const InteractiveTextLook& look,
                                       const QFont& labelFont, qreal top, qreal height, qreal right) const
{
    QColor line = look.separatorColor();
    line.setAlphaF(0.35 * line.alphaF());
    painter.setPen(QPen(line, 1));
    for (const qreal y : m_separators)
        if (y >= top && y <= top + height)
            painter.drawLine(QPointF(m_leftInset, y - top + 0.5), QPointF(right, y - top + 0.5));
    painter.setFont(labelFont);
    painter.setPen(look.secondaryColor());
    const QFontMetricsF metrics(labelFont);
    // The 14 keeps a number painted while its top has just scrolled out above. Numbers end 6
    // before the text: with an inset of 40, a label 12 wide starts at 22.
    for (const auto& [y, label] : m_itemLabels)
        if (y + 14 >= top && y <= top + height)
            painter.drawText(
                QPointF(m_leftInset - 6 - metrics.horizontalAdvance(label), y - top + metrics.ascent()),
                label);
}

} // namespace vz
