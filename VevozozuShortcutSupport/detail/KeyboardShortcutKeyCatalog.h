#pragma once
// The keys the system knows by name: 100 entries keyed by their layout-free virtual key code, and the
// key codes of F13 to F20. Built once on first use.

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace vz {

enum class KeyboardShortcutKeyKind {
    text,    // keys that produce characters
    special, // function, navigation and editing keys
};

struct KeyboardShortcutKeyDefinition {
    quint32 keyCode = 0;
    QString displayName;
    KeyboardShortcutKeyKind kind = KeyboardShortcutKeyKind::text;
    bool operator==(const KeyboardShortcutKeyDefinition&) const = default;
};

namespace KeyboardShortcutKeyCatalog {

const QList<KeyboardShortcutKeyDefinition>& definitions();
const QHash<quint32, KeyboardShortcutKeyDefinition>& definitionsByKeyCode();
const QHash<quint32, quint8>& functionKeyNumbersByKeyCode();

std::optional<KeyboardShortcutKeyDefinition> definition(quint32 keyCode);
bool isKnownKeyCode(quint32 keyCode);
std::optional<quint8> functionKeyNumber(quint32 keyCode);

} // namespace KeyboardShortcutKeyCatalog
} // namespace vz
