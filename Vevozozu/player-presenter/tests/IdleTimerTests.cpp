// Auto-minimise and hover restore on the virtual clock, against a host that applies presentations the
// way the presenter does (scrubber state cleared, pointer re-checked, auto-minimise re-armed outside).

#include "Vevozozu/player-presenter/detail/ReadNowOverlayIdleTimers.h"

#include "platform/async/ManualExecutor.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace vz;

namespace {

using P = ReadNowOverlayIdlePresentation;
using D = ReadNowOverlayDefaultSize;
using O = ReadNowOverlayPresentationOrigin;

struct Applied {
    P presentation;
    O origin;
    bool animated;
    bool operator==(const Applied&) const = default;
};

class FakeHost final : public ReadNowOverlayIdleHost {
public:
    FakeHost()
    {
        conditions.appStateLives = true;
        conditions.panelShown = true;
        conditions.autoMiniEnabled = true;
    }
    ReadNowOverlayIdleConditions idleConditions() const override { return conditions; }
    bool pointerIsOverPanel() const override { return pointerOver; }
    void applyPresentation(P p, O origin, bool animated) override
    {
        applied.push_back({p, origin, animated});
        conditions.presentation = p;
        conditions.origin = origin;
        timers->clearScrubberState();
        timers->setPointerInside(pointerOver);
        if (!pointerOver)
            timers->scheduleAutoMiniIfNeeded(true);
    }

