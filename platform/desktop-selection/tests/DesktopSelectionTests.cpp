// The desktop side of Read Selection on a private Xvfb display: the window manager's facts about the
// window in front, the primary selection of another program, the copy keystroke with the clipboard
// saved and put back, and a page-turn key that goes to another program's window once it has the focus.

#include "platform/desktop-selection/ClipboardAccess.h"
#include "platform/desktop-selection/DesktopWindows.h"
#include "platform/desktop-selection/tests/FakeWindowManager.h"
#include "platform/desktop-testing/XvfbServer.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QProcess>
#include <QRasterWindow>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/core/tests/TreePaths.h"
#include <memory>

using namespace vz;

namespace {

class DesktopSelectionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new vz::testing::XvfbServer();
        if (!server->isRunning())
            return;
        // An X server resets when its last client leaves and takes no clients while it does: one
        // connection stays open for the suite's life.
        keeper = new X11DesktopWindows(server->display());
        qputenv("DISPLAY", server->display().toLocal8Bit());
        static int argc = 3;
        static char arg0[] = "vz_desktop_selection_tests", arg1[] = "-platform", arg2[] = "xcb";
        static char* argv[] = {arg0, arg1, arg2, nullptr};
        app = new QGuiApplication(argc, argv);
    }

    // The X server is a child process: it outlives a server object that is never deleted.
    static void TearDownTestSuite()
    {
        delete app;
        app = nullptr;
        delete keeper;
        keeper = nullptr;
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        if (!server->isRunning())
            GTEST_SKIP() << server->failure().toStdString();
    }

    void TearDown() override
    {
        if (source) {
            source->kill();
            source->waitForFinished(3000);
        }
    }

    // Starts the source window and makes it the active one; its window id.
    quint32 startSource(const QStringList& arguments)
    {
        source = std::make_unique<QProcess>();
        source->setProgram(vz::test::treePath(VZ_SELECTION_SOURCE_WINDOW));
        source->setArguments(arguments + QStringList{QStringLiteral("-platform"), QStringLiteral("xcb")});
        source->start();
        EXPECT_TRUE(source->waitForStarted(5000));
        QByteArray line;
        QElapsedTimer timer;
        timer.start();
        while (!line.contains('\n') && timer.elapsed() < 30000) {
            source->waitForReadyRead(100);
            line += source->readAllStandardOutput();
        }
        const quint32 window = line.trimmed().toUInt();
        EXPECT_NE(window, 0u);
        vz::test::announceActiveWindow(server->display(), window);
        return window;
    }

    static inline vz::testing::XvfbServer* server = nullptr;
    static inline X11DesktopWindows* keeper = nullptr;
    static inline QGuiApplication* app = nullptr;
    std::unique_ptr<QProcess> source;
};

TEST_F(DesktopSelectionTest, ActiveWindowFactsAndPrimarySelectionOfAnotherProgram)
{
    const quint32 window =
        startSource({QStringLiteral("--primary"), QStringLiteral("  words from the other program ")});
    X11DesktopWindows windows(server->display());
    ASSERT_TRUE(windows.isConnected());
    const auto facts = windows.activeWindow();
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->windowID, window);
    EXPECT_EQ(facts->processID, source->processId());
    EXPECT_FALSE(facts->className.isEmpty());
    EXPECT_EQ(facts->title, QStringLiteral("Selection source"));

    QtClipboardAccess clipboard;
    std::optional<QString> primary;
    for (int i = 0; i < 50 && !primary; ++i) {
        primary = clipboard.primarySelectionText();
        if (!primary)
            clipboard.pause(20);
    }
    EXPECT_EQ(primary, QStringLiteral("  words from the other program "));
}

