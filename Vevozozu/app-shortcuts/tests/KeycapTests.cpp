// How key caps are labelled and sized, and which form a row takes for the width it is offered.
#include "Vevozozu/app-shortcuts/ShortcutKeycaps.h"
#include "Vevozozu/app-shortcuts/tests/AppShortcutsFixture.h"

namespace vz::test {
namespace {

using Mode = ShortcutKeycapLabelMode;
using Form = ShortcutKeycapRowForm;
using Set = KeyboardShortcutModifierSet;

// The caps come out with the modifiers first and the key last, in the order of the expected lists.
// Only modifier caps shrink in symbolOnly mode, from 58 to 28, while the R cap is 28 in both
// modes.
TEST(ShortcutKeycaps, modifiersShowTheirKeyboardWordsAndEveryCapItsMinimumWidth)
{
    const KeyboardShortcut all = shortcutOf(15, {Set::control, Set::option, Set::shift, Set::command});
    QStringList labels;
    QList<double> full, narrow;
    for (const auto& cap : all.keycaps()) {
        labels << ShortcutKeycaps::keyLabel(cap);
        full << ShortcutKeycaps::minimumWidth(cap, Mode::symbolAndName);
        narrow << ShortcutKeycaps::minimumWidth(cap, Mode::symbolOnly);
        EXPECT_FALSE(ShortcutKeycaps::nameLine(cap, Mode::symbolAndName));
    }
    EXPECT_EQ(labels, (QStringList{"Ctrl", "Alt", "Shift", "Super", "R"}));
    EXPECT_EQ(full, (QList<double>{58, 58, 58, 58, 28}));
    EXPECT_EQ(narrow, (QList<double>{28, 28, 28, 28, 28}));
    EXPECT_EQ(ShortcutKeycaps::compactLabel(all), QStringLiteral("Ctrl+Alt+Shift+Super+R"));
    // The spoken form writes Control in full and puts spaces around the plus signs, unlike the
    // compact form. Both say None for an unassigned shortcut.
    EXPECT_EQ(ShortcutKeycaps::spokenLabel(controlShiftR), QStringLiteral("Control + Shift + R"));
    EXPECT_EQ(ShortcutKeycaps::spokenLabel(KeyboardShortcut::unassigned), QStringLiteral("None"));
    EXPECT_EQ(ShortcutKeycaps::compactLabel(KeyboardShortcut::unassigned), QStringLiteral("None"));

    struct Key {
        quint32 code;
        double width;
    };
    // Space, Page Down, Home, F13 are wide; F5 and the arrows standard.
    const Key keys[] = {{49, 72}, {121, 54}, {115, 54}, {105, 54}, {96, 28}, {123, 28}, {126, 28}};
    for (const Key& key : keys) {
        const auto caps = shortcutOf(key.code, Set::control).keycaps();
        // One modifier and one key give two caps, with the key at index 1. The assertion stops the
        // test before that index is used on a shorter list.
        ASSERT_EQ(caps.size(), 2);
        EXPECT_EQ(ShortcutKeycaps::minimumWidth(caps[1], Mode::symbolAndName), key.width) << key.code;
        EXPECT_EQ(ShortcutKeycaps::minimumWidth(caps[1], Mode::symbolOnly), key.width) << key.code;
    }
}

// A form fits when its width is at most the offered width, so 160 still gets the full form and 120
// falls to the narrow caps. At 80 neither fits: the compact text is used if allowed, otherwise the
// narrow caps stay although they need 100. With fallback off the full form stays even at 10,
// whatever the compact flag says.
TEST(ShortcutKeycaps, aRowFallsBackToNarrowCapsThenToItsCompactText)
{
    struct Case {
        double offered;
        bool fallback;
        bool compact;
        Form expected;
    };
    // Full form 160 wide, narrow caps 100.
    const Case cases[] = {
        {200, true, true, Form::full},       {160, true, true, Form::full},
        {120, true, true, Form::symbolOnly}, {80, true, true, Form::compactText},
        {80, true, false, Form::symbolOnly}, {10, false, true, Form::full},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortcutKeycaps::fittingForm(c.offered, 160, 100, c.fallback, c.compact), c.expected)
            << c.offered;
}

} // namespace
} // namespace vz::test
