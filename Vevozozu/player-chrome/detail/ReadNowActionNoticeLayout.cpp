/*
 * Sizes the notice card: the constructor measures title and message at their fixed widths, and
 * fromTextHeights turns the two heights into a card height and a message area. Keeping the
 * arithmetic apart lets it run without fonts.
 */
#include "Vevozozu/player-chrome/detail/ReadNowActionNoticeLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace vz {

double readNowNoticeTextHeight(const QString& text, double pointSize, bool semibold, double width)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(int(pointSize)); // the card is laid out in logical pixels
    font.setWeight(semibold ? QFont::DemiBold : QFont::Normal);
    const QFontMetricsF metrics(font);
    // The rectangle is made very tall so that only the width limits the wrapping.
    const QRectF bounds =
        metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignLeft, text);
    return std::ceil(bounds.height());
}

ReadNowActionNoticeLayout ReadNowActionNoticeLayout::fromTextHeights(double titleHeight, double messageHeight,
                                                                     std::optional<double> availableHeight)
{
    // 72: 14 + 14 padding, the 20-point drag strip and three 8-point gaps; 34: the button row.
    const double chrome = titleHeight + 6 + 72 + 34;
    // An available height of 300 gives a cap of 260, one of 100 gives the least cap, 150, and no
    // screen gives 360.
    const double cap = availableHeight ? std::min(std::max(*availableHeight - 40, 150.0), 360.0) : 360.0;
    const double height = std::min(cap, chrome + messageHeight + 6);
    ReadNowActionNoticeLayout layout;
    layout.size = QSizeF(width, height);
    // Title 18 and message 300 make chrome 130 and a card of 360, leaving 230 for the message to
    // scroll in.
    layout.messageHeight = std::max(height - chrome, 24.0);
    return layout;
}

ReadNowActionNoticeLayout::ReadNowActionNoticeLayout(const QString& title, const QString& message,
                                                     std::optional<double> availableHeight)
    : ReadNowActionNoticeLayout(fromTextHeights(readNowNoticeTextHeight(title, 15, true, titleWidth),
                                                readNowNoticeTextHeight(message, 13, false, messageWidth),
                                                availableHeight))
{
}

} // namespace vz
