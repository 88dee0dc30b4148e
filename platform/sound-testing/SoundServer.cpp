/*
 * Runs a private sound server as child processes inside a temporary folder. The constructor does
 * the whole start: it builds an environment that points into the folder, then launches the
 * programs of the chosen kind, waiting for a socket where the next step needs one. launch() keeps
 * the processes in m_processes, and m_clock borrows the one that freeze() and thaw() act on.
 * Failures of the start collect in m_failure, and an empty m_failure is what counts as running, so
 * a start that succeeds has to leave it empty. The destructor ends the processes and puts
 * PULSE_SERVER back.
 */
#include "platform/sound-testing/SoundServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <signal.h>

namespace vz::testing {

namespace {

// Searches this process's PATH. An empty result means the program is missing, which the start
// methods test before they launch anything.
QString findProgram(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

} // namespace

SoundServer::SoundServer(Kind kind) : m_kind(kind)
{
    if (!m_folder.isValid()) {
        m_failure = QStringLiteral("no temporary folder");
        return;
    }
    const QString root = m_folder.path();
    QDir(root).mkpath(QStringLiteral("pulse"));
    QDir(root).mkpath(QStringLiteral("config"));
    QDir(root).mkpath(QStringLiteral("state"));
    m_environment = QProcessEnvironment::systemEnvironment();
    // Values inherited from the surrounding desktop session would lead the child programs to its
    // servers and displays, so they go before the private paths are put in.
    for (const char* variable :
         {"PULSE_SERVER", "PULSE_COOKIE", "DISPLAY", "WAYLAND_DISPLAY", "PIPEWIRE_REMOTE"})
        m_environment.remove(QString::fromLatin1(variable));
    m_environment.insert(QStringLiteral("HOME"), root);
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root);
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    m_environment.insert(QStringLiteral("XDG_STATE_HOME"), root + QStringLiteral("/state"));
    m_environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), root + QStringLiteral("/pulse"));
    m_environment.insert(QStringLiteral("PIPEWIRE_RUNTIME_DIR"), root);
    // startPipeWire() tells dbus-daemon to listen on this same path; the two must change together.
    m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                         QStringLiteral("unix:path=") + root + QStringLiteral("/bus"));
    // Set before the start, because pactl() already connects through it while the server is being
    // set up. Both kinds open their socket at this path.
    m_pulseServer = QStringLiteral("unix:") + root + QStringLiteral("/pulse/native");
    const bool started = kind == Kind::pulseAudio ? startPulseAudio() : startPipeWire();
    // A socket that never appeared leaves no message, so the output of the processes becomes the
    // reason. A more exact reason set by launch() or pactl() is kept.
    if (!started && m_failure.isEmpty())
        m_failure = name(kind) + QStringLiteral(" did not start: ") + lastOutput();
    if (!started)
        kill();
}

// The processes end here in the body, before the destruction of m_folder removes the folder they
// run in. qgetenv gives an empty value both for an unset and for an empty variable, so
// m_hadPulseServer decides between restoring and unsetting.
SoundServer::~SoundServer()
{
    thaw();
    kill();
    if (m_exported) {
        if (m_hadPulseServer)
            qputenv("PULSE_SERVER", m_previousPulseServer);
        else
            qunsetenv("PULSE_SERVER");
    }
}

QString SoundServer::name(Kind kind)
{
    return kind == Kind::pulseAudio ? QStringLiteral("PulseAudio") : QStringLiteral("PipeWire");
}

void SoundServer::exportToProcess()
{
    // The first call alone saves the old value; a second one would otherwise save this server's
    // own string as the value to restore.
    if (!m_exported) {
        m_hadPulseServer = qEnvironmentVariableIsSet("PULSE_SERVER");
        m_previousPulseServer = qgetenv("PULSE_SERVER");
        m_exported = true;
    }
    qputenv("PULSE_SERVER", m_pulseServer.toUtf8());
}

