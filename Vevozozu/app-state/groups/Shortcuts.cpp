#include "Vevozozu/app-state/groups/Shortcuts.h"

#include "Vevozozu/app-state/detail/PreferenceRules.h"

namespace vz {

Shortcuts::Shortcuts(const PreferenceStore& keyboardShortcutDefaults,
                     const PreferenceStore& closedAppShortcutDefaults, QObject* parent)
    : QObject(parent)
{
    m_keyboardShortcutConfiguration.initialize(KeyboardShortcutStore::load(keyboardShortcutDefaults));
    const bool enabled =
        PreferenceRules::flag(closedAppShortcutDefaults, closedAppShortcutsEnabledKey, false);
    m_closedAppShortcutsEnabled.initialize(enabled);
    m_closedAppShortcutsHealth.initialize(enabled ? ShortcutHelperHealth::checking()
                                                  : ShortcutHelperHealth::disabled());
    m_globalShortcutsAvailable.initialize(true);
    m_currentDesktop.initialize(QString());
}

} // namespace vz
