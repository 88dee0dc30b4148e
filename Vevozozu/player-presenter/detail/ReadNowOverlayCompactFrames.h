#pragma once
// The compact player's one remembered place: the backing mini-strip frame (504 wide, 116 or 146 high,
// anchored to the same screen edges as the compact panel), persisted under the compact frame keys so the
// mini strip and the icon pill come back where the user left them, also after a restart. A frame saved
// by earlier versions under the legacy keys seeds it once and stays in place.

#include "Vevozozu/player-presenter/ReadNowOverlayGeometry.h"

namespace vz {

class ReadNowOverlayCompactFrames {
public:
    explicit ReadNowOverlayCompactFrames(PreferenceStore& defaults) : defaults_(defaults) {}

    static QRectF fallbackMiniStripFrame() { return {240, 240, 504, 116}; }

    // The stored compact frame; else the legacy frame re-anchored, moved onto the screen, rounded and
    // stored; else the fallback, not stored.
    QRectF defaultMiniStripFrame(bool informationExpanded, const QList<QRectF>& screens);

    const std::optional<QRectF>& backingMiniStripFrame() const { return backing_; }
    // Rounded outward, kept and written at once.
    void setBackingMiniStripFrame(const QRectF& frame);
    // The in-memory frame only (the player was dismissed); the stored one outlives it.
    void clear() { backing_.reset(); }

    // The backing frame derived from the compact panel's frame (for the pill: the strip's place).
    QRectF storeCompactFrame(const QRectF& panelFrame, bool informationExpanded,
                             const QList<QRectF>& screens);

    // Keeps a compact panel in line with the backing frame: the panel's target frame, and the backing frame
    // re-derived from it (stored when it moved). Absent without a backing frame or for the large window.
    std::optional<QRectF> syncTarget(ReadNowOverlayIdlePresentation presentation, bool informationExpanded,
                                     const QList<QRectF>& screens);

    // After the user let go of the compact panel: the panel moved fully onto its visible screen and into
    // a corner it lies near; the backing frame follows it.
    QRectF snapTarget(const QRectF& panelFrame, bool informationExpanded, const QList<QRectF>& screens);

private:
    PreferenceStore& defaults_;
    std::optional<QRectF> backing_;
};

} // namespace vz
