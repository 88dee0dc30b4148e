/*
 * Maps an action list's interaction style to its focus flags and computes the level a popover
 * window should have.
 */
#include "Vevozozu/player-chrome/detail/ReadNowThemedPopoverControls.h"

#include <algorithm>

namespace vz {

ReadNowThemedActionListFocusPolicy
ReadNowThemedActionListFocusPolicy::forStyle(ReadNowThemedActionListInteractionStyle style)
{
    switch (style) {
    case ReadNowThemedActionListInteractionStyle::keyboardAccessible:
        return {true, true};
    case ReadNowThemedActionListInteractionStyle::keyboardAccessibleWithoutFocusEffect:
        return {true, false};
    case ReadNowThemedActionListInteractionStyle::pointerOnly:
        return {false, false};
    }
    return {};
}

int readNowPopoverWindowLevel(int currentLevel, std::optional<int> parentLevel)
{
    // With a parent at level 3, a popover at 0 gets 4, while one already at 6 stays at 6.
    return std::max(currentLevel, parentLevel ? *parentLevel + 1 : readNowPopoverDefaultWindowLevel);
}

} // namespace vz
