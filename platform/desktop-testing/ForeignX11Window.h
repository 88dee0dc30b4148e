#pragma once
// Test support: a plain black X11 window that says (by _NET_WM_PID) it belongs to another process, on its
// own connection to the display, closed with the object.

#include <QList>
#include <QRect>
#include <QString>

struct xcb_connection_t;

namespace vz::testing {

class ForeignX11Window {
public:
    // An empty display name means $DISPLAY.
    ForeignX11Window(const QString& display, QRect geometry, quint32 processID);
    ~ForeignX11Window();
    ForeignX11Window(const ForeignX11Window&) = delete;
    ForeignX11Window& operator=(const ForeignX11Window&) = delete;

    bool isOpen() const { return m_window != 0; }
    quint32 windowId() const { return m_window; }
    // _NET_WM_WINDOW_OPACITY, 0 to 1, as a compositing window manager reads it.
    void setOpacity(double opacity);
    // Says on the root window, as a window manager would, which windows are stacked how (bottom first);
    // an empty list removes the property.
    void announceClientStacking(const QList<quint32>& bottomToTop);
    // Takes the keyboard focus, as another program does when the user turns to it.
    void takeInputFocus();

private:
    xcb_connection_t* m_connection = nullptr;
    quint32 m_window = 0;
};

} // namespace vz::testing
