#pragma once
// Test support: a plain black X11 window that says (by _NET_WM_PID) it belongs to another process, on its
// own connection to the display, closed with the object.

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

private:
    xcb_connection_t* m_connection = nullptr;
    quint32 m_window = 0;
};

} // namespace vz::testing
