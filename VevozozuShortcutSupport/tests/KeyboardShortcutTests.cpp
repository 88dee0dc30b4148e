/*
 * Pins down the shortcut value and what is derived from it: display text, keycaps, function key
 * number, Carbon mask, set operations and JSON form. It also checks the fixed identifiers of the
 * shortcut kinds and the key catalogue, which supplies the names and widths that the presentation
 * cases expect. Larger groups run as tables of named cases, with a trace that tells which row
 * failed.
 */
#include "VevozozuShortcutSupport/AppShortcutKind.h"
#include "VevozozuShortcutSupport/KeyboardShortcut.h"
#include "VevozozuShortcutSupport/detail/KeyboardShortcutKeyCatalog.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

using Set = KeyboardShortcut::ModifierSet;
using Width = KeyboardShortcutKeycapWidth;
// Its raw value is 15, the sum of the four flags; the JSON case with modifiers 15 decodes to
// exactly this set.
const Set all{Set::command, Set::option, Set::control, Set::shift};

// Takes an optional key code so that a case can describe modifiers or a function number without a
// key. Leaving out the last argument means that no function number was stored.
KeyboardShortcut shortcut(std::optional<quint32> keyCode, Set modifiers,
                          std::optional<quint8> functionKey = {})
{
    return {keyCode, modifiers, functionKey};
}

TEST(AppShortcutKind, kindsKeepTheirRawValuesTitlesAndHotKeyIdentifiers)
{
    using namespace AppShortcutKinds;
    EXPECT_EQ(rawValue(AppShortcutKind::ocrCapture), u"ocrCapture");
    EXPECT_EQ(fromRawValue(QStringLiteral("readSelection")), AppShortcutKind::readSelection);
    // Raw values are matched by case, so a different capital letter gives no kind rather than the
    // nearest one.
    EXPECT_EQ(fromRawValue(QStringLiteral("ReadSelection")), std::nullopt);
    EXPECT_EQ(hotKeyIdentifier(AppShortcutKind::readSelection), 1u);
    EXPECT_EQ(hotKeyIdentifier(AppShortcutKind::ocrCapture), 3u);
    EXPECT_EQ(registrationFailureTitle(AppShortcutKind::readSelection),
              u"Global read selection shortcut registration failed");
    EXPECT_EQ(defaultShortcut(AppShortcutKind::ocrCapture), shortcut(31, Set::control | Set::shift));
}

TEST(KeyboardShortcutCatalog, holdsTheHundredKeysOnceEachAndTheFunctionKeysF13ToF20)
{
    // Equal counts in the list and in the lookup by key code show that no two definitions share a
    // code; a shared one would leave the lookup smaller.
    EXPECT_EQ(KeyboardShortcutKeyCatalog::definitions().size(), 100);
    EXPECT_EQ(KeyboardShortcutKeyCatalog::definitionsByKeyCode().size(), 100);
    EXPECT_EQ(KeyboardShortcutKeyCatalog::definition(82)->displayName, u"0")
        << "keypad keys look like their twins";
    EXPECT_EQ(KeyboardShortcutKeyCatalog::definition(49)->kind, KeyboardShortcutKeyKind::text);
    EXPECT_EQ(KeyboardShortcutKeyCatalog::definition(76)->kind, KeyboardShortcutKeyKind::special);
    EXPECT_FALSE(KeyboardShortcutKeyCatalog::isKnownKeyCode(10));
    // A number comes back for the range F13 to F20. Code 122 is F1, which the catalogue knows, yet
    // it yields nothing here.
    EXPECT_EQ(KeyboardShortcutKeyCatalog::functionKeyNumber(64), 17);
    EXPECT_EQ(KeyboardShortcutKeyCatalog::functionKeyNumber(122), std::nullopt);
}

// The expected key width describes the last keycap. It is not looked at when the shortcut has no
// keycaps, so those rows carry a filler value.
struct PresentationCase {
    const char* name;
    KeyboardShortcut shortcut;
    QString displayText;
    std::optional<quint8> resolvedFunctionKey;
    QStringList keycapIDs;
    Width keyWidth;
};

