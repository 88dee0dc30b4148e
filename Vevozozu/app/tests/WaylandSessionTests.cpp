// The program in a Wayland session, as a native Wayland client of a headless sway that this test starts
// (as the unprivileged user when run as root), with XWayland, a private session bus, a desktop portal that
// has a Screenshot interface but no GlobalShortcuts (as wlroots desktops have), this rig as the tray host
// and wl-copy as the other programs. It checks that the program says the desktop has no global hot keys,
// that the desktop commands hand their requests to the running program and start reads of the clipboard and
// of the primary selection other programs set, that the popover floats whole at its own size, that the large
// view fits what the compositor gave it, and that OCR Capture asks the portal before its panel covers the
// screen, that the strip and the "New read is ready" chooser float at their own sizes (the strip leaving the
// keyboard with the program in front), and that a pane chosen in the popover with a pointer (the
// compositor's virtual one) takes the focus. Screenshots (grim) go to build/screenshots/wayland-*.png.

#include "Vevozozu/app/tests/TrayApplicationRig.h"
#include "platform/desktop-testing/PrivateSessionBus.h"
#include "platform/desktop-testing/WaylandCompositor.h"
#include "platform/desktop-testing/WaylandVirtualPointer.h"
#include "platform/privacy-access/DesktopPrivacyAccess.h"

#include "platform/core/tests/TreePaths.h"
#include <QCoreApplication>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <algorithm>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

struct Session {
    testing::WaylandCompositor compositor;
    testing::PrivateSessionBus bus;
    QProcess portal;
    std::unique_ptr<TrayApplicationRig> rig;
    QString skip;
};
Session* session = nullptr;
// With --xwayland the program runs as an X client of XWayland (QT_QPA_PLATFORM=xcb), as users of X11 books
// do.
bool xwayland = false;

QString screenshotPath(const char* name)
{
    QDir().mkpath(vz::test::treePath(APP_SCREENSHOT_DIR));
    return QDir(vz::test::treePath(APP_SCREENSHOT_DIR)).filePath(QString::fromLatin1(name));
}

class WaylandSessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        session = new Session;
        Session& s = *session;
        if (!s.compositor.isRunning()) {
            s.skip = QStringLiteral("no Wayland compositor: ") + s.compositor.failure();
            return;
        }
        if (!s.bus.isRunning()) {
            s.skip = QStringLiteral("no private session bus: ") + s.bus.failure();
            return;
        }
        if (QStandardPaths::findExecutable(QStringLiteral("wl-copy")).isEmpty()) {
            s.skip = QStringLiteral("wl-copy is not installed");
            return;
        }
        s.portal.setStandardErrorFile(QProcess::nullDevice());
        s.portal.start(vz::test::treePath(VZ_FAKE_DESKTOP_PORTAL),
                       {s.bus.address(), QStringLiteral("--without-global-shortcuts")});
        if (!s.portal.waitForStarted(5000) || !s.portal.waitForReadyRead(5000)) {
            s.skip = QStringLiteral("the fake portal did not start");
            return;
        }
        // Accessibility on, as a user who turned it on once has it; the session's own setting, not
        // whatever this machine's user has saved, decides it here.
        DesktopPrivacyAccess(DesktopSessionType::wayland, s.bus.connect(QStringLiteral("accessibility")))
            .isAccessibilityTrusted(true);
        QProcessEnvironment environment = s.compositor.clientEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), s.bus.address());
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("sway"));
        if (xwayland)
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // The program found by name, as an installed one is: its shortcut guidance then names no path, so
        // the popover's rows lie where the pointer test expects them wherever the build tree is.
        environment.insert(QStringLiteral("PATH"),
                           QFileInfo(vz::test::treePath(VEVOZOZU_PROGRAM)).absolutePath() + u':' +
                               environment.value(QStringLiteral("PATH")));
        s.rig = std::make_unique<TrayApplicationRig>(s.bus.connect(QStringLiteral("rig")), environment,
                                                     vz::test::treePath(VEVOZOZU_PROGRAM),
                                                     TrayApplicationRig::Platform::session);
        s.skip = s.rig->startUntilTrayIcon();
    }
    static void TearDownTestSuite()
    {
        if (session->rig)
            session->rig->quitIfRunning();
        session->rig.reset();
        if (session->portal.state() != QProcess::NotRunning) {
            session->portal.kill();
            session->portal.waitForFinished(2000);
        }
        delete session;
        session = nullptr;
    }
    void SetUp() override
    {
        if (!session->skip.isEmpty())
            GTEST_SKIP() << session->skip.toStdString();
    }

    TrayApplicationRig& rig() { return *session->rig; }
    testing::WaylandCompositor& compositor() { return session->compositor; }

    // Another program's copy (or selection), served until the test ends.
    void copy(const QByteArray& text, QStringList options = {})
    {
        copiers.push_back(std::make_unique<testing::WaylandCopy>(compositor(), text, options));
    }
    // The program started as the desktop's own keyboard shortcut starts it; its exit code.
    int runCommand(const QString& argument, qint64* milliseconds = nullptr)
    {
        QProcess command;
        command.setProcessEnvironment(rig().environment());
        QElapsedTimer clock;
        clock.start();
        command.start(vz::test::treePath(VEVOZOZU_PROGRAM), {argument});
        // Served meanwhile: the running program may be asking the tray host something.
        waitUntil([&] { return command.state() == QProcess::NotRunning; }, 20000);
        if (milliseconds)
            *milliseconds = clock.elapsed();
        return command.exitStatus() == QProcess::NormalExit ? command.exitCode() : -1;
    }
    QJsonObject waitForWindow(const QString& name, const std::function<bool(const QJsonObject&)>& ready)
    {
        QJsonObject node;
        waitUntil(
            [&] {
                for (const QJsonObject& candidate : compositor().windows(name))
                    if (ready(candidate)) {
                        node = candidate;
                        return true;
                    }
                return false;
            },
            15000);
        return node;
    }
    static QRect rect(const QJsonObject& node, const char* key = "rect")
    {
        const QJsonObject r = node.value(QString::fromLatin1(key)).toObject();
        return QRect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                     r.value(QStringLiteral("width")).toInt(), r.value(QStringLiteral("height")).toInt());
    }

    std::vector<std::unique_ptr<testing::WaylandCopy>> copiers;
};

