#include "platform/windowing/FrontmostDesktopWindow.h"

#include "platform/windowing/XcbSupport_p.h"

#include <QList>

namespace vz {

namespace {

using namespace xcb;

xcb_window_t rootWindow(xcb_connection_t* c)
{
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    return it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

QList<quint32> windowList(xcb_connection_t* c, xcb_window_t window, const char* name, xcb_atom_t type)
{
    QList<quint32> values;
    const auto reply = windowProperty(c, window, atom(c, name), type, 4096);
    if (!reply || reply->format != 32)
        return values;
    const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i)
        values.append(data[i]);
    return values;
}

std::optional<xcb_window_t> activeWindow(xcb_connection_t* c)
{
    const QList<quint32> active = windowList(c, rootWindow(c), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    if (active.isEmpty() || active.first() == XCB_WINDOW_NONE)
        return std::nullopt;
    return active.first();
}

// Docks, panels, the desktop and the like are not where a selection lives.
bool isOrdinaryWindow(xcb_connection_t* c, xcb_window_t window)
{
    static const char* const skipped[] = {"_NET_WM_WINDOW_TYPE_DOCK",    "_NET_WM_WINDOW_TYPE_DESKTOP",
                                          "_NET_WM_WINDOW_TYPE_TOOLBAR", "_NET_WM_WINDOW_TYPE_MENU",
                                          "_NET_WM_WINDOW_TYPE_SPLASH",  "_NET_WM_WINDOW_TYPE_NOTIFICATION"};
    const QList<quint32> types = windowList(c, window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM);
    for (quint32 type : types)
        for (const char* name : skipped)
            if (type == atom(c, name))
                return false;
    return true;
}

DesktopWindowIdentity identity(xcb_connection_t* c, xcb_window_t window)
{
    DesktopWindowIdentity id;
    id.windowId = window;
    const QList<quint32> pid = windowList(c, window, "_NET_WM_PID", XCB_ATOM_CARDINAL);
    if (!pid.isEmpty())
        id.processIdentifier = pid.first();
    // WM_CLASS is two NUL-terminated strings: the instance, then the class.
    if (const auto reply = windowProperty(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
        reply && reply->format == 8) {
        const QByteArray raw(static_cast<const char*>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
        const QList<QByteArray> parts = raw.split('\0');
        id.windowClass = QString::fromLocal8Bit(parts.size() > 1 ? parts[1] : parts.value(0));
    }
    return id;
}

} // namespace

std::optional<DesktopWindowIdentity> frontmostDesktopWindow()
{
    xcb_connection_t* c = x11Connection();
    if (!c)
        return std::nullopt;
    // No X window has the focus: under XWayland a Wayland window has it, and the X window on top belongs
    // to a program the user is not looking at.
    const auto active = activeWindow(c);
    if (!active)
        return std::nullopt;
    if (isOrdinaryWindow(c, *active))
        return identity(c, *active);
    const QList<quint32> stacking =
        windowList(c, rootWindow(c), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
    for (auto it = stacking.crbegin(); it != stacking.crend(); ++it)
        if (isOrdinaryWindow(c, *it))
            return identity(c, *it);
    return std::nullopt;
}

bool activateDesktopWindow(quint32 windowId)
{
    xcb_connection_t* c = x11Connection();
    if (!c || windowId == XCB_WINDOW_NONE)
        return false;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = windowId;
    event.type = atom(c, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2; // source: a pager, which window managers do not refuse as focus stealing
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, rootWindow(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
    return true;
}

bool isDesktopWindowActive(quint32 windowId)
{
    xcb_connection_t* c = x11Connection();
    if (!c)
        return false;
    const auto active = activeWindow(c);
    return active && *active == windowId;
}

} // namespace vz
