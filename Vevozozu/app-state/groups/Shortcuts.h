#pragma once
// The closed-app shortcut switch and the health of its helper, and the recorder's bookkeeping.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/app-state/records/ShortcutHealthRecords.h"

namespace vz {

class PreferenceStore;

class Shortcuts : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(bool, closedAppShortcutsEnabled, setClosedAppShortcutsEnabled)
    VZ_OBSERVABLE(ShortcutHelperHealth, closedAppShortcutsHealth, setClosedAppShortcutsHealth)
    VZ_OBSERVABLE(bool, closedAppShortcutsRecoveryIsRunning, setClosedAppShortcutsRecoveryIsRunning)

public:
    // closedAppShortcutDefaults: the preferences shared with the helper.
    explicit Shortcuts(const PreferenceStore& closedAppShortcutDefaults, QObject* parent = nullptr);

    // Global shortcut presses are ignored while the recorder captures a combination.
    bool isIgnoringGlobalShortcutsForShortcutRecording = false;

    static inline const QString closedAppShortcutsEnabledKey = QStringLiteral("closedAppShortcutsEnabled");
};

} // namespace vz
