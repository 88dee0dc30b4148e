#include "Vevozozu/app-state/groups/Shortcuts.h"

#include "Vevozozu/app-state/PreferenceRules.h"

namespace vz {

Shortcuts::Shortcuts(const PreferenceStore& closedAppShortcutDefaults, QObject* parent) : QObject(parent)
{
    const bool enabled = PreferenceRules::flag(closedAppShortcutDefaults, closedAppShortcutsEnabledKey, false);
    m_closedAppShortcutsEnabled.initialize(enabled);
    m_closedAppShortcutsHealth.initialize(enabled ? ShortcutHelperHealth::checking() : ShortcutHelperHealth::disabled());
}

} // namespace vz
