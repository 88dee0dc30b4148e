/*
 * Checks the JSON form of the shortcut configuration and how the store reads and writes it through
 * in-memory preferences. The table of stored values runs through load, which must answer either
 * exactly the stored configuration or the defaults, and must leave the stored bytes alone. In the
 * JSON, modifiers 12 means control with shift and 6 means control with option, which makes control
 * 4, shift 8 and option 2.
 */
#include "VevozozuShortcutSupport/KeyboardShortcutConfiguration.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

using Set = KeyboardShortcut::ModifierSet;
using Configuration = KeyboardShortcutConfiguration;

// The third member, the function-key number, stays empty because these keys need none.
KeyboardShortcut controlShift(quint32 keyCode)
{
    return {keyCode, Set::control | Set::shift, {}};
}

TEST(KeyboardShortcutConfiguration, theDefaultsAreStoredAsAlternatingKindsAndShortcuts)
{
    const Configuration& defaults = Configuration::defaultConfiguration();
    EXPECT_TRUE(defaults.isValid());
    EXPECT_EQ(defaults.shortcut(AppShortcutKind::readSelection), controlShift(15));
    // Compares the exact text, so the order of the pairs and of the fields inside them is part of
    // what is checked.
    EXPECT_EQ(
        defaults.toJson(),
        R"({"assignments":["readSelection",{"keyCode":15,"modifiers":12},"ocrCapture",{"keyCode":31,"modifiers":12}]})");
    // A default-constructed configuration has nothing assigned and so differs from
    // defaultConfiguration, where this kind has key 31.
    EXPECT_EQ(Configuration{}.shortcut(AppShortcutKind::ocrCapture), KeyboardShortcut::unassigned);
}

// One stored value and the configuration load must give for it. Expecting `defaults` means the
// value counts as unusable as a whole.
struct LoadCase {
    const char* name;
    std::optional<QByteArray> stored; // nothing: no value
    Configuration expected;
};

TEST(KeyboardShortcutStore, aStoredValueIsUsedWholeOrNotAtAll)
{
    const Configuration& defaults = Configuration::defaultConfiguration();
    // Two unassigned kinds are equal to each other yet accepted, whereas two kinds sharing a real
    // shortcut fall back to the defaults in a case below.
    Configuration bothUnassigned;
    bothUnassigned.setShortcut(KeyboardShortcut::unassigned, AppShortcutKind::readSelection);
    bothUnassigned.setShortcut(KeyboardShortcut::unassigned, AppShortcutKind::ocrCapture);
    Configuration custom;
    custom.setShortcut({2, Set::control | Set::option, {}}, AppShortcutKind::ocrCapture);
    // Key code 0 is the A key, so this also checks that a zero is not taken for a missing key.
    custom.setShortcut(controlShift(0), AppShortcutKind::readSelection);
    // Most of the rejected values contain one usable pair beside the faulty one, so keeping the
    // good half would fail the comparison. In the case with three pairs the first ocrCapture
    // entry, key 9, must give way to the last, key 2.
    const LoadCase cases[] = {
        {"nothing stored", std::nullopt, defaults},
        {"both unassigned", bothUnassigned.toJson(), bothUnassigned},
        {"any pair order",
         R"({"assignments":["ocrCapture",{"keyCode":2,"modifiers":6},"readSelection",{"keyCode":0,"modifiers":12}]})",
         custom},
        {"a later pair wins",
         R"({"assignments":["ocrCapture",{"keyCode":9,"modifiers":6},"readSelection",{"keyCode":0,"modifiers":12},"ocrCapture",{"keyCode":2,"modifiers":6}]})",
         custom},
        {"only one kind", R"({"assignments":["readSelection",{"keyCode":0,"modifiers":12}]})", defaults},
        {"both the same shortcut",
         R"({"assignments":["readSelection",{"keyCode":2,"modifiers":6},"ocrCapture",{"keyCode":2,"modifiers":6}]})",
         defaults},
        {"assignments as an object", R"({"assignments":{"readSelection":{"keyCode":0,"modifiers":12}}})",
         defaults},
        {"an unsupported modifier byte",
         R"({"assignments":["readSelection",{"keyCode":0,"modifiers":16},"ocrCapture",{"keyCode":2,"modifiers":6}]})",
         defaults},
        {"an unknown kind",
         R"({"assignments":["speak",{"keyCode":0,"modifiers":12},"ocrCapture",{"keyCode":2,"modifiers":6}]})",
         defaults},
        {"an odd length", R"({"assignments":["readSelection"]})", defaults},
        {"an invalid shortcut",
         R"({"assignments":["readSelection",{"keyCode":8,"modifiers":4},"ocrCapture",{"keyCode":2,"modifiers":6}]})",
         defaults},
        {"not JSON", QByteArray("{"), defaults},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A store of its own for each case, so "nothing stored" really starts empty.
        InMemoryPreferenceStore preferences;
        if (c.stored)
            preferences.setData(KeyboardShortcutStore::configurationKey(), *c.stored);
        EXPECT_EQ(KeyboardShortcutStore::load(preferences), c.expected);
        // Loading must not replace an unusable value with the defaults: the bytes have to be the
        // same afterwards.
        if (c.stored) {
            EXPECT_EQ(preferences.dataValue(KeyboardShortcutStore::configurationKey()), c.stored)
                << "never rewritten";
        }
    }
}

TEST(KeyboardShortcutStore, savesDataThatLoadsBackAndAStringValueReadsAsNothing)
{
    InMemoryPreferenceStore preferences;
    Configuration changed = Configuration::defaultConfiguration();
    // Key 96 is F5, here with shift alone; the round trip below shows that this combination is
    // accepted.
    changed.setShortcut({96, Set::shift, {}}, AppShortcutKind::ocrCapture);
    KeyboardShortcutStore::save(changed, preferences);
    EXPECT_EQ(KeyboardShortcutStore::load(preferences), changed);
    // Stores the very same JSON text under the same key, but as a string instead of data, so the
    // type alone is what makes load return the defaults.
    preferences.setString(KeyboardShortcutStore::configurationKey(), QString::fromUtf8(changed.toJson()));
    EXPECT_EQ(KeyboardShortcutStore::load(preferences), Configuration::defaultConfiguration());
}

} // namespace
} // namespace vz
