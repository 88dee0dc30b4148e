#include "platform/appearance/SystemColorScheme.h"

namespace vz {

SystemColorScheme::SystemColorScheme(QObject* parent)
    : QObject(parent), m_setting(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"))
{
    if (const auto& value = m_setting.value())
        m_preference = preferenceFromPortalValue(value->toUInt());
    connect(&m_setting, &DesktopPortalSetting::changed, this, [this] {
        const auto preference = preferenceFromPortalValue(m_setting.value()->toUInt());
        if (preference == m_preference)
            return;
        m_preference = preference;
        emit changed();
    });
}

std::optional<bool> SystemColorScheme::prefersDark() const
{
    if (!m_preference || *m_preference == Preference::noPreference)
        return std::nullopt;
    return *m_preference == Preference::dark;
}

std::optional<SystemColorScheme::Preference> SystemColorScheme::preferenceFromPortalValue(uint value)
{
    switch (value) {
    case 0:
        return Preference::noPreference;
    case 1:
        return Preference::dark;
    case 2:
        return Preference::light;
    default:
        return std::nullopt;
    }
}

SystemReducedMotion::SystemReducedMotion(QObject* parent)
    : QObject(parent),
      m_setting(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"))
{
    connect(&m_setting, &DesktopPortalSetting::changed, this, &SystemReducedMotion::changed);
}

bool SystemReducedMotion::reducesMotion() const
{
    const auto& value = m_setting.value();
    return value && !value->toBool();
}

} // namespace vz
