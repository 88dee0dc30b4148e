#include "platform/windowing/WindowDesktopHints.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSet>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include "platform/windowing/XcbSupport_p.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vz {

namespace {

using xcb::atom;
using xcb::atomName;
using xcb::x11Connection;
using xcb::XcbReply;

XcbReply<xcb_get_property_reply_t> property(xcb_connection_t* c, QWindow& window, xcb_atom_t name,
                                            xcb_atom_t type)
{
    return xcb::windowProperty(c, xcb_window_t(window.winId()), name, type);
}

xcb_window_t rootOf(xcb_connection_t* c, xcb_window_t window)
{
    XcbReply<xcb_get_geometry_reply_t> reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    return reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
}

} // namespace

bool showOnAllDesktops(QWindow& window)
{
    xcb_connection_t* c = x11Connection();
    if (!c)
        return false;
    const auto id = xcb_window_t(window.winId());
    const xcb_atom_t desktop = atom(c, "_NET_WM_DESKTOP");
    const uint32_t all = allDesktops;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &all);

    // The EWMH request a window manager acts on once the window is mapped.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = desktop;
    event.data.data32[0] = all;
    event.data.data32[1] = 1; // from an ordinary application
    const xcb_window_t root = rootOf(c, id);
    if (root != XCB_WINDOW_NONE)
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    xcb_flush(c);
    return true;
}

std::optional<quint32> windowCardinalProperty(QWindow& window, const char* name)
{
    xcb_connection_t* c = x11Connection();
    if (!c)
        return std::nullopt;
    const auto reply = property(c, window, atom(c, name), XCB_ATOM_CARDINAL);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
}

std::optional<QList<QByteArray>> windowAtomListProperty(QWindow& window, const char* name)
{
    xcb_connection_t* c = x11Connection();
    if (!c)
        return std::nullopt;
    const auto reply = property(c, window, atom(c, name), XCB_ATOM_ATOM);
    if (!reply || reply->format != 32)
        return std::nullopt;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    QList<QByteArray> names;
    for (int i = 0; i < count; ++i)
        names << atomName(c, atoms[i]);
    return names;
}

std::optional<bool> windowAcceptsInputFocus(QWindow& window)
{
    xcb_connection_t* c = x11Connection();
    if (!c)
        return std::nullopt;
    const auto reply = property(c, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS);
    // WM_HINTS: flags, input, …; the input field counts only with the InputHint flag (1).
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 8)
        return std::nullopt;
    const auto* hints = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    if (!(hints[0] & 1u))
        return std::nullopt;
    return hints[1] != 0;
}

namespace {

// Whether the descriptor is ready for `events` within `milliseconds`.
bool waitFor(int fd, short events, int milliseconds)
{
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, milliseconds) == 1 && (p.revents & events);
}

// A sway command over its IPC socket (SWAYSOCK); whether sway ran it. A sway that does not answer within a
// second is left alone: the window still shows, only with the focus.
bool runSwayCommand(const QByteArray& command)
{
    const QByteArray path = qgetenv("SWAYSOCK");
    sockaddr_un address{};
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    struct Socket {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ~Socket()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } socket;
    const int fd = socket.fd;
    if (fd < 0)
        return false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        return false;
    // i3's framing: magic, payload length, message type (0, RUN_COMMAND), payload.
    QByteArray message("i3-ipc");
    const uint32_t header[2] = {uint32_t(command.size()), 0};
    message.append(reinterpret_cast<const char*>(header), sizeof(header));
    message.append(command);
    if (::send(fd, message.constData(), size_t(message.size()), MSG_NOSIGNAL) != message.size())
        return false;
    QByteArray reply;
    qsizetype expected = 14;
    while (reply.size() < expected) {
        if (!waitFor(fd, POLLIN, 1000))
            return false;
        char chunk[4096];
        const ssize_t got = ::recv(fd, chunk, sizeof(chunk), 0);
        if (got <= 0)
            return false;
        reply.append(chunk, got);
        if (expected == 14 && reply.size() >= 14) {
            uint32_t length = 0;
            std::memcpy(&length, reply.constData() + 6, sizeof(length));
            expected = 14 + qsizetype(length);
        }
    }
    return reply.mid(14).contains("\"success\": true") || reply.mid(14).contains("\"success\":true");
}

} // namespace

