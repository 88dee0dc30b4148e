/*
 * Decides whether a popover action runs now, waits for the close or is dropped, by comparing
 * generation ids.
 */
#include "Vevozozu/menu-bar/detail/MenuBarDeferredActions.h"

namespace vz {

MenuBarPopoverDeferredActionTransition::Outcome
MenuBarPopoverDeferredActionTransition::prepareDeferredAction(bool isPopoverShown)
{
    // Also covers the time between a consumed close and the next start().
    if (!activePopoverGeneration || !isPopoverShown)
        return Outcome::runNow;
    if (deferredActionGeneration)
        return Outcome::drop;
    deferredActionGeneration = activePopoverGeneration;
    return Outcome::defer;
}

bool MenuBarPopoverDeferredActionTransition::consumeDeferredAction(const QUuid& closedPopoverGeneration)
{
    // A repeated close of one generation also stops here, since the first cleared the active id.
    if (activePopoverGeneration != closedPopoverGeneration)
        return false;
    activePopoverGeneration.reset();
    const bool hadAction = deferredActionGeneration == closedPopoverGeneration;
    deferredActionGeneration.reset();
    return hadAction;
}

} // namespace vz
