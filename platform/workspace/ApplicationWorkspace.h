#pragma once
// Our own applications as the desktop sees them: where each program is, whether it runs, starting it,
// and word when it starts or ends. A running instance owns its bundle identifier as a name on the
// session bus (ApplicationLauncher), so running, launched and terminated all come from the bus.

#include "shared-identity/Result.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <optional>

class QDBusServiceWatcher;

namespace vz {

class ApplicationWorkspace : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ApplicationWorkspace() override = default;

    virtual bool isApplicationRunning(const QString& bundleIdentifier) const = 0;
    // The program of the identifier, found beside our own executable or on the PATH.
    virtual std::optional<QString> applicationPath(const QString& bundleIdentifier) const = 0;
    // Starts the program detached from us; without `activate` it does not take the focus. The reason
    // when the system could not start it.
    virtual Status<QString> openApplication(const QString& path, bool activate) = 0;
    // Reports launches and terminations of the identifier from now on.
    virtual void watchApplication(const QString& bundleIdentifier) = 0;

signals:
    void applicationLaunched(const QString& bundleIdentifier);
    void applicationTerminated(const QString& bundleIdentifier);
};

class SessionBusApplicationWorkspace final : public ApplicationWorkspace {
    Q_OBJECT
public:
    // `executableNames`: the program file of each bundle identifier we may start.
    explicit SessionBusApplicationWorkspace(QHash<QString, QString> executableNames,
                                            QObject* parent = nullptr);

    bool isApplicationRunning(const QString& bundleIdentifier) const override;
    std::optional<QString> applicationPath(const QString& bundleIdentifier) const override;
    Status<QString> openApplication(const QString& path, bool activate) override;
    void watchApplication(const QString& bundleIdentifier) override;

private:
    QHash<QString, QString> m_executableNames;
    QDBusServiceWatcher* m_watcher = nullptr;
};

// Claims the identifier's name on the session bus for this process, without queueing: false when another
// instance holds it (or there is no bus). The name goes with the process.
bool claimApplicationInstance(const QString& bundleIdentifier);

} // namespace vz
