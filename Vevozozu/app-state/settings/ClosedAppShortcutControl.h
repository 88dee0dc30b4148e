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
class ShortcutHelperLaunchAgentManaging;

namespace ClosedAppShortcutControl {

// The helper's login item, and where the helper hears that its settings changed.
struct Helper {
    std::shared_ptr<ShortcutHelperLaunchAgentManaging> launchAgent;
    std::shared_ptr<DistributedNotificationCenter> notifications;
};

// Stores the switch where the helper reads it, tells the helper, then recovers or disables it. A failed
// disable puts the switch back and reports the failure as the health.
void setClosedAppShortcutsEnabled(AppState& state, Helper helper, bool enabled);
// Makes sure the helper is registered and running; disabled when the switch is off.
Task<void> recoverClosedAppShortcutHelper(AppState& state, Helper helper);
void refreshClosedAppShortcutHelperHealth(AppState& state, Helper helper);

} // namespace ClosedAppShortcutControl
} // namespace vz
