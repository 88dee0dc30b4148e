#pragma once
// One value of the desktop portal's Settings interface (a group and a key), read once and followed through
// the portal's own change signals. Without a portal on the session bus the value is absent.

#include <QDBusMessage>
#include <QObject>
#include <QVariant>
#include <optional>

namespace vz {

class DesktopPortalSetting : public QObject {
    Q_OBJECT
public:
    DesktopPortalSetting(QString group, QString key, QObject* parent = nullptr);

    const std::optional<QVariant>& value() const { return m_value; }

signals:
    void changed();

private slots:
    void onSettingChanged(const QDBusMessage& message);

private:
    QString m_group;
    QString m_key;
    std::optional<QVariant> m_value;
};

} // namespace vz
