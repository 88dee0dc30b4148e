/*
 * Turns one key press into an outcome that the caller carries out, and works out where a scrub
 * step lands. The guards for a hidden popover, held modifiers and open panels run before the key
 * table, so the table sees just the keys they let through. The selection in `navigation` is the
 * one thing changed here. A scrub outcome carries a direction of -1 or 1, the form
 * menuBarScrubStepTarget takes.
 */
#include "Vevozozu/menu-bar/detail/MenuBarPopoverKeys.h"

#include <algorithm>
#include <cmath>

namespace vz {

using Outcome = MenuBarPopoverKeyOutcome;
using Effect = Outcome::Effect;

MenuBarPopoverKeyOutcome handleMenuBarPopoverKey(int key, Qt::KeyboardModifiers modifiers,
                                                 bool isPopoverShown, MenuBarPopoverPanels panels,
                                                 MenuBarPopoverKeyboardNavigation& navigation)
{
    if (!isPopoverShown || (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return {};
    // Tested before book setup, so with both flags set Escape cancels the address panel and leaves
    // the popover open.
    if (panels.readURLShown) {
        if (key == Qt::Key_Escape)
            return {true, Effect::cancelReadURL};
        return {};
    }
    // Escape falls through to the table and closes the whole popover.
    if (panels.bookSetupShown && key != Qt::Key_Escape)
        return {};

    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (const auto action = navigation.activatableAction())
            return {true, Effect::dispatch, action};
        // Consumed although nothing can be activated, so the caller does not pass the key on.
        return {true};
    case Qt::Key_Tab:
        // Shift+Tab can arrive as Key_Tab with Shift held or as Key_Backtab; both move backwards.
        navigation.moveSelection(!(modifiers & Qt::ShiftModifier));
        return {true};
    case Qt::Key_Backtab:
        navigation.moveSelection(false);
        return {true};
    case Qt::Key_Escape:
        return {true, Effect::closePopover};
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (navigation.selectedAction() == MenuBarPopoverAction::scrubPlayback)
            return {true, Effect::scrub, std::nullopt, key == Qt::Key_Left ? -1 : 1};
        return {true};
    case Qt::Key_Down:
        navigation.moveSelection(true);
        return {true};
    case Qt::Key_Up:
        navigation.moveSelection(false);
        return {true};
    default:
        return {};
    }
}

std::optional<double> menuBarScrubStepTarget(double durationSeconds, double currentSeconds, int direction)
{
    if (!std::isfinite(durationSeconds) || durationSeconds <= 0)
        return std::nullopt;
    // A 300 s item steps by 3 s, a 60 s one by 1 s and a two-hour one by 10 s.
    const double step = std::clamp(durationSeconds / 100, 1.0, 10.0);
    const double target = currentSeconds + direction * step;
    // Clamping would let a NaN position through, so it is refused first.
    if (!std::isfinite(target))
        return std::nullopt;
    return std::clamp(target, 0.0, durationSeconds);
}

} // namespace vz
