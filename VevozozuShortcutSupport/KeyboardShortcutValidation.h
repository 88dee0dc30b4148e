#pragma once
// Whether a shortcut may be used as a global shortcut: the one authority that the shortcut editor, the
// hot-key manager and the stored configuration all consult.

#include <QString>
#include <optional>

namespace vz {

struct KeyboardShortcut;

class KeyboardShortcutValidationResult {
public:
    static KeyboardShortcutValidationResult valid() { return {}; }
    static KeyboardShortcutValidationResult invalid(QString message)
    {
        KeyboardShortcutValidationResult result;
        result.m_message = std::move(message);
        return result;
    }

    bool isInvalid() const { return m_message.has_value(); }
    // The user-facing reason of an invalid result; nothing for a valid one.
    const std::optional<QString>& message() const { return m_message; }
    bool operator==(const KeyboardShortcutValidationResult&) const = default;

private:
    std::optional<QString> m_message;
};

namespace KeyboardShortcutValidation {

using Result = KeyboardShortcutValidationResult;

// The key code of the Print key, which has no place in the stored layout's key codes.
quint32 printKeyCode();

Result validate(const KeyboardShortcut& shortcut);

} // namespace KeyboardShortcutValidation
} // namespace vz
