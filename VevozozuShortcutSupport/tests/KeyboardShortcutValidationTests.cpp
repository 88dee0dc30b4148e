/*
 * Checks which shortcuts may be registered and, for a refused one, which message the user gets.
 * The table feeds shortcuts to the validator and compares the optional message; many rows break
 * more than one rule, so the expected text also fixes the order in which the rules apply. The
 * messages are spelled out here and compared in full, so changing a wording in the validator means
 * changing it here as well.
 */
#include "VevozozuShortcutSupport/KeyboardShortcut.h"
#include "VevozozuShortcutSupport/KeyboardShortcutValidation.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

using Set = KeyboardShortcut::ModifierSet;

const QString unsupportedFlag = QStringLiteral("That shortcut contains an unsupported modifier flag.");
const QString functionKey = QStringLiteral("That function key cannot be registered as a global shortcut.");
const QString noPrimaryKey = QStringLiteral("A shortcut without a primary key cannot include modifiers.");
const QString unknownKey = QStringLiteral("That key cannot be registered as a global shortcut.");
const QString shiftOnly =
    QStringLiteral("Shift-only shortcuts are available for function and navigation keys, not text keys.");
const QString noModifier = QStringLiteral("Choose at least one Super, Alt, Control, or Shift modifier.");
const QString desktop =
    QStringLiteral("That combination is reserved by the desktop and cannot be used reliably by Vevozozu.");
// Builds the refusal for a combination that applications use themselves, for example "⌃C is
// reserved for Copy and cannot be used as a Vevozozu shortcut."
QString application(const QString& display, const char* action)
{
    return display + QStringLiteral(" is reserved for ") + QLatin1String(action) +
           QStringLiteral(" and cannot be used as a Vevozozu shortcut.");
}

struct Case {
    const char* name;
    KeyboardShortcut shortcut;
    std::optional<QString> message; // nothing: valid
};

TEST(KeyboardShortcutValidation, theFirstMatchingRuleDecides)
{
    const Set controlAlt = Set::control | Set::option;
    // Asked from the validator instead of written as a number, so that the rows follow whatever
    // code it uses for Print.
    const quint32 print = KeyboardShortcutValidation::printKeyCode();
    // Modifier byte 16 is reported first although that row also has function key 5 and no key.
    // Print alone gets the desktop message, not the one about a missing modifier. Reserved
    // combinations match the exact modifiers: Super+L is refused, yet Super+Shift+L passes. F13
    // may stand alone and F5 may not, though F5 is accepted with Shift.
    const Case cases[] = {
        {"unassigned", KeyboardShortcut::unassigned, {}},
        {"modifier byte 16 before anything else", {{}, Set(16), 5}, unsupportedFlag},
        {"unassigned with function key 5", {{}, {}, 5}, functionKey},
        {"modifiers without a key", {{}, Set::control, {}}, noPrimaryKey},
        {"Super alone (a modifier without a key)", {{}, Set::command, {}}, noPrimaryKey},
        {"key outside the catalogue", {10, Set::control, {}}, unknownKey},
        {"unknown key as F21 without modifiers", {0x100C7, {}, 21}, {}},
        {"Shift with A", {0, Set::shift, {}}, shiftOnly},
        {"Shift with Space", {49, Set::shift, {}}, shiftOnly},
        {"Shift with Return", {36, Set::shift, {}}, {}},
        {"Shift with F5", {96, Set::shift, {}}, {}},
        {"A alone", {0, {}, {}}, noModifier},
        {"F5 alone", {96, {}, {}}, noModifier},
        {"F13 alone", {105, {}, {}}, {}},
        {"Alt+Tab", {48, Set::option, {}}, desktop},
        {"Control+Alt+Tab is free", {48, controlAlt, {}}, {}},
        {"Super+L", {37, Set::command, {}}, desktop},
        {"Super+Shift+L is free", {37, Set::command | Set::shift, {}}, {}},
        {"Ctrl+Alt+F1", {122, controlAlt, {}}, desktop},
        {"Ctrl+Alt+F12", {111, controlAlt, {}}, desktop},
        {"Ctrl+Alt+F13 is free", {105, controlAlt, {}}, {}},
        {"Ctrl+Alt+Delete", {117, controlAlt, {}}, desktop},
        {"Print", {print, {}, {}}, desktop},
        {"Shift+Print", {print, Set::shift, {}}, desktop},
        {"Control+C", {8, Set::control, {}}, application(QStringLiteral("\u2303C"), "Copy")},
        {"Control+Shift+Z",
         {6, Set::control | Set::shift, {}},
         application(QStringLiteral("\u2303\u21E7Z"), "Redo")},
        {"Control+comma", {43, Set::control, {}}, application(QStringLiteral("\u2303,"), "Settings")},
        {"Control+Shift+S is free", {1, Set::control | Set::shift, {}}, {}},
        {"Control+Alt+C is free", {8, controlAlt, {}}, {}},
        {"Super+C is free", {8, Set::command, {}}, {}},
        {"Control+Shift+left arrow", {123, Set::control | Set::shift, {}}, {}},
        {"the Read Selection default", {15, Set::control | Set::shift, {}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A valid shortcut has no message, so an empty optional on both sides is the passing
        // result.
        EXPECT_EQ(KeyboardShortcutValidation::validate(c.shortcut).message(), c.message);
    }
}

} // namespace
} // namespace vz
