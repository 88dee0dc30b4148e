#include "platform/desktop-testing/ForeignX11Window.h"

#include <cstdlib>
#include <xcb/xcb.h>

namespace vz::testing {

ForeignX11Window::ForeignX11Window(const QString& display, QRect geometry, quint32 processID)
{
    const QByteArray name = display.toLocal8Bit();
    m_connection = xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
    if (xcb_connection_has_error(m_connection))
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const xcb_window_t window = xcb_generate_id(m_connection);
    const uint32_t values[] = {screen->black_pixel};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, int16_t(geometry.x()),
                      int16_t(geometry.y()), uint16_t(geometry.width()), uint16_t(geometry.height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
    const char atomName[] = "_NET_WM_PID";
    auto* reply =
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, sizeof(atomName) - 1, atomName), nullptr);
    if (reply)
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, reply->atom, XCB_ATOM_CARDINAL, 32, 1,
                            &processID);
    std::free(reply);
    xcb_map_window(m_connection, window);
    // Mapped once the server has answered a round trip.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    m_window = window;
}

ForeignX11Window::~ForeignX11Window()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

} // namespace vz::testing
