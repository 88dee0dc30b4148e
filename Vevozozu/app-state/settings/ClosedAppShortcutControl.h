#pragma once
// The switch that keeps global shortcuts working while the application is closed, and the health of the
// helper that does it. The recovery flag is the only lock: a recovery and a health refresh step aside
// while one runs, and a health answer is stored only while the switch still has the position it was
// asked for, so a late answer for an older position is dropped. Main thread.

#include "platform/async/Task.h"

#include <memory>

namespace vz {

class AppState;
class DistributedNotificationCenter;
class OwnedTasks;
class PreferenceStore;
class ShortcutHelperLaunchAgentManaging;
class Shortcuts;

namespace ClosedAppShortcutControl {

// The helper's login item, and where the helper hears that its settings changed.
struct Helper {
    std::shared_ptr<ShortcutHelperLaunchAgentManaging> launchAgent;
    std::shared_ptr<DistributedNotificationCenter> notifications;
};

// What the switch touches: the shortcut group that holds it and the helper's health, the store the
// helper reads the switch from, and the tasks that end with the state.
struct Targets {
    Shortcuts& shortcuts;
    PreferenceStore& defaults;
    OwnedTasks& tasks;
    static Targets of(AppState& state);
};

// Stores the switch where the helper reads it, tells the helper, then recovers or disables it. A failed
// disable puts the switch back and reports the failure as the health.
void setClosedAppShortcutsEnabled(const Targets& targets, Helper helper, bool enabled);
// Makes sure the helper is registered and running; disabled when the switch is off.
Task<void> recoverClosedAppShortcutHelper(Shortcuts& shortcuts, Helper helper);
void refreshClosedAppShortcutHelperHealth(const Targets& targets, Helper helper);

} // namespace ClosedAppShortcutControl
} // namespace vz
