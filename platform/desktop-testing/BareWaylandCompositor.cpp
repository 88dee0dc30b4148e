/*
 * Runs a minimal Wayland server on a socket in its own folder, offering shared memory, one seat
 * and one output. The constructor prepares everything, then leaves the display to a thread that
 * dispatches events until m_stop is set. A failed setup step releases what it had opened and
 * leaves the socket path empty.
 */
#include "platform/desktop-testing/BareWaylandCompositor.h"

#include <QByteArray>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-server.h>

namespace vz::testing {

namespace {

// The client holds the object; no request of it is answered.
void bindNothing(wl_client* client, void* data, uint32_t version, uint32_t id)
{
    // The data is the interface given to wl_global_create, so one function serves both seat and
    // output.
    const auto* interface = static_cast<const wl_interface*>(data);
    if (!wl_resource_create(client, interface, int(version), id))
        wl_client_post_no_memory(client);
}

} // namespace

BareWaylandCompositor::BareWaylandCompositor()
{
    if (!m_folder.isValid())
        return;
    m_socket = m_folder.filePath(QStringLiteral("wayland-bare"));
    const QByteArray path = m_socket.toLocal8Bit();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // On Linux sun_path holds 108 bytes, so a path of 107 still fits with the closing zero left by
    // the zeroed address.
    if (fd < 0 || size_t(path.size()) >= sizeof(address.sun_path)) {
        if (fd >= 0)
            ::close(fd);
        m_socket.clear();
        return;
    }
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        m_socket.clear();
        return;
    }
    m_display = wl_display_create();
    // Once added, the descriptor belongs to the display; only on failure is it closed here.
    if (!m_display || wl_display_add_socket_fd(m_display, fd) != 0) {
        ::close(fd);
        if (m_display)
            wl_display_destroy(m_display);
        m_display = nullptr;
        m_socket.clear();
        return;
    }
    wl_display_init_shm(m_display);
    wl_global_create(m_display, &wl_seat_interface, 1, const_cast<wl_interface*>(&wl_seat_interface),
                     bindNothing);
    wl_global_create(m_display, &wl_output_interface, 1, const_cast<wl_interface*>(&wl_output_interface),
                     bindNothing);
    // Started last, so setup never races with dispatching. The 20 ms limit lets the loop notice
    // m_stop even when no client is active.
    m_thread = std::thread([this] {
        wl_event_loop* loop = wl_display_get_event_loop(m_display);
        while (!m_stop) {
            wl_event_loop_dispatch(loop, 20);
            wl_display_flush_clients(m_display);
        }
    });
}

BareWaylandCompositor::~BareWaylandCompositor()
{
    // Without a display no thread was started, and joining would throw.
    if (!m_display)
        return;
    m_stop = true;
    // The thread must have finished before the display it uses is destroyed.
    m_thread.join();
    wl_display_destroy_clients(m_display);
    wl_display_destroy(m_display);
}

} // namespace vz::testing
