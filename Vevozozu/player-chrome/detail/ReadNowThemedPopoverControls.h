#pragma once
// The rules of the themed popover controls that are not colours: how the action list's rows take the
// keyboard focus, and the window level that lifts a popover above the panel it opened from.

#include <optional>

namespace vz {

enum class ReadNowThemedActionListInteractionStyle {
    keyboardAccessible,
    keyboardAccessibleWithoutFocusEffect,
    pointerOnly
};

struct ReadNowThemedActionListFocusPolicy {
    bool focusable = true;
    bool showsFocusEffect = true;
    bool operator==(const ReadNowThemedActionListFocusPolicy&) const = default;

    static ReadNowThemedActionListFocusPolicy forStyle(ReadNowThemedActionListInteractionStyle style);
};

// A popover without a parent goes to this level; one with a parent one above the parent's.
inline constexpr int readNowPopoverDefaultWindowLevel = 102;

// The level the window takes: never lower than `currentLevel`.
int readNowPopoverWindowLevel(int currentLevel, std::optional<int> parentLevel);

} // namespace vz
