#pragma once
// What a key event means while the user records a global shortcut: a candidate, a request to clear or to
// cancel, or nothing. Validation and storing are the shortcut settings' business.

#include "VevozozuShortcutSupport/KeyboardShortcut.h"

#include <Qt>
#include <optional>

namespace vz {

// The parts of a key event the recorder looks at (the view fills it from its QKeyEvent).
struct KeyboardShortcutRecorderEvent {
    enum class Type { keyDown, keyUp, other };
    Type type = Type::keyDown;
    Qt::KeyboardModifiers modifiers;
    Qt::Key key = Qt::Key_unknown;
    // The X11 key code when the event came from X11: the physical key, whatever the layout.
    std::optional<quint32> nativeScanCode;
};

namespace KeyboardShortcutRecorderInterpreter {

struct EventResult {
    enum class Kind { candidate, clear, cancel, ignored };
    Kind kind = Kind::ignored;
    KeyboardShortcut shortcut; // of a candidate
    bool operator==(const EventResult&) const = default;

    static EventResult candidate(KeyboardShortcut shortcut) { return {Kind::candidate, shortcut}; }
    static EventResult clear() { return {Kind::clear, {}}; }
    static EventResult cancel() { return {Kind::cancel, {}}; }
    static EventResult ignored() { return {Kind::ignored, {}}; }
};

EventResult interpret(const KeyboardShortcutRecorderEvent& event);
// Super, Alt, Control and Shift; Caps Lock, Num Lock and the keypad flag are disregarded.
KeyboardShortcut::ModifierSet modifierSet(Qt::KeyboardModifiers modifiers);
// 21 to 24 for the keys F21 to F24, which no stored key code names; F13 to F20 go by their key codes.
std::optional<quint8> functionKeyNumber(const KeyboardShortcutRecorderEvent& event);

} // namespace KeyboardShortcutRecorderInterpreter
} // namespace vz
