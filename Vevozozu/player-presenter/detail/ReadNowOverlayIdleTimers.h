#pragma once
// Auto-minimise and hover restore: after the user's delay with the pointer outside, a mini strip shrinks
// to the icon pill; with expansion mode hover, resting the pointer on a pill that got there by itself
// brings back the session's default size after 80 ms. At most one timer of each kind is armed; every
// decision is taken again when a timer fires. Main thread only; the timers run on the given executor.

#include "Vevozozu/app-state/records/PlayerLookRecords.h"
#include "Vevozozu/app-state/records/PlayerTransportRecords.h"
#include "Vevozozu/player-presenter/detail/ReadNowOverlayOrdering.h"
#include "platform/async/Executor.h"

#include <optional>

namespace vz {

// What the timers read of the presenter and the application state each time they decide.
struct ReadNowOverlayIdleConditions {
    bool appStateLives = false;
    bool panelShown = false; // a panel exists, is not explicitly hidden and not miniaturized
    bool stopConfirmationPending = false;
    bool autoMiniEnabled = false;
    double autoMiniDelaySeconds = 10;
    ReadNowOverlayExpansionMode expansionMode = ReadNowOverlayExpansionMode::hover;
    ReadNowOverlayDefaultSize sessionDefaultSize = ReadNowOverlayDefaultSize::miniStrip;
    ReadNowOverlayIdlePresentation presentation = ReadNowOverlayIdlePresentation::miniStrip;
    ReadNowOverlayPresentationOrigin origin = ReadNowOverlayPresentationOrigin::sessionDefault;
};

class ReadNowOverlayIdleHost {
public:
    virtual ~ReadNowOverlayIdleHost() = default;
    virtual ReadNowOverlayIdleConditions idleConditions() const = 0;
    // Whether the panel's frame holds the mouse location now.
    virtual bool pointerIsOverPanel() const = 0;
    virtual void applyPresentation(ReadNowOverlayIdlePresentation presentation,
                                   ReadNowOverlayPresentationOrigin origin, bool animated) = 0;
};

class ReadNowOverlayIdleTimers {
public:
    static constexpr double hoverRestorePauseSeconds = 0.080;

    ReadNowOverlayIdleTimers(Executor& executor, ReadNowOverlayIdleHost& host)
        : executor_(executor), host_(host)
    {
    }
    ~ReadNowOverlayIdleTimers();
    ReadNowOverlayIdleTimers(const ReadNowOverlayIdleTimers&) = delete;
    ReadNowOverlayIdleTimers& operator=(const ReadNowOverlayIdleTimers&) = delete;

    void scheduleAutoMiniIfNeeded(bool restarting);
    void cancelAutoMini();
    void scheduleHoverRestoreIfNeeded();
    void cancelHoverRestore();
    void cancelBoth()
    {
        cancelAutoMini();
        cancelHoverRestore();
    }
    void restoreSessionDefaultPresentation(bool animated);

    void setPointerInside(bool inside);
    void overlayInteractionBegan();
    void overlayInteractionEnded();
    void setPointerOverMiniScrubber(bool over);
    void miniScrubberInteractionBegan();
    void miniScrubberInteractionEnded();
    // Every applied presentation change and the dismissal forget the scrubber state.
    void clearScrubberState();

    bool isPointerInside() const { return pointerInside_; }
    bool isAutoMiniArmed() const { return autoMiniTimer_.has_value(); }
    std::optional<double> scheduledAutoMiniDelaySeconds() const { return scheduledDelay_; }
    bool isHoverRestoreArmed() const { return hoverRestoreTimer_.has_value(); }
    int activeOverlayInteractions() const { return overlayInteractions_; }
    int activeMiniScrubberInteractions() const { return scrubberInteractions_; }

private:
    bool autoMiniEligible(const ReadNowOverlayIdleConditions& c) const;
    bool hoverRestoreEligible(const ReadNowOverlayIdleConditions& c) const;
    void performAutoMini();
    void hoverRestoreFired();
    // Hover restore after the pointer left the scrubber or ended a scrubber drag, with the pointer still in.
    void resumeHoverRestoreAfterScrubber();

    Executor& executor_;
    ReadNowOverlayIdleHost& host_;
    std::optional<TimerId> autoMiniTimer_;
    std::optional<double> scheduledDelay_;
    std::optional<TimerId> hoverRestoreTimer_;
    bool pointerInside_ = true;
    bool pointerOverMiniScrubber_ = false;
    int overlayInteractions_ = 0;
    int scrubberInteractions_ = 0;
};

} // namespace vz
