#pragma once
// Whether the desktop asks for a dark look: the desktop portal's colour-scheme setting where a portal
// answers, else nothing (the caller then decides from the palette); and whether it asks for fewer
// animations. Both watch their setting for changes.

#include "platform/appearance/DesktopPortalSetting.h"

#include <QObject>
#include <optional>

namespace vz {

class SystemColorScheme : public QObject {
    Q_OBJECT
public:
    enum class Preference { noPreference, dark, light };

    explicit SystemColorScheme(QObject* parent = nullptr);

    // Absent when no portal answered or the portal has no preference.
    std::optional<bool> prefersDark() const;
    // The portal's value as it stands: 0 no preference, 1 dark, 2 light.
    static std::optional<Preference> preferenceFromPortalValue(uint value);

signals:
    void changed();

private:
    DesktopPortalSetting m_setting;
    std::optional<Preference> m_preference;
};

// Whether the desktop asks for fewer animations: the portal's "enable-animations" of the desktop interface
// switched off. False without a portal. Watches the setting for changes.
class SystemReducedMotion : public QObject {
    Q_OBJECT
public:
    explicit SystemReducedMotion(QObject* parent = nullptr);
    bool reducesMotion() const;

signals:
    void changed();

private:
    DesktopPortalSetting m_setting;
};

} // namespace vz
