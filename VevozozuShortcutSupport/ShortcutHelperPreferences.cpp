#include "VevozozuShortcutSupport/ShortcutHelperPreferences.h"

#include "VevozozuShortcutSupport/KeyboardShortcutConfiguration.h"
#include "platform/preferences/PreferenceStore.h"
#include "shared-identity/ProductIdentity.h"

namespace vz {

namespace VevozozuShortcutConstants {
QString mainAppBundleIdentifier()
{
    return ProductIdentity::mainBundleIdentifier;
}
QString mainAppExecutableName()
{
    return QStringLiteral("vevozozu");
}
} // namespace VevozozuShortcutConstants

namespace ClosedAppShortcutPreferenceStore {
QString enabledKey()
{
    return QStringLiteral("closedAppShortcutsEnabled");
}
bool isEnabled(const PreferenceStore& preferences)
{
    return preferences.boolValue(enabledKey()).value_or(false);
}
void setEnabled(bool enabled, PreferenceStore& preferences)
{
    preferences.setBool(enabledKey(), enabled);
}
} // namespace ClosedAppShortcutPreferenceStore

namespace ShortcutHelperRunningVersionStore {
QString runningVersionKey()
{
    return QStringLiteral("shortcutHelperRunningVersion");
}

std::optional<QString> versionString(const std::optional<BundleInfo>& info)
{
    if (!info)
        return std::nullopt;
    const auto text = [&](const char* key) -> std::optional<QString> {
        const QVariant value = info->value(QLatin1String(key));
        if (value.metaType() != QMetaType::fromType<QString>())
            return std::nullopt;
        return value.toString();
    };
    const auto shortVersion = text("CFBundleShortVersionString");
    const auto build = text("CFBundleVersion");
    if (!shortVersion && !build)
        return std::nullopt;
    return shortVersion.value_or(QString()) + u'|' + build.value_or(QString());
}

void recordRunningVersion(const std::optional<BundleInfo>& info, PreferenceStore& preferences)
{
    if (const auto version = versionString(info))
        preferences.setString(runningVersionKey(), *version);
}

std::optional<QString> runningVersion(const PreferenceStore& preferences)
{
    return preferences.stringValue(runningVersionKey());
}
} // namespace ShortcutHelperRunningVersionStore

namespace ShortcutSupportNotifications {
QString shortcutsChanged()
{
    return ProductIdentity::shortcutsChangedNotificationName;
}
QString helperSettingsChanged()
{
    return ProductIdentity::helperSettingsChangedNotificationName;
}
} // namespace ShortcutSupportNotifications

bool UserDefaultsShortcutSettingsProvider::closedAppShortcutsEnabled() const
{
    return ClosedAppShortcutPreferenceStore::isEnabled(*m_defaults);
}

KeyboardShortcut UserDefaultsShortcutSettingsProvider::shortcut(AppShortcutKind kind) const
{
    return KeyboardShortcutStore::load(*m_defaults).shortcut(kind);
}

} // namespace vz
