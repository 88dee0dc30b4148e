#pragma once
// Whether the desktop asks for a dark look: the desktop portal's colour-scheme setting where a portal
// answers, else nothing (the caller then decides from the palette). Watches the setting for changes.

#include <QDBusMessage>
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

private slots:
    void onSettingChanged(const QDBusMessage& message);

private:
    std::optional<Preference> m_preference;
};

} // namespace vz
