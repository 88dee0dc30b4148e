/*
 * Answers three questions about a presentation without touching a window: how its window behaves,
 * what size limits it has and where a live resize stops. The large view takes its own branch in
 * each; the mini strip and the icon pill share the other. Applying the answers is left to the
 * caller.
 */
#include "Vevozozu/player-presenter/ReadNowOverlayWindow.h"

#include "Vevozozu/player-presenter/ReadNowOverlayGeometry.h"
#include "shared-identity/ProductIdentity.h"

namespace vz {

ReadNowOverlayPanelConfiguration readNowOverlayPanelConfiguration(ReadNowOverlayIdlePresentation presentation)
{
    const QString token = QString(ProductIdentity::identifierToken);
    ReadNowOverlayPanelConfiguration c;
    if (presentation == ReadNowOverlayIdlePresentation::hugeReading) {
        c.kind = ReadNowOverlayPanelKind::titledWindow;
        c.resizable = true;
        c.allowsMainWindow = true;
        c.becomesKeyOnlyIfNeeded = false;
        c.movableByWindowBackground = true;
        c.floatingPanel = false;
        c.joinsAllDesktops = false;
        c.windowLevel = 0;
        c.accessibilityIdentifier = token + QStringLiteral(".huge-reader-window");
    } else {
        // The other fields keep the struct's defaults, which describe the floating panel, so
        // changing a default changes both compact presentations.
        c.accessibilityIdentifier = token + QStringLiteral(".read-now-player-window");
    }
    return c;
}

ReadNowOverlaySizeLimits readNowOverlaySizeLimits(ReadNowOverlayIdlePresentation presentation,
                                                  bool informationExpanded)
{
    if (presentation == ReadNowOverlayIdlePresentation::hugeReading)
        return {QSizeF(1200, 650), QSizeF(readNowGreatestFiniteSize, readNowGreatestFiniteSize)};
    const QSizeF size = readNowCompactSize(presentation, informationExpanded);
    // Equal limits fix the size, so they must be asked for again when informationExpanded changes.
    return {size, size};
}

QSizeF readNowOverlayWillResize(ReadNowOverlayIdlePresentation presentation, const QSizeF& proposed)
{
    if (presentation != ReadNowOverlayIdlePresentation::hugeReading)
        return proposed;
    // Each side has its own floor: 1000 by 700 becomes 1200 by 700. Keep the numbers equal to the
    // minimum in readNowOverlaySizeLimits.
    return {proposed.width() <= 1200 ? 1200 : proposed.width(),
            proposed.height() <= 650 ? 650 : proposed.height()};
}

} // namespace vz