TEST_F(WaylandSessionTest, ANativeClientThatSaysTheDesktopHasNoGlobalHotKeys)
{
    ASSERT_GE(rig().waitForLog("qt_platform=wayland", 0, 20000), 0) << "not a native Wayland client";
    EXPECT_GE(rig().waitForLog("This desktop lacks global hot keys.", 0, 20000), 0);
}

TEST_F(WaylandSessionTest, TheDesktopCommandsReadTheClipboardAndTheSelectionOfOtherPrograms)
{
    const QByteArray copied = "Copied in another program of this Wayland session.";
    copy(copied);
    qsizetype mark = rig().log().size();
    qint64 milliseconds = 0;
    ASSERT_EQ(runCommand(QStringLiteral("--read-clipboard"), &milliseconds), 0);
    std::fprintf(stderr, "command --read-clipboard ended after %lld ms\n", qlonglong(milliseconds));
    ASSERT_GE(rig().waitForLog("command=read-clipboard", mark, 10000), 0) << "the command never arrived";
    const QByteArray length = "utf16=" + QByteArray::number(copied.size());
    EXPECT_GE(rig().waitForLog(length, mark, 10000), 0) << "the clipboard's text was not what was read";
    EXPECT_LT(rig().log().indexOf("Clipboard is empty", mark), 0);
    ASSERT_GE(rig().waitForLog("event=session_started", mark, 60000), 0) << "no read started";
    // Played to its end: a read started while another plays waits for the user's choice.
    ASSERT_GE(rig().waitForLog("event=session_completed", mark, 60000), 0);

    const QByteArray selected = "Selected in another program, not copied.";
    copy(selected, {QStringLiteral("--primary")});
    mark = rig().log().size();
    ASSERT_EQ(runCommand(QStringLiteral("--read-selection")), 0);
    ASSERT_GE(rig().waitForLog("result=primary-selection", mark, 20000), 0)
        << "the primary selection was not read";
    EXPECT_GE(rig().waitForLog("utf16=" + QByteArray::number(selected.size()), mark, 10000), 0);
    EXPECT_GE(rig().waitForLog("event=session_started", mark, 60000), 0);
}