TEST_F(DesktopSelectionTest, CopyKeystrokeReachesTheWindowAndTheClipboardComesBack)
{
    QtClipboardAccess clipboard;
    auto* before = new QMimeData;
    before->setText(QStringLiteral("what the user had copied"));
    before->setData(QStringLiteral("application/x-vz-test"), QByteArray("\x01\x02", 2));
    QGuiApplication::clipboard()->setMimeData(before);
    const ClipboardSnapshot saved = clipboard.snapshot();
    ASSERT_EQ(saved.items.size(), 1);
    EXPECT_TRUE(saved.items.front().contains(QStringLiteral("application/x-vz-test")));

    startSource({QStringLiteral("--copy"), QStringLiteral("copied by the keystroke"),
                 QStringLiteral("--terminal-copy"), QStringLiteral("terminal copy")});
    X11DesktopWindows windows(server->display());
    for (const auto& [terminal, expected] :
         {std::pair{false, "copied by the keystroke"}, std::pair{true, "terminal copy"}}) {
        const qint64 changes = clipboard.changeCount();
        ASSERT_TRUE(windows.postCopyKeystroke(terminal));
        std::optional<QString> text;
        for (int poll = 0; poll < 60 && !text; ++poll) {
            clipboard.pause(50);
            if (clipboard.changeCount() != changes)
                text = clipboard.plainText();
        }
        EXPECT_EQ(text, QString::fromLatin1(expected));
    }
    clipboard.restore(saved);
    const ClipboardSnapshot after = clipboard.snapshot();
    EXPECT_EQ(after.items, saved.items);

    clipboard.restore({});
    EXPECT_TRUE(clipboard.snapshot().items.isEmpty());
}

TEST_F(DesktopSelectionTest, UnderWaylandTheKeystrokeGoesOnlyToAnXwaylandWindowInFront)
{
    X11DesktopWindows wayland(server->display(), X11DesktopWindows::Session::wayland);
    vz::test::announceActiveWindow(server->display(), 0); // a Wayland window is in front
    EXPECT_FALSE(wayland.activeWindow());
    EXPECT_FALSE(wayland.postCopyKeystroke(false));
    EXPECT_TRUE(
        X11DesktopWindows(server->display(), X11DesktopWindows::Session::x11).postCopyKeystroke(false));
    startSource({});
    EXPECT_TRUE(wayland.postCopyKeystroke(false));
}

// Another program's window, where page turns go, and one of ours that must never receive them.
class KeyCountingWindow final : public QRasterWindow {
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

TEST_F(DesktopSelectionTest, AKeyPressGoesToTheRaisedWindowOnlyOnceItHoldsTheFocus)
{
    const quint32 book = startSource({QStringLiteral("--report-keys")});
    KeyCountingWindow ours;
    ours.setTitle(QStringLiteral("Our player"));
    ours.resize(200, 120);
    ours.show();
    X11DesktopWindows windows(server->display());
    const auto focusedProcess = [&]() -> std::optional<qint64> {
        const auto focused = windows.keyboardFocusWindow();
        return focused ? focused->processID : std::nullopt;
    };
    const qint64 ourProcess = QCoreApplication::applicationPid();
    for (int i = 0; i < 100 && focusedProcess() != ourProcess; ++i) {
        ours.requestActivate();
        QTest::qWait(20);
    }
    ASSERT_EQ(focusedProcess(), ourProcess);

    // Raised and focused without a window manager; the key reaches the book, one press of Page Down.
    ASSERT_TRUE(windows.raiseAndFocusWindow(book));
    for (int i = 0; i < 100 && focusedProcess() != source->processId(); ++i)
        QTest::qWait(20);
    const auto focused = windows.keyboardFocusWindow();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->windowID, book);
    EXPECT_FALSE(focused->className.isEmpty());
    ASSERT_TRUE(windows.postKeyPress(0xff56));
    QByteArray out;
    for (int i = 0; i < 100 && !out.contains('\n'); ++i) {
        source->waitForReadyRead(30);
        out += source->readAllStandardOutput();
    }
    EXPECT_EQ(out.trimmed(), QByteArray("key ") + QByteArray::number(int(Qt::Key_PageDown)));
    QTest::qWait(100);
    EXPECT_EQ(ours.keys, 0);
    // A keysym no key produces is not sent.
    EXPECT_FALSE(windows.postKeyPress(0x10fffff));
}

} // namespace
