#pragma once
// How the stored, layout-free key codes meet this desktop's keyboards. Each stored code names a physical
// key position; here it gets that key's X11 key code (the kernel's code plus 8, the same on every layout),
// the keysym the key gives on the US layout (for the portal's trigger text) and its Qt key. Keys that have
// no stored code of their own (F21 to F24, Print) are recorded as keyCodeBeyondLayout plus their X11 key
// code, so they still round-trip. Modifiers: command is Super, option is Alt.

#include "VevozozuShortcutSupport/KeyboardShortcut.h"
#include "platform/hotkeys/GlobalHotKeyRegistrar.h"

#include <QString>
#include <Qt>
#include <optional>

namespace vz::KeyboardShortcutKeyMap {

inline constexpr quint32 keyCodeBeyondLayout = 0x10000;

// The X11 key code of the key the stored code names; nothing for a key this desktop has no code for.
std::optional<quint32> x11KeyCode(quint32 keyCode);
// The stored code of an X11 key code (keyCodeBeyondLayout + code for keys outside the stored layout).
quint32 keyCode(quint32 x11KeyCode);

std::optional<quint32> keysym(quint32 keyCode);
// The keysym's name in the notation the freedesktop shortcuts use ("r", "Return", "KP_Add").
std::optional<QString> keysymName(quint32 keyCode);

// The Qt key of the stored code; `keypad` tells the keypad twin apart.
struct QtKey {
    Qt::Key key;
    bool keypad = false;
    bool operator==(const QtKey&) const = default;
};
std::optional<QtKey> qtKey(quint32 keyCode);
// The stored code of a Qt key as the US layout produces it (shifted symbols included).
std::optional<quint32> keyCode(QtKey key);
// Qt's keys for the modifier keys themselves (Shift, Control, Alt, Super, the lock keys).
bool isModifierKey(Qt::Key key);
// The function-key number 13 to 24 a Qt key stands for.
std::optional<quint8> functionKeyNumber(Qt::Key key);

HotKeyModifiers hotKeyModifiers(KeyboardShortcut::ModifierSet modifiers);
// Qt calls Super "Meta".
KeyboardShortcut::ModifierSet modifierSet(Qt::KeyboardModifiers modifiers);

// "CTRL+ALT+SHIFT+LOGO+key" in the freedesktop shortcuts notation; empty when the key has no keysym.
QString trigger(const KeyboardShortcut& shortcut);

} // namespace vz::KeyboardShortcutKeyMap
