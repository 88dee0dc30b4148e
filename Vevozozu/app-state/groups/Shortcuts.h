#pragma once
// The global shortcuts, the closed-app switch and the health of its helper, and the recorder's
// bookkeeping.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/app-state/records/ShortcutHealthRecords.h"
#include "VevozozuShortcutSupport/KeyboardShortcutConfiguration.h"

#include <optional>

namespace vz {

class PreferenceStore;

class Shortcuts : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(KeyboardShortcutConfiguration, keyboardShortcutConfiguration,
                  setKeyboardShortcutConfiguration)
    VZ_OBSERVABLE(std::optional<ShortcutRecordingEvent>, shortcutRecordingEvent, setShortcutRecordingEvent)
    VZ_OBSERVABLE(bool, closedAppShortcutsEnabled, setClosedAppShortcutsEnabled)
    VZ_OBSERVABLE(ShortcutHelperHealth, closedAppShortcutsHealth, setClosedAppShortcutsHealth)
    VZ_OBSERVABLE(bool, closedAppShortcutsRecoveryIsRunning, setClosedAppShortcutsRecoveryIsRunning)
    // False where the desktop registers no global hot keys for programs (a Wayland desktop whose portal has
    // no GlobalShortcuts): the shortcuts are then not offered, and the desktop's own bindings of the
    // commands stand in for them.
    VZ_OBSERVABLE(bool, globalShortcutsAvailable, setGlobalShortcutsAvailable)
    // The desktop as it names itself (the first name of XDG_CURRENT_DESKTOP: "GNOME", "KDE", "sway");
    // empty when it does not say. It decides where the commands are bound without global shortcuts.
    VZ_OBSERVABLE(QString, currentDesktop, setCurrentDesktop)

public:
    // Both stores are the preferences shared with the helper (the main ones where those cannot be opened).
    Shortcuts(const PreferenceStore& keyboardShortcutDefaults,
              const PreferenceStore& closedAppShortcutDefaults, QObject* parent = nullptr);

    static inline const QString closedAppShortcutsEnabledKey = QStringLiteral("closedAppShortcutsEnabled");
};

} // namespace vz
