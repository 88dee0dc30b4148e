#include "platform/desktop-testing/PrivateSessionBus.h"

#include <QStandardPaths>

namespace vz::testing {

PrivateSessionBus::PrivateSessionBus()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty()) {
        m_failure = QStringLiteral("dbus-daemon is not installed");
        return;
    }
    m_process = std::make_unique<QProcess>();
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->start(program, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                               QStringLiteral("--print-address=1")});
    if (!m_process->waitForStarted(5000)) {
        m_failure = QStringLiteral("dbus-daemon did not start: ") + m_process->errorString();
        return;
    }
    QByteArray line;
    while (!line.contains('\n') && m_process->state() == QProcess::Running) {
        if (!m_process->waitForReadyRead(10000))
            break;
        line += m_process->readAllStandardOutput();
    }
    m_address = QString::fromUtf8(line.trimmed());
    if (m_address.isEmpty())
        m_failure = QStringLiteral("dbus-daemon did not report its address");
}

PrivateSessionBus::~PrivateSessionBus()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(3000)) {
            m_process->kill();
            m_process->waitForFinished(2000);
        }
    }
}

QDBusConnection PrivateSessionBus::connect(const QString& name) const
{
    // Named connections are kept per process: the address in the name keeps an earlier bus's apart.
    return QDBusConnection::connectToBus(m_address, name + u'@' + m_address);
}

} // namespace vz::testing
