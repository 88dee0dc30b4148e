#pragma once
// The lines of the player's window log ("read-now.windowing"): one key=value line per window event, with
// the panel's frame against its screen's visible frame, so a report shows where the player stood.

#include "Vevozozu/player-presenter/ReadNowOverlayGeometry.h"

namespace vz {

struct ReadNowOverlayWindowLogEntry {
    QString event;
    QRectF panelFrame;
    // The panel's screen, or the screen that best matches its frame; absent without screens.
    std::optional<ReadNowOverlayScreen> screen;
    std::optional<QRectF> target;
    std::optional<bool> animated;
    ReadNowOverlayIdlePresentation presentation = ReadNowOverlayIdlePresentation::miniStrip;
    bool snapping = false;
    bool pendingSnap = false;
    int mouseButtons = 0;
    QString topology;
};

// "right=R top=T left=L bottom=B": the distances from the frame's edges to the visible frame's edges.
QString readNowOverlayEdgesDescription(const QRectF& frame, const QRectF& visible);
QString readNowOverlayWindowLogLine(const ReadNowOverlayWindowLogEntry& entry);
// Changes only when the screen, an edge contact or the presentation changes, so a drag logs rarely.
QString readNowOverlayMoveSignature(const QRectF& panelFrame, const std::optional<QRectF>& screenVisibleFrame,
                                    ReadNowOverlayIdlePresentation presentation);

} // namespace vz
