/*
 * The atom and property helpers send one request and block for its reply, so a call costs a round
 * trip to the X server. They take the connection x11Connection gives, which callers check for null
 * first. Error details are dropped: a failed request shows only as a null reply, XCB_ATOM_NONE or
 * an empty name.
 */
#pragma once
// The xcb plumbing the windowing layers share: Qt's X11 connection, owned replies and atoms.

#include <QByteArray>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace vz::xcb {

// None outside an X11 session (Wayland, offscreen).
inline xcb_connection_t* x11Connection()
{
    auto* app = qGuiApp;
    if (!app)
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// xcb allocates replies with malloc, so they need free, not delete.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

inline xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

inline QByteArray atomName(xcb_connection_t* c, xcb_atom_t a)
{
    XcbReply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, a), nullptr));
    if (!reply)
        return {};
    return QByteArray(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

// The length counts 32-bit units: 1024 reads at most 4096 bytes, and a longer value arrives cut
// off. A property the window lacks still yields a reply, with type XCB_ATOM_NONE and no value.
inline XcbReply<xcb_get_property_reply_t> windowProperty(xcb_connection_t* c, xcb_window_t window,
                                                         xcb_atom_t name, xcb_atom_t type,
                                                         uint32_t length = 1024)
{
    return XcbReply<xcb_get_property_reply_t>(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, length), nullptr));
}

} // namespace vz::xcb
