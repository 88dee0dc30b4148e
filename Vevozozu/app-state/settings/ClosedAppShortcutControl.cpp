/*
 * Moves the switch for closed-app shortcuts in two steps. The new position goes at once into the
 * group and the helper's store, and a spawned task then does the slow part through the launch
 * agent: recovery when on, disabling when off. A refresh changes nothing but the health. The user
 * can move the switch while a task waits, so results are weighed against its position at that
 * moment.
 */
#include "Vevozozu/app-state/settings/ClosedAppShortcutControl.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Shortcuts.h"
#include "VevozozuShortcutSupport/ShortcutHelperPreferences.h"
#include "platform/async/Errors.h"

#include <QPointer>

namespace vz::ClosedAppShortcutControl {

namespace {

void storeSwitch(PreferenceStore& defaults, DistributedNotificationCenter& notifications, bool enabled)
{
    // Stored before the notification goes out, so a helper that reads its settings on hearing it
    // finds the new value.
    ClosedAppShortcutPreferenceStore::setEnabled(enabled, defaults);
    notifications.post(ShortcutSupportNotifications::helperSettingsChanged());
}

// `previous` is the position before the change, used only to put the switch back when disabling
// fails. The group is held weakly because it may be gone by the time the task runs or resumes.
Task<void> applySwitch(QPointer<Shortcuts> weak, PreferenceStore& defaults, Helper helper, bool enabled,
                       bool previous)
{
    if (!weak)
        co_return;
    Shortcuts& shortcuts = *weak;
    if (enabled) {
        co_await recoverClosedAppShortcutHelper(shortcuts, helper);
        co_return;
    }
    const auto manager = helper.launchAgent;
    std::optional<QString> failure;
    try {
        co_await manager->disableHelper();
    } catch (const CancellationError&) {
        // A cancelled disable is not a failed one: switch and health stay as they are.
        throw;
    } catch (...) {
        failure = errorDescription(std::current_exception());
    }
    // The group may have been destroyed during the wait; `shortcuts` must not be touched before
    // this check.
    if (!weak)
        co_return;
    if (!failure) {
        // Off, then on again during the wait: the old disable succeeded, but "disabled" would now
        // contradict the switch.
        if (!shortcuts.closedAppShortcutsEnabled())
            shortcuts.setClosedAppShortcutsHealth(ShortcutHelperHealth::disabled());
        co_return;
    }
    // Switched on again meanwhile: that recovery decides the health.
    if (shortcuts.closedAppShortcutsEnabled())
        co_return;
    // From on to off with a failure, `previous` is true: the switch returns to on, the helper is
    // told again, and the failure becomes the health.
    shortcuts.setClosedAppShortcutsEnabled(previous);
    storeSwitch(defaults, *helper.notifications, previous);
    shortcuts.setClosedAppShortcutsHealth(
        ShortcutHelperHealth::launchFailure(QStringLiteral("Disabling the helper failed: ") + *failure));
}

Task<void> refreshHealth(QPointer<Shortcuts> weak, std::shared_ptr<ShortcutHelperLaunchAgentManaging> manager,
                         bool flag)
{
    if (!weak)
        co_return;
    const ShortcutHelperHealth health = co_await manager->currentHealth(flag);
    if (!weak)
        co_return;
    Shortcuts& shortcuts = *weak;
    // Example: asked with the switch on (flag true), switched off before the answer came: true
    // differs from false, so the answer is dropped.
    if (!shortcuts.closedAppShortcutsRecoveryIsRunning() && shortcuts.closedAppShortcutsEnabled() == flag)
        shortcuts.setClosedAppShortcutsHealth(health);
}

} // namespace

Targets Targets::of(AppState& state)
{
    return {state.shortcuts(), *state.preferences().closedAppShortcutDefaults, state.tasks()};
}

void setClosedAppShortcutsEnabled(const Targets& targets, Helper helper, bool enabled)
{
    Shortcuts& shortcuts = targets.shortcuts;
    const bool previous = shortcuts.closedAppShortcutsEnabled();
    // Set before the task is spawned, because the recovery reads the position from the group and
    // not from an argument.
    shortcuts.setClosedAppShortcutsEnabled(enabled);
    storeSwitch(targets.defaults, *helper.notifications, enabled);
    shortcuts.setClosedAppShortcutsHealth(ShortcutHelperHealth::checking());
    targets.tasks.spawn(
        applySwitch(QPointer<Shortcuts>(&shortcuts), targets.defaults, std::move(helper), enabled, previous));
}

Task<void> recoverClosedAppShortcutHelper(Shortcuts& shortcuts, Helper helper)
{
    if (!shortcuts.closedAppShortcutsEnabled()) {
        shortcuts.setClosedAppShortcutsHealth(ShortcutHelperHealth::disabled());
        co_return;
    }
    if (shortcuts.closedAppShortcutsRecoveryIsRunning())
        co_return;
    // Set before the wait below, so that a second recovery starting meanwhile returns at the check
    // above.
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
    // The switch may have been turned off while the helper was starting; the health then follows
    // the switch, not the start.
    shortcuts.setClosedAppShortcutsHealth(
        shortcuts.closedAppShortcutsEnabled() ? health : ShortcutHelperHealth::disabled());
}

void refreshClosedAppShortcutHelperHealth(const Targets& targets, Helper helper)
{
    Shortcuts& shortcuts = targets.shortcuts;
    if (shortcuts.closedAppShortcutsRecoveryIsRunning())
        return;
    const bool flag = shortcuts.closedAppShortcutsEnabled();
    shortcuts.setClosedAppShortcutsHealth(ShortcutHelperHealth::checking());
    targets.tasks.spawn(refreshHealth(QPointer<Shortcuts>(&shortcuts), std::move(helper.launchAgent), flag));
}

} // namespace vz::ClosedAppShortcutControl
