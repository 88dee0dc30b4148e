#pragma once
// The native windows of a Wayland session as a wlroots compositor lists them to a task bar
// (wlr-foreign-toplevel-management: title, app_id, whether it is the activated one), the activation of a
// chosen one, and single key presses typed through the compositor's virtual keyboard
// (zwp_virtual_keyboard_v1, with a US keymap of our own). A Wayland client cannot ask which window a key
// will reach: the compositor types into the activated window, so whoever sends a key checks first that the
// activated window is the one it means. One connection of our own, whatever Qt's platform is.

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace vz {

class WaylandEventPump;

struct WaylandToplevel {
    quint32 id = 0; // ours, never reused while the connection lasts
    QString title;
    QString appID;
    bool activated = false;
    bool operator==(const WaylandToplevel&) const = default;
};

class WaylandToplevelWindows {
public:
    struct Connection;

    // The compositor of WAYLAND_DISPLAY, or the one named (a socket name or path). Nothing when no
    // compositor answers or it lacks the window list or the virtual keyboard; `failure` then says which.
    static std::unique_ptr<WaylandToplevelWindows> connect(const QString& display = {},
                                                           QString* failure = nullptr);
    ~WaylandToplevelWindows();
    WaylandToplevelWindows(const WaylandToplevelWindows&) = delete;
    WaylandToplevelWindows& operator=(const WaylandToplevelWindows&) = delete;

    // False once the compositor closed the connection.
    bool isConnected() const;
    // Every open window, in the order the compositor announced them, as it says now.
    QList<WaylandToplevel> toplevels();
    std::optional<WaylandToplevel> toplevel(quint32 id);
    // The window keys go to now; none while no native window is activated (an XWayland one may be).
    std::optional<WaylandToplevel> activatedToplevel();
    // The most recently activated window whose app_id is not `ownAppID`: the one in front before this
    // program's own window took the focus.
    std::optional<WaylandToplevel> lastActivatedOtherThan(const QString& ownAppID);
    // Asks the compositor to activate (raise and focus) the window; false when it is gone.
    bool activate(quint32 id);
    // One key-down and one key-up of the keysym into whatever window is activated; false when the keymap
    // has no key for it or the connection is gone.
    bool postKeyPress(std::uint32_t keysym);

private:
    explicit WaylandToplevelWindows(std::unique_ptr<Connection> connection);
    bool catchUp();

    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<WaylandEventPump> m_events;
};

} // namespace vz