TEST(KeyboardShortcut, displayTextResolvedFunctionKeyAndKeycaps)
{
    // Modifiers appear as control, option, shift, command, whatever order the set was built in. A
    // function number that belongs to the key code beats the stored one, so 105 with 12 still
    // reads F13. A stored 21 overrides the name of F1, whereas a stored 12 on A is disregarded. A
    // code outside the catalogue shows as its number, and 0x100C7 gives the id key-65735.
    const PresentationCase cases[] = {
        {"unassigned", KeyboardShortcut::unassigned, QStringLiteral("None"), {}, {}, Width::standard},
        {"modifiers without a key",
         shortcut({}, Set::control),
         QStringLiteral("None"),
         {},
         {},
         Width::standard},
        {"control shift R",
         shortcut(15, Set::control | Set::shift),
         QStringLiteral("\u2303\u21E7R"),
         {},
         {QStringLiteral("modifier-control"), QStringLiteral("modifier-shift"), QStringLiteral("key-15")},
         Width::standard},
        {"all four with F13",
         shortcut(105, all),
         QStringLiteral("\u2303\u2325\u21E7\u2318F13"),
         13,
         {QStringLiteral("modifier-control"), QStringLiteral("modifier-option"),
          QStringLiteral("modifier-shift"), QStringLiteral("modifier-command"), QStringLiteral("key-105")},
         Width::wide},
        {"key outside the catalogue",
         shortcut(10, Set::control),
         QStringLiteral("\u2303Key 10"),
         {},
         {QStringLiteral("modifier-control"), QStringLiteral("key-10")},
         Width::standard},
        {"F21 on an unknown key",
         shortcut(0x100C7, Set::control, 21),
         QStringLiteral("\u2303F21"),
         21,
         {QStringLiteral("modifier-control"), QStringLiteral("key-65735")},
         Width::standard},
        {"F21 recorded on F1",
         shortcut(122, Set::control, 21),
         QStringLiteral("\u2303F21"),
         21,
         {QStringLiteral("modifier-control"), QStringLiteral("key-122")},
         Width::wide},
        {"stored number 12 on F13",
         shortcut(105, Set::shift, 12),
         QStringLiteral("\u21E7F13"),
         13,
         {QStringLiteral("modifier-shift"), QStringLiteral("key-105")},
         Width::wide},
        {"stored number 12 on A",
         shortcut(0, Set::shift, 12),
         QStringLiteral("\u21E7A"),
         {},
         {QStringLiteral("modifier-shift"), QStringLiteral("key-0")},
         Width::standard},
        {"space",
         shortcut(49, Set::control),
         QStringLiteral("\u2303Space"),
         {},
         {QStringLiteral("modifier-control"), QStringLiteral("key-49")},
         Width::wide},
        {"F9",
         shortcut(101, Set::shift),
         QStringLiteral("\u21E7F9"),
         {},
         {QStringLiteral("modifier-shift"), QStringLiteral("key-101")},
         Width::standard},
        {"F10",
         shortcut(109, Set::shift),
         QStringLiteral("\u21E7F10"),
         {},
         {QStringLiteral("modifier-shift"), QStringLiteral("key-109")},
         Width::wide},
        {"End",
         shortcut(119, Set::shift),
         QStringLiteral("\u21E7End"),
         {},
         {QStringLiteral("modifier-shift"), QStringLiteral("key-119")},
         Width::wide},
        {"left arrow",
         shortcut(123, Set::shift),
         QStringLiteral("\u21E7\u2190"),
         {},
         {QStringLiteral("modifier-shift"), QStringLiteral("key-123")},
         Width::standard},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shortcut.displayText(), c.displayText);
        EXPECT_EQ(c.shortcut.resolvedFunctionKeyNumber(), c.resolvedFunctionKey);
        const auto caps = c.shortcut.keycaps();
        QStringList ids;
        for (const auto& cap : caps)
            ids << cap.id;
        // Comparing whole lists checks the order and the number of keycaps as well as their ids.
        EXPECT_EQ(ids, c.keycapIDs);
        // A shortcut without a key code yields no keycaps even when it has modifiers, and last()
        // must not be called on an empty list.
        if (!caps.isEmpty()) {
            EXPECT_EQ(caps.last().width, c.keyWidth);
            EXPECT_FALSE(caps.last().secondaryLabel);
        }
    }
}

TEST(KeyboardShortcut, modifierKeycapsCarrySymbolAndTheKeyNameOfThisDesktop)
{
    const auto caps = shortcut(0, Set::command | Set::option).keycaps();
    // Stops the test here if the count differs, because the indexing below would run past the end.
    ASSERT_EQ(caps.size(), 3);
    EXPECT_EQ(caps[0],
              (KeyboardShortcutKeycap{QStringLiteral("modifier-option"), QStringLiteral("\u2325"),
                                      QStringLiteral("Alt"), Width::modifier, QStringLiteral("Alt")}));
    EXPECT_EQ(caps[1].secondaryLabel, u"Super");
    EXPECT_EQ(caps[2].accessibilityLabel, u"A");
}

