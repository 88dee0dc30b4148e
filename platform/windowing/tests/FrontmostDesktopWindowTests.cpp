// The frontmost window read off the EWMH properties a window manager keeps, on an X server of the test's
// own (which has no window manager: the test writes those properties itself).
#include "platform/desktop-testing/XvfbServer.h"
#include "platform/windowing/FrontmostDesktopWindow.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <gtest/gtest.h>

#include <cstring>
#include <xcb/xcb.h>

namespace vz {
namespace {

xcb_connection_t* connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t atom(const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection(), xcb_intern_atom(connection(), 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return a;
}

// Format 32 makes the length a count of values, not bytes. xcb only queues the request, so the
// flush is what sends it.
void setWindows(xcb_window_t window, const char* property, xcb_atom_t type, std::vector<quint32> values)
{
    xcb_change_property(connection(), XCB_PROP_MODE_REPLACE, window, atom(property), type, 32,
                        uint32_t(values.size()), values.data());
    xcb_flush(connection());
}

xcb_window_t root()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

struct FrontmostWindow : ::testing::Test {
    // Under the offscreen platform there is no X11 interface, and connection() would dereference
    // null.
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
    }
};

TEST_F(FrontmostWindow, TheActiveWindowWithItsProcessAndClassAndNeverADock)
{
    QWindow editor, panel;
    editor.create();
    panel.create();
    const auto editorId = xcb_window_t(editor.winId());
    const auto panelId = xcb_window_t(panel.winId());
    setWindows(editorId, "_NET_WM_PID", XCB_ATOM_CARDINAL, {4321});
    // WM_CLASS is two null-terminated strings, instance then class. sizeof gives 10 bytes, both
    // terminators included, and the test expects the second string, "Kate".
    const char wmClass[] = "kate\0Kate";
    xcb_change_property(connection(), XCB_PROP_MODE_REPLACE, editorId, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof(wmClass), wmClass);
    setWindows(panelId, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, {atom("_NET_WM_WINDOW_TYPE_DOCK")});
    // The stacking list runs from bottom to top, so the panel lies above the editor here.
    setWindows(root(), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW, {editorId, panelId});

    setWindows(root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {editorId});
    auto frontmost = frontmostDesktopWindow();
    ASSERT_TRUE(frontmost);
    EXPECT_EQ(frontmost->windowId, editorId);
    EXPECT_EQ(frontmost->processIdentifier, 4321);
    EXPECT_EQ(frontmost->windowClass, "Kate");
    EXPECT_TRUE(isDesktopWindowActive(editorId));

    // A click on the panel made it active: the topmost ordinary window is meant.
    setWindows(root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {panelId});
    // The active window is now a dock, so the answer has to come from the stacking list: the panel
    // on top is passed over for its type, which leaves the editor.
    frontmost = frontmostDesktopWindow();
    ASSERT_TRUE(frontmost);
    EXPECT_EQ(frontmost->windowId, editorId);
    // This asks about _NET_ACTIVE_WINDOW itself, which names the panel, so the editor can be
    // frontmost without being active.
    EXPECT_FALSE(isDesktopWindowActive(editorId));
}

} // namespace
} // namespace vz

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Declared before the application, the server is destroyed after it, so Qt closes its
    // connection while the display still runs.
    vz::testing::XvfbServer display(QStringLiteral("1280x800x24"));
    if (display.isRunning()) {
        // Qt reads both variables when the application is constructed, so they must be set before
        // that. Without a server the offscreen platform lets the program start, and the fixture
        // skips its test.
        qputenv("DISPLAY", display.display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
