/*
 * Copies the server's keysym table and modifier table once, then answers lookups from those copies
 * without further requests. The three masks are found by matching key codes from one table against
 * the other, so both tables must be filled before maskHolding runs. A later layout change is seen
 * only by a new Keymap.
 */
#include "platform/desktop-protocols/X11Keymap.h"

#include <cstdlib>

namespace vz::x11 {

Keymap::Keymap(xcb_connection_t* connection)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    m_minKeyCode = setup->min_keycode;
    // Both ends are included: codes 8 to 255 make 248, which still fits the 8-bit count.
    const int count = int(setup->max_keycode) - int(setup->min_keycode) + 1;
    // Both requests go out before either reply is awaited, which saves a round trip.
    auto keyboardCookie = xcb_get_keyboard_mapping(connection, setup->min_keycode, std::uint8_t(count));
    auto modifierCookie = xcb_get_modifier_mapping(connection);

    if (auto* reply = xcb_get_keyboard_mapping_reply(connection, keyboardCookie, nullptr)) {
        m_keysymsPerKeyCode = reply->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        // The symbols live inside the reply, so they are copied before it is freed.
        m_keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
        std::free(reply);
    }
    if (auto* reply = xcb_get_modifier_mapping_reply(connection, modifierCookie, nullptr)) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
        const int perModifier = reply->keycodes_per_modifier;
        m_modifierKeyCodes.resize(8);
        for (int bit = 0; bit < 8; ++bit) {
            for (int i = 0; i < perModifier; ++i) {
                // Rows have a fixed width, and zero fills the unused places.
                if (const xcb_keycode_t code = codes[bit * perModifier + i])
                    m_modifierKeyCodes[bit].push_back(code);
            }
        }
        std::free(reply);
    }
    m_numLock = maskHolding({keysymNumLock}, XCB_MOD_MASK_2);
    m_alt = maskHolding({keysymAltL, keysymAltR}, XCB_MOD_MASK_1);
    m_super = maskHolding({keysymSuperL, keysymSuperR}, XCB_MOD_MASK_4);
}

std::vector<xcb_keycode_t> Keymap::keyCodes(std::uint32_t keysym) const
{
    std::vector<xcb_keycode_t> found;
    // Still zero when the server gave no map; returning here also keeps the division below valid.
    if (m_keysymsPerKeyCode <= 0)
        return found;
    const std::size_t keys = m_keysyms.size() / std::size_t(m_keysymsPerKeyCode);
    for (std::size_t key = 0; key < keys; ++key) {
        const std::size_t base = key * std::size_t(m_keysymsPerKeyCode);
        // The first two columns are the plain and shifted symbols of the first group.
        const int firstGroup = m_keysymsPerKeyCode < 2 ? m_keysymsPerKeyCode : 2;
        for (int level = 0; level < firstGroup; ++level) {
            if (m_keysyms[base + std::size_t(level)] == keysym) {
                // With 7 symbols per key and a lowest code of 8, table index 210 belongs to key
                // 30, code 38.
                found.push_back(xcb_keycode_t(m_minKeyCode + key));
                // A key with the symbol on both levels is listed once.
                break;
            }
        }
    }
    return found;
}

// The lowest matching bit wins: Num Lock on bit 4 gives 1 << 4 = 16, which is XCB_MOD_MASK_2.
std::uint16_t Keymap::maskHolding(const std::vector<std::uint32_t>& keysyms, std::uint16_t fallback) const
{
    if (m_modifierKeyCodes.empty())
        return fallback;
    // Shift, Lock and Control (bits 0 to 2) are fixed; the others are wherever the map puts the key.
    for (int bit = 3; bit < 8; ++bit) {
        for (xcb_keycode_t code : m_modifierKeyCodes[std::size_t(bit)]) {
            for (std::uint32_t keysym : keysyms) {
                const auto holders = keyCodes(keysym);
                for (xcb_keycode_t holder : holders) {
                    if (holder == code)
                        return std::uint16_t(1u << bit);
                }
            }
        }
    }
    return fallback;
}

} // namespace vz::x11
