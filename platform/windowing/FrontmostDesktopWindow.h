#pragma once
// The application window that has the keyboard focus, and giving it back, on X11 through xcb: the active
// window (_NET_ACTIVE_WINDOW) with its process (_NET_WM_PID) and class (WM_CLASS). Docks, panels and the
// desktop are never the answer: when one of them is active, the topmost ordinary window of the stacking
// order is taken instead. With no active window (under XWayland: a Wayland window has the focus) there is
// none. Outside X11 every call gives nothing and does nothing.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace vz {

struct DesktopWindowIdentity {
    quint32 windowId = 0;
    qint64 processIdentifier = 0; // 0 when the window does not say
    QString windowClass;          // the class part of WM_CLASS
    bool operator==(const DesktopWindowIdentity&) const = default;
};

std::optional<DesktopWindowIdentity> frontmostDesktopWindow();
// Asks the window manager to raise and focus the window, as a pager would. False outside X11.
bool activateDesktopWindow(quint32 windowId);
bool isDesktopWindowActive(quint32 windowId);

} // namespace vz
