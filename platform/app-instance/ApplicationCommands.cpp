#include "platform/app-instance/ApplicationCommands.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QMetaObject>

#include <unistd.h>

namespace vz {

ApplicationCommandReceiver::ApplicationCommandReceiver(QDBusConnection bus,
                                                       std::function<bool(const QString&)> knows,
                                                       std::function<void(const QString&)> run,
                                                       QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_knows(std::move(knows)), m_run(std::move(run))
{
    m_listening = m_bus.isConnected() && m_bus.registerObject(QLatin1String(applicationCommands::objectPath),
                                                              this, QDBusConnection::ExportScriptableSlots);
}

ApplicationCommandReceiver::~ApplicationCommandReceiver()
{
    if (m_listening)
        m_bus.unregisterObject(QLatin1String(applicationCommands::objectPath));
}

bool ApplicationCommandReceiver::Run(const QString& command)
{
    // A session bus is the user's own as a rule; a shared or misconfigured one must not run reads for others.
    if (calledFromDBus()) {
        const auto uid =
            m_bus.interface() ? m_bus.interface()->serviceUid(message().service()) : QDBusReply<uint>();
        if (!uid.isValid() || uid.value() != uint(::getuid()))
            return false;
    }
    if (!m_knows || !m_knows(command))
        return false;
    QMetaObject::invokeMethod(
        this,
        [this, command] {
            if (m_run)
                m_run(command);
        },
        Qt::QueuedConnection);
    return true;
}

CommandHandOff handCommandToRunningInstance(const QString& applicationIdentifier, const QString& command,
                                            int timeoutMilliseconds)
{
    const QString name = QStringLiteral("vz-command-hand-off");
    CommandHandOff outcome = CommandHandOff::noInstance;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        if (bus.isConnected()) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                applicationIdentifier, QLatin1String(applicationCommands::objectPath),
                QLatin1String(applicationCommands::interfaceName), QStringLiteral("Run"));
            call << command;
            call.setAutoStartService(false);
            const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMilliseconds);
            if (reply.type() == QDBusMessage::ReplyMessage)
                outcome =
                    reply.arguments().value(0).toBool() ? CommandHandOff::delivered : CommandHandOff::refused;
            else if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") &&
                     reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
                outcome = CommandHandOff::refused; // it runs, but did not answer as it should
        }
    }
    QDBusConnection::disconnectFromBus(name);
    return outcome;
}

} // namespace vz
