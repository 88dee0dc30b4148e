// The program a read comes from in a Wayland session, from the window list of a headless sway this test
// starts: a native window is named by its app_id and title, an XWayland one by the same class the X server
// gives, and while one of our own windows is in front (the popover) the window in front before it is the
// source. The resolver the session installs is the one the read actions keep.

#include "Vevozozu/read-actions/ReadActionsInstallation.h"
#include "Vevozozu/read-actions/detail/FrontmostApplicationResolver.h"
#include "platform/async/ManualExecutor.h"
#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-selection/DesktopWindows.h"
#include "platform/desktop-selection/WaylandToplevelWindows.h"
#include "platform/desktop-testing/WaylandCompositor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace vz;

namespace {

using vz::testing::serveUntil;

vz::testing::WaylandCompositor* compositor = nullptr;
const QString ours = QStringLiteral("com.vevozozu.app");

// Another program's window, native or through XWayland; it prints a line once it has the focus.
struct Window {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();

    Window(const QString& title, const QString& appID, const char* platform)
    {
        QProcessEnvironment environment = compositor->clientEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(platform));
        process->setProcessEnvironment(environment);
        process->setProgram(vz::test::treePath(VZ_SELECTION_SOURCE_WINDOW));
        process->setArguments({QStringLiteral("--report-keys"), QStringLiteral("--title"), title,
                               QStringLiteral("--app-id"), appID});
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start();
    }
    ~Window()
    {
        process->kill();
        process->waitForFinished(3000);
    }
    bool waitForFocus()
    {
        return serveUntil([this] { return process->waitForReadyRead(0) || process->bytesAvailable() > 0; });
    }
};

class WaylandSourceApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!compositor->isRunning())
            GTEST_SKIP() << "no Wayland compositor: " << compositor->failure().toStdString();
        QString failure;
        windows = WaylandToplevelWindows::connect(compositor->socketPath(), &failure);
        ASSERT_TRUE(windows) << failure.toStdString();
        resolver = std::make_unique<FrontmostApplicationResolver>(
            FrontmostApplicationResolver::waylandSourceApplication(*windows, ours));
    }
    std::optional<ReaderHelperSourceApplication> resolveWhenActivated(const QString& title)
    {
        serveUntil([&] {
            const auto front = windows->activatedToplevel();
            return front && front->title == title;
        });
        return resolver->resolveSourceApplication({ours});
    }

    std::unique_ptr<WaylandToplevelWindows> windows;
    std::unique_ptr<FrontmostApplicationResolver> resolver;
};

TEST_F(WaylandSourceApplicationTest, NativeAndXWaylandProgramsAreNamedAlikeAndOurPopoverNamesTheOneBefore)
{
    Window notes(QStringLiteral("Notes — draft"), QStringLiteral("org.example.Notes"), "wayland");
    ASSERT_TRUE(notes.waitForFocus());
    const auto native = resolveWhenActivated(QStringLiteral("Notes — draft"));
    ASSERT_TRUE(native) << "a native program in front is named";
    EXPECT_EQ(native->bundleID, QStringLiteral("org.example.Notes"));
    EXPECT_EQ(native->displayName, QStringLiteral("org.example.Notes")) << "no desktop entry: its app_id";
    EXPECT_EQ(native->activeTitle, QStringLiteral("Notes — draft"));

    Window popover(QStringLiteral("Vevozozu menu"), ours, "wayland");
    ASSERT_TRUE(popover.waitForFocus());
    const auto underPopover = resolveWhenActivated(QStringLiteral("Vevozozu menu"));
    EXPECT_EQ(underPopover, native) << "our own window in front: the program in front before it";
    popover.process->kill();
    popover.process->waitForFinished(3000);

    if (compositor->xwaylandDisplay().isEmpty())
        GTEST_SKIP() << "no XWayland";
    Window terminal(QStringLiteral("Terminal — less"), QString(), "xcb");
    ASSERT_TRUE(terminal.waitForFocus());
    const auto x = resolveWhenActivated(QStringLiteral("Terminal — less"));
    ASSERT_TRUE(x) << "an XWayland program in front is named";
    EXPECT_EQ(x->activeTitle, QStringLiteral("Terminal — less"));
    // By the class the X server gives it, as an X11 session's read names it.
    qputenv("DISPLAY", compositor->xwaylandDisplay().toLocal8Bit());
    const auto facts = X11DesktopWindows().activeWindow();
    ASSERT_TRUE(facts);
    EXPECT_EQ(x->bundleID, facts->className);
}

// The read actions, installed after the desktop's services, keep the session's resolver.
TEST_F(WaylandSourceApplicationTest, TheReadActionsKeepTheSessionsResolver)
{
    ManualExecutor executor;
    AppStateEnvironment environment = AppStateEnvironment::inMemory(executor);
    installWaylandSourceApplications(environment.services, *windows, ours);
    const auto session = environment.services.sourceApplicationResolver;
    installReadActions(environment);
    EXPECT_EQ(environment.services.sourceApplicationResolver, session);

    Window notes(QStringLiteral("Notes — kept"), QStringLiteral("org.example.Notes"), "wayland");
    ASSERT_TRUE(notes.waitForFocus());
    ASSERT_TRUE(serveUntil([&] {
        const auto front = windows->activatedToplevel();
        return front && front->title == QStringLiteral("Notes — kept");
    }));
    const auto source = environment.services.sourceApplicationResolver->resolveSourceApplication({ours});
    ASSERT_TRUE(source);
    EXPECT_EQ(source->activeTitle, QStringLiteral("Notes — kept"));
}

} // namespace

int main(int argc, char** argv)
{
    // Qt's own windows are not needed; the GUI application is, for the read actions' clipboard.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    vz::testing::WaylandCompositor session;
    compositor = &session;
    const int result = RUN_ALL_TESTS();
    compositor = nullptr;
    return result;
}
