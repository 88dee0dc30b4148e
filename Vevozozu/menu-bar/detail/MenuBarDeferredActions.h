#pragma once
// Which popover actions wait for the popover to close, and the hand-back of keyboard focus before Read
// Selection. A popover showing is one generation: its first action that must run after the close is kept,
// every later one is dropped, and the close consumes it.

#include "platform/async/Async.h"

#include <QUuid>
#include <algorithm>
#include <functional>
#include <optional>

namespace vz {

struct MenuBarPopoverDeferredActionTransition {
    enum class Outcome { runNow, defer, drop };

    std::optional<QUuid> activePopoverGeneration;
    std::optional<QUuid> deferredActionGeneration;

    // A new popover instance: its generation is active and nothing is deferred for it.
    void start(const QUuid& generation)
    {
        activePopoverGeneration = generation;
        deferredActionGeneration.reset();
    }
    Outcome prepareDeferredAction(bool isPopoverShown);
    // Whether the closed popover had a deferred action; a close of any other generation changes nothing.
    bool consumeDeferredAction(const QUuid& closedPopoverGeneration);
};

inline constexpr double menuBarFocusSettleSeconds = 0.120;
inline constexpr double menuBarFocusCheckSliceSeconds = 0.020;

// The application that was frontmost when the status item was pressed, frozen until the popover closes.
template <class Target> struct MenuBarSelectionFocusHandoff {
    std::function<std::optional<Target>()> currentTarget;
    std::function<void(const Target&)> activateTarget;
    std::function<bool(const Target&)> isTargetActive; // may be empty: then one wait of the settle period
    std::optional<Target> frozenTarget;

    void captureFocusTargetIfNeeded(bool isPopoverShown)
    {
        if (isPopoverShown || frozenTarget || !currentTarget)
            return;
        frozenTarget = currentTarget();
    }
};

// Activates the target and waits the full settle period after it, in slices of at most 20 ms while the
// target is not active yet. Without a target it returns at once. Arguments by value: the task outlives
// the caller's frame.
template <class Target>
Task<void> handOffFocus(std::optional<Target> target, std::function<void(const Target&)> activateTarget,
                        std::function<bool(const Target&)> isTargetActive)
{
    if (!target)
        co_return;
    if (activateTarget)
        activateTarget(*target);
    Executor* executor = co_await currentExecutor();
    const double deadline = executor->uptime() + menuBarFocusSettleSeconds;
    if (isTargetActive)
        while (!isTargetActive(*target) && executor->uptime() < deadline)
            co_await sleepFor(std::min(deadline - executor->uptime(), menuBarFocusCheckSliceSeconds));
    if (executor->uptime() < deadline)
        co_await sleepFor(deadline - executor->uptime());
}

} // namespace vz