TEST_F(WaylandSessionTest, ThePopoverFloatsWholeAtItsOwnSize)
{

    ASSERT_TRUE(rig().activateTrayIcon());
    const QJsonObject popover = waitForWindow(QStringLiteral("Vevozozu menu"), [](const QJsonObject& node) {
        return node.value(QStringLiteral("visible")).toBool();
    });
    ASSERT_FALSE(popover.isEmpty()) << "the popover never showed";
    EXPECT_EQ(popover.value(QStringLiteral("type")).toString(), QStringLiteral("floating_con"))
        << "tiled: the compositor cut it to its column";
    const QRect frame = rect(popover);
    EXPECT_EQ(frame.width(), 580) << "the popover's content is 580 wide";
    EXPECT_TRUE(QRect(QPoint(), compositor().outputSize()).contains(frame));
    waitUntil([] { return false; }, 500);
    EXPECT_TRUE(compositor().screenshot(screenshotPath("wayland-popover.png")));
    ASSERT_TRUE(rig().activateTrayIcon()); // closes it again
    EXPECT_TRUE(waitUntil(
        [&] {
            return compositor().window(QStringLiteral("Vevozozu menu")).isEmpty() ||
                   !compositor()
                        .window(QStringLiteral("Vevozozu menu"))
                        .value(QStringLiteral("visible"))
                        .toBool();
        },
        10000));
}

TEST_F(WaylandSessionTest, TheLargeViewFitsWhatTheCompositorGaveIt)
{
    ASSERT_TRUE(rig().clickMenuItem(QStringLiteral("Open Workspace")));
    // The player window the compositor tiles, an ordinary window: the strip an earlier read left floats,
    // and shows until the large view replaces it, however long that takes.
    const QJsonObject view = waitForWindow(QStringLiteral("Vevozozu"), [](const QJsonObject& node) {
        return node.value(QStringLiteral("visible")).toBool() &&
               node.value(QStringLiteral("type")).toString() == QLatin1String("con") &&
               rect(node, "window_rect").width() > 100;
    });
    ASSERT_FALSE(view.isEmpty()) << "the large view never showed";
    // Tiled into the compositor's column, it stays on the output; that its content is laid out in that
    // size, not cut off, the screenshot shows.
    EXPECT_TRUE(QRect(QPoint(), compositor().outputSize()).contains(rect(view)));
    waitUntil([] { return false; }, 800);
    EXPECT_TRUE(compositor().screenshot(screenshotPath("wayland-large-view.png")));
}

// The window that has the focus; empty when none has.
QJsonObject focusedIn(const QJsonObject& node)
{
    if (node.value(QStringLiteral("focused")).toBool() && node.value(QStringLiteral("pid")).toInt() > 0)
        return node;
    for (const char* key : {"nodes", "floating_nodes"})
        for (const QJsonValue child : node.value(QString::fromLatin1(key)).toArray())
            if (QJsonObject found = focusedIn(child.toObject()); !found.isEmpty())
                return found;
    return {};
}
QJsonObject focusedWindow(const testing::WaylandCompositor& compositor)
{
    return focusedIn(compositor.message(QStringLiteral("get_tree")).object());
}

// The large views of the program the compositor tiles (the strip and the popover float).
QList<QJsonObject> largeViews(const testing::WaylandCompositor& compositor)
{
    QList<QJsonObject> nodes = compositor.windows(QStringLiteral("Vevozozu"));
    nodes.removeIf([](const QJsonObject& node) {
        return node.value(QStringLiteral("type")).toString() != QLatin1String("con");
    });
    return nodes;
}

