#pragma once
// Test and bench support: a desktop of the process's own (an Xvfb display, a session bus and the
// accessibility bus on it) with this process as a Qt GUI client of that display, and the two test windows
// that hold a selection: a text field that AT-SPI can read, and a window that only owns the primary
// selection or answers the copy keystroke.

#include "platform/desktop-selection/DesktopWindows.h"
#include "platform/desktop-selection/tests/FakeWindowManager.h"
#include "platform/desktop-testing/AccessibilityBus.h"
#include "platform/desktop-testing/PrivateSessionBus.h"
#include "platform/desktop-testing/XvfbServer.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <memory>

namespace vz::test {

class PrivateDesktop {
public:
    // Must be made before any other Qt application object of the process.
    PrivateDesktop()
    {
        if (!server->isRunning()) {
            failure = server->failure();
            return;
        }
        // An X server resets when its last client leaves and takes no clients while it does: one
        // connection stays open for the desktop's life.
        keeper = std::make_unique<X11DesktopWindows>(server->display());
        if (!bus.isRunning()) {
            failure = bus.failure();
            return;
        }
        qputenv("DISPLAY", server->display().toLocal8Bit());
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toLocal8Bit());
        // As the program runs: without X11's OpenGL, which would load the GL driver and unload part of it
        // again before the process ends.
        if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
            qputenv("QT_XCB_GL_INTEGRATION", "none");
        accessibilityBus = std::make_unique<vz::testing::AccessibilityBus>(bus, server->display());
        hasAccessibilityBus = accessibilityBus->isRunning();
        static int argc = 3;
        static char arg0[] = "vz_private_desktop", arg1[] = "-platform", arg2[] = "xcb";
        static char* argv[] = {arg0, arg1, arg2, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }

    // The accessibility bus goes before the application does.
    ~PrivateDesktop() { accessibilityBus.reset(); }

    bool isRunning() const { return failure.isEmpty(); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), server->display());
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        return env;
    }

    // Starts a test window, waits for its first line (its readiness) and makes it the active window as a
    // window manager would; the process, or none when it did not get ready.
    std::unique_ptr<QProcess> startWindow(const QString& program, const QStringList& arguments,
                                          quint32* windowID = nullptr)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment());
        process->setStandardErrorFile(QProcess::nullDevice());
        process->start(program, arguments);
        if (!process->waitForStarted(5000))
            return nullptr;
        QByteArray line;
        QElapsedTimer timer;
        timer.start();
        while (!line.contains('\n') && timer.elapsed() < 30000) {
            process->waitForReadyRead(100);
            line += process->readAllStandardOutput();
        }
        if (!line.contains('\n'))
            return nullptr;
        bool numeric = false;
        const quint32 window = line.trimmed().toUInt(&numeric);
        if (numeric) {
            setActiveWindow(window);
            if (windowID)
                *windowID = window;
        }
        return process;
    }

    void setActiveWindow(quint32 window) const { announceActiveWindow(server->display(), window); }

    static void stop(std::unique_ptr<QProcess>& process)
    {
        if (process) {
            process->kill();
            process->waitForFinished(3000);
            process.reset();
        }
    }

    std::unique_ptr<vz::testing::XvfbServer> server = std::make_unique<vz::testing::XvfbServer>();
    std::unique_ptr<X11DesktopWindows> keeper;
    vz::testing::PrivateSessionBus bus;
    std::unique_ptr<vz::testing::AccessibilityBus> accessibilityBus;
    bool hasAccessibilityBus = false;
    std::unique_ptr<QGuiApplication> app;
    QString failure;
};

} // namespace vz::test
