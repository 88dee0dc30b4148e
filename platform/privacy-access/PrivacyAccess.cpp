#include "platform/privacy-access/DesktopPrivacyAccess.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcessEnvironment>

namespace vz {

namespace {

constexpr int callTimeoutMs = 2000;
// The accessibility status is asked on the way to every Read Selection: a bus that does not answer in
// this time counts as accessibility off.
constexpr int statusTimeoutMs = 500;
// How long the answer a status check gave up on may still come back.
constexpr int lateAnswerTimeoutMs = 25000;

bool isTimeout(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ErrorMessage &&
           (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
            reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.Timeout"));
}

std::optional<bool> enabledIn(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return qvariant_cast<QDBusVariant>(reply.arguments().first()).variant().toBool();
}

QDBusMessage propertyCall(const QString& service, const QString& path, const QString& member)
{
    return QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                          member);
}

} // namespace

DesktopSessionType currentDesktopSessionType()
{
    const auto env = QProcessEnvironment::systemEnvironment();
    const QString type = env.value(QStringLiteral("XDG_SESSION_TYPE")).toLower();
    if (type == u"wayland")
        return DesktopSessionType::wayland;
    if (type.isEmpty() && !env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        return DesktopSessionType::wayland;
    return DesktopSessionType::x11;
}

DesktopPrivacyAccess::DesktopPrivacyAccess(DesktopSessionType session, QDBusConnection bus)
    : m_session(session), m_bus(std::move(bus))
{
}

bool DesktopPrivacyAccess::accessibilityEnabled()
{
    // While a late answer may still come, the bus is not asked again: a hung bus costs one short wait,
    // not one for every check.
    if (m_lateAnswer) {
        if (!m_lateAnswer->isFinished())
            return false;
        const std::optional<bool> late = enabledIn(m_lateAnswer->reply());
        m_lateAnswer.reset();
        if (late)
            return *late;
    }
    QDBusMessage call = propertyCall(accessibilityBusService, accessibilityBusPath, QStringLiteral("Get"));
    call << accessibilityStatusInterface << QStringLiteral("IsEnabled");
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, statusTimeoutMs);
    if (isTimeout(reply)) {
        m_lateAnswer = m_bus.asyncCall(call, lateAnswerTimeoutMs);
        return false;
    }
    return enabledIn(reply).value_or(false);
}

bool DesktopPrivacyAccess::isAccessibilityTrusted(bool prompt)
{
    if (const bool enabled = accessibilityEnabled(); enabled || !prompt || m_lateAnswer)
        return enabled;
    // Turning the status on asks every toolkit to expose its accessible tree from now on.
    QDBusMessage call = propertyCall(accessibilityBusService, accessibilityBusPath, QStringLiteral("Set"));
    call << accessibilityStatusInterface << QStringLiteral("IsEnabled")
         << QVariant::fromValue(QDBusVariant(true));
    m_bus.call(call, QDBus::Block, callTimeoutMs);
    return accessibilityEnabled();
}

bool DesktopPrivacyAccess::screenCaptureAccessAvailable()
{
    if (m_session == DesktopSessionType::x11 || m_capturesScreenItself)
        return true;
    QDBusMessage call = propertyCall(portalService, portalPath, QStringLiteral("Get"));
    call << screenshotInterface << QStringLiteral("version");
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, callTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool DesktopPrivacyAccess::requestScreenCaptureAccess()
{
    // The portal asks the user at each capture; there is nothing to ask for ahead of it.
    return screenCaptureAccessAvailable();
}

} // namespace vz
