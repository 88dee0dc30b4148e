#include "VevozozuShortcutSupport/detail/KeyboardShortcutKeyCatalog.h"

namespace vz::KeyboardShortcutKeyCatalog {
namespace {

struct Row {
    quint32 keyCode;
    const char16_t* displayName;
    KeyboardShortcutKeyKind kind;
};

// Display names are those of the ANSI layout; the keypad keys share their main-keyboard twins' names.
constexpr Row rows[] = {
    {0, u"A", KeyboardShortcutKeyKind::text},
    {11, u"B", KeyboardShortcutKeyKind::text},
    {8, u"C", KeyboardShortcutKeyKind::text},
    {2, u"D", KeyboardShortcutKeyKind::text},
    {14, u"E", KeyboardShortcutKeyKind::text},
    {3, u"F", KeyboardShortcutKeyKind::text},
    {5, u"G", KeyboardShortcutKeyKind::text},
    {4, u"H", KeyboardShortcutKeyKind::text},
    {34, u"I", KeyboardShortcutKeyKind::text},
    {38, u"J", KeyboardShortcutKeyKind::text},
    {40, u"K", KeyboardShortcutKeyKind::text},
    {37, u"L", KeyboardShortcutKeyKind::text},
    {46, u"M", KeyboardShortcutKeyKind::text},
    {45, u"N", KeyboardShortcutKeyKind::text},
    {31, u"O", KeyboardShortcutKeyKind::text},
    {35, u"P", KeyboardShortcutKeyKind::text},
    {12, u"Q", KeyboardShortcutKeyKind::text},
    {15, u"R", KeyboardShortcutKeyKind::text},
    {1, u"S", KeyboardShortcutKeyKind::text},
    {17, u"T", KeyboardShortcutKeyKind::text},
    {32, u"U", KeyboardShortcutKeyKind::text},
    {9, u"V", KeyboardShortcutKeyKind::text},
    {13, u"W", KeyboardShortcutKeyKind::text},
    {7, u"X", KeyboardShortcutKeyKind::text},
    {16, u"Y", KeyboardShortcutKeyKind::text},
    {6, u"Z", KeyboardShortcutKeyKind::text},
    {18, u"1", KeyboardShortcutKeyKind::text},
    {19, u"2", KeyboardShortcutKeyKind::text},
    {20, u"3", KeyboardShortcutKeyKind::text},
    {21, u"4", KeyboardShortcutKeyKind::text},
    {23, u"5", KeyboardShortcutKeyKind::text},
    {22, u"6", KeyboardShortcutKeyKind::text},
    {26, u"7", KeyboardShortcutKeyKind::text},
    {28, u"8", KeyboardShortcutKeyKind::text},
    {25, u"9", KeyboardShortcutKeyKind::text},
    {29, u"0", KeyboardShortcutKeyKind::text},
    {27, u"-", KeyboardShortcutKeyKind::text},
    {24, u"=", KeyboardShortcutKeyKind::text},
    {33, u"[", KeyboardShortcutKeyKind::text},
    {30, u"]", KeyboardShortcutKeyKind::text},
    {42, u"\\", KeyboardShortcutKeyKind::text},
    {41, u";", KeyboardShortcutKeyKind::text},
    {39, u"'", KeyboardShortcutKeyKind::text},
    {43, u",", KeyboardShortcutKeyKind::text},
    {47, u".", KeyboardShortcutKeyKind::text},
    {44, u"/", KeyboardShortcutKeyKind::text},
    {50, u"`", KeyboardShortcutKeyKind::text},
    {49, u"Space", KeyboardShortcutKeyKind::text},
    {36, u"\u21A9", KeyboardShortcutKeyKind::special},
    {48, u"\u21E5", KeyboardShortcutKeyKind::special},
    {53, u"\u238B", KeyboardShortcutKeyKind::special},
    {51, u"\u232B", KeyboardShortcutKeyKind::special},
    {117, u"\u2326", KeyboardShortcutKeyKind::special},
    {115, u"Home", KeyboardShortcutKeyKind::special},
    {119, u"End", KeyboardShortcutKeyKind::special},
    {116, u"Page Up", KeyboardShortcutKeyKind::special},
    {121, u"Page Down", KeyboardShortcutKeyKind::special},
    {123, u"\u2190", KeyboardShortcutKeyKind::special},
    {124, u"\u2192", KeyboardShortcutKeyKind::special},
    {125, u"\u2193", KeyboardShortcutKeyKind::special},
    {126, u"\u2191", KeyboardShortcutKeyKind::special},
    {114, u"Help", KeyboardShortcutKeyKind::special},
    {122, u"F1", KeyboardShortcutKeyKind::special},
    {120, u"F2", KeyboardShortcutKeyKind::special},
    {99, u"F3", KeyboardShortcutKeyKind::special},
    {118, u"F4", KeyboardShortcutKeyKind::special},
    {96, u"F5", KeyboardShortcutKeyKind::special},
    {97, u"F6", KeyboardShortcutKeyKind::special},
    {98, u"F7", KeyboardShortcutKeyKind::special},
    {100, u"F8", KeyboardShortcutKeyKind::special},
    {101, u"F9", KeyboardShortcutKeyKind::special},
    {109, u"F10", KeyboardShortcutKeyKind::special},
    {103, u"F11", KeyboardShortcutKeyKind::special},
    {111, u"F12", KeyboardShortcutKeyKind::special},
    {105, u"F13", KeyboardShortcutKeyKind::special},
    {107, u"F14", KeyboardShortcutKeyKind::special},
    {113, u"F15", KeyboardShortcutKeyKind::special},
    {106, u"F16", KeyboardShortcutKeyKind::special},
    {64, u"F17", KeyboardShortcutKeyKind::special},
    {79, u"F18", KeyboardShortcutKeyKind::special},
    {80, u"F19", KeyboardShortcutKeyKind::special},
    {90, u"F20", KeyboardShortcutKeyKind::special},
    {82, u"0", KeyboardShortcutKeyKind::text},
    {83, u"1", KeyboardShortcutKeyKind::text},
    {84, u"2", KeyboardShortcutKeyKind::text},
    {85, u"3", KeyboardShortcutKeyKind::text},
    {86, u"4", KeyboardShortcutKeyKind::text},
    {87, u"5", KeyboardShortcutKeyKind::text},
    {88, u"6", KeyboardShortcutKeyKind::text},
    {89, u"7", KeyboardShortcutKeyKind::text},
    {91, u"8", KeyboardShortcutKeyKind::text},
    {92, u"9", KeyboardShortcutKeyKind::text},
    {65, u".", KeyboardShortcutKeyKind::text},
    {69, u"+", KeyboardShortcutKeyKind::text},
    {78, u"\u2212", KeyboardShortcutKeyKind::text},
    {67, u"\u00D7", KeyboardShortcutKeyKind::text},
    {75, u"\u00F7", KeyboardShortcutKeyKind::text},
    {81, u"=", KeyboardShortcutKeyKind::text},
    {76, u"\u21A9", KeyboardShortcutKeyKind::special},
    {71, u"Clear", KeyboardShortcutKeyKind::special},
};

} // namespace

const QList<KeyboardShortcutKeyDefinition>& definitions()
{
    static const QList<KeyboardShortcutKeyDefinition> table = [] {
        QList<KeyboardShortcutKeyDefinition> list;
        list.reserve(std::size(rows));
        for (const Row& row : rows)
            list.append({row.keyCode, QString::fromUtf16(row.displayName), row.kind});
        return list;
    }();
    return table;
}

const QHash<quint32, KeyboardShortcutKeyDefinition>& definitionsByKeyCode()
{
    static const QHash<quint32, KeyboardShortcutKeyDefinition> table = [] {
        QHash<quint32, KeyboardShortcutKeyDefinition> byCode;
        for (const KeyboardShortcutKeyDefinition& definition : definitions())
            byCode.insert(definition.keyCode, definition);
        return byCode;
    }();
    return table;
}

const QHash<quint32, quint8>& functionKeyNumbersByKeyCode()
{
    static const QHash<quint32, quint8> table{{105, 13}, {107, 14}, {113, 15}, {106, 16},
                                              {64, 17},  {79, 18},  {80, 19},  {90, 20}};
    return table;
}

std::optional<KeyboardShortcutKeyDefinition> definition(quint32 keyCode)
{
    const auto& table = definitionsByKeyCode();
    const auto found = table.constFind(keyCode);
    if (found == table.constEnd())
        return std::nullopt;
    return *found;
}

bool isKnownKeyCode(quint32 keyCode)
{
    return definitionsByKeyCode().contains(keyCode);
}

std::optional<quint8> functionKeyNumber(quint32 keyCode)
{
    const auto& table = functionKeyNumbersByKeyCode();
    const auto found = table.constFind(keyCode);
    if (found == table.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace vz::KeyboardShortcutKeyCatalog
