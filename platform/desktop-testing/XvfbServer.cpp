#include "platform/desktop-testing/XvfbServer.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <csignal>
#include <sys/prctl.h>

namespace vz::testing {

XvfbServer::XvfbServer(const QString& screenGeometry)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty()) {
        m_failure = QStringLiteral("Xvfb is not installed");
        return;
    }
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->setStandardErrorFile(QProcess::nullDevice());
    // A test that crashes or is killed takes its X server along instead of leaving it running.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // -displayfd picks a free display and writes its number once the server accepts clients. -noreset: by
    // default the server resets when its last client goes, and a client connecting meanwhile is refused (a
    // helper that looks at the display and leaves before the test connects).
    m_process->start(program, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                               QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                               QStringLiteral("0"), screenGeometry});
    if (!m_process->waitForStarted(5000)) {
        m_failure = QStringLiteral("Xvfb did not start: ") + m_process->errorString();
        return;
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
        return;
    }
    m_display = u':' + QString::number(number);
}

XvfbServer::~XvfbServer()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(3000)) {
            m_process->kill();
            m_process->waitForFinished(2000);
        }
    }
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

QString runOnOwnXServer(const QString& test, const QString& screenGeometry)
{
    XvfbServer server(screenGeometry);
    if (!server.isRunning())
        return QStringLiteral("no X server: ") + server.failure();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    if (!run.waitForFinished(240000)) {
        run.kill();
        run.waitForFinished(2000);
        return QStringLiteral("the run on the X server did not end: ") +
               QString::fromLocal8Bit(run.readAll().right(4000));
    }
    const QString output = QString::fromLocal8Bit(run.readAll());
    // A run that skipped its test passes too, and tested nothing.
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0 ||
        !output.contains(QLatin1String("[  PASSED  ] 1 test")) ||
        output.contains(QLatin1String("[  SKIPPED ]")))
        return QStringLiteral("the run on the X server failed:\n") + output.right(12000);
    return {};
}

} // namespace vz::testing
