#include "platform/desktop-testing/XvfbServer.h"

#include <QStandardPaths>
#include <csignal>
#include <sys/prctl.h>
#include <xcb/xcb.h>

namespace vz::testing {

namespace {

bool acceptsClients(const QString& display)
{
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    const bool accepted = connection && !xcb_connection_has_error(connection);
    if (connection)
        xcb_disconnect(connection);
    return accepted;
}

} // namespace

XvfbServer::XvfbServer(const QString& screenGeometry)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty()) {
        m_failure = QStringLiteral("Xvfb is not installed");
        return;
    }
    // Servers that tests start side by side sometimes report a display a client then cannot reach: such a
    // server is let go and another started.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_failure.clear();
        const QString display = start(program, screenGeometry);
        if (display.isEmpty())
            return;
        if (acceptsClients(display)) {
            m_display = display;
            return;
        }
        m_failure = QStringLiteral("Xvfb reported ") + display + QStringLiteral(" but took no client there");
        stop();
    }
}

QString XvfbServer::start(const QString& program, const QString& screenGeometry)
{
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->setStandardErrorFile(QProcess::nullDevice());
    // A test that crashes or is killed takes its X server along instead of leaving it running.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // -displayfd picks a free display and writes its number once the server accepts clients.
    m_process->start(program,
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                      QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"), screenGeometry});
    if (!m_process->waitForStarted(5000)) {
        m_failure = QStringLiteral("Xvfb did not start: ") + m_process->errorString();
        return {};
    }
    QByteArray line;
    while (!line.contains('\n') && m_process->state() == QProcess::Running) {
        if (!m_process->waitForReadyRead(10000))
            break;
        line += m_process->readAllStandardOutput();
    }
    bool ok = false;
    const int number = line.trimmed().toInt(&ok);
    if (!ok) {
        m_failure = QStringLiteral("Xvfb did not report a display");
        m_process->kill();
        m_process->waitForFinished(2000);
        return {};
    }
    return u':' + QString::number(number);
}

void XvfbServer::stop()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(3000)) {
            m_process->kill();
            m_process->waitForFinished(2000);
        }
    }
}

XvfbServer::~XvfbServer()
{
    stop();
}

void XvfbServer::exportToQt() const
{
    if (isRunning()) {
        qputenv("DISPLAY", m_display.toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

} // namespace vz::testing
