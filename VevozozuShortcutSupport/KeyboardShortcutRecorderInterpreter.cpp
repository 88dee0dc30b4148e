#include "VevozozuShortcutSupport/KeyboardShortcutRecorderInterpreter.h"

#include "VevozozuShortcutSupport/detail/KeyboardShortcutKeyMap.h"

namespace vz::KeyboardShortcutRecorderInterpreter {

KeyboardShortcut::ModifierSet modifierSet(Qt::KeyboardModifiers modifiers)
{
    return KeyboardShortcutKeyMap::modifierSet(modifiers);
}

std::optional<quint8> functionKeyNumber(const KeyboardShortcutRecorderEvent& event)
{
    const auto number = KeyboardShortcutKeyMap::functionKeyNumber(event.key);
    if (number && *number >= 21)
        return number;
    return std::nullopt;
}

EventResult interpret(const KeyboardShortcutRecorderEvent& event)
{
    // Modifier keys alone never make a shortcut: their presses are changes of the modifier state.
    if (event.type != KeyboardShortcutRecorderEvent::Type::keyDown ||
        KeyboardShortcutKeyMap::isModifierKey(event.key))
        return EventResult::ignored();
    const auto modifiers = modifierSet(event.modifiers);
    std::optional<quint32> keyCode;
    if (event.nativeScanCode)
        keyCode = KeyboardShortcutKeyMap::keyCode(*event.nativeScanCode);
    else
        keyCode = KeyboardShortcutKeyMap::keyCode(
            KeyboardShortcutKeyMap::QtKey{event.key, event.modifiers.testFlag(Qt::KeypadModifier)});
    if (!keyCode)
        return EventResult::ignored();
    if (modifiers.isEmpty()) {
        if (*keyCode == 51 || *keyCode == 117)
            return EventResult::clear();
        if (*keyCode == 53)
            return EventResult::cancel();
    }
    return EventResult::candidate(KeyboardShortcut{keyCode, modifiers, functionKeyNumber(event)});
}

} // namespace vz::KeyboardShortcutRecorderInterpreter