// A pane chosen in the popover with a pointer, as its user chooses it: the large view asks for the focus
// with a token the popover's surface and the press stand for, while the popover still has the focus. For
// the press the compositor is set to honour such a request (sway's default only marks the window urgent,
// whatever the token). Once with the large view closed, once with it open behind another window that has the
// focus.
TEST_F(WaylandSessionTest, APaneChosenInThePopoverTakesTheFocus)
{
    testing::WaylandVirtualPointer pointer(compositor().socketPath(), compositor().outputSize());
    if (!pointer.isReady())
        GTEST_SKIP() << pointer.failure().toStdString();
    // A read that still plays ends first: its card in the popover changes size as it ends, and closing
    // the large view under it would keep it from ending.
    ASSERT_TRUE(waitUntil([&] { return rig().readsInProgress().isEmpty(); }, 60000))
        << "an earlier read never ended";
    const auto command = [&](const QString& text) { compositor().message(QStringLiteral("command"), text); };
    const auto isLargeView = [&](const QJsonObject& node) {
        const QList<QJsonObject> views = largeViews(compositor());
        return std::any_of(views.begin(), views.end(), [&](const QJsonObject& view) {
            return view.value(QStringLiteral("id")) == node.value(QStringLiteral("id"));
        });
    };
    QJsonObject other;
    for (const bool viewOpen : {false, true}) {
        SCOPED_TRACE(viewOpen ? "the large view open behind another window" : "the large view closed");
        if (!viewOpen) {
            for (const QJsonObject& view : largeViews(compositor()))
                command(QStringLiteral("[con_id=%1] kill").arg(view.value(QStringLiteral("id")).toInt()));
            ASSERT_TRUE(waitUntil([&] { return largeViews(compositor()).isEmpty(); }, 15000))
                << "the large view stayed open";
        } else {
            ASSERT_FALSE(largeViews(compositor()).isEmpty());
            ASSERT_TRUE(rig().clickMenuItem(QStringLiteral("Settings…")));
            ASSERT_TRUE(waitUntil(
                [&] {
                    other = focusedWindow(compositor());
                    return !other.isEmpty() && !isLargeView(other);
                },
                15000))
                << "no other window took the focus";
        }

        ASSERT_TRUE(rig().activateTrayIcon());
        QJsonObject popover;
        QRect frame;
        // Shown, focused and laid out: its frame no longer changes.
        waitUntil(
            [&] {
                const QRect before = frame;
                popover = compositor().window(QStringLiteral("Vevozozu menu"));
                frame = rect(popover);
                return popover.value(QStringLiteral("focused")).toBool() && frame == before;
            },
            15000);
        ASSERT_TRUE(popover.value(QStringLiteral("focused")).toBool()) << "the popover never had the focus";
        // Experiments, the workspace's last row, lies a fixed distance above the popover's bottom edge
        // (the status card above it grows and shrinks).
        ASSERT_TRUE(pointer.moveTo(QPoint(frame.left() + 430, frame.bottom() - 274)));
        if (!viewOpen) {
            waitUntil([] { return false; }, 300);
            EXPECT_TRUE(compositor().screenshot(screenshotPath("wayland-popover-pointer.png")));
        }
        // Honoured from here on only: whatever else of the program asks for the focus as the popover
        // opens does not take it from the popover.
        command(QStringLiteral("focus_on_window_activation smart"));
        ASSERT_TRUE(pointer.click());

        QJsonObject view;
        waitUntil(
            [&] {
                view = largeViews(compositor()).value(0);
                return view.value(QStringLiteral("focused")).toBool() ||
                       view.value(QStringLiteral("urgent")).toBool();
            },
            30000); // a loaded machine has taken longer than 15 s to open the pane
        ASSERT_FALSE(view.isEmpty()) << "the large view never showed";
        EXPECT_TRUE(view.value(QStringLiteral("focused")).toBool()) << "the focus stayed behind";
        EXPECT_FALSE(view.value(QStringLiteral("urgent")).toBool()) << "marked urgent instead";
        EXPECT_TRUE(compositor().window(QStringLiteral("Vevozozu menu")).isEmpty()) << "the popover stayed";
        command(QStringLiteral("focus_on_window_activation urgent"));
        waitUntil([] { return false; }, 500);
        EXPECT_TRUE(compositor().screenshot(screenshotPath(viewOpen ? "wayland-pane-over-another-window.png"
                                                                    : "wayland-pane-from-popover.png")));
    }
    // As the tests after this one expect the session: no settings window.
    if (!other.isEmpty())
        command(QStringLiteral("[con_id=%1] kill").arg(other.value(QStringLiteral("id")).toInt()));
}

