#pragma once
// Test support: a pointer of the test's own on a Wayland compositor that has none (a headless sway), made
// through the compositor's virtual pointer protocol. Its presses reach the client under it as real input,
// with the serials a client needs to ask the compositor for focus.

#include <QPoint>
#include <QSize>
#include <QString>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;

namespace vz::testing {

class WaylandVirtualPointer {
public:
    // `socketPath` is the compositor's WAYLAND_DISPLAY; `layout` the size of its output layout.
    WaylandVirtualPointer(const QString& socketPath, QSize layout);
    ~WaylandVirtualPointer();
    WaylandVirtualPointer(const WaylandVirtualPointer&) = delete;
    WaylandVirtualPointer& operator=(const WaylandVirtualPointer&) = delete;

    bool isReady() const { return m_pointer != nullptr; }
    // Why there is no pointer, for the skip message.
    const QString& failure() const { return m_failure; }

    // In the layout's coordinates; false once the connection is lost.
    bool moveTo(QPoint position);
    // The left button, pressed and released where the pointer is.
    bool click();
    // The left button's halves, for a drag: press, moveTo, release.
    bool press();
    bool release();

private:
    bool flush();
    bool button(quint32 state);

    QSize m_layout;
    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_seat* m_seat = nullptr;
    zwlr_virtual_pointer_manager_v1* m_manager = nullptr;
    zwlr_virtual_pointer_v1* m_pointer = nullptr;
    quint32 m_time = 0;
    QString m_failure;
};

} // namespace vz::testing
