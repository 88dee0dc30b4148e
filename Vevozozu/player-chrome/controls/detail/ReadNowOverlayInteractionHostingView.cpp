/*
 * Answers whether a press may move the window and whether a double click may zoom it, by asking
 * the shared interaction regions.
 */
#include "Vevozozu/player-chrome/controls/detail/ReadNowOverlayInteractionHostingView.h"

#include <QQmlEngine>

namespace vz {

ReadNowOverlayInteractionHostingView* ReadNowOverlayInteractionHostingView::create(QQmlEngine*, QJSEngine*)
{
    static auto* host =
        new ReadNowOverlayInteractionHostingView(ReadNowPlayerChromeInteractionRegions::shared());
    // One host serves the whole process, so no QML engine may delete it.
    QQmlEngine::setObjectOwnership(host, QQmlEngine::CppOwnership);
    return host;
}

bool ReadNowOverlayInteractionHostingView::mouseDownCanMoveWindow(QPointF point, const void* window,
                                                                  bool isLeftMouseDown, bool baseAnswer) const
{
    if (!window || !isLeftMouseDown)
        return baseAnswer;
    // A control under the point can only turn the answer to no; a base answer of no stays no.
    return m_regions.interactiveTokens(point, window).isEmpty() ? baseAnswer : false;
}

bool ReadNowOverlayInteractionHostingView::doubleClickZoomsWindow(QPointF point, const void* window,
                                                                  int clickCount, bool titled,
                                                                  double titleStripHeight) const
{
    if (!window || clickCount != 2 || !titled)
        return false;
    // A height of zero, below zero or NaN means no zoom; a point exactly at the strip's height
    // still counts.
    if (!(titleStripHeight > 0) || point.y() > titleStripHeight)
        return false;
    return m_regions.interactiveTokens(point, window).isEmpty();
}

} // namespace vz
