#pragma once
// Window-manager hints Qt has no API for, on X11 through xcb: showing a floating panel on every virtual
// desktop, and reading a window's EWMH properties back (diagnostics and tests). Elsewhere (Wayland,
// offscreen) the calls do nothing and the reads give nothing.

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

QT_BEGIN_NAMESPACE
class QWindow;
QT_END_NAMESPACE

namespace vz {

// The value of _NET_WM_DESKTOP that means "every desktop".
inline constexpr quint32 allDesktops = 0xFFFFFFFF;

// Sets _NET_WM_DESKTOP to every desktop on the window and asks the window manager for it too (a mapped
// window's desktop is the manager's to change). Creates the native window if needed. False when the
// session is not X11.
bool showOnAllDesktops(QWindow& window);

// One CARDINAL of the named property, e.g. "_NET_WM_DESKTOP".
std::optional<quint32> windowCardinalProperty(QWindow& window, const char* property);
// The atom names of an ATOM-list property, e.g. "_NET_WM_STATE" or "_NET_WM_WINDOW_TYPE".
std::optional<QList<QByteArray>> windowAtomListProperty(QWindow& window, const char* property);
// Where the pointer is (in the virtual desktop's pixels, top-left origin) and which buttons are held
// (bit 0 the left, 1 the middle, 2 the right one). Read from the server, so it holds also while the window
// manager moves a window. Absent when the session is not X11.
struct PointerState {
    QPoint position;
    int pressedButtons = 0;
};
std::optional<PointerState> queryPointerState();

// The input field of WM_HINTS: whether the window asks for keyboard focus when clicked.
std::optional<bool> windowAcceptsInputFocus(QWindow& window);

// Keeps the keyboard focus where it is when this floating window (one with Qt::WindowDoesNotAcceptFocus)
// is next mapped: a panel shown beside the program the user works in. On X11, XWayland's too, the window
// stops offering WM_TAKE_FOCUS, which with WM_HINTS' input false leaves it no input focus at all (a click
// still reaches it). sway focuses every new window whatever it asks, so it is told, once for each title,
// not to focus a floating window of this one. Creates the native window if needed.
void refuseFocusOnMap(QWindow& window);

// Whether this program is a native Wayland client (Qt's "wayland" platform), which cannot place or grab.
bool isNativeWaylandClient();
// Whether this program is an X11 client of a Wayland compositor's XWayland (Qt's xcb platform in a Wayland
// session). The compositor stacks and focuses the windows there, not an X window manager: a window that
// bypasses the manager (override-redirect) is neither put above the others nor given the keyboard.
bool isXWaylandClient();
// The app_id Qt gives this program's windows on Wayland: the desktop file name without ".desktop", else
// the reversed organisation domain and the executable's name, else the executable's name.
QString ownWaylandAppID();
// Whether the desktop can minimise a window at all: on X11 only a window manager does (one that says so
// on the root window), and tiling Wayland compositors (sway, Hyprland, river, niri) have no minimised
// state, for their own clients and XWayland's alike. Offscreen it can.
bool desktopMinimizesWindows();
// Holds the window at one size, minimum and maximum alike: Wayland compositors float such a window
// rather than tile it. A window held at a size already is held at every step to the new one.
void holdAtFixedSize(QWindow& window, const QSize& size);
// Sets a floating panel's geometry (a tool window; its position is the compositor's on Wayland), held at
// that size where this is a native Wayland client so that the compositor floats it too.
void setFloatingPanelGeometry(QWindow& window, const QRect& geometry);

} // namespace vz
