#pragma once
// What the application tells the helper, and what the helper leaves for the application, in the shared
// shortcuts suite: whether closed-app shortcuts are on, the shortcut configuration, the running helper's
// version; and the two broadcasts that ask the helper to read them again at once.

#include "VevozozuShortcutSupport/AppShortcutKind.h"
#include "VevozozuShortcutSupport/KeyboardShortcut.h"

#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace vz {

class PreferenceStore;

namespace VevozozuShortcutConstants {
QString mainAppBundleIdentifier();
// The main application's program on this desktop, found beside the helper or on the PATH.
QString mainAppExecutableName();
} // namespace VevozozuShortcutConstants

namespace ClosedAppShortcutPreferenceStore {
QString enabledKey(); // "closedAppShortcutsEnabled"
bool isEnabled(const PreferenceStore& preferences);
void setEnabled(bool enabled, PreferenceStore& preferences);
} // namespace ClosedAppShortcutPreferenceStore

// A program's info dictionary: "CFBundleShortVersionString", "CFBundleVersion" and our own keys.
using BundleInfo = QVariantMap;

namespace ShortcutHelperRunningVersionStore {
QString runningVersionKey(); // "shortcutHelperRunningVersion"
// "2.0|37"; a missing part is empty; nothing when both are missing.
std::optional<QString> versionString(const std::optional<BundleInfo>& info);
void recordRunningVersion(const std::optional<BundleInfo>& info, PreferenceStore& preferences);
std::optional<QString> runningVersion(const PreferenceStore& preferences);
} // namespace ShortcutHelperRunningVersionStore

namespace ShortcutSupportNotifications {
QString shortcutsChanged();      // "com.vevozozu.shortcutsChanged"
QString helperSettingsChanged(); // "com.vevozozu.shortcutHelperSettingsChanged"
} // namespace ShortcutSupportNotifications

class ShortcutSettingsProviding {
public:
    virtual ~ShortcutSettingsProviding() = default;
    virtual bool closedAppShortcutsEnabled() const = 0;
    virtual KeyboardShortcut shortcut(AppShortcutKind kind) const = 0;
};

// Reads the suite on every call, so the other process's writes are seen at the next read.
class UserDefaultsShortcutSettingsProvider final : public ShortcutSettingsProviding {
public:
    explicit UserDefaultsShortcutSettingsProvider(std::shared_ptr<PreferenceStore> defaults)
        : m_defaults(std::move(defaults))
    {
    }
    bool closedAppShortcutsEnabled() const override;
    KeyboardShortcut shortcut(AppShortcutKind kind) const override;

private:
    std::shared_ptr<PreferenceStore> m_defaults;
};

} // namespace vz
