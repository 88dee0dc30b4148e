#pragma once
// Test support: a private Xvfb display, started by the test itself and stopped with the object.

#include <QProcess>
#include <QString>
#include <memory>

namespace vz::testing {

class XvfbServer {
public:
    explicit XvfbServer(const QString& screenGeometry = QStringLiteral("1280x800x24"));
    ~XvfbServer();

    bool isRunning() const { return !m_display.isEmpty(); }
    // ":N" once running; empty otherwise.
    const QString& display() const { return m_display; }
    // Why the server did not start, for the skip message.
    const QString& failure() const { return m_failure; }
    // Points Qt, made later in this process, at the server: xcb on it, else the offscreen platform.
    void exportToQt() const;

private:
    std::unique_ptr<QProcess> m_process;
    QString m_display;
    QString m_failure;
};

// Runs this test program again with only the named test ("Suite.Name"), as an xcb client of an Xvfb of its
// own: for a test that needs sizes or pictures an X server gives, run from the offscreen suite. Empty when
// the test ran and passed; otherwise why not, with what the run printed.
QString runOnOwnXServer(const QString& test, const QString& screenGeometry = QStringLiteral("1920x1080x24"));

} // namespace vz::testing
