#pragma once
// The parts of an X11 keyboard map the hot keys need: which modifier bit holds Num Lock, Alt and Super,
// and which key codes produce a keysym.

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

namespace vz::x11 {

inline constexpr std::uint32_t keysymNumLock = 0xff7f;
inline constexpr std::uint32_t keysymShiftL = 0xffe1;
inline constexpr std::uint32_t keysymControlL = 0xffe3;
inline constexpr std::uint32_t keysymAltL = 0xffe9;
inline constexpr std::uint32_t keysymAltR = 0xffea;
inline constexpr std::uint32_t keysymSuperL = 0xffeb;
inline constexpr std::uint32_t keysymSuperR = 0xffec;
inline constexpr std::uint32_t keysymCapsLock = 0xffe5;

class Keymap {
public:
    // Reads the server's map now; a server that does not answer leaves the usual defaults.
    explicit Keymap(xcb_connection_t* connection);

    std::uint16_t numLockMask() const { return m_numLock; }
    std::uint16_t altMask() const { return m_alt; }
    std::uint16_t superMask() const { return m_super; }

    // Key codes whose first group produces the keysym, lowest first.
    std::vector<xcb_keycode_t> keyCodes(std::uint32_t keysym) const;

private:
    std::uint16_t maskHolding(const std::vector<std::uint32_t>& keysyms, std::uint16_t fallback) const;

    xcb_keycode_t m_minKeyCode = 8;
    int m_keysymsPerKeyCode = 0;
    std::vector<xcb_keysym_t> m_keysyms;
    std::vector<std::vector<xcb_keycode_t>> m_modifierKeyCodes; // per modifier bit 0..7
    std::uint16_t m_numLock = XCB_MOD_MASK_2;
    std::uint16_t m_alt = XCB_MOD_MASK_1;
    std::uint16_t m_super = XCB_MOD_MASK_4;
};

} // namespace vz::x11
