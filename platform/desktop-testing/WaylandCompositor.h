#pragma once
// Test support: a Wayland compositor of the test's own, a headless sway (wlroots, with XWayland and one
// output), stopped with the object. sway refuses to run as root: a root test runs it as the unprivileged
// user "nobody" (65534) in a runtime folder that user owns, and its own clients still reach the socket;
// XWayland, which admits its own user's clients only, is told to admit root's too.

#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace vz::testing {

class WaylandCompositor {
public:
    explicit WaylandCompositor(QSize output = QSize(1440, 900));
    ~WaylandCompositor();
    WaylandCompositor(const WaylandCompositor&) = delete;
    WaylandCompositor& operator=(const WaylandCompositor&) = delete;

    bool isRunning() const { return !m_socket.isEmpty(); }
    // Why the compositor did not start, for the skip message.
    const QString& failure() const { return m_failure; }
    // The socket's path: a WAYLAND_DISPLAY that works whatever the client's runtime folder.
    const QString& socketPath() const { return m_socket; }
    // XWayland's display (":N"); empty when it did not start.
    const QString& xwaylandDisplay() const { return m_xwayland; }

    // `base` for a client of this compositor: its WAYLAND_DISPLAY, SWAYSOCK and XWayland's DISPLAY, a
    // Wayland session, and no platform chosen for Qt.
    QProcessEnvironment
    clientEnvironment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;
    // Points Qt, made later in this process, at the compositor as a native Wayland client.
    void exportToQt() const;

    // The compositor's answer to an IPC message (swaymsg -t type [payload]); null when it gave none.
    QJsonDocument message(const QString& type, const QString& payload = {}) const;
    // A picture of the whole output (grim), into a PNG file.
    bool screenshot(const QString& path) const;
    // The nodes of the windows whose app_id (or XWayland class) or title is `name`, from get_tree.
    QList<QJsonObject> windows(const QString& name) const;
    // The first of them; empty when there is none.
    QJsonObject window(const QString& name) const;
    // The output's size as the compositor reports it.
    QSize outputSize() const;

private:
    QTemporaryDir m_home;
    std::unique_ptr<QProcess> m_process;
    QString m_runtime;
    QString m_socket;
    QString m_ipcSocket;
    QString m_xwayland;
    QString m_failure;
};

// Another program's clipboard, or with "--primary" its selection (wl-copy in the foreground), served until
// this object goes; a program stopped meanwhile (SIGSTOP) is let go on first.
class WaylandCopy {
public:
    WaylandCopy(const WaylandCompositor& compositor, const QByteArray& data, const QStringList& options = {});
    ~WaylandCopy();
    WaylandCopy(const WaylandCopy&) = delete;
    WaylandCopy& operator=(const WaylandCopy&) = delete;
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
};

// Runs this program's event loop (a client of the compositor) until `done` holds; false after `milliseconds`.
bool serveUntil(const std::function<bool()>& done, int milliseconds = 15000);

} // namespace vz::testing
