#pragma once
// A sound server of the test's own, as a desktop session runs one: PulseAudio, or PipeWire with its
// session manager and PulseAudio layer (on a private session bus), in a private runtime folder, with
// one null sink "vz_null" (48 kHz stereo float) as the default sink. Nothing system-wide is touched:
// clients reach it through pulseServer() (exportToProcess sets PULSE_SERVER for this process).
// Test support only.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace vz::testing {

class SoundServer {
public:
    enum class Kind { pulseAudio, pipeWire };

    explicit SoundServer(Kind kind);
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    Kind kind() const { return m_kind; }
    static QString name(Kind kind);
    bool isRunning() const { return m_failure.isEmpty(); }
    // Why it is not running: a program is missing, or it did not start (with its last output).
    const QString& failure() const { return m_failure; }

    // "unix:<folder>/native": the server string a client connects to.
    QString pulseServer() const { return m_pulseServer; }
    static QString sinkName() { return QStringLiteral("vz_null"); }
    static QString monitorName() { return QStringLiteral("vz_null.monitor"); }
    // PULSE_SERVER for this process, restored by the destructor.
    void exportToProcess();

    // PipeWire: every graph cycle is `frames` long from now on, whatever its clients ask for (the
    // settings' clock.force-quantum), so what a cycle that runs late does to the sound comes in known
    // units. False, with the reason in *why, on PulseAudio or when it cannot be set.
    bool forceQuantum(int frames, QString* why);

    // Stops the process that drives the sink's clock (SIGSTOP) and lets it go on (SIGCONT): a device
    // that stops taking audio while the connection stays open.
    void freeze();
    void thaw();
    // Ends every process of the server at once: a server that goes away.
    void kill();

private:
    bool startPulseAudio();
    bool startPipeWire();
    QProcess* launch(const QString& program, const QStringList& arguments);
    bool waitForSocket(const QString& path, QProcess* process);
    bool pactl(const QStringList& arguments, QString* output = nullptr);
    QString lastOutput() const;

    Kind m_kind;
    QTemporaryDir m_folder;
    QProcessEnvironment m_environment;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    QProcess* m_clock = nullptr;
    QString m_pulseServer;
    QString m_failure;
    bool m_exported = false;
    QByteArray m_previousPulseServer;
    bool m_hadPulseServer = false;
};

} // namespace vz::testing
