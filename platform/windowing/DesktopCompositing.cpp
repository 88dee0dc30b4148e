#include "platform/windowing/DesktopCompositing.h"

#include "platform/windowing/XcbSupport_p.h"

#include <QCoreApplication>
#include <QTimer>

#include <xcb/xfixes.h>

namespace vz {

namespace {

bool isWaylandSession()
{
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The screen the display name picks, as Qt's own connection took it; 0 when the name says none.
int defaultScreenNumber()
{
    char* host = nullptr;
    int display = 0, screen = 0;
    if (!xcb_parse_display(nullptr, &host, &display, &screen))
        screen = 0;
    std::free(host);
    return screen;
}

xcb_window_t rootOfScreen(xcb_connection_t* c, int number)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    const xcb_window_t first = it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
    for (int i = 0; it.rem; xcb_screen_next(&it), ++i)
        if (i == number)
            return it.data->root;
    return first;
}

} // namespace

QByteArray X11DesktopCompositing::selectionName(int screen)
{
    return QByteArrayLiteral("_NET_WM_CM_S") + QByteArray::number(screen);
}

X11DesktopCompositing::X11DesktopCompositing(QObject* parent) : DesktopCompositing(parent)
{
    xcb_connection_t* c = xcb::x11Connection();
    if (!c || isWaylandSession())
        return;
    const int screen = defaultScreenNumber();
    m_selection = xcb::atom(c, selectionName(screen).constData());
    if (m_selection == XCB_ATOM_NONE)
        return;
    m_watching = true;

    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (xfixes && xfixes->present) {
        // The version must be asked before any other XFixes request.
        xcb::XcbReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
            c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
        if (version) {
            m_selectionEvent = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
            // Left selected when this object goes: other watchers on Qt's connection share the selection.
            xcb_xfixes_select_selection_input(c, rootOfScreen(c, screen), m_selection,
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
            xcb_flush(c);
            QCoreApplication::instance()->installNativeEventFilter(this);
        }
    }
    if (m_selectionEvent < 0) {
        m_poll = std::make_unique<QTimer>();
        m_poll->setInterval(pollMilliseconds);
        QObject::connect(m_poll.get(), &QTimer::timeout, this, &X11DesktopCompositing::readOwner);
        m_poll->start();
    }
    readOwner();
}

X11DesktopCompositing::~X11DesktopCompositing()
{
    if (m_selectionEvent >= 0)
        if (auto* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
}

void X11DesktopCompositing::readOwner()
{
    xcb_connection_t* c = xcb::x11Connection();
    if (!c || !m_watching)
        return;
    xcb::XcbReply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_selection), nullptr));
    const bool composited = reply && reply->owner != XCB_WINDOW_NONE;
    if (composited == m_composited)
        return;
    m_composited = composited;
    emit compositedChanged();
}

bool X11DesktopCompositing::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != m_selectionEvent)
        return false;
    const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
    if (notify->selection != m_selection)
        return false;
    // The event may be older than this object (the selection input outlives its watchers) or than the
    // owner read at construction: the server's present owner is the answer, not the event's.
    readOwner();
    return false; // Qt's clipboard watches selections of its own through the same events
}

} // namespace vz
