/*
 * Translates between the frame of the compact panel on screen and one mini-strip frame, kept in
 * backing_ and written to the preferences together with it. storeCompactFrame and snapTarget go
 * from panel to strip; syncTarget goes from strip to panel and corrects the strip when the screens
 * force the panel elsewhere. defaultMiniStripFrame only looks up a starting frame and leaves
 * backing_ alone, so syncTarget stays empty until a frame is set.
 */
#include "Vevozozu/player-presenter/detail/ReadNowOverlayCompactFrames.h"

namespace vz {

QRectF ReadNowOverlayCompactFrames::defaultMiniStripFrame(bool informationExpanded,
                                                          const QList<QRectF>& screens)
{
    if (const auto stored = readNowOverlayFramePreference(ReadNowOverlayFrameKeys::compact(), defaults_))
        return *stored;
    if (const auto legacy = readNowOverlayFramePreference(ReadNowOverlayFrameKeys::legacy(), defaults_)) {
        // The frame gets its strip size before it is clamped, because whether it fits the screen
        // depends on the final size.
        const QRectF anchored =
            anchoredReadNowOverlayFrame(*legacy, readNowMiniStripSize(informationExpanded), screens);
        const QRectF frame =
            readNowIntegralRect(readNowOverlayFrameClampedToVisibleScreen(anchored, screens));
        // With this written, the first lookup succeeds next time and the legacy frame is not
        // converted again.
        storeReadNowOverlayFrame(frame, ReadNowOverlayFrameKeys::compact(), defaults_);
        return frame;
    }
    return fallbackMiniStripFrame();
}

void ReadNowOverlayCompactFrames::setBackingMiniStripFrame(const QRectF& frame)
{
    backing_ = readNowIntegralRect(frame);
    storeReadNowOverlayFrame(*backing_, ReadNowOverlayFrameKeys::compact(), defaults_);
}

QRectF ReadNowOverlayCompactFrames::storeCompactFrame(const QRectF& panelFrame, bool informationExpanded,
                                                      const QList<QRectF>& screens)
{
    // The panel may be the pill, but what is kept has the strip's size, so either presentation can
    // be derived from it later.
    setBackingMiniStripFrame(
        anchoredReadNowOverlayFrame(panelFrame, readNowMiniStripSize(informationExpanded), screens));
    return *backing_;
}

std::optional<QRectF> ReadNowOverlayCompactFrames::syncTarget(ReadNowOverlayIdlePresentation presentation,
                                                              bool informationExpanded,
                                                              const QList<QRectF>& screens)
{
    if (!isCompact(presentation) || !backing_)
        return std::nullopt;
    const QRectF anchored = anchoredReadNowOverlayFrame(
        *backing_, readNowCompactSize(presentation, informationExpanded), screens);
    const QRectF target = readNowIntegralRect(readNowOverlayFrameClampedToVisibleScreen(anchored, screens));
    // Clamping may have moved the panel, so the strip is derived back from the target. Both sides
    // of the comparison are rounded, and an unchanged frame causes no write to the preferences.
    const QRectF backing = readNowIntegralRect(
        anchoredReadNowOverlayFrame(target, readNowMiniStripSize(informationExpanded), screens));
    if (backing != readNowIntegralRect(*backing_))
        setBackingMiniStripFrame(backing);
    return target;
}

QRectF ReadNowOverlayCompactFrames::snapTarget(const QRectF& panelFrame, bool informationExpanded,
                                               const QList<QRectF>& screens)
{
    const QRectF onScreen =
        readNowIntegralRect(readNowOverlayFrameClampedToVisibleScreen(panelFrame, screens));
    // The second step may move the clamped frame further, as into a corner; when it has no answer
    // the clamped frame stands.
    const QRectF target =
        readNowIntegralRect(readNowOverlayFrameOnVisibleScreen(onScreen, screens).value_or(onScreen));
    setBackingMiniStripFrame(
        anchoredReadNowOverlayFrame(target, readNowMiniStripSize(informationExpanded), screens));
    return target;
}

} // namespace vz
