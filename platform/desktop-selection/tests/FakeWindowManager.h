#pragma once
// Test support: on a display without a window manager, says which window is in front
// (_NET_ACTIVE_WINDOW on the root window), as a window manager would.

#include <QByteArray>
#include <QString>
#include <cstdlib>
#include <xcb/xcb.h>

namespace vz::test {

inline void announceActiveWindow(const QString& display, quint32 window)
{
    const QByteArray name = display.toLocal8Bit();
    xcb_connection_t* c = xcb_connect(name.constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const char atomName[] = "_NET_ACTIVE_WINDOW";
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof(atomName) - 1, atomName), nullptr);
    if (reply)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, reply->atom, XCB_ATOM_WINDOW, 32, 1, &window);
    std::free(reply);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
}

} // namespace vz::test
