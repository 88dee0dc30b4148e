/*
 * Opens an X11 connection of its own, maps a window on it and sets window and root properties as
 * other programs would. Each public operation ends in a round trip, so its effect is in place on
 * the server before the call returns and can be seen from another connection. The window id is
 * stored only at the end of construction; while it is 0 the other operations do nothing.
 */
#include "platform/desktop-testing/ForeignX11Window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace vz::testing {

namespace {

// Creates the atom if the server does not have it yet (the 0 turns off "only if exists"). Waits
// for the reply, and gives XCB_ATOM_NONE if there is none.
xcb_atom_t atomNamed(xcb_connection_t* c, const char* name)
{
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The server handles one connection's requests in order, so an answer to this harmless query means
// that all earlier ones were processed. It also flushes them out.
void roundTrip(xcb_connection_t* c)
{
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

} // namespace

ForeignX11Window::ForeignX11Window(const QString& display, QRect geometry, quint32 processID)
{
    const QByteArray name = display.toLocal8Bit();
    m_connection = xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
    // xcb_connect returns an object even on failure, and it must still be released; the destructor
    // does that.
    if (xcb_connection_has_error(m_connection))
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const xcb_window_t window = xcb_generate_id(m_connection);
    const uint32_t values[] = {screen->black_pixel};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, int16_t(geometry.x()),
                      int16_t(geometry.y()), uint16_t(geometry.width()), uint16_t(geometry.height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atomNamed(m_connection, "_NET_WM_PID"),
                        XCB_ATOM_CARDINAL, 32, 1, &processID);
    xcb_map_window(m_connection, window);
    // Mapped once the server has answered a round trip.
    roundTrip(m_connection);
    m_window = window;
}

void ForeignX11Window::setOpacity(double opacity)
{
    if (!isOpen())
        return;
    // Scales to the full 32-bit range: 0.5 becomes 2147483647, and values outside 0 to 1 are
    // clamped first, as the conversion would otherwise overflow.
    const uint32_t value = uint32_t(std::clamp(opacity, 0.0, 1.0) * 0xffffffffu);
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window,
                        atomNamed(m_connection, "_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL, 32, 1, &value);
    roundTrip(m_connection);
}

void ForeignX11Window::announceClientStacking(const QList<quint32>& bottomToTop)
{
    if (!isOpen())
        return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const xcb_atom_t stacking = atomNamed(m_connection, "_NET_CLIENT_LIST_STACKING");
    if (bottomToTop.isEmpty())
        xcb_delete_property(m_connection, root, stacking);
    else
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, root, stacking, XCB_ATOM_WINDOW, 32,
                            uint32_t(bottomToTop.size()), bottomToTop.constData());
    roundTrip(m_connection);
}

void ForeignX11Window::takeInputFocus()
{
    if (!isOpen())
        return;
    // The server accepts focus only for a viewable window, which is why the constructor maps it
    // first. If the window goes, focus falls back to the pointer root.
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, m_window, XCB_CURRENT_TIME);
    roundTrip(m_connection);
}

ForeignX11Window::~ForeignX11Window()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

} // namespace vz::testing