// Returns a borrowed pointer, or null with m_failure set. m_processes owns the process through a
// unique_ptr, so the pointer stays valid when the vector grows.
QProcess* SoundServer::launch(const QString& program, const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(m_environment);
    // Error output joins standard output, so lastOutput() finds both in one buffer.
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(program, arguments);
    if (!process->waitForStarted(5000)) {
        m_failure = program + QStringLiteral(" did not start: ") + process->errorString();
        return nullptr;
    }
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

// Polls for the socket file every 10 ms, for at most 10 s. It leaves m_failure alone when it gives
// up, and the constructor then fills it.
bool SoundServer::waitForSocket(const QString& path, QProcess* process)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        if (QFileInfo(path).exists())
            return true;
        if (process->state() != QProcess::Running)
            return false;
        QThread::msleep(10);
    }
    return false;
}

bool SoundServer::pactl(const QStringList& arguments, QString* output)
{
    QProcess process;
    QProcessEnvironment environment = m_environment;
    // The shared environment has no PULSE_SERVER, so this one client gets it in a copy.
    environment.insert(QStringLiteral("PULSE_SERVER"), m_pulseServer);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(findProgram(QStringLiteral("pactl")), arguments);
    const bool finished = process.waitForFinished(10000);
    const QString text = QString::fromUtf8(process.readAll());
    // Handed out before the exit status is checked, so a caller has pactl's words for a failure
    // too.
    if (output)
        *output = text;
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_failure = QStringLiteral("pactl %1 failed: %2").arg(arguments.join(u' '), text.trimmed());
        return false;
    }
    return true;
}

QString SoundServer::lastOutput() const
{
    QString text;
    for (const auto& process : m_processes) {
        // Takes in what the process has already written, without waiting. readAll() then empties
        // the buffer, so a second call would return later output only.
        process->waitForReadyRead(0);
        text += QString::fromUtf8(process->readAll().right(800));
    }
    return text.trimmed();
}

bool SoundServer::startPulseAudio()
{
    const QString program = findProgram(QStringLiteral("pulseaudio"));
    if (program.isEmpty() || findProgram(QStringLiteral("pactl")).isEmpty()) {
        m_failure =
            QStringLiteral("pulseaudio or pactl is not installed (Debian: pulseaudio, pulseaudio-utils)");
        return false;
    }
    // m_pulseServer without its "unix:" prefix; clients miss the server if the two paths differ.
    const QString socket = m_folder.path() + QStringLiteral("/pulse/native");
    // No default script and no system-wide daemon: exactly the two modules the tests need. Root may run
    // it this way too (it only warns).
    m_clock = launch(
        program, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--system=false"),
                  QStringLiteral("--use-pid-file=no"), QStringLiteral("--exit-idle-time=-1"),
                  QStringLiteral("--realtime=no"), QStringLiteral("--high-priority=no"),
                  QStringLiteral("--log-target=stderr"),
                  QStringLiteral("--load=module-null-sink sink_name=vz_null rate=48000 channels=2 "
                                 "format=float32le"),
                  QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket});
    // pactl needs a server that accepts connections, so the default sink is set after the socket
    // exists.
    if (!m_clock || !waitForSocket(socket, m_clock))
        return false;
    return pactl({QStringLiteral("set-default-sink"), sinkName()});
}

