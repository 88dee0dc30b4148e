#include "platform/hotkeys/GlobalHotKeyRegistrar.h"
#include "platform/hotkeys/X11HotKeyRegistrar.h"
#include "platform/hotkeys/detail/PortalHotKeyRegistrar.h"

#include <QProcessEnvironment>

namespace vz {

UnavailableHotKeyRegistrar::UnavailableHotKeyRegistrar(QString reason, QObject* parent)
    : GlobalHotKeyRegistrar(parent), m_reason(std::move(reason))
{
}

Status<HotKeyError> UnavailableHotKeyRegistrar::activate()
{
    return fail(HotKeyError{HotKeyError::Kind::unavailable, 0, m_reason});
}

Status<HotKeyError> UnavailableHotKeyRegistrar::registerHotKey(const HotKeyBinding&)
{
    return activate();
}

std::unique_ptr<GlobalHotKeyRegistrar> createSystemHotKeyRegistrar(const QString& applicationID,
                                                                   QObject* parent)
{
    qRegisterMetaType<HotKeyIdentifier>();
    qRegisterMetaType<HotKeyError>();
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const bool wayland = environment.value(QStringLiteral("XDG_SESSION_TYPE")) == u"wayland" ||
                         !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    if (wayland) {
        // X11 grabs under XWayland see only keys meant for X11 windows: in a Wayland session only the
        // portal gives global hot keys.
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (PortalHotKeyRegistrar::isAvailable(bus))
            return std::make_unique<PortalHotKeyRegistrar>(bus, applicationID, parent);
        return std::make_unique<UnavailableHotKeyRegistrar>(
            QStringLiteral("this Wayland session's desktop portal offers no global shortcuts"), parent);
    }
    if (!environment.value(QStringLiteral("DISPLAY")).isEmpty())
        return std::make_unique<X11HotKeyRegistrar>(QString(), parent);
    return std::make_unique<UnavailableHotKeyRegistrar>(
        QStringLiteral("there is no X11 display and no Wayland session"), parent);
}

} // namespace vz
