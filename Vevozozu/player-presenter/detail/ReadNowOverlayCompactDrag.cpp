/*
 * Turns move reports from a drag into a stored frame and a delayed snap. A report with a button
 * down stores the frame and re-arms one timer. When that fires, snapPauseEnded either waits
 * another round or slides the panel to the target that the compact frames work out.
 * userMoveInProgress_ lets reports that arrive after the release still count as the user's.
 */
#include "Vevozozu/player-presenter/detail/ReadNowOverlayCompactDrag.h"

#include "Vevozozu/player-presenter/ReadNowOverlayWindow.h"

namespace vz {

ReadNowOverlayCompactDrag::~ReadNowOverlayCompactDrag()
{
    *alive_ = false;
    // The timer's callback holds a bare this and does not look at alive_, so it has to be
    // cancelled here. The flag reset posted by windowDidMove has no id to cancel and checks alive_
    // instead.
    cancelSnap();
}

void ReadNowOverlayCompactDrag::cancelSnap()
{
    if (snapTimer_)
        executor_.cancel(*snapTimer_);
    snapTimer_.reset();
}

void ReadNowOverlayCompactDrag::windowWillMove()
{
    if (host_.presentationIsCompact() && host_.pressedMouseButtons() != 0)
        userMoveInProgress_ = true;
}

void ReadNowOverlayCompactDrag::windowDidMove()
{
    ReadNowOverlayWindow* panel = host_.panel();
    if (!panel || !host_.presentationIsCompact())
        return;
    const bool pressed = host_.pressedMouseButtons() != 0;
    // A report after the release stores the frame but arms no timer; the one armed by the last
    // report with the button down is still running.
    if (userMoveInProgress_ || pressed)
        frames_.storeCompactFrame(panel->frame(), host_.informationExpanded(), host_.screensForFrameMath());
    if (pressed) {
        scheduleCompactSnap();
    } else if (userMoveInProgress_) {
        // The release's own move report may still be on its way: clear the flag a turn later.
        executor_.post([this, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.lock())
                userMoveInProgress_ = false;
        });
    }
}

void ReadNowOverlayCompactDrag::scheduleCompactSnap()
{
    cancelSnap();
    ReadNowOverlayWindow* panel = host_.panel();
    if (!panel || !host_.presentationIsCompact())
        return;
    const QRectF frameAtStart = panel->frame();
    // The callback needs its own id, which postAfter returns only after the callback has been
    // built, so the id travels in a shared cell filled afterwards.
    auto id = std::make_shared<TimerId>(0);
    *id = executor_.postAfter(snapPauseSeconds,
                              [this, id, frameAtStart] { snapPauseEnded(*id, frameAtStart); });
    snapTimer_ = *id;
}

void ReadNowOverlayCompactDrag::snapPauseEnded(TimerId id, QRectF frameAtStart)
{
    // The task counts as pending while its body runs (the log lines say so); a re-arm replaces it.
    auto finish = [this, id] {
        // A timer armed while this body runs has another id and stays pending.
        if (snapTimer_ == id)
            snapTimer_.reset();
    };
    ReadNowOverlayWindow* panel = host_.panel();
    if (!panel) {
        finish();
        return;
    }
    if (!host_.presentationIsCompact()) {
        host_.logWindowGeometry(QStringLiteral("snap-mini-skipped-presentation"), std::nullopt, std::nullopt);
        finish();
        return;
    }
    if (host_.pressedMouseButtons() != 0) {
        host_.logWindowGeometry(QStringLiteral("snap-mini-deferred-mouse-down"), std::nullopt, std::nullopt);
        scheduleCompactSnap();
        return;
    }
    // A late move report can change the frame after the timer was armed, so the pause starts again
    // from the new frame.
    if (panel->frame() != frameAtStart) {
        host_.logWindowGeometry(QStringLiteral("snap-mini-deferred-frame-changed"), std::nullopt,
                                std::nullopt);
        scheduleCompactSnap();
        return;
    }
    // This call also stores the backing frame, even when the panel turns out to be in place
    // already.
    const QRectF target =
        frames_.snapTarget(panel->frame(), host_.informationExpanded(), host_.screensForFrameMath());
    // The target is already rounded, so the panel's frame is rounded too; otherwise a fraction of
    // a pixel would start a slide.
    if (readNowIntegralRect(panel->frame()) == target) {
        host_.logWindowGeometry(QStringLiteral("snap-mini-finished-no-frame-change"), target, std::nullopt);
    } else {
        host_.setSnappingFrame(true);
        host_.logWindowGeometry(QStringLiteral("snap-mini-applied"), target, true);
        panel->setFrame(target, true);
        host_.noteLastKnownPlayerFrame();
        host_.setSnappingFrame(false);
    }
    finish();
}

} // namespace vz
