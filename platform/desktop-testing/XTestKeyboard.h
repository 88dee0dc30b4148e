#pragma once
// Test support: synthetic key presses and pointer clicks on an X display through the XTest extension.

#include <QString>
#include <cstdint>
#include <vector>

struct xcb_connection_t;

namespace vz::testing {

class XTestKeyboard {
public:
    explicit XTestKeyboard(const QString& display);
    ~XTestKeyboard();

    bool isConnected() const;
    // Holds the modifier keys (keysyms such as Control_L 0xffe3), presses and releases the key
    // (an X11 key code), then lets the modifiers go; returns once the server has handled all of it,
    // with the steady-clock time (ns) at which the key press was sent.
    std::int64_t tap(std::uint8_t keyCode, const std::vector<std::uint32_t>& modifierKeysyms = {});
    // Toggles a lock key (Num Lock 0xff7f, Caps Lock 0xffe5).
    void toggle(std::uint32_t lockKeysym);
    // Moves the pointer to a point of the root window and clicks the first button there; returns once the
    // server has handled it.
    void click(int x, int y);
    // The parts of a drag with the first button: each returns once the server has handled it.
    void moveTo(int x, int y);
    void press();
    void release();

private:
    std::uint8_t keyCodeFor(std::uint32_t keysym) const;
    void send(std::uint8_t type, std::uint8_t keyCode);
    void sync();

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
};

} // namespace vz::testing
