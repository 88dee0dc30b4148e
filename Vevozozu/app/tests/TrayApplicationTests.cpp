// The program as tools/run starts it, on the display and the private session bus this test runs in
// (xvfb-run and dbus-run-session): its tray icon and menu, the About window, a second instance that
// hands over and quits, and a clean quit from the tray menu. Screenshots go to build/screenshots.

#include "Vevozozu/app/tests/TrayApplicationRig.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>
#include "platform/core/tests/TreePaths.h"

namespace vz::test {
namespace {

void save(const QImage& image, const char* name)
{
    QDir().mkpath(vz::test::treePath(APP_SCREENSHOT_DIR));
    ASSERT_TRUE(image.save(QDir(vz::test::treePath(APP_SCREENSHOT_DIR)).filePath(QString::fromLatin1(name))));
}

QApplication& application()
{
    static int argc = 1;
    static char name[] = "vz_app_program_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The program started, with its icon in the tray.
struct TrayApplicationTest : ::testing::Test {
    std::unique_ptr<TrayApplicationRig> started;
    void SetUp() override
    {
        application();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        started = std::make_unique<TrayApplicationRig>(
            QDBusConnection::sessionBus(), QProcessEnvironment::systemEnvironment(), vz::test::treePath(VEVOZOZU_PROGRAM));
        ASSERT_TRUE(started->start()) << "the session bus of the test is private (dbus-run-session)";
        ASSERT_TRUE(started->waitForTrayIcon(20000)) << "the program registered no tray icon";
    }
};

TEST_F(TrayApplicationTest, ShowsItsMenuAndWindowHandsASecondLaunchOverAndQuitsCleanly)
{
    TrayApplicationRig& rig = *started;

    // The main menu as the tray's context menu; no feed address is set, so there is no update item.
    const auto menu = rig.menu();
    ASSERT_TRUE(menu);
    QStringList top;
    for (const TrayMenuNode& node : menu->children)
        if (!node.label().isEmpty())
            top << node.label();
    EXPECT_EQ(top, (QStringList{"About Vevozozu", "Settings…", "Keyboard Shortcuts…", "Hide Vevozozu", "Quit Vevozozu", "File", "Edit",
                                "Reader", "Window", "Help"}));
    EXPECT_FALSE(menu->find(QStringLiteral("Check for Updates…")));
    ASSERT_TRUE(menu->find(QStringLiteral("Bring All to Front")));

    const QImage empty = grabScreen();
    ASSERT_TRUE(rig.clickMenuItem(QStringLiteral("About Vevozozu")));
    save(waitForScreenChange(empty, 0.05), "app-about-window.png");

    // A second launch by the user hands over to this one and ends on its own.
    QProcess second;
    second.setProcessEnvironment(rig.environment());
    second.start(vz::test::treePath(VEVOZOZU_PROGRAM));
    ASSERT_TRUE(second.waitForStarted(5000));
    ASSERT_TRUE(waitUntil([&] { return second.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(rig.process().state(), QProcess::Running);

    // A left click opens the popover beside the icon.
    const QImage withAbout = grabScreen();
    ASSERT_TRUE(rig.activateTrayIcon());
    save(waitForScreenChange(withAbout, 0.002), "app-tray-menu.png");

    // The shortcut editor's window, from its own entry until the settings window hosts it.
    const QImage withMenu = grabScreen();
    ASSERT_TRUE(rig.clickMenuItem(QStringLiteral("Keyboard Shortcuts…")));
    save(waitForScreenChange(withMenu, 0.02), "app-keyboard-shortcuts-window.png");

    ASSERT_TRUE(rig.quitFromMenu(5000)) << "quit took " << rig.secondsToQuit() << " s";
    EXPECT_LT(rig.secondsToQuit(), 5.0);
}

// Read Clipboard chosen in the popover, with the keyboard: the clipboard's text is synthesised by the
// speech service and played to the end on the output of a machine without an audio device.
TEST_F(TrayApplicationTest, ReadClipboardChosenInThePopoverPlaysToTheEnd)
{
    TrayApplicationRig& rig = *started;
    ASSERT_TRUE(rig.log().contains("audio output unavailable fallback=headless_realtime")) << rig.log().toStdString();
    QGuiApplication::clipboard()->setText(QStringLiteral("The popover reads this sentence aloud, to the very end."));

    const qsizetype before = rig.log().size();
    const QImage idle = grabScreen();
    ASSERT_TRUE(rig.activateTrayIcon());
    waitForScreenChange(idle, 0.05);
    ASSERT_NE(rig.choosePopoverAction(MenuBarPopoverAction::readClipboard), 0);

    const qsizetype started = rig.waitForLog("event=session_started", before, 60000);
    ASSERT_GE(started, 0) << "no read started:\n" << rig.log().mid(before).toStdString();
    ASSERT_GE(rig.waitForLog("event=first_audible_output", started, 30000), 0) << rig.log().mid(before).toStdString();
    save(grabScreen(), "app-read-from-popover.png");
    EXPECT_GE(rig.waitForLog("event=session_completed", started, 60000), 0) << rig.log().mid(before).toStdString();
    EXPECT_FALSE(rig.log().mid(before).contains("event=first_audible_unconfirmed"));
}

TEST_F(TrayApplicationTest, TheDesktopsTerminationRequestQuitsInOrder)
{
    started->process().terminate(); // SIGTERM, as at logout
    EXPECT_TRUE(started->waitForCleanExit(5000));
}

} // namespace
} // namespace vz::test
