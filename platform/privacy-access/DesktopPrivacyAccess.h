#pragma once
// The privacy access of a desktop session, read from the accessibility bus and the desktop portal.

#include "platform/privacy-access/PrivacyAccess.h"

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <optional>

namespace vz {

class DesktopPrivacyAccess final : public PrivacyAccess {
public:
    explicit DesktopPrivacyAccess(DesktopSessionType session = currentDesktopSessionType(),
                                  QDBusConnection bus = QDBusConnection::sessionBus());

    DesktopSessionType sessionType() const override { return m_session; }
    bool isAccessibilityTrusted(bool prompt) override;
    bool screenCaptureAccessAvailable() override;
    bool requestScreenCaptureAccess() override;
    bool openScreenCaptureSettings() override { return false; }
    // The program copies the screen itself (a wlroots compositor's screen copy): screen capture needs no
    // portal then.
    void setCapturesScreenItself(bool itself) { m_capturesScreenItself = itself; }

    static inline const QString accessibilityBusService = QStringLiteral("org.a11y.Bus");
    static inline const QString accessibilityBusPath = QStringLiteral("/org/a11y/bus");
    static inline const QString accessibilityStatusInterface = QStringLiteral("org.a11y.Status");
    static inline const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString screenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");

private:
    bool accessibilityEnabled();

    DesktopSessionType m_session;
    QDBusConnection m_bus;
    bool m_capturesScreenItself = false;
    // The status check that gave up waiting, whose answer may still arrive.
    std::optional<QDBusPendingCall> m_lateAnswer;
};

} // namespace vz
