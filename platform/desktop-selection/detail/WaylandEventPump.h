#pragma once
// A Wayland connection's events read on the Qt event loop as they come, so that the compositor's messages
// neither pile up nor arrive out of turn. Once the compositor is gone nothing more is read and every round
// trip fails.

#include <memory>

class QSocketNotifier;
struct wl_display;

namespace vz {

class WaylandEventPump {
public:
    explicit WaylandEventPump(wl_display* display);
    ~WaylandEventPump();
    WaylandEventPump(const WaylandEventPump&) = delete;
    WaylandEventPump& operator=(const WaylandEventPump&) = delete;

    bool isOpen() const;
    // Processes what the compositor has said up to an answer to everything sent so far; false when the
    // connection is gone.
    bool roundTrip();

private:
    void dispatch();
    void close();

    wl_display* m_display;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace vz
