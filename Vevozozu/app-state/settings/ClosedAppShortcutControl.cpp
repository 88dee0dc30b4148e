#include "Vevozozu/app-state/settings/ClosedAppShortcutControl.h"

#include "Vevozozu/app-state/AppState.h"
#include "VevozozuShortcutSupport/ShortcutHelperPreferences.h"
#include "platform/async/Errors.h"

#include <QPointer>

namespace vz::ClosedAppShortcutControl {

namespace {

void storeSwitch(AppState& state, bool enabled)
{
    ClosedAppShortcutPreferenceStore::setEnabled(enabled, *state.preferences().closedAppShortcutDefaults);
    state.services().distributedNotificationCenter->post(
        ShortcutSupportNotifications::helperSettingsChanged());
}

Task<void> applySwitch(QPointer<AppState> weak, bool enabled, bool previous)
{
    if (!weak)
        co_return;
    AppState& state = *weak;
    if (enabled) {
        co_await recoverClosedAppShortcutHelper(state);
        co_return;
    }
    const auto manager = state.services().shortcutHelperLaunchAgentManager;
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
    storeSwitch(state, previous);
    shortcuts.setClosedAppShortcutsHealth(
        ShortcutHelperHealth::launchFailure(QStringLiteral("Disabling the helper failed: ") + *failure));
}

Task<void> refreshHealth(QPointer<AppState> weak, bool flag)
{
    if (!weak)
        co_return;
    const auto manager = weak->services().shortcutHelperLaunchAgentManager;
    const ShortcutHelperHealth health = co_await manager->currentHealth(flag);
    if (!weak)
        co_return;
    Shortcuts& shortcuts = weak->shortcuts();
    if (!shortcuts.closedAppShortcutsRecoveryIsRunning() && shortcuts.closedAppShortcutsEnabled() == flag)
        shortcuts.setClosedAppShortcutsHealth(health);
}

} // namespace

void setClosedAppShortcutsEnabled(AppState& state, bool enabled)
{
    Shortcuts& shortcuts = state.shortcuts();
    const bool previous = shortcuts.closedAppShortcutsEnabled();
    shortcuts.setClosedAppShortcutsEnabled(enabled);
    storeSwitch(state, enabled);
    shortcuts.setClosedAppShortcutsHealth(ShortcutHelperHealth::checking());
    state.tasks().spawn(applySwitch(QPointer<AppState>(&state), enabled, previous));
}

Task<void> recoverClosedAppShortcutHelper(AppState& state)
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
    const auto manager = state.services().shortcutHelperLaunchAgentManager;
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

void refreshClosedAppShortcutHelperHealth(AppState& state)
{
    Shortcuts& shortcuts = state.shortcuts();
    if (shortcuts.closedAppShortcutsRecoveryIsRunning())
        return;
    const bool flag = shortcuts.closedAppShortcutsEnabled();
    shortcuts.setClosedAppShortcutsHealth(ShortcutHelperHealth::checking());
    state.tasks().spawn(refreshHealth(QPointer<AppState>(&state), flag));
}

} // namespace vz::ClosedAppShortcutControl
