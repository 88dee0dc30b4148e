/*
 * Starts dbus-daemon as a child process and reads the address it prints, which is then what
 * clients connect to. Construction does not throw: a failed step leaves the address empty and a
 * reason in m_failure. The choice of services only decides which configuration the daemon is
 * given.
 */
#include "platform/desktop-testing/PrivateSessionBus.h"

#include <QFile>
#include <QStandardPaths>

namespace vz::testing {

namespace {

// The session configuration without its service folders.
constexpr char withoutServices[] =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

PrivateSessionBus::PrivateSessionBus(Services services)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty()) {
        m_failure = QStringLiteral("dbus-daemon is not installed");
        return;
    }
    QString configuration = QStringLiteral("--session");
    if (services == Services::none) {
        QFile file(m_configFolder.filePath(QStringLiteral("session.conf")));
        // The size less one leaves out the literal's closing zero byte. The flush matters because
        // the daemon, another process, reads the file while it is still open here.
        if (!m_configFolder.isValid() || !file.open(QIODevice::WriteOnly) ||
            file.write(withoutServices) != qint64(sizeof withoutServices - 1) || !file.flush()) {
            m_failure = QStringLiteral("the bus configuration could not be written");
            return;
        }
        configuration = QStringLiteral("--config-file=") + file.fileName();
    }
    m_process = std::make_unique<QProcess>();
    m_process->setStandardErrorFile(QProcess::nullDevice());
    // Without forking the daemon stays this object's child, so the destructor can end it; address
    // output goes to descriptor 1, the pipe read below.
    m_process->start(program,
                     {configuration, QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_process->waitForStarted(5000)) {
        m_failure = QStringLiteral("dbus-daemon did not start: ") + m_process->errorString();
        return;
    }
    QByteArray line;
    // The address may arrive in pieces, so reading goes on to the newline. It also ends when the
    // daemon exits or is silent for ten seconds.
    while (!line.contains('\n') && m_process->state() == QProcess::Running) {
        if (!m_process->waitForReadyRead(10000))
            break;
        line += m_process->readAllStandardOutput();
    }
    m_address = QString::fromUtf8(line.trimmed());
    if (m_address.isEmpty())
        m_failure = QStringLiteral("dbus-daemon did not report its address");
}

// Asks the daemon to stop and kills it if it has not gone within three seconds.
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

// The name "app" becomes "app@" and the address; using the same name twice on one bus gives the
// same connection.
QDBusConnection PrivateSessionBus::connect(const QString& name) const
{
    // Named connections are kept per process: the address in the name keeps an earlier bus's apart.
    return QDBusConnection::connectToBus(m_address, name + u'@' + m_address);
}

} // namespace vz::testing
