#include "VevozozuShortcutSupport/KeyboardShortcutValidation.h"

#include "VevozozuShortcutSupport/KeyboardShortcut.h"
#include "VevozozuShortcutSupport/detail/KeyboardShortcutKeyCatalog.h"
#include "VevozozuShortcutSupport/detail/KeyboardShortcutKeyMap.h"
#include "shared-identity/ProductIdentity.h"

namespace vz::KeyboardShortcutValidation {
namespace {

using Set = KeyboardShortcut::ModifierSet;

constexpr quint32 printX11KeyCode = 99 + 8;

bool isReservedByDesktop(quint32 keyCode, Set modifiers)
{
    // Screenshots take Print with any modifiers.
    if (keyCode == printKeyCode())
        return true;
    const Set alt = Set::option, controlAlt = Set::control | Set::option;
    if (keyCode == 48 && modifiers == alt) // Alt+Tab switches windows
        return true;
    if (keyCode == 37 && modifiers == Set::command) // Super+L locks the screen
        return true;
    if (keyCode == 117 && modifiers == controlAlt) // Ctrl+Alt+Delete
        return true;
    // Ctrl+Alt+F1 to F12 switch virtual terminals.
    static constexpr quint32 f1ToF12[] = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111};
    if (modifiers == controlAlt) {
        for (quint32 code : f1ToF12) {
            if (code == keyCode)
                return true;
        }
    }
    return false;
}

// The application commands of every window on this desktop are on Control.
std::optional<QString> applicationAction(quint32 keyCode, Set modifiers)
{
    if (modifiers == Set::control) {
        switch (keyCode) {
        case 0:
            return QStringLiteral("Select All");
        case 8:
            return QStringLiteral("Copy");
        case 9:
            return QStringLiteral("Paste");
        case 7:
            return QStringLiteral("Cut");
        case 6:
            return QStringLiteral("Undo");
        case 3:
            return QStringLiteral("Find");
        case 12:
            return QStringLiteral("Quit");
        case 13:
            return QStringLiteral("Close");
        case 5:
            return QStringLiteral("Find Next");
        case 31:
            return QStringLiteral("Open");
        case 1:
            return QStringLiteral("Save");
        case 43:
            return QStringLiteral("Settings");
        default:
            return std::nullopt;
        }
    }
    if (modifiers == (Set::control | Set::shift) && keyCode == 6)
        return QStringLiteral("Redo");
    return std::nullopt;
}

} // namespace

quint32 printKeyCode()
{
    return KeyboardShortcutKeyMap::keyCode(printX11KeyCode);
}

Result validate(const KeyboardShortcut& shortcut)
{
    const Set modifiers = shortcut.modifiers;
    if (modifiers.rawValue() > Set::supportedBits)
        return Result::invalid(QStringLiteral("That shortcut contains an unsupported modifier flag."));
    if (shortcut.functionKeyNumber && (*shortcut.functionKeyNumber < 13 || *shortcut.functionKeyNumber > 24))
        return Result::invalid(
            QStringLiteral("That function key cannot be registered as a global shortcut."));
    if (!shortcut.keyCode) {
        if (!modifiers.isEmpty())
            return Result::invalid(
                QStringLiteral("A shortcut without a primary key cannot include modifiers."));
        return Result::valid();
    }
    const quint32 keyCode = *shortcut.keyCode;
    // Before the catalogue: Print has no catalogue entry, and deserves the reason it cannot be used.
    if (isReservedByDesktop(keyCode, modifiers))
        return Result::invalid(
            QStringLiteral("That combination is reserved by the desktop and cannot be used "
                           "reliably by ") +
            QString(ProductIdentity::displayName) + u'.');
    const auto definition = KeyboardShortcutKeyCatalog::definition(keyCode);
    const auto functionKey = shortcut.resolvedFunctionKeyNumber();
    if (!definition && !functionKey)
        return Result::invalid(QStringLiteral("That key cannot be registered as a global shortcut."));
    if (modifiers == Set::shift && definition && definition->kind == KeyboardShortcutKeyKind::text)
        return Result::invalid(QStringLiteral(
            "Shift-only shortcuts are available for function and navigation keys, not text keys."));
    if (modifiers.isEmpty() && !functionKey)
        return Result::invalid(QStringLiteral("Choose at least one Super, Alt, Control, or Shift modifier."));
    if (const auto action = applicationAction(keyCode, modifiers))
        return Result::invalid(shortcut.displayText() + QStringLiteral(" is reserved for ") + *action +
                               QStringLiteral(" and cannot be used as a ") +
                               QString(ProductIdentity::displayName) + QStringLiteral(" shortcut."));
    return Result::valid();
}

} // namespace vz::KeyboardShortcutValidation
