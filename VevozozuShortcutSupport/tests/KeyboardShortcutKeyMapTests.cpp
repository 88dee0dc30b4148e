/*
 * Checks the key table against the catalogue and against known key positions, then the modifier
 * and trigger conversions. The first test walks the whole catalogue, so a key added there without
 * a matching row in the map fails at once. The others pin single values, including codes past the
 * stored layout.
 */
#include "VevozozuShortcutSupport/detail/KeyboardShortcutKeyCatalog.h"
#include "VevozozuShortcutSupport/detail/KeyboardShortcutKeyMap.h"

#include <QSet>
#include <gtest/gtest.h>

namespace vz {
namespace {

namespace Map = KeyboardShortcutKeyMap;
using Set = KeyboardShortcut::ModifierSet;

TEST(KeyboardShortcutKeyMap, everyCatalogueKeyButClearHasItsOwnX11KeyCodeAndRoundTrips)
{
    // Collects X11 codes to catch two rows with the same evdev code; the later one would take the
    // other's place in the reverse index.
    QSet<quint32> seen;
    for (const auto& definition : KeyboardShortcutKeyCatalog::definitions()) {
        SCOPED_TRACE(definition.keyCode);
        ASSERT_TRUE(Map::keysym(definition.keyCode));
        ASSERT_TRUE(Map::qtKey(definition.keyCode));
        const auto x11 = Map::x11KeyCode(definition.keyCode);
        if (definition.keyCode == 71) {
            EXPECT_FALSE(x11) << "Clear has no key X11 can deliver";
            // Skips the round trips, which need an X11 code.
            continue;
        }
        ASSERT_TRUE(x11);
        EXPECT_FALSE(seen.contains(*x11)) << "two stored codes on one key";
        seen.insert(*x11);
        EXPECT_EQ(Map::keyCode(*x11), definition.keyCode);
        // The keypad flag from qtKey matters here: without it keypad 0 would come back as 29
        // instead of 82.
        EXPECT_EQ(Map::keyCode(*Map::qtKey(definition.keyCode)), definition.keyCode);
    }
}

// The first member is the input, the other two are the expected answers.
struct KeyMapCase {
    quint32 keyCode;
    quint32 x11KeyCode;
    quint32 keysym;
};

TEST(KeyboardShortcutKeyMap, storedCodesNamePhysicalKeys)
{
    // The kernel's code plus 8, and the keysym of the US layout.
    const KeyMapCase cases[] = {
        {15, 27, 0x72},     // R
        {0, 38, 0x61},      // A
        {36, 36, 0xff0d},   // Return
        {123, 113, 0xff51}, // Left
        {114, 118, 0xff63}, // Help, where PC keyboards have Insert
        {105, 191, 0xffca}, // F13
        {76, 104, 0xff8d},  // keypad Enter
        {10, 94, 0x3c},     // the key beside the left Shift on ISO keyboards
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyCode);
        EXPECT_EQ(Map::x11KeyCode(c.keyCode), c.x11KeyCode);
        EXPECT_EQ(Map::keysym(c.keyCode), c.keysym);
    }
    EXPECT_EQ(Map::keyCode(quint32(107)), Map::keyCodeBeyondLayout + 107)
        << "Print has no stored code of its own";
    // 0x10000 + 200 is F22, evdev 192 + 8.
    EXPECT_EQ(Map::x11KeyCode(Map::keyCodeBeyondLayout + 200), 200u);
    // 300 is above 255, the highest X11 key code.
    EXPECT_FALSE(Map::x11KeyCode(Map::keyCodeBeyondLayout + 300));
    // 127 has no row and lies below 0x10000, so neither path in x11KeyCode accepts it.
    EXPECT_FALSE(Map::x11KeyCode(127));
}

TEST(KeyboardShortcutKeyMap, modifiersAndTriggers)
{
    const Set all{Set::command, Set::option, Set::control, Set::shift};
    EXPECT_EQ(Map::hotKeyModifiers(Set::command | Set::option), HotKeyModifier::super | HotKeyModifier::alt);
    // The keypad flag has no counterpart in the set and must disappear.
    EXPECT_EQ(Map::modifierSet(Qt::MetaModifier | Qt::ControlModifier | Qt::KeypadModifier),
              Set::command | Set::control);
    EXPECT_EQ(Map::trigger({15, Set::control | Set::shift, {}}), u"CTRL+SHIFT+r");
    EXPECT_EQ(Map::trigger({36, all, {}}), u"CTRL+ALT+SHIFT+LOGO+Return");
    // Code 199 past the base is F21; the name comes from its row, not from the 21 in the shortcut.
    EXPECT_EQ(Map::trigger({Map::keyCodeBeyondLayout + 199, {}, 21}), u"F21");
    // Clear has a keysym name, so it gets a trigger text despite having no X11 key code.
    EXPECT_EQ(Map::trigger({71, Set::control, {}}), u"CTRL+Clear");
    EXPECT_EQ(Map::trigger(KeyboardShortcut::unassigned), QString());
}

} // namespace
} // namespace vz
