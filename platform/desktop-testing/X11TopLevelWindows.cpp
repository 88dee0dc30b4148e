#include "platform/desktop-testing/X11TopLevelWindows.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace vz::testing {

namespace {

struct Connection {
    explicit Connection(const QString& display)
    {
        const QByteArray name = display.toLocal8Bit();
        c = xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
    }
    ~Connection() { xcb_disconnect(c); }
    bool ok() const { return !xcb_connection_has_error(c); }
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }
    xcb_connection_t* c;
};

template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <class T> Reply<T> reply(T* r)
{
    return Reply<T>(r, &std::free);
}

xcb_atom_t internedAtom(xcb_connection_t* c, const char* name)
{
    auto r =
        reply(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QString title(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netName, xcb_atom_t utf8)
{
    for (const auto& [property, type] :
         {std::pair{netName, utf8}, std::pair{xcb_atom_t(XCB_ATOM_WM_NAME), xcb_atom_t(XCB_ATOM_STRING)}}) {
        auto r = reply(
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1024), nullptr));
        if (r && xcb_get_property_value_length(r.get()) > 0)
            return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r.get())),
                                     xcb_get_property_value_length(r.get()));
    }
    return {};
}

} // namespace

QList<X11TopLevelWindow> x11TopLevelWindows(const QString& display)
{
    QList<X11TopLevelWindow> windows;
    Connection connection(display);
    if (!connection.ok())
        return windows;
    xcb_connection_t* c = connection.c;
    const xcb_window_t root = connection.root();
    const xcb_atom_t netName = internedAtom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = internedAtom(c, "UTF8_STRING");
    auto tree = reply(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree)
        return windows;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        X11TopLevelWindow window;
        window.id = children[i];
        auto attributes =
            reply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr));
        window.mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        auto geometry = reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, children[i]), nullptr));
        if (geometry)
            window.geometry = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
        window.title = title(c, children[i], netName, utf8);
        windows.append(window);
    }
    return windows;
}

std::optional<X11TopLevelWindow> mappedX11Window(const QString& display, const QString& title)
{
    for (const X11TopLevelWindow& window : x11TopLevelWindows(display))
        if (window.mapped && window.title == title)
            return window;
    return std::nullopt;
}

bool x11Click(const QString& display, QPoint at)
{
    Connection connection(display);
    if (!connection.ok())
        return false;
    xcb_connection_t* c = connection.c;
    const xcb_window_t root = connection.root();
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, int16_t(at.x()), int16_t(at.y()), 0);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // Handled once the server has answered a round trip.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return true;
}

} // namespace vz::testing
