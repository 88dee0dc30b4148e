#include "Vevozozu/app-state/settings/ClosedAppShortcutControl.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Shortcuts.h"
#include "VevozozuShortcutSupport/ShortcutHelperPreferences.h"
#include "platform/async/Errors.h"

#include <QPointer>

namespace vz::ClosedAppShortcutControl {

namespace {

void storeSwitch(AppState& state, DistributedNotificationCenter& notifications, bool enabled)
{
    ClosedAppShortcutPreferenceStore::setEnabled(enabled, *state.preferences().closedAppShortcutDefaults);
    notifications.post(ShortcutSupportNotifications::helperSettingsChanged());
}

Task<void> applySwitch(QPointer<AppState> weak, Helper helper, bool enabled, bool previous)
{
    if (!weak)
        co_return;
    AppState& state = *weak;
    if (enabled) {
        co_await recoverClosedAppShortcutHelper(state, helper);
        co_return;
    }
    const auto manager = helper.launchAgent;
    std::optional<QString> failure;
    try {
        co_await manager->disableHelper();
    } catch (const CancellationError&) {
        throw;
    } catch (...) {
        failure = errorDescription(std::current_exception());
    }
    if (!weak)
        co_return;
    Shortcuts& shortcuts = state.shortcuts();
    if (!failure) {
        if (!shortcuts.closedAppShortcutsEnabled())
            shortcuts.setClosedAppShortcutsHealth(ShortcutHelperHealth::disabled());
        co_return;
    }
    // Switched on again meanwhile: that recovery decides the health.
    if (shortcuts.closedAppShortcutsEnabled())
        co_return;
    shortcuts.setClosedAppShortcutsEnabled(previous);
    storeSwitch(state, *helper.notifications, previous);
    shortcuts.setClosedAppShortcutsHealth(
        ShortcutHelperHealth::launchFailure(QStringLiteral("Disabling the helper failed: ") + *failure));
}

Task<void> refreshHealth(QPointer<AppState> weak, std::shared_ptr<ShortcutHelperLaunchAgentManaging> manager,
                         bool flag)
{
    if (!weak)
        co_return;
    const ShortcutHelperHealth health = co_await manager->currentHealth(flag);
    if (!weak)
        co_return;
    Shortcuts& shortcuts = weak->shortcuts();
    if (!shortcuts.closedAppShortcutsRecoveryIsRunning() && shortcuts.closedAppShortcutsEnabled() == flag)
        shortcuts.setClosedAppShortcutsHealth(health);
}

} // namespace

void setClosedAppShortcutsEnabled(AppState& state, Helper helper, bool enabled)
{
    Shortcuts& shortcuts = state.shortcuts();
    const bool previous = shortcuts.closedAppShortcutsEnabled();
    shortcuts.setClosedAppShortcutsEnabled(enabled);
    storeSwitch(state, *helper.notifications, enabled);
    shortcuts.setClosedAppShortcutsHealth(ShortcutHelperHealth::checking());
    state.tasks().spawn(applySwitch(QPointer<AppState>(&state), std::move(helper), enabled, previous));
}

Task<void> recoverClosedAppShortcutHelper(AppState& state, Helper helper)
{
    Shortcuts& shortcuts = state.shortcuts();
    if (!shortcuts.closedAppShortcutsEnabled()) {
        shortcuts.setClosedAppShortcutsHealth(ShortcutHelperHealth::disabled());
        co_return;
    }
    if (shortcuts.closedAppShortcutsRecoveryIsRunning())
        co_return;
    shortcuts.setClosedAppShortcutsRecoveryIsRunning(true);
    shortcuts.setClosedAppShortcutsHealth(ShortcutHelperHealth::checking());
    const auto manager = helper.launchAgent;
    ShortcutHelperHealth health = ShortcutHelperHealth::checking();
    try {
        health = co_await manager->ensureHelperRunning();
    } catch (...) {
        // The flag must not stay set, or no recovery would ever run again.
        shortcuts.setClosedAppShortcutsRecoveryIsRunning(false);
        throw;
    }
    shortcuts.setClosedAppShortcutsRecoveryIsRunning(false);
    shortcuts.setClosedAppShortcutsHealth(
        shortcuts.closedAppShortcutsEnabled() ? health : ShortcutHelperHealth::disabled());
}

void refreshClosedAppShortcutHelperHealth(AppState& state, Helper helper)
{
    Shortcuts& shortcuts = state.shortcuts();
    if (shortcuts.closedAppShortcutsRecoveryIsRunning())
        return;
    const bool flag = shortcuts.closedAppShortcutsEnabled();
    shortcuts.setClosedAppShortcutsHealth(ShortcutHelperHealth::checking());
    state.tasks().spawn(refreshHealth(QPointer<AppState>(&state), std::move(helper.launchAgent), flag));
}

} // namespace vz::ClosedAppShortcutControl
