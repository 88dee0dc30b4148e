// The frontmost window in a Wayland session, on a headless sway of the test's own: an X client of XWayland
// (this program started again, as the compositor's user, since XWayland lets only that user in) shows a
// window and keeps saying which window it finds in front; a native Wayland window (this program once more)
// then takes the focus. A floating panel shown beside that window, in either mode, leaves it the focus, and
// natively takes a click.
#include "platform/desktop-testing/WaylandCompositor.h"
#include "platform/desktop-testing/WaylandVirtualPointer.h"
#include "platform/windowing/FrontmostDesktopWindow.h"
#include "platform/windowing/WindowDesktopHints.h"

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
void startRole(QProcess& process, const QString& role, const QString& platform,
               const QStringList& arguments = {}, const QStringList& unset = {})
{
    QProcessEnvironment environment = compositor->clientEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    for (const QString& variable : unset)
        environment.remove(variable);
    process.setProcessEnvironment(environment);
    process.setProgram(roleProgram());
    process.setArguments(QStringList{role} + arguments);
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

// A floating panel (a tool window that takes no focus, held at its size, as the player's strip is) shown
// while a native window has the focus. sway focuses every window it maps; without refuseFocusOnMap the panel
// takes the focus in both modes (which shows the check can fail), with it the window keeps it: natively
// through sway's criterion, under XWayland through the X hints alone too (no SWAYSOCK), as on X11.
TEST_F(FrontmostWaylandWindow, AFloatingPanelShownBesideTheWindowInFrontLeavesItTheFocus)
{
    QProcess holder;
    startRole(holder, QStringLiteral("--wayland-window"), QStringLiteral("wayland"));
    ASSERT_TRUE(holder.waitForStarted(5000));
    const QString page = QStringLiteral("Wayland page");
    ASSERT_TRUE(waitUntil([&] { return focused(page); })) << "the Wayland window never had the focus";
    struct Row {
        const char* platform;
        bool refusing;
        bool swaySocket;
        const char* title; // sway's criterion is for a title, and lasts: the panels that take it differ
    };
    for (const Row& row :
         {Row{"wayland", false, true, "Plain panel"}, Row{"xcb", false, true, "Plain X panel"},
          Row{"wayland", true, true, "Floating panel"}, Row{"xcb", true, false, "X panel"},
          Row{"xcb", true, true, "Floating panel"}}) {
        SCOPED_TRACE(std::string(row.platform) + (row.refusing ? " refusing" : " plain") +
                     (row.swaySocket ? "" : " without SWAYSOCK"));
        compositor->message(QStringLiteral("command"), QStringLiteral("[title=\"^%1$\"] focus").arg(page));
        ASSERT_TRUE(waitUntil([&] { return focused(page); })) << "the window did not take the focus back";
        const QString title = QString::fromLatin1(row.title);
        QProcess panel;
        startRole(panel, QStringLiteral("--panel"), QString::fromLatin1(row.platform),
                  {title, row.refusing ? QStringLiteral("refusing") : QStringLiteral("plain")},
                  row.swaySocket ? QStringList() : QStringList{QStringLiteral("SWAYSOCK")});
        ASSERT_TRUE(panel.waitForStarted(5000));
        QJsonObject node;
        ASSERT_TRUE(waitUntil([&] {
            node = compositor->window(title);
            return node.value(QStringLiteral("visible")).toBool();
        })) << "the panel never showed";
        EXPECT_EQ(node.value(QStringLiteral("type")).toString(), QStringLiteral("floating_con"));
        // sway gives the focus as it maps the window; a moment more shows whether anything took it later.
        waitUntil([] { return false; }, 500);
        if (row.refusing) {
            EXPECT_TRUE(focused(page)) << "the panel took the focus";
            EXPECT_FALSE(focused(title));
        } else {
            EXPECT_TRUE(focused(title)) << "sway did not focus the plain panel: this check cannot fail";
        }
        // Natively its buttons still take a click. The pointer is brought over it as a hand brings it (it
        // may lie there still from the row before), again until a press arrives: the first has been lost
        // now and then. (Under XWayland a loaded machine has lost every press to a fresh panel, now and
        // then, which this check leaves out.)
        if (row.refusing && QByteArray(row.platform) == "wayland") {
            testing::WaylandVirtualPointer pointer(compositor->socketPath(), compositor->outputSize());
            ASSERT_TRUE(pointer.isReady()) << pointer.failure().toStdString();
            const QJsonObject r = node.value(QStringLiteral("rect")).toObject();
            const QPoint inside(r.value(QStringLiteral("x")).toInt() + 40,
                                r.value(QStringLiteral("y")).toInt() + 40);
            QByteArray output;
            for (int attempt = 0; attempt < 5 && !output.contains("pressed"); ++attempt) {
                ASSERT_TRUE(pointer.moveTo(QPoint(1, 1)));
                waitUntil([] { return false; }, 100);
                ASSERT_TRUE(pointer.moveTo(inside));
                waitUntil([] { return false; }, 100);
                ASSERT_TRUE(pointer.click());
                waitUntil(
                    [&] {
                        panel.waitForReadyRead(20);
                        output += panel.readAllStandardOutput();
                        return output.contains("pressed");
                    },
                    2000);
            }
            EXPECT_TRUE(output.contains("pressed")) << "no click reached the panel";
        }
        panel.kill();
        panel.waitForFinished(3000);
    }
    holder.kill();
    holder.waitForFinished(3000);
}

// The panel role: a floating tool window titled argv[2], refusing the focus when argv[3] says so.
int runPanel(int argc, char** argv, const QString& title, bool refusing)
{
    QGuiApplication app(argc, argv);
    // It says "pressed" for each press of a button on it.
    struct Panel : QRasterWindow {
        void mousePressEvent(QMouseEvent*) override
        {
            std::printf("pressed\n");
            std::fflush(stdout);
        }
    } window;
    window.setTitle(title);
    window.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                    Qt::WindowStaysOnTopHint);
    holdAtFixedSize(window, QSize(320, 80));
    if (refusing)
        refuseFocusOnMap(window);
    window.show();
    return app.exec();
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
        if (qstrcmp(argv[i], "--panel") == 0 && i + 2 < argc)
            return vz::runPanel(argc, argv, QString::fromLocal8Bit(argv[i + 1]),
                                qstrcmp(argv[i + 2], "refusing") == 0);
    }
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    vz::testing::WaylandCompositor session;
    vz::compositor = &session;
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
