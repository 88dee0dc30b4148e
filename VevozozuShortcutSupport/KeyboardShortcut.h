#pragma once
// One global shortcut: a layout-free virtual key code (the ANSI key positions the stored format has
// always used), the modifier keys to hold, and a function-key number for F13 to F24 when the key was
// recognised as one. Plain values; the presentations are computed on each request.

#include "shared-identity/Result.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <array>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>

namespace vz {

class KeyboardShortcutValidationResult;

// Modifier keys in one byte. On this desktop command is Super, option is Alt.
class KeyboardShortcutModifierSet {
public:
    constexpr KeyboardShortcutModifierSet() = default;
    constexpr explicit KeyboardShortcutModifierSet(quint8 rawValue) : m_rawValue(rawValue) {}
    KeyboardShortcutModifierSet(std::initializer_list<KeyboardShortcutModifierSet> members);

    static const KeyboardShortcutModifierSet command;
    static const KeyboardShortcutModifierSet option;
    static const KeyboardShortcutModifierSet control;
    static const KeyboardShortcutModifierSet shift;
    // The order in which modifiers are shown: Control, Option, Shift, Command.
    static const std::array<KeyboardShortcutModifierSet, 4> displayOrder;
    // Bits 16 and above mean nothing.
    static constexpr quint8 supportedBits = 0x0F;

    constexpr quint8 rawValue() const { return m_rawValue; }
    constexpr bool isEmpty() const { return m_rawValue == 0; }
    constexpr bool contains(KeyboardShortcutModifierSet other) const
    {
        return other.m_rawValue != 0 && (m_rawValue & other.m_rawValue) == other.m_rawValue;
    }
    constexpr bool isSubset(KeyboardShortcutModifierSet of) const
    {
        return (m_rawValue & of.m_rawValue) == m_rawValue;
    }
    constexpr bool isSuperset(KeyboardShortcutModifierSet of) const { return of.isSubset(*this); }
    constexpr bool isDisjoint(KeyboardShortcutModifierSet with) const
    {
        return (m_rawValue & with.m_rawValue) == 0;
    }
    void insert(KeyboardShortcutModifierSet member) { m_rawValue |= member.m_rawValue; }
    void remove(KeyboardShortcutModifierSet member) { m_rawValue &= quint8(~member.m_rawValue); }

    friend constexpr KeyboardShortcutModifierSet operator|(KeyboardShortcutModifierSet a,
                                                           KeyboardShortcutModifierSet b)
    {
        return KeyboardShortcutModifierSet(quint8(a.m_rawValue | b.m_rawValue));
    }
    friend constexpr KeyboardShortcutModifierSet operator&(KeyboardShortcutModifierSet a,
                                                           KeyboardShortcutModifierSet b)
    {
        return KeyboardShortcutModifierSet(quint8(a.m_rawValue & b.m_rawValue));
    }
    friend constexpr KeyboardShortcutModifierSet operator^(KeyboardShortcutModifierSet a,
                                                           KeyboardShortcutModifierSet b)
    {
        return KeyboardShortcutModifierSet(quint8(a.m_rawValue ^ b.m_rawValue));
    }
    friend constexpr KeyboardShortcutModifierSet operator-(KeyboardShortcutModifierSet a,
                                                           KeyboardShortcutModifierSet b)
    {
        return KeyboardShortcutModifierSet(quint8(a.m_rawValue & ~b.m_rawValue));
    }
    constexpr bool operator==(const KeyboardShortcutModifierSet&) const = default;

    // The single member's symbol, name and keycap identity; empty for anything but one member.
    QString symbol() const;
    QString name() const;
    QString identityName() const;

private:
    quint8 m_rawValue = 0;
};

inline constexpr KeyboardShortcutModifierSet KeyboardShortcutModifierSet::command{1};
inline constexpr KeyboardShortcutModifierSet KeyboardShortcutModifierSet::option{2};
inline constexpr KeyboardShortcutModifierSet KeyboardShortcutModifierSet::control{4};
inline constexpr KeyboardShortcutModifierSet KeyboardShortcutModifierSet::shift{8};
inline constexpr std::array<KeyboardShortcutModifierSet, 4> KeyboardShortcutModifierSet::displayOrder{
    control, option, shift, command};

enum class KeyboardShortcutKeycapWidth { standard, modifier, wide };

struct KeyboardShortcutKeycap {
    QString id;
    QString primaryLabel;
    std::optional<QString> secondaryLabel;
    KeyboardShortcutKeycapWidth width = KeyboardShortcutKeycapWidth::standard;
    QString accessibilityLabel;
    bool operator==(const KeyboardShortcutKeycap&) const = default;
};

// The description of a stored value that cannot be decoded.
struct ShortcutDecodingError {
    QString description;
    bool operator==(const ShortcutDecodingError&) const = default;
};

struct KeyboardShortcut {
    using ModifierSet = KeyboardShortcutModifierSet;

    std::optional<quint32> keyCode;
    ModifierSet modifiers;
    std::optional<quint8> functionKeyNumber;

    static const KeyboardShortcut unassigned;

    bool hasPrimaryKey() const { return keyCode.has_value(); }
    bool hasModifiers() const { return !modifiers.isEmpty(); }
    // 13 to 24 when the shortcut stands for one of F13 to F24.
    std::optional<quint8> resolvedFunctionKeyNumber() const;
    KeyboardShortcutValidationResult validation() const;
    // A key code and a valid combination: the only shortcuts the hot-key manager registers.
    bool isRegistrable() const;
    // The masks of the stored format's original hot-key interface (command 0x100, shift 0x200, option
    // 0x800, control 0x1000), kept as the reference for that format.
    quint32 carbonModifiers() const;

    QString keyDisplayName() const;
    // "None" without a key; otherwise the modifier symbols in display order and the key ("⌃⇧R").
    QString displayText() const;
    QList<KeyboardShortcutKeycap> keycaps() const;

    bool operator==(const KeyboardShortcut&) const = default;

    // {"keyCode": 15, "modifiers": 12}, absent optionals left out, keys in field order.
    nlohmann::ordered_json toJson() const;
    static Result<KeyboardShortcut, ShortcutDecodingError> fromJson(const nlohmann::ordered_json& json);
};

inline const KeyboardShortcut KeyboardShortcut::unassigned{};

size_t qHash(const KeyboardShortcut& shortcut, size_t seed = 0) noexcept;

} // namespace vz
