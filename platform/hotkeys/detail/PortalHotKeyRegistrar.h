#pragma once
// Hot keys through the desktop portal's GlobalShortcuts interface (Wayland sessions). Every change of
// the bound set opens a new portal session and binds the whole set in it, since a session binds once.

#include "platform/hotkeys/GlobalHotKeyRegistrar.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QVariantMap>

namespace vz {

class PortalHotKeyRegistrar final : public GlobalHotKeyRegistrar {
    Q_OBJECT
public:
    // The application id the host registry is told, so the desktop can name us in its settings.
    explicit PortalHotKeyRegistrar(QDBusConnection connection, QString applicationID,
                                   QObject* parent = nullptr);
    ~PortalHotKeyRegistrar() override;

    // Whether the bus has a portal that offers GlobalShortcuts (a blocking look-up, bounded).
    static bool isAvailable(const QDBusConnection& connection);

    Status<HotKeyError> activate() override;
    Status<HotKeyError> registerHotKey(const HotKeyBinding& binding) override;
    void unregisterHotKey(HotKeyIdentifier identifier) override;
    QString backendName() const override { return QStringLiteral("portal"); }

private slots:
    void onActivated(const QDBusObjectPath& session, const QString& shortcutID, qulonglong timestamp,
                     const QVariantMap& options);
    void onResponse(uint response, const QVariantMap& results, const QDBusMessage& message);

private:
    struct State;
    void scheduleRebind();
    void rebind();
    // Calls a portal method whose answer comes as a Request at `predicted` (or the path it returns).
    void sendRequest(const QDBusMessage& call, const QString& predicted);
    void watchRequest(const QString& path);
    void bindInSession(const QString& sessionPath);
    void refuseAll(int status, const QString& detail);
    std::unique_ptr<State> d;
};

} // namespace vz
