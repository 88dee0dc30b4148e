/*
 * Ties a Wayland display to the Qt event loop through a socket notifier, whose enabled flag
 * doubles as the record of whether the connection is still open.
 */
#include "platform/desktop-selection/detail/WaylandEventPump.h"

#include <QSocketNotifier>
#include <wayland-client.h>

namespace vz {

WaylandEventPump::WaylandEventPump(wl_display* display)
    : m_display(display),
      m_notifier(std::make_unique<QSocketNotifier>(wl_display_get_fd(display), QSocketNotifier::Read))
{
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { dispatch(); });
}

WaylandEventPump::~WaylandEventPump() = default;

bool WaylandEventPump::isOpen() const
{
    return m_notifier->isEnabled();
}

bool WaylandEventPump::roundTrip()
{
    if (!isOpen() || wl_display_roundtrip(m_display) < 0) {
        close();
        return false;
    }
    return true;
}

void WaylandEventPump::dispatch()
{
    // Reading may begin only when the queue is empty, so events left over are dispatched first.
    // After success, wl_display_read_events() must follow, as it ends the announced read.
    while (wl_display_prepare_read(m_display) != 0)
        wl_display_dispatch_pending(m_display);
    wl_display_flush(m_display);
    if (wl_display_read_events(m_display) < 0) {
        close();
        return;
    }
    wl_display_dispatch_pending(m_display);
}

void WaylandEventPump::close()
{
    m_notifier->setEnabled(false);
}

} // namespace vz
