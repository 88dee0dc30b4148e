/*
 * Decides when an idle panel shrinks to the icon pill and when a pointer resting on it brings the
 * session's default size back. Two one-shot timers follow the pointer: leaving the panel cancels
 * the restore and may arm the shrink, entering does the reverse. The host's conditions are read
 * when a timer is armed and again when it fires, as they may have changed meanwhile. Using the
 * mini scrubber cancels both.
 */
#include "Vevozozu/player-presenter/detail/ReadNowOverlayIdleTimers.h"

#include "Vevozozu/player-presenter/ReadNowOverlayGeometry.h"

#include <cmath>

namespace vz {

ReadNowOverlayIdleTimers::~ReadNowOverlayIdleTimers()
{
    cancelBoth();
}

bool ReadNowOverlayIdleTimers::autoMiniEligible(const ReadNowOverlayIdleConditions& c) const
{
    return c.appStateLives && c.panelShown && !c.stopConfirmationPending && c.autoMiniEnabled &&
           needsResolution(c.sessionDefaultSize, c.presentation) && !pointerInside_ &&
           overlayInteractions_ == 0;
}

bool ReadNowOverlayIdleTimers::hoverRestoreEligible(const ReadNowOverlayIdleConditions& c) const
{
    // The origin check limits the restore to presentations applied as idle, which is how
    // performAutoMini applies the pill. The last line rules out a restore to the size already
    // showing.
    return c.appStateLives && c.panelShown && !c.stopConfirmationPending &&
           c.expansionMode == ReadNowOverlayExpansionMode::hover &&
           c.origin == ReadNowOverlayPresentationOrigin::idle && pointerInside_ &&
           !pointerOverMiniScrubber_ && scrubberInteractions_ < 1 &&
           c.presentation != idlePresentation(c.sessionDefaultSize);
}

void ReadNowOverlayIdleTimers::cancelAutoMini()
{
    if (autoMiniTimer_)
        executor_.cancel(*autoMiniTimer_);
    autoMiniTimer_.reset();
    scheduledDelay_.reset();
}

void ReadNowOverlayIdleTimers::cancelHoverRestore()
{
    if (hoverRestoreTimer_)
        executor_.cancel(*hoverRestoreTimer_);
    hoverRestoreTimer_.reset();
}

void ReadNowOverlayIdleTimers::scheduleAutoMiniIfNeeded(bool restarting)
{
    const auto c = host_.idleConditions();
    if (!autoMiniEligible(c)) {
        cancelAutoMini();
        return;
    }
    const double delay = c.autoMiniDelaySeconds;
    // With a delay of 5 seconds armed at 0, a plain call at 3 still lets it fire at 5, while a
    // restarting call moves it to 8. A changed delay re-arms in either case.
    if (!restarting && autoMiniTimer_ && scheduledDelay_ && *scheduledDelay_ == delay)
        return; // the armed deadline does not move
    cancelAutoMini();
    // This has to follow cancelAutoMini, which clears scheduledDelay_.
    scheduledDelay_ = delay;
    // Whole nanoseconds, as the delay is slept.
    const double seconds = std::llround(delay * 1e9) / 1e9;
    autoMiniTimer_ = executor_.postAfter(seconds, [this] {
        // Both are cleared before the work, so that a cancel or a new arming reached from
        // performAutoMini does not meet the id of a timer that has already fired.
        autoMiniTimer_.reset();
        scheduledDelay_.reset();
        performAutoMini();
    });
}

void ReadNowOverlayIdleTimers::performAutoMini()
{
    if (!autoMiniEligible(host_.idleConditions()))
        return;
    // The pointer may be over the panel without a report having said so. Recording it through
    // setPointerInside also starts the hover handling, and the shrink is then skipped.
    setPointerInside(host_.pointerIsOverPanel());
    if (!pointerInside_)
        host_.applyPresentation(ReadNowOverlayIdlePresentation::iconPill,
                                ReadNowOverlayPresentationOrigin::idle, true);
}

void ReadNowOverlayIdleTimers::scheduleHoverRestoreIfNeeded()
{
    if (!hoverRestoreEligible(host_.idleConditions())) {
        cancelHoverRestore();
        return;
    }
    // An armed pause keeps its deadline, so repeated calls while the pointer rests on the panel do
    // not put the restore off.
    if (hoverRestoreTimer_)
        return;
    hoverRestoreTimer_ = executor_.postAfter(hoverRestorePauseSeconds, [this] {
        hoverRestoreTimer_.reset();
        hoverRestoreFired();
    });
}

void ReadNowOverlayIdleTimers::hoverRestoreFired()
{
    if (hoverRestoreEligible(host_.idleConditions()))
        restoreSessionDefaultPresentation(true);
}

void ReadNowOverlayIdleTimers::restoreSessionDefaultPresentation(bool animated)
{
    cancelBoth();
    host_.applyPresentation(idlePresentation(host_.idleConditions().sessionDefaultSize),
                            ReadNowOverlayPresentationOrigin::sessionDefault, animated);
}

void ReadNowOverlayIdleTimers::setPointerInside(bool inside)
{
    // A repeated report must not restart the countdown that leaving began.
    if (inside == pointerInside_)
        return;
    pointerInside_ = inside;
    if (!inside) {
        // Leaving the panel also means leaving the scrubber. The count of scrubber interactions
        // stays, since each of those ends with its own report.
        pointerOverMiniScrubber_ = false;
        cancelHoverRestore();
        scheduleAutoMiniIfNeeded(true);
        return;
    }
    cancelAutoMini();
    const auto c = host_.idleConditions();
    if (c.appStateLives && c.expansionMode == ReadNowOverlayExpansionMode::hover &&
        c.origin == ReadNowOverlayPresentationOrigin::idle) {
        if (pointerOverMiniScrubber_ || scrubberInteractions_ > 0)
            cancelHoverRestore();
        else
            scheduleHoverRestoreIfNeeded();
    }
}

void ReadNowOverlayIdleTimers::overlayInteractionBegan()
{
    ++overlayInteractions_;
    cancelAutoMini();
}

void ReadNowOverlayIdleTimers::overlayInteractionEnded()
{
    // An unmatched end stops at 0. At -1 the next begin would bring the count to 0, and the panel
    // could shrink in the middle of that interaction.
    overlayInteractions_ = std::max(0, overlayInteractions_ - 1);
    // The full delay runs from the end of the interaction. If another is still open, the count is
    // above 0 and the call only cancels.
    if (!pointerInside_)
        scheduleAutoMiniIfNeeded(true);
}

void ReadNowOverlayIdleTimers::resumeHoverRestoreAfterScrubber()
{
    const auto c = host_.idleConditions();
    if (isCompact(c.presentation) && c.appStateLives &&
        c.expansionMode == ReadNowOverlayExpansionMode::hover && pointerInside_ &&
        scrubberInteractions_ <= 0 && c.origin == ReadNowOverlayPresentationOrigin::idle)
        scheduleHoverRestoreIfNeeded();
}

void ReadNowOverlayIdleTimers::setPointerOverMiniScrubber(bool over)
{
    pointerOverMiniScrubber_ = over;
    if (over) {
        cancelHoverRestore();
        cancelAutoMini();
        return;
    }
    // Only the restore is taken up again here; the shrink countdown starts when the pointer leaves
    // the panel.
    resumeHoverRestoreAfterScrubber();
}

void ReadNowOverlayIdleTimers::miniScrubberInteractionBegan()
{
    ++scrubberInteractions_;
    cancelHoverRestore();
    cancelAutoMini();
}

void ReadNowOverlayIdleTimers::miniScrubberInteractionEnded()
{
    scrubberInteractions_ = std::max(0, scrubberInteractions_ - 1);
    // While the pointer still rests on the scrubber the restore stays off;
    // setPointerOverMiniScrubber takes it up once the pointer moves away.
    if (!pointerOverMiniScrubber_)
        resumeHoverRestoreAfterScrubber();
}

void ReadNowOverlayIdleTimers::clearScrubberState()
{
    // Only the state is reset: no timer is armed or cancelled, and an end report that arrives
    // later leaves the count at 0.
    pointerOverMiniScrubber_ = false;
    scrubberInteractions_ = 0;
}

} // namespace vz
