#pragma once

#include "Vevozozu/app-state/records/ShortcutHealthRecords.h"
#include "Vevozozu/app-state/services/NoService.h"
#include "platform/async/Task.h"

namespace vz {

// The login-item controller of the shortcut helper.
class ShortcutHelperLaunchAgentManaging {
public:
    virtual ~ShortcutHelperLaunchAgentManaging() = default;
    // Registers the login item when needed and launches or restarts the helper; the resulting health.
    virtual Task<ShortcutHelperHealth> ensureHelperRunning() = 0;
    // The health without changing anything; disabled when the switch is off.
    virtual Task<ShortcutHelperHealth> currentHealth(bool closedAppShortcutsEnabled) = 0;
    // Unregisters the login item and stops running helpers; throws DomainError when that fails.
    virtual Task<void> disableHelper() = 0;
};

// A state without the helper's login item: the helper is never found, and there is nothing to disable.
template <>
class NoService<ShortcutHelperLaunchAgentManaging> final : public ShortcutHelperLaunchAgentManaging {
public:
    Task<ShortcutHelperHealth> ensureHelperRunning() override
    {
        co_return ShortcutHelperHealth::serviceNotDiscovered();
    }
    Task<ShortcutHelperHealth> currentHealth(bool closedAppShortcutsEnabled) override
    {
        co_return closedAppShortcutsEnabled ? ShortcutHelperHealth::serviceNotDiscovered()
                                            : ShortcutHelperHealth::disabled();
    }
    Task<void> disableHelper() override { co_return; }
};

} // namespace vz