bool SoundServer::startPipeWire()
{
    const QStringList programs{QStringLiteral("pipewire"), QStringLiteral("wireplumber"),
                               QStringLiteral("pipewire-pulse"), QStringLiteral("dbus-daemon"),
                               QStringLiteral("pactl")};
    // Checked for the whole chain first, so a missing program is named before any process has been
    // launched.
    for (const QString& program : programs) {
        if (findProgram(program).isEmpty()) {
            m_failure =
                program + QStringLiteral(" is not installed (Debian: pipewire, wireplumber, pipewire-pulse, "
                                         "dbus, pulseaudio-utils)");
            return false;
        }
    }
    const QString root = m_folder.path();
    // The session manager asks the session bus for its settings; a private bus keeps it off any other.
    QProcess* bus =
        launch(findProgram(QStringLiteral("dbus-daemon")),
               {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                QStringLiteral("--address=unix:path=") + root + QStringLiteral("/bus")});
    if (!bus || !waitForSocket(root + QStringLiteral("/bus"), bus))
        return false;
    // PipeWire itself drives the null sink, so this is the process to freeze, not the PulseAudio
    // layer in front of it.
    m_clock = launch(findProgram(QStringLiteral("pipewire")), {});
    if (!m_clock || !waitForSocket(root + QStringLiteral("/pipewire-0"), m_clock))
        return false;
    // There is no socket to wait for here; the loop at the end of this method shows whether the
    // session manager is at work.
    if (!launch(findProgram(QStringLiteral("wireplumber")), {}))
        return false;
    QProcess* pulse = launch(findProgram(QStringLiteral("pipewire-pulse")), {});
    if (!pulse || !waitForSocket(root + QStringLiteral("/pulse/native"), pulse))
        return false;
    if (!pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                QStringLiteral("sink_name=vz_null"), QStringLiteral("rate=48000"),
                QStringLiteral("channels=2")}))
        return false;
    // The session manager sees the new sink a moment later; until then it cannot be the default.
    QElapsedTimer clock;
    clock.start();
    QString info;
    while (clock.elapsed() < 10000) {
        // The result is ignored because early tries may fail; the default sink that "info" reports
        // decides.
        pactl({QStringLiteral("set-default-sink"), sinkName()});
        if (pactl({QStringLiteral("info")}, &info) &&
            info.contains(QStringLiteral("Default Sink: ") + sinkName())) {
            // Failed tries in this loop have left their message in m_failure, and isRunning()
            // would report a good start as failed.
            m_failure.clear();
            return true;
        }
        QThread::msleep(50);
    }
    m_failure = QStringLiteral("PipeWire's session manager did not take vz_null as the default sink: ") +
                info.trimmed();
    return false;
}

// Reasons go to *why and not to m_failure, so a refusal does not make isRunning() false. why must
// not be null. At the sink's 48 kHz, 480 frames make a cycle of 10 ms.
bool SoundServer::forceQuantum(int frames, QString* why)
{
    const QString program = findProgram(QStringLiteral("pw-metadata"));
    if (m_kind != Kind::pipeWire || program.isEmpty()) {
        *why = m_kind != Kind::pipeWire
                   ? QStringLiteral("only PipeWire has a graph quantum")
                   : QStringLiteral("pw-metadata is not installed (Debian: pipewire-bin)");
        return false;
    }
    // pw-metadata returns once the server has taken the setting.
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {QStringLiteral("-n"), QStringLiteral("settings"), QStringLiteral("0"),
                            QStringLiteral("clock.force-quantum"), QString::number(frames)});
    const bool finished = process.waitForFinished(10000);
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *why = QStringLiteral("pw-metadata failed: ") + QString::fromUtf8(process.readAll()).trimmed();
        return false;
    }
    return true;
}

// The leading :: picks the POSIX call; inside this class a plain kill is the member function,
// which ends the server.
void SoundServer::freeze()
{
    if (m_clock && m_clock->state() == QProcess::Running)
        ::kill(pid_t(m_clock->processId()), SIGSTOP);
}

// SIGCONT does nothing to a process that is not stopped, so the destructor can call this without
// knowing whether freeze() came before.
void SoundServer::thaw()
{
    if (m_clock && m_clock->state() == QProcess::Running)
        ::kill(pid_t(m_clock->processId()), SIGCONT);
}

// The ended processes stay in m_processes, so m_clock still points at a live QProcess object and a
// second call skips them. QProcess::kill() sends SIGKILL, which also ends a process that freeze()
// has stopped.
void SoundServer::kill()
{
    // The newest first, so the PulseAudio layer goes before the graph it serves.
    for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
        QProcess& process = **it;
        if (process.state() == QProcess::NotRunning)
            continue;
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace vz::testing
