#pragma once
// What a key does while the popover is shown: move the keyboard selection, hand the selected action to the
// dispatcher, scrub, cancel the Read URL panel or close the popover. Keys with Control, Alt or Meta held,
// and keys the table does not name, pass on (to the address field, for one).

#include "Vevozozu/menu-bar/MenuBarPopoverAction.h"

#include <Qt>
#include <optional>

namespace vz {

struct MenuBarPopoverKeyOutcome {
    enum class Effect { none, dispatch, closePopover, cancelReadURL, scrub };
    bool consumed = false;
    Effect effect = Effect::none;
    std::optional<MenuBarPopoverAction> action; // for dispatch
    int scrubDirection = 0;                     // -1 or +1 for scrub

    bool operator==(const MenuBarPopoverKeyOutcome&) const = default;
};

struct MenuBarPopoverPanels {
    bool readURLShown = false;
    bool bookSetupShown = false;
};

// Moves `navigation`'s selection itself; every other effect is the caller's to carry out.
MenuBarPopoverKeyOutcome handleMenuBarPopoverKey(int key, Qt::KeyboardModifiers modifiers,
                                                 bool isPopoverShown, MenuBarPopoverPanels panels,
                                                 MenuBarPopoverKeyboardNavigation& navigation);

// The position a keyboard scrub step lands on: a hundredth of the item, between 1 and 10 seconds, kept
// within the item. Nothing when the item has no usable duration.
std::optional<double> menuBarScrubStepTarget(double durationSeconds, double currentSeconds, int direction);

} // namespace vz