TEST(KeyboardShortcut, unassignedIsNotRegistrableAndCarbonMasksAddUp)
{
    EXPECT_FALSE(KeyboardShortcut::unassigned.isRegistrable());
    EXPECT_TRUE(shortcut(15, Set::control | Set::shift).isRegistrable());
    // Control is 0x1000 and shift 0x200, which add up to 0x1200; in the next line command, 0x100,
    // and option, 0x800, give 0x900.
    EXPECT_EQ(shortcut(15, Set::control | Set::shift).carbonModifiers(), 0x1200u);
    EXPECT_EQ(shortcut(15, Set::command | Set::option).carbonModifiers(), 0x900u);
}

TEST(KeyboardShortcutModifierSet, setOperationsWorkOnTheRawByte)
{
    Set set{Set::control, Set::shift};
    EXPECT_EQ(set.rawValue(), 12);
    EXPECT_TRUE(set.contains(Set::shift));
    EXPECT_TRUE(Set(Set::shift).isSubset(set));
    EXPECT_TRUE(set.isSuperset(Set::control));
    EXPECT_TRUE(set.isDisjoint(Set::command | Set::option));
    // Shift is in the set, so the exclusive or takes it out; were it absent, the same operation
    // would add it.
    EXPECT_EQ((set ^ Set::shift), Set::control);
    EXPECT_EQ((set - Set::control), Set::shift);
    set.insert(Set::command);
    set.remove(Set::shift);
    // Starting from control and shift, inserting command and removing shift leaves command and
    // control.
    EXPECT_EQ(set, Set::command | Set::control);
}

struct JsonCase {
    const char* text;
    std::optional<KeyboardShortcut> decoded; // nothing: an error
    // The text is compared in the rows that give one; the other failing rows check just that
    // decoding is refused.
    const char* error = "";
};

TEST(KeyboardShortcut, jsonLeavesAbsentFieldsOutAndRefusesUnsupportedModifiers)
{
    // The comparison is on the exact text, so field order counts too. An absent key code or
    // function number is left out instead of written as null, but modifiers are written even when
    // they are 0.
    EXPECT_EQ(AppShortcutKinds::defaultShortcut(AppShortcutKind::readSelection).toJson().dump(),
              R"({"keyCode":15,"modifiers":12})");
    EXPECT_EQ(shortcut({}, {}, 21).toJson().dump(), R"({"modifiers":0,"functionKeyNumber":21})");
    // On reading, a null key code counts as absent, while missing modifiers are an error. The
    // limits are tested one step outside: 16 is the first bit beyond the four flags, 256 no longer
    // fits a byte, and 4294967296 is one more than 32 bits can hold.
    const JsonCase cases[] = {
        {R"({"keyCode":15,"modifiers":12})", shortcut(15, Set::control | Set::shift)},
        {R"({"modifiers":15})", shortcut({}, all)},
        {R"({"keyCode":null,"modifiers":0,"functionKeyNumber":22})", shortcut({}, {}, 22)},
        {R"({"keyCode":15,"modifiers":16})", {}, "Shortcut modifier set contains unsupported flags."},
        {R"({"keyCode":15})", {}, ""},
        {R"({"keyCode":-1,"modifiers":0})", {}, ""},
        {R"({"keyCode":"15","modifiers":0})", {}, ""},
        {R"({"keyCode":4294967296,"modifiers":0})", {}, ""},
        {R"({"modifiers":256})", {}, ""},
        {R"([15,12])", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The texts are all well-formed JSON, so a refusal comes from fromJson and not from the
        // parser, which would throw.
        const auto decoded = KeyboardShortcut::fromJson(nlohmann::ordered_json::parse(c.text));
        // Must stop on a mismatch, since the branches below read either the value or the error.
        ASSERT_EQ(decoded.ok(), c.decoded.has_value());
        if (c.decoded) {
            EXPECT_EQ(*decoded, *c.decoded);
        } else if (*c.error) {
            EXPECT_EQ(decoded.error().description, QString::fromUtf8(c.error));
        }
    }
}

} // namespace
} // namespace vz
