#pragma once
// The switch that starts the application itself with the desktop session: its XDG autostart entry,
// written when the switch goes on and removed when it goes off. The entry is the truth: the desktop's
// startup-applications settings and the user edit it too, so the model reads it again on refresh()
// (each time the Settings window is shown) and after each change of its own.

#include "platform/login-items/LoginItemService.h"

#include <QObject>
#include <QString>
#include <optional>

namespace vz {

class StartAtLoginModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool available READ available CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool startsAtLogin READ startsAtLogin NOTIFY changed)
    // Why the switch is off though an entry exists, or why the last change failed; empty otherwise.
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
public:
    // Without an entry the switch is not shown (a program whose path cannot be known).
    explicit StartAtLoginModel(std::optional<XdgAutostartEntry> entry, QObject* parent = nullptr);

    bool available() const { return m_entry.has_value(); }
    static QString title();
    bool startsAtLogin() const { return m_status == LoginItemStatus::enabled; }
    QString notice() const;

    Q_INVOKABLE void setStartsAtLogin(bool on);
    Q_INVOKABLE void refresh();

signals:
    void changed();

private:
    std::optional<XdgAutostartEntry> m_entry;
    LoginItemStatus m_status = LoginItemStatus::notRegistered;
    QString m_failure;
};

} // namespace vz
