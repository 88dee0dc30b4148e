#include "platform/desktop-testing/WaylandCompositor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace vz::testing {

namespace {

constexpr uid_t nobody = 65534;

bool waitFor(const std::function<bool()>& done, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

void findWindows(const QJsonObject& node, const QString& name, QList<QJsonObject>& found)
{
    const QString appID = node.value(QStringLiteral("app_id")).toString();
    const QString windowClass =
        node.value(QStringLiteral("window_properties")).toObject().value(QStringLiteral("class")).toString();
    const bool isWindow = node.value(QStringLiteral("pid")).toInt() > 0;
    if (isWindow &&
        (appID == name || windowClass == name || node.value(QStringLiteral("name")).toString() == name))
        found.append(node);
    for (const char* key : {"nodes", "floating_nodes"})
        for (const QJsonValue child : node.value(QString::fromLatin1(key)).toArray())
            findWindows(child.toObject(), name, found);
}

// Adds root to the users whose clients the X server admits, from a client of the server's own user (the
// access list is changed only from a client it admits).
bool admitRootTo(const QString& display)
{
    const QByteArray name = display.toLocal8Bit();
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
            ::setresuid(nobody, nobody, nobody) != 0)
            ::_exit(2);
        xcb_connection_t* c = xcb_connect(name.constData(), nullptr);
        if (xcb_connection_has_error(c))
            ::_exit(3);
        static const char user[] = "localuser\0root";
        xcb_generic_error_t* error = xcb_request_check(
            c, xcb_change_hosts_checked(c, XCB_HOST_MODE_INSERT, XCB_FAMILY_SERVER_INTERPRETED,
                                        sizeof(user) - 1, reinterpret_cast<const uint8_t*>(user)));
        const bool done = !error;
        std::free(error);
        xcb_disconnect(c);
        ::_exit(done ? 0 : 4);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

WaylandCompositor::WaylandCompositor(QSize output)
{
    const QString sway = QStandardPaths::findExecutable(QStringLiteral("sway"));
    if (sway.isEmpty()) {
        m_failure = QStringLiteral("sway is not installed");
        return;
    }
    const bool asRoot = ::geteuid() == 0;
    const QDir home(m_home.path());
    m_runtime = home.filePath(QStringLiteral("run"));
    const QString exchange = home.filePath(QStringLiteral("exchange"));
    home.mkpath(m_runtime);
    home.mkpath(exchange);
    // The compositor's user reads the configuration and writes what it is asked to into the exchange.
    QFile::setPermissions(m_home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(exchange, QFile::Permissions(0x7777));
    if (asRoot && ::chown(m_runtime.toLocal8Bit().constData(), nobody, nobody) != 0) {
        m_failure = QStringLiteral("the runtime folder cannot be given to the unprivileged user");
        return;
    }
    QFile::setPermissions(m_runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString display = home.filePath(QStringLiteral("exchange/display"));
    QFile config(home.filePath(QStringLiteral("sway.conf")));
    if (!config.open(QIODevice::WriteOnly)) {
        m_failure = QStringLiteral("no configuration file");
        return;
    }
    config.write(QStringLiteral("output HEADLESS-1 resolution %1x%2\n"
                                "xwayland force\n"
                                "exec sh -c 'echo \"$DISPLAY\" > %3.part && mv %3.part %3'\n")
                     .arg(output.width())
                     .arg(output.height())
                     .arg(display)
                     .toUtf8());
    config.close();
    QFile::setPermissions(config.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
    environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    environment.insert(QStringLiteral("WLR_HEADLESS_OUTPUTS"), QStringLiteral("1"));
    environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(environment);
    m_process->setStandardOutputFile(home.filePath(QStringLiteral("sway.log")));
    m_process->setStandardErrorFile(home.filePath(QStringLiteral("sway.log")), QIODevice::Append);
    // sway does not run as root. The death signal is set after the user changes (which clears it), so a
    // test killed or crashed takes its compositor along instead of leaving it running. A process group of
    // its own lets the end take what sway forked too.
    m_process->setChildProcessModifier([asRoot] {
        ::setpgid(0, 0);
        if (asRoot && (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
                       ::setresuid(nobody, nobody, nobody) != 0))
            ::_exit(127);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    m_process->start(sway, {QStringLiteral("-c"), config.fileName()});
    if (!m_process->waitForStarted(5000)) {
        m_failure = QStringLiteral("sway did not start: ") + m_process->errorString();
        return;
    }
    const QDir runtime(m_runtime);
    const bool listening = waitFor(
        [&] {
            return m_process->state() != QProcess::Running ||
                   (!runtime.entryList({QStringLiteral("wayland-*")}, QDir::System).isEmpty() &&
                    !runtime.entryList({QStringLiteral("sway-ipc.*")}, QDir::System).isEmpty());
        },
        20000);
    if (!listening || m_process->state() != QProcess::Running) {
        QFile log(home.filePath(QStringLiteral("sway.log")));
        log.open(QIODevice::ReadOnly);
        m_failure = QStringLiteral("sway did not listen: ") + QString::fromUtf8(log.readAll().right(400));
        return;
    }
    for (const QString& entry : runtime.entryList({QStringLiteral("wayland-*")}, QDir::System))
        if (!entry.endsWith(QLatin1String(".lock")))
            m_socket = runtime.filePath(entry);
    m_ipcSocket = runtime.filePath(runtime.entryList({QStringLiteral("sway-ipc.*")}, QDir::System).value(0));
    // XWayland comes a little later; a compositor without it is still one.
    if (waitFor([&] { return QFile::exists(display); }, 20000)) {
        QFile file(display);
        file.open(QIODevice::ReadOnly);
        m_xwayland = QString::fromUtf8(file.readAll()).trimmed();
        if (asRoot && !admitRootTo(m_xwayland))
            m_failure = QStringLiteral("XWayland does not admit root's clients");
    }
}

WaylandCompositor::~WaylandCompositor()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    // The whole group goes at once: sway told to end waits for its XWayland, which does not end by itself,
    // and the child that starts XWayland waits for it to be ready, so a compositor ended early (a test
    // that never used it) would leave both running.
    if (const auto group = pid_t(m_process->processId()); group > 0)
        ::kill(-group, SIGKILL);
    m_process->waitForFinished(2000);
}

QProcessEnvironment WaylandCompositor::clientEnvironment(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("WAYLAND_DISPLAY"), m_socket);
    base.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    // As sway sets it for the programs of its session.
    base.insert(QStringLiteral("SWAYSOCK"), m_ipcSocket);
    if (m_xwayland.isEmpty())
        base.remove(QStringLiteral("DISPLAY"));
    else
        base.insert(QStringLiteral("DISPLAY"), m_xwayland);
    base.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return base;
}

void WaylandCompositor::exportToQt() const
{
    qputenv("WAYLAND_DISPLAY", m_socket.toLocal8Bit());
    qputenv("XDG_SESSION_TYPE", "wayland");
    qputenv("QT_QPA_PLATFORM", "wayland");
    if (!m_xwayland.isEmpty())
        qputenv("DISPLAY", m_xwayland.toLocal8Bit());
}

QJsonDocument WaylandCompositor::message(const QString& type, const QString& payload) const
{
    if (!isRunning())
        return {};
    QProcess swaymsg;
    QStringList arguments{QStringLiteral("-s"), m_ipcSocket, QStringLiteral("-r"), QStringLiteral("-t"),
                          type};
    if (!payload.isEmpty())
        arguments << payload;
    swaymsg.start(QStringLiteral("swaymsg"), arguments);
    if (!swaymsg.waitForFinished(10000))
        return {};
    return QJsonDocument::fromJson(swaymsg.readAllStandardOutput());
}

bool WaylandCompositor::screenshot(const QString& path) const
{
    QProcess grim;
    grim.setProcessEnvironment(clientEnvironment());
    grim.start(QStringLiteral("grim"), {path});
    return grim.waitForFinished(20000) && grim.exitCode() == 0 && QFile::exists(path);
}

QList<QJsonObject> WaylandCompositor::windows(const QString& name) const
{
    QList<QJsonObject> found;
    findWindows(message(QStringLiteral("get_tree")).object(), name, found);
    return found;
}

QJsonObject WaylandCompositor::window(const QString& name) const
{
    return windows(name).value(0);
}

WaylandCopy::WaylandCopy(const WaylandCompositor& compositor, const QByteArray& data,
                         const QStringList& options)
{
    m_process.setProcessEnvironment(compositor.clientEnvironment());
    m_process.start(QStringLiteral("wl-copy"), QStringList{QStringLiteral("--foreground")} + options);
    m_process.waitForStarted(5000);
    m_process.write(data);
    m_process.closeWriteChannel();
}

WaylandCopy::~WaylandCopy()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(m_process.processId()), SIGCONT);
    m_process.kill();
    m_process.waitForFinished(2000);
}

QSize WaylandCompositor::outputSize() const
{
    const QJsonObject rect = message(QStringLiteral("get_outputs"))
                                 .array()
                                 .first()
                                 .toObject()
                                 .value(QStringLiteral("rect"))
                                 .toObject();
    return QSize(rect.value(QStringLiteral("width")).toInt(), rect.value(QStringLiteral("height")).toInt());
}

bool serveUntil(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

} // namespace vz::testing
