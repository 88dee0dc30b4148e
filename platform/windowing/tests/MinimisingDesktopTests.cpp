// Whether the desktop minimises windows, on the test's own X server: not without a window manager, yes once
// one says so on the root window, and never under a tiling compositor, whichever way it makes itself known.
#include "platform/windowing/WindowDesktopHints.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace vz {
namespace {

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name)
{
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Says on the root window, as a window manager does, that one is running; undone with the object.
struct AnnouncedWindowManager {
    explicit AnnouncedWindowManager(xcb_connection_t* c) : connection(c)
    {
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const xcb_window_t check = root;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atomNamed(c, "_NET_SUPPORTING_WM_CHECK"),
                            XCB_ATOM_WINDOW, 32, 1, &check);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    ~AnnouncedWindowManager()
    {
        xcb_delete_property(connection, root, atomNamed(connection, "_NET_SUPPORTING_WM_CHECK"));
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    xcb_connection_t* connection;
    xcb_window_t root = 0;
};

TEST(MinimisingDesktop, OnlyAWindowManagerMinimisesAndNoTilingCompositorDoes)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        GTEST_SKIP() << "needs an X server";
    // Whatever desktop runs the test, this server is the only one asked.
    for (const char* variable :
         {"SWAYSOCK", "HYPRLAND_INSTANCE_SIGNATURE", "NIRI_SOCKET", "XDG_CURRENT_DESKTOP"})
        qunsetenv(variable);
    EXPECT_FALSE(desktopMinimizesWindows()) << "no window manager";
    AnnouncedWindowManager manager(x11->connection());
    EXPECT_TRUE(desktopMinimizesWindows());
    struct Row {
        const char* variable;
        const char* value;
    };
    for (const Row& row :
         {Row{"SWAYSOCK", "/run/user/1000/sway-ipc.sock"}, Row{"HYPRLAND_INSTANCE_SIGNATURE", "abc"},
          Row{"XDG_CURRENT_DESKTOP", "sway"}, Row{"XDG_CURRENT_DESKTOP", "Hyprland"},
          Row{"XDG_CURRENT_DESKTOP", "river:wlroots"}}) {
        SCOPED_TRACE(row.variable + std::string("=") + row.value);
        const QByteArray before = qgetenv(row.variable);
        qputenv(row.variable, row.value);
        EXPECT_FALSE(desktopMinimizesWindows());
        if (before.isEmpty())
            qunsetenv(row.variable);
        else
            qputenv(row.variable, before);
    }
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    EXPECT_TRUE(desktopMinimizesWindows());
    qunsetenv("XDG_CURRENT_DESKTOP");
}

} // namespace
} // namespace vz
