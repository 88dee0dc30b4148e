/*
 * Fills the item with staggered rows of a sample text. paint() measures the text first, because
 * the spacing depends on its width, and works out the origins anew each time.
 */
#include "Vevozozu/player-chrome/controls/ReadNowPreviewSampleBackdrop.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <cmath>

namespace vz {

QList<QPointF> readNowPreviewSampleBackdropOrigins(double width, double height, double textWidth)
{
    QList<QPointF> origins;
    // The negated comparisons refuse NaN as well. An infinite width or height would keep a loop
    // below from ending.
    if (!(width > 0) || !(height > 0) || !(textWidth > 0) || !std::isfinite(width) || !std::isfinite(height))
        return origins;
    const double step = textWidth + 28;
    for (int row = 0;; ++row) {
        const double y = 20.0 * row;
        if (row > 0 && y >= height)
            break;
        // fmod keeps the shift below one step, so no gap opens at the left edge. With a step of
        // 100, row 3 shifts by 111, leaving 11, and starts at -11.
        for (double x = -std::fmod(step * (row * 0.37), step); x < width; x += step)
            origins.append({x, y});
    }
    return origins;
}

ReadNowPreviewSampleBackdrop::ReadNowPreviewSampleBackdrop(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setOpaquePainting(false);
    setAcceptedMouseButtons(Qt::NoButton);
    setAntialiasing(true);
}

void ReadNowPreviewSampleBackdrop::paint(QPainter* painter)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(13);
    font.setWeight(QFont::Normal);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    const QFontMetricsF metrics(font);
    const double textWidth = metrics.horizontalAdvance(sampleText);
    // The desktop's placeholder text is the nearest it offers to a tertiary label colour.
    const QColor colour = QGuiApplication::palette().color(QPalette::PlaceholderText);
    painter->setFont(font);
    painter->setPen(colour);
    // drawText takes the baseline, so the ascent is added to the top-left origin.
    for (const QPointF& origin : readNowPreviewSampleBackdropOrigins(width(), height(), textWidth))
        painter->drawText(QPointF(origin.x(), origin.y() + metrics.ascent()), sampleText);
}

} // namespace vz
