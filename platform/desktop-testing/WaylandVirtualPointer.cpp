#include "platform/desktop-testing/WaylandVirtualPointer.h"

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <QByteArray>
#include <cstring>
#include <linux/input-event-codes.h>
#include <wayland-client.h>

namespace vz::testing {

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto* globals = static_cast<Globals*>(data);
    if (!globals->seat && std::strcmp(interface, wl_seat_interface.name) == 0)
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (!globals->manager && std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        globals->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void onGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registryListener = {onGlobal, onGlobalRemove};

} // namespace

WaylandVirtualPointer::WaylandVirtualPointer(const QString& socketPath, QSize layout) : m_layout(layout)
{
    m_display = wl_display_connect(QByteArray(socketPath.toLocal8Bit()).constData());
    if (!m_display) {
        m_failure = QStringLiteral("no connection to the compositor");
        return;
    }
    Globals globals;
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &registryListener, &globals);
    wl_display_roundtrip(m_display);
    m_seat = globals.seat;
    m_manager = globals.manager;
    if (!m_manager) {
        m_failure = QStringLiteral("the compositor offers no virtual pointer");
        return;
    }
    m_pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(m_manager, m_seat);
    // The compositor has the device, and has told its clients of the new pointer, once this returns.
    if (wl_display_roundtrip(m_display) < 0) {
        m_failure = QStringLiteral("the compositor closed the connection");
        m_pointer = nullptr;
    }
}

WaylandVirtualPointer::~WaylandVirtualPointer()
{
    if (m_pointer)
        zwlr_virtual_pointer_v1_destroy(m_pointer);
    if (m_manager)
        zwlr_virtual_pointer_manager_v1_destroy(m_manager);
    if (m_seat)
        wl_seat_destroy(m_seat);
    if (m_registry)
        wl_registry_destroy(m_registry);
    if (m_display) {
        wl_display_roundtrip(m_display);
        wl_display_disconnect(m_display);
    }
}

bool WaylandVirtualPointer::flush()
{
    return wl_display_roundtrip(m_display) >= 0;
}

bool WaylandVirtualPointer::moveTo(QPoint position)
{
    if (!m_pointer)
        return false;
    zwlr_virtual_pointer_v1_motion_absolute(m_pointer, m_time += 10, quint32(qMax(0, position.x())),
                                            quint32(qMax(0, position.y())), quint32(m_layout.width()),
                                            quint32(m_layout.height()));
    zwlr_virtual_pointer_v1_frame(m_pointer);
    return flush();
}

bool WaylandVirtualPointer::click()
{
    return press() && release();
}

bool WaylandVirtualPointer::press()
{
    return button(WL_POINTER_BUTTON_STATE_PRESSED);
}

bool WaylandVirtualPointer::release()
{
    return button(WL_POINTER_BUTTON_STATE_RELEASED);
}

bool WaylandVirtualPointer::button(quint32 state)
{
    if (!m_pointer)
        return false;
    zwlr_virtual_pointer_v1_button(m_pointer, m_time += 10, BTN_LEFT, state);
    zwlr_virtual_pointer_v1_frame(m_pointer);
    return flush();
}

} // namespace vz::testing