// The choice is left waiting: OCR Capture, next, does not mind.
TEST_F(WaylandSessionTest, TheMiniStripAndTheNewReadChooserFloatAtTheirOwnSizes)
{
    // Whatever came before: a read that still plays ends on its own, and an open large view, where a read
    // would play, is closed as its user closes it (the compositor asks the window to close). With no read
    // to resume the player hides without a reminder, and the next read shows the strip.
    ASSERT_TRUE(waitUntil([&] { return rig().readsInProgress().isEmpty(); }, 60000))
        << "an earlier read never ended";
    const auto tiled = [&] {
        QList<QJsonObject> nodes = compositor().windows(QStringLiteral("Vevozozu"));
        nodes.removeIf([](const QJsonObject& node) {
            return node.value(QStringLiteral("type")).toString() != QLatin1String("con");
        });
        return nodes;
    };
    for (const QJsonObject& view : tiled())
        compositor().message(
            QStringLiteral("command"),
            QStringLiteral("[con_id=%1] kill").arg(view.value(QStringLiteral("id")).toInt()));
    ASSERT_TRUE(waitUntil([&] { return tiled().isEmpty(); }, 15000)) << "the large view stayed open";
    // The program being read, in front with the keyboard: the strip shows beside it and leaves it that.
    const QString page = QStringLiteral("Page being read");
    QProcess source;
    QProcessEnvironment sourceEnvironment = compositor().clientEnvironment();
    sourceEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    source.setProcessEnvironment(sourceEnvironment);
    source.setStandardOutputFile(QProcess::nullDevice());
    source.start(vz::test::treePath(VZ_SELECTION_SOURCE_WINDOW), {QStringLiteral("--title"), page});
    const auto pageFocused = [&] {
        return compositor().window(page).value(QStringLiteral("focused")).toBool();
    };
    ASSERT_TRUE(waitUntil(pageFocused, 15000)) << "the page never had the focus";

    const auto floating = [](const QJsonObject& node) {
        return node.value(QStringLiteral("type")).toString() == QLatin1String("floating_con");
    };
    // Without OCR Capture's full-screen panels.
    const auto playerPanels = [&] {
        QList<QJsonObject> panels = compositor().windows(QStringLiteral("Vevozozu"));
        panels.removeIf([](const QJsonObject& node) {
            return node.value(QStringLiteral("fullscreen_mode")).toInt() != 0;
        });
        return panels;
    };
    // A read that plays while another arrives: the strip shows it, the chooser asks. Long enough to play
    // still when the second command has started, however slowly.
    copy(QByteArray("A read that plays while another one arrives, long enough to be playing still when it "
                    "does. ")
             .repeated(6));
    qsizetype mark = rig().log().size();
    ASSERT_EQ(runCommand(QStringLiteral("--read-clipboard")), 0);
    ASSERT_GE(rig().waitForLog("event=session_started", mark, 60000), 0) << "the first read never started";
    QList<QJsonObject> panels;
    waitUntil(
        [&] {
            panels = playerPanels();
            return panels.size() == 1 && panels.front().value(QStringLiteral("visible")).toBool();
        },
        15000);
    ASSERT_EQ(panels.size(), 1) << "the strip alone";
    EXPECT_TRUE(floating(panels.front()))
        << "shown after the large view, the strip is tiled: "
        << QJsonDocument(panels.front()).toJson(QJsonDocument::Compact).left(300).constData();
    EXPECT_EQ(panels.front().value(QStringLiteral("shell")).toString(),
              xwayland ? QStringLiteral("xwayland") : QStringLiteral("xdg_shell"));
    waitUntil([] { return false; }, 500);
    EXPECT_TRUE(pageFocused())
        << "the strip took the focus: "
        << QJsonDocument(focusedWindow(compositor())).toJson(QJsonDocument::Compact).left(300).constData();

    mark = rig().log().size();
    ASSERT_EQ(runCommand(QStringLiteral("--read-clipboard")), 0);
    waitUntil(
        [&] {
            panels = playerPanels();
            return panels.size() >= 2;
        },
        15000);
    ASSERT_GE(panels.size(), 2) << "the strip and the chooser";
    EXPECT_FALSE(rig().readsInProgress().isEmpty()) << "the first read ended before the chooser asked";
    waitUntil([] { return false; }, 500);
    EXPECT_TRUE(compositor().screenshot(screenshotPath("wayland-strip-and-chooser.png")));
    for (const QJsonObject& panel : playerPanels()) {
        EXPECT_TRUE(floating(panel))
            << QJsonDocument(panel).toJson(QJsonDocument::Compact).left(300).constData();
        EXPECT_TRUE(QRect(QPoint(), compositor().outputSize()).contains(rect(panel)));
    }
    source.kill();
    source.waitForFinished(3000);
}

TEST_F(WaylandSessionTest, OCRCaptureAsksThePortalBeforeItsPanelCoversTheScreen)
{
    const qsizetype mark = rig().log().size();
    ASSERT_EQ(runCommand(QStringLiteral("--capture-text")), 0);
    const QJsonObject panel = waitForWindow(QStringLiteral("com.vevozozu.app"), [](const QJsonObject& node) {
        return node.value(QStringLiteral("fullscreen_mode")).toInt() == 1;
    });
    QDBusConnection control = session->bus.connect(QStringLiteral("control"));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("com.vevozozu.test.FakePortal"), QStringLiteral("Screenshots"));
    EXPECT_EQ(control.call(call, QDBus::Block, 5000).arguments().value(0).toInt(), 1);
    ASSERT_FALSE(panel.isEmpty()) << "no selection panel covered the screen";
    EXPECT_EQ(rect(panel).size(), compositor().outputSize());
    waitUntil([] { return false; }, 800);
    EXPECT_TRUE(compositor().screenshot(screenshotPath("wayland-ocr-selection.png")));
    EXPECT_LT(rig().log().indexOf("needs an X11 session", mark), 0);
}

} // namespace
} // namespace vz::test

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        vz::test::xwayland = vz::test::xwayland || qstrcmp(argv[i], "--xwayland") == 0;
    return RUN_ALL_TESTS();
}