void refuseFocusOnMap(QWindow& window)
{
    if (xcb_connection_t* c = x11Connection()) {
        const auto id = xcb_window_t(window.winId());
        const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS");
        const xcb_atom_t takeFocus = atom(c, "WM_TAKE_FOCUS");
        const auto reply = xcb::windowProperty(c, id, protocols, XCB_ATOM_ATOM);
        if (reply && reply->format == 32) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
            const int count = xcb_get_property_value_length(reply.get()) / 4;
            QList<xcb_atom_t> kept;
            for (int i = 0; i < count; ++i)
                if (atoms[i] != takeFocus)
                    kept << atoms[i];
            if (kept.size() != count) {
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, protocols, XCB_ATOM_ATOM, 32,
                                    uint32_t(kept.size()), kept.constData());
                xcb_flush(c);
            }
        }
    }
    static QSet<QString> told;
    const QString title = window.title();
    if (qEnvironmentVariableIsEmpty("SWAYSOCK") || told.contains(title))
        return;
    // The criterion lasts as long as sway does; it matches floating windows only, so the same window tiled
    // (a main window) still takes the focus.
    const QString pattern =
        QRegularExpression::escape(title).replace(QLatin1String("\\\""), QLatin1String("\\x22"));
    // Asked once even when sway refuses: a sway that does not answer would hold every show a second.
    told.insert(title);
    runSwayCommand(QStringLiteral("no_focus [title=\"^%1$\" floating]").arg(pattern).toUtf8());
}

std::optional<PointerState> queryPointerState()
{
    xcb_connection_t* c = x11Connection();
    if (!c)
        return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return std::nullopt;
    XcbReply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr));
    if (!reply)
        return std::nullopt;
    PointerState state;
    state.position = QPoint(reply->root_x, reply->root_y);
    const uint16_t mask = reply->mask;
    state.pressedButtons = (mask & XCB_BUTTON_MASK_1 ? 1 : 0) | (mask & XCB_BUTTON_MASK_2 ? 2 : 0) |
                           (mask & XCB_BUTTON_MASK_3 ? 4 : 0);
    return state;
}

bool isNativeWaylandClient()
{
    return QGuiApplication::platformName() == QLatin1String("wayland");
}

bool isXWaylandClient()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
            !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
}

QString ownWaylandAppID()
{
    QString name = QGuiApplication::desktopFileName();
    if (name.endsWith(QLatin1String(".desktop")))
        name.chop(8);
    if (!name.isEmpty())
        return name;
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
    QStringList domain = QCoreApplication::organizationDomain().split(u'.', Qt::SkipEmptyParts);
    if (domain.isEmpty())
        return program;
    std::reverse(domain.begin(), domain.end());
    return domain.join(u'.') + u'.' + program;
}

bool desktopMinimizesWindows()
{
    // A compositor of these sets its own variable for the programs it starts, and says its name.
    for (const char* own : {"SWAYSOCK", "HYPRLAND_INSTANCE_SIGNATURE", "NIRI_SOCKET"})
        if (!qEnvironmentVariableIsEmpty(own))
            return false;
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP").toLower();
    for (const char* tiling : {"sway", "hyprland", "river", "niri"})
        if (desktop.split(u':').contains(QLatin1String(tiling)))
            return false;
    if (xcb_connection_t* c = x11Connection()) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const auto check = xcb::windowProperty(c, root, atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
        return check && xcb_get_property_value_length(check.get()) >= int(sizeof(xcb_window_t));
    }
    return true;
}

namespace {

// One dimension of holdAtFixedSize: the bound the new size lies beyond moves first.
void holdDimensionAt(QWindow& window, int size, int maximum, void (QWindow::*setMinimum)(int),
                     void (QWindow::*setMaximum)(int))
{
    if (size >= maximum) {
        (window.*setMinimum)(size);
        (window.*setMaximum)(size);
    } else {
        (window.*setMaximum)(size);
        (window.*setMinimum)(size);
    }
}

} // namespace

void holdAtFixedSize(QWindow& window, const QSize& size)
{
    // Every change of a bound is sent to the compositor at once, and the compositor may map the window at
    // any of them (a slow machine configures it before the size changes). Moved one dimension at a time,
    // each bound past the other first, the limits in between cross (Qt sends no limits whose minimum
    // exceeds their maximum) or are fixed: never open limits, which a tiling compositor would tile.
    holdDimensionAt(window, size.width(), window.maximumWidth(), &QWindow::setMinimumWidth,
                    &QWindow::setMaximumWidth);
    holdDimensionAt(window, size.height(), window.maximumHeight(), &QWindow::setMinimumHeight,
                    &QWindow::setMaximumHeight);
}

void setFloatingPanelGeometry(QWindow& window, const QRect& geometry)
{
    // A window with a parent is floated over it already.
    if (isNativeWaylandClient() && window.type() == Qt::Tool && !window.transientParent())
        holdAtFixedSize(window, geometry.size());
    window.setGeometry(geometry);
}

} // namespace vz
