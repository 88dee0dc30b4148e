#pragma once
// Test support: a Wayland compositor that offers a seat, an output and shared memory and nothing else (no
// window list, virtual keyboard or screen copy), as a desktop without the wlroots protocols would; served
// on a thread of its own until the object goes. Clients find it at socketPath().

#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

struct wl_display;

namespace vz::testing {

class BareWaylandCompositor {
public:
    BareWaylandCompositor();
    ~BareWaylandCompositor();
    BareWaylandCompositor(const BareWaylandCompositor&) = delete;
    BareWaylandCompositor& operator=(const BareWaylandCompositor&) = delete;

    bool isRunning() const { return m_display != nullptr; }
    const QString& socketPath() const { return m_socket; }

private:
    QTemporaryDir m_folder;
    QString m_socket;
    wl_display* m_display = nullptr;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

} // namespace vz::testing
