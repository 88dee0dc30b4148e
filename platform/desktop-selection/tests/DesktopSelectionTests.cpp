// The desktop side of Read Selection on a private Xvfb display: the window manager's facts about the
// window in front, the primary selection of another program, and the copy keystroke with the clipboard
// saved and put back.

#include "platform/desktop-selection/ClipboardAccess.h"
#include "platform/desktop-selection/DesktopWindows.h"
#include "platform/desktop-testing/XvfbServer.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <memory>

using namespace vz;

namespace {

// Without a window manager the test says which window is in front, as one would.
void setActiveWindow(const QString& display, quint32 window)
{
    const QByteArray name = display.toLocal8Bit();
    xcb_connection_t* c = xcb_connect(name.constData(), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const char atomName[] = "_NET_ACTIVE_WINDOW";
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof(atomName) - 1, atomName), nullptr);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, reply->atom, XCB_ATOM_WINDOW, 32, 1, &window);
    std::free(reply);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
}

class DesktopSelectionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new vz::testing::XvfbServer();
        if (!server->isRunning())
            return;
        qputenv("DISPLAY", server->display().toLocal8Bit());
        static int argc = 3;
        static char arg0[] = "vz_desktop_selection_tests", arg1[] = "-platform", arg2[] = "xcb";
        static char* argv[] = {arg0, arg1, arg2, nullptr};
        app = new QGuiApplication(argc, argv);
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
        source->setProgram(QStringLiteral(VZ_SELECTION_SOURCE_WINDOW));
        source->setArguments(arguments + QStringList{QStringLiteral("-platform"), QStringLiteral("xcb")});
        source->start();
        EXPECT_TRUE(source->waitForStarted(5000));
        QByteArray line;
        QElapsedTimer timer;
        timer.start();
        while (!line.contains('\n') && timer.elapsed() < 15000) {
            source->waitForReadyRead(100);
            line += source->readAllStandardOutput();
        }
        const quint32 window = line.trimmed().toUInt();
        EXPECT_NE(window, 0u);
        setActiveWindow(server->display(), window);
        return window;
    }

    static inline vz::testing::XvfbServer* server = nullptr;
    static inline QGuiApplication* app = nullptr;
    std::unique_ptr<QProcess> source;
};

TEST_F(DesktopSelectionTest, ActiveWindowFactsAndPrimarySelectionOfAnotherProgram)
{
    const quint32 window = startSource({QStringLiteral("--primary"), QStringLiteral("  words from the other program ")});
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

    startSource({QStringLiteral("--copy"), QStringLiteral("copied by the keystroke"), QStringLiteral("--terminal-copy"),
                 QStringLiteral("terminal copy")});
    X11DesktopWindows windows(server->display());
    for (const auto& [terminal, expected] : {std::pair{false, "copied by the keystroke"}, std::pair{true, "terminal copy"}}) {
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

} // namespace