    ReadNowOverlayIdleConditions conditions;
    bool pointerOver = false;
    std::vector<Applied> applied;
    ReadNowOverlayIdleTimers* timers = nullptr;
};

struct IdleTimers : ::testing::Test {
    IdleTimers() { host.timers = &timers; }
    // The pointer moves; the panel reports it.
    void pointer(bool inside)
    {
        host.pointerOver = inside;
        timers.setPointerInside(inside);
    }
    ManualExecutor executor;
    FakeHost host;
    ReadNowOverlayIdleTimers timers{executor, host};
};

TEST_F(IdleTimers, StripBecomesThePillTheDelayAfterThePointerLeftReEntryCancelsLeavingRestarts)
{
    host.conditions.autoMiniDelaySeconds = 10;
    pointer(false);
    executor.advance(6);
    pointer(true);
    EXPECT_FALSE(timers.isAutoMiniArmed());
    executor.advance(10);
    EXPECT_TRUE(host.applied.empty());

    pointer(false);
    executor.advance(9.99);
    EXPECT_TRUE(host.applied.empty());
    executor.advance(0.01);
    EXPECT_EQ(host.applied, (std::vector<Applied>{{P::iconPill, O::idle, true}}));
    EXPECT_FALSE(timers.isAutoMiniArmed()); // the pill is not shrunk any further
}

TEST_F(IdleTimers, AutoMinimiseOnlyForAMiniStripWhoseDefaultIsNotThePill)
{
    struct Case {
        const char* name;
        D sessionDefault;
        P presentation;
        bool enabled, stopPending, panelShown;
        bool fires;
    };
    const Case cases[] = {
        {"strip by default", D::miniStrip, P::miniStrip, true, false, true, true},
        {"strip chosen while the default is the large view", D::hugeReading, P::miniStrip, true, false, true,
         true},
        {"pill is the default", D::iconPill, P::miniStrip, true, false, true, false},
        {"large view", D::miniStrip, P::hugeReading, true, false, true, false},
        {"already the pill", D::miniStrip, P::iconPill, true, false, true, false},
        {"switched off", D::miniStrip, P::miniStrip, false, false, true, false},
        {"stop confirmation pending", D::miniStrip, P::miniStrip, true, true, true, false},
        {"hidden panel", D::miniStrip, P::miniStrip, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualExecutor ex;
        FakeHost h;
        ReadNowOverlayIdleTimers t(ex, h);
        h.timers = &t;
        h.conditions.sessionDefaultSize = c.sessionDefault;
        h.conditions.presentation = c.presentation;
        h.conditions.autoMiniEnabled = c.enabled;
        h.conditions.stopConfirmationPending = c.stopPending;
        h.conditions.panelShown = c.panelShown;
        t.setPointerInside(false);
        ex.advance(11);
        EXPECT_EQ(!h.applied.empty(), c.fires);
    }
}

TEST_F(IdleTimers, AChromeDragHoldsAutoMinimiseOffUntilItEnds)
{
    timers.overlayInteractionEnded(); // an end without a beginning
    EXPECT_EQ(timers.activeOverlayInteractions(), 0);
    timers.overlayInteractionBegan();
    pointer(false);
    executor.advance(30);
    EXPECT_TRUE(host.applied.empty());
    timers.overlayInteractionEnded();
    executor.advance(9.9);
    EXPECT_TRUE(host.applied.empty());
    executor.advance(0.1);
    EXPECT_EQ(host.applied.size(), 1u);
}

TEST_F(IdleTimers, AnUpdateKeepsTheDeadlineUnlessTheDelayChanged)
{
    pointer(false);
    executor.advance(6);
    timers.scheduleAutoMiniIfNeeded(false); // same delay
    executor.advance(4);
    EXPECT_EQ(host.applied.size(), 1u);

    host.applied.clear();
    host.conditions.presentation = P::miniStrip;
    host.conditions.origin = O::manual;
    timers.scheduleAutoMiniIfNeeded(false);
    executor.advance(6);
    host.conditions.autoMiniDelaySeconds = 20;
    timers.scheduleAutoMiniIfNeeded(false); // re-armed from now
    EXPECT_EQ(timers.scheduledAutoMiniDelaySeconds(), 20.0);
    executor.advance(19.9);
    EXPECT_TRUE(host.applied.empty());
    executor.advance(0.1);
    EXPECT_EQ(host.applied.size(), 1u);
}

TEST_F(IdleTimers, HoverOnAnAutoMinimisedPillRestoresTheSessionDefault)
{
    struct Case {
        const char* name;
        D sessionDefault;
        ReadNowOverlayExpansionMode mode;
        std::vector<Applied> afterHover;
    };
    const Case cases[] = {
        {"hover brings the strip back",
         D::miniStrip,
         ReadNowOverlayExpansionMode::hover,
         {{P::miniStrip, O::sessionDefault, true}}},
        {"the large view, not the strip",
         D::hugeReading,
         ReadNowOverlayExpansionMode::hover,
         {{P::hugeReading, O::sessionDefault, true}}},
        {"size button mode: nothing on hover", D::miniStrip, ReadNowOverlayExpansionMode::button, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualExecutor ex;
        FakeHost h;
        ReadNowOverlayIdleTimers t(ex, h);
        h.timers = &t;
        h.conditions.sessionDefaultSize = c.sessionDefault;
        h.conditions.expansionMode = c.mode;
        h.pointerOver = false;
        t.setPointerInside(false);
        ex.advance(10);
        ASSERT_EQ(h.applied.size(), 1u);
        h.applied.clear();
        h.pointerOver = true;
        t.setPointerInside(true);
        ex.advance(0.079);
        EXPECT_TRUE(h.applied.empty());
        ex.advance(0.001);
        EXPECT_EQ(h.applied, c.afterHover);
    }
}

TEST_F(IdleTimers, APillChosenByHandIsNeverRestoredByHover)
{
    host.conditions.presentation = P::iconPill;
    host.conditions.origin = O::manual;
    pointer(false);
    pointer(true);
    timers.scheduleHoverRestoreIfNeeded();
    executor.advance(1);
    EXPECT_TRUE(host.applied.empty());
    EXPECT_FALSE(timers.isHoverRestoreArmed());
}

TEST_F(IdleTimers, TheMiniScrubberSuspendsBothTimersAndItsReleaseMayOnlyRestore)
{
    // Over the scrubber and dragging it: nothing runs.
    host.conditions.presentation = P::iconPill;
    host.conditions.origin = O::idle;
    pointer(false);
    host.pointerOver = true;
    timers.setPointerOverMiniScrubber(true);
    timers.setPointerInside(true);
    timers.miniScrubberInteractionBegan();
    executor.advance(1);
    EXPECT_FALSE(timers.isHoverRestoreArmed());
    EXPECT_FALSE(timers.isAutoMiniArmed());

    // Leaving the scrubber during the drag does not restore yet; the release does.
    timers.setPointerOverMiniScrubber(false);
    EXPECT_FALSE(timers.isHoverRestoreArmed());
    timers.miniScrubberInteractionEnded();
    timers.miniScrubberInteractionEnded(); // an extra end saturates
    EXPECT_EQ(timers.activeMiniScrubberInteractions(), 0);
    EXPECT_TRUE(timers.isHoverRestoreArmed());
    EXPECT_FALSE(timers.isAutoMiniArmed());
    executor.advance(0.08);
    EXPECT_EQ(host.applied, (std::vector<Applied>{{P::miniStrip, O::sessionDefault, true}}));

    // On the strip: hovering the scrubber cancels an armed auto-minimise.
    host.pointerOver = false;
    timers.setPointerInside(false);
    EXPECT_TRUE(timers.isAutoMiniArmed());
    timers.setPointerOverMiniScrubber(true);
    EXPECT_FALSE(timers.isAutoMiniArmed());
}

TEST_F(IdleTimers, AStopConfirmationStopsBothAndGoneTimersNeverFire)
{
    host.conditions.presentation = P::iconPill;
    host.conditions.origin = O::idle;
    pointer(false);
    host.conditions.stopConfirmationPending = true;
    pointer(true);
    EXPECT_FALSE(timers.isHoverRestoreArmed());
    host.conditions.presentation = P::miniStrip;
    pointer(false);
    EXPECT_FALSE(timers.isAutoMiniArmed());

    // A hover restore armed before the confirmation finds it pending when it wakes.
    host.conditions.stopConfirmationPending = false;
    host.conditions.presentation = P::iconPill;
    pointer(true);
    EXPECT_TRUE(timers.isHoverRestoreArmed());
    host.conditions.stopConfirmationPending = true;
    executor.advance(0.1);
    EXPECT_TRUE(host.applied.empty());

    auto shortLived = std::make_unique<ReadNowOverlayIdleTimers>(executor, host);
    host.timers = shortLived.get();
    host.conditions.stopConfirmationPending = false;
    host.conditions.presentation = P::miniStrip;
    shortLived->setPointerInside(false);
    EXPECT_TRUE(shortLived->isAutoMiniArmed());
    shortLived.reset();
    host.timers = &timers;
    executor.advance(20);
    EXPECT_TRUE(host.applied.empty());
    EXPECT_EQ(executor.pendingTimers(), 0u);
}

} // namespace
