// The frontmost window in a Wayland session, on a headless sway of the test's own: an X client of XWayland
// (this program started again, as the compositor's user, since XWayland lets only that user in) shows a
// window and keeps saying which window it finds in front; a native Wayland window (this program once more)
// then takes the focus.
#include "platform/desktop-testing/WaylandCompositor.h"
#include "platform/windowing/FrontmostDesktopWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QProcess>
#include <QRasterWindow>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <grp.h>
#include <unistd.h>

namespace vz {
namespace {

testing::WaylandCompositor* compositor = nullptr;

bool waitUntil(const std::function<bool()>& done, int milliseconds = 15000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

bool focused(const QString& title)
{
    const QJsonObject node = compositor->window(title);
    return !node.isEmpty() && node.value(QStringLiteral("focused")).toBool();
}

// The program the roles run: this one, or, when it runs as root, a copy in a folder the compositor's user
// can reach (a checkout under root's home is closed to other users).
QString roleProgram()
{
    if (::geteuid() != 0)
        return QCoreApplication::applicationFilePath();
    static QTemporaryDir folder;
    static const QString copy = [] {
        const QString path = folder.filePath(QStringLiteral("roles"));
        const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                          QFileDevice::ExeOther;
        if (!folder.isValid() || !QFile::setPermissions(folder.path(), open) ||
            !QFile::copy(QCoreApplication::applicationFilePath(), path) || !QFile::setPermissions(path, open))
            return QCoreApplication::applicationFilePath();
        return path;
    }();
    return copy;
}

// This program in one of its roles, as a client of the compositor.
void startRole(QProcess& process, const QString& role, const QString& platform)
{
    QProcessEnvironment environment = compositor->clientEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    process.setProcessEnvironment(environment);
    process.setProgram(roleProgram());
    process.setArguments({role});
    if (::geteuid() == 0)
        process.setChildProcessModifier([] {
            constexpr uid_t nobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
                ::setresuid(nobody, nobody, nobody) != 0)
                ::_exit(127);
        });
    process.start();
}

struct FrontmostWaylandWindow : ::testing::Test {
    void SetUp() override
    {
        if (!compositor || !compositor->isRunning())
            GTEST_SKIP() << "no Wayland compositor: "
                         << (compositor ? compositor->failure().toStdString() : std::string());
        if (compositor->xwaylandDisplay().isEmpty())
            GTEST_SKIP() << "XWayland did not start";
    }
};

TEST_F(FrontmostWaylandWindow, AnXWindowCountsOnlyWhileItHasTheFocus)
{
    QProcess xClient;
    startRole(xClient, QStringLiteral("--x-window"), QStringLiteral("xcb"));
    ASSERT_TRUE(xClient.waitForStarted(5000));
    QByteArray self, front;
    const auto read = [&] {
        while (xClient.canReadLine() || xClient.waitForReadyRead(20)) {
            const QByteArray line = xClient.readLine().trimmed();
            if (line.startsWith("self "))
                self = line.mid(5);
            else if (line.startsWith("front "))
                front = line.mid(6);
            if (!xClient.canReadLine())
                break;
        }
    };
    ASSERT_TRUE(waitUntil([&] {
        read();
        return focused(QStringLiteral("XWayland page")) && !self.isEmpty() && front == self;
    })) << "the X window in front was not named: "
        << front.toStdString();

    // A native Wayland program comes to the front.
    QProcess native;
    startRole(native, QStringLiteral("--wayland-window"), QStringLiteral("wayland"));
    ASSERT_TRUE(native.waitForStarted(5000));
    ASSERT_TRUE(waitUntil([] { return focused(QStringLiteral("Wayland page")); }))
        << "the Wayland window never had the focus";
    ASSERT_TRUE(waitUntil([&] {
        read();
        return front == "none";
    })) << "the X window behind the Wayland window was named: "
        << front.toStdString();

    for (QProcess* p : {&native, &xClient}) {
        p->kill();
        p->waitForFinished(3000);
    }
}

// The roles: a window, and for the X client a line every tenth of a second naming the window in front.
int runRole(int argc, char** argv, bool x)
{
    QGuiApplication app(argc, argv);
    QRasterWindow window;
    window.setTitle(x ? QStringLiteral("XWayland page") : QStringLiteral("Wayland page"));
    window.resize(400, 300);
    window.show();
    QTimer report;
    if (x) {
        QObject::connect(&report, &QTimer::timeout, [&] {
            const auto frontmost = frontmostDesktopWindow();
            std::printf("self %u\nfront %s\n", unsigned(window.winId()),
                        frontmost ? QByteArray::number(frontmost->windowId).constData() : "none");
            std::fflush(stdout);
        });
        report.start(100);
    }
    return app.exec();
}

} // namespace
} // namespace vz

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--x-window") == 0)
            return vz::runRole(argc, argv, true);
        if (qstrcmp(argv[i], "--wayland-window") == 0)
            return vz::runRole(argc, argv, false);
    }
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    vz::testing::WaylandCompositor session;
    vz::compositor = &session;
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
