#pragma once

#include "Vevozozu/app-state/records/ShortcutHealthRecords.h"
#include "platform/async/Task.h"

namespace vz {

// The login-item controller of the shortcut helper.
class ShortcutHelperLaunchAgentManaging {
public:
    virtual ~ShortcutHelperLaunchAgentManaging() = default;
    // Registers the login item when needed and launches or restarts the helper; the resulting health.
    virtual Task<ShortcutHelperHealth> ensureHelperRunning()
    {
        co_return ShortcutHelperHealth::serviceNotDiscovered();
    }
    // The health without changing anything; disabled when the switch is off.
    virtual Task<ShortcutHelperHealth> currentHealth(bool closedAppShortcutsEnabled)
    {
        co_return closedAppShortcutsEnabled ? ShortcutHelperHealth::serviceNotDiscovered()
                                            : ShortcutHelperHealth::disabled();
    }
    // Unregisters the login item and stops running helpers; throws DomainError when that fails.
    virtual Task<void> disableHelper() { co_return; }
};

} // namespace vz
