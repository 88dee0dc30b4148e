/*
 * Translates stored key codes to X11 key codes, keysyms and Qt keys and back, all from one
 * constant table of rows. The first lookup that needs it builds three hash indexes over that
 * table, by stored code, by X11 code and by Qt key, and later lookups share them without changing
 * them. Forward lookups find a row by stored code and read a column from it; the two keyCode
 * overloads go the other way. trigger uses the same rows to spell out a shortcut, while the
 * modifier functions convert flags without any table.
 */
#include "VevozozuShortcutSupport/detail/KeyboardShortcutKeyMap.h"

#include <QHash>

namespace vz::KeyboardShortcutKeyMap {
namespace {

// Never used as a hash key: storedCode swaps it for a code made from the row, since the five rows
// that carry it would otherwise overwrite each other in byKeyCode.
constexpr quint32 beyond = 0xFFFFFFFFu; // no stored code of its own
// X11 key codes run from 8 to 255, so this is also the lowest code the fallback in x11KeyCode
// accepts.
constexpr quint32 x11Offset = 8;

// One physical key with its name in each system. The stored code, a nonzero evdev code, and the
// pair of qtKey and keypad must each be unique among the rows, because a QHash insert replaces an
// earlier entry with the same key.
struct Row {
    quint32 keyCode; // the stored code, or `beyond`
    // A row marked `beyond` needs a nonzero value here, since its stored code is made from it.
    quint32 evdev;   // the kernel's key code; 0 where this desktop has none
    // For a letter this is the lower-case symbol, such as 0x72 for r; Shift travels separately as
    // a modifier.
    quint32 keysym;  // on the US layout
    const char* keysymName;
    Qt::Key qtKey;
    // Qt gives the main 0 and the keypad 0 the same Key_0, so this flag is what separates stored
    // code 29 from 82.
    bool keypad;
};

// By physical position. Help sits where PC keyboards have Insert, as it does on full-size keyboards of
// the stored layout; Clear has no key code X11 can deliver.
constexpr Row rows[] = {
    {0, 30, 0x61, "a", Qt::Key_A, false},
    {1, 31, 0x73, "s", Qt::Key_S, false},
    {2, 32, 0x64, "d", Qt::Key_D, false},
    {3, 33, 0x66, "f", Qt::Key_F, false},
    {4, 35, 0x68, "h", Qt::Key_H, false},
    {5, 34, 0x67, "g", Qt::Key_G, false},
    {6, 44, 0x7a, "z", Qt::Key_Z, false},
    {7, 45, 0x78, "x", Qt::Key_X, false},
    {8, 46, 0x63, "c", Qt::Key_C, false},
    {9, 47, 0x76, "v", Qt::Key_V, false},
    {10, 86, 0x3c, "less", Qt::Key_Less, false},
    {11, 48, 0x62, "b", Qt::Key_B, false},
    {12, 16, 0x71, "q", Qt::Key_Q, false},
    {13, 17, 0x77, "w", Qt::Key_W, false},
    {14, 18, 0x65, "e", Qt::Key_E, false},
    {15, 19, 0x72, "r", Qt::Key_R, false},
    {16, 21, 0x79, "y", Qt::Key_Y, false},
    {17, 20, 0x74, "t", Qt::Key_T, false},
    {18, 2, 0x31, "1", Qt::Key_1, false},
    {19, 3, 0x32, "2", Qt::Key_2, false},
    {20, 4, 0x33, "3", Qt::Key_3, false},
    {21, 5, 0x34, "4", Qt::Key_4, false},
    {22, 7, 0x36, "6", Qt::Key_6, false},
    {23, 6, 0x35, "5", Qt::Key_5, false},
    {24, 13, 0x3d, "equal", Qt::Key_Equal, false},
    {25, 10, 0x39, "9", Qt::Key_9, false},
    {26, 8, 0x37, "7", Qt::Key_7, false},
    {27, 12, 0x2d, "minus", Qt::Key_Minus, false},
    {28, 9, 0x38, "8", Qt::Key_8, false},
    {29, 11, 0x30, "0", Qt::Key_0, false},
    {30, 27, 0x5d, "bracketright", Qt::Key_BracketRight, false},
    {31, 24, 0x6f, "o", Qt::Key_O, false},
    {32, 22, 0x75, "u", Qt::Key_U, false},
    {33, 26, 0x5b, "bracketleft", Qt::Key_BracketLeft, false},
    {34, 23, 0x69, "i", Qt::Key_I, false},
    {35, 25, 0x70, "p", Qt::Key_P, false},
    {36, 28, 0xff0d, "Return", Qt::Key_Return, false},
    {37, 38, 0x6c, "l", Qt::Key_L, false},
    {38, 36, 0x6a, "j", Qt::Key_J, false},
    {39, 40, 0x27, "apostrophe", Qt::Key_Apostrophe, false},
    {40, 37, 0x6b, "k", Qt::Key_K, false},
    {41, 39, 0x3b, "semicolon", Qt::Key_Semicolon, false},
    {42, 43, 0x5c, "backslash", Qt::Key_Backslash, false},
    {43, 51, 0x2c, "comma", Qt::Key_Comma, false},
    {44, 53, 0x2f, "slash", Qt::Key_Slash, false},
    {45, 49, 0x6e, "n", Qt::Key_N, false},
    {46, 50, 0x6d, "m", Qt::Key_M, false},
    {47, 52, 0x2e, "period", Qt::Key_Period, false},
    {48, 15, 0xff09, "Tab", Qt::Key_Tab, false},
    {49, 57, 0x20, "space", Qt::Key_Space, false},
    {50, 41, 0x60, "grave", Qt::Key_QuoteLeft, false},
    {51, 14, 0xff08, "BackSpace", Qt::Key_Backspace, false},
    {53, 1, 0xff1b, "Escape", Qt::Key_Escape, false},
    {64, 187, 0xffce, "F17", Qt::Key_F17, false},
    {65, 83, 0xffae, "KP_Decimal", Qt::Key_Period, true},
    {67, 55, 0xffaa, "KP_Multiply", Qt::Key_Asterisk, true},
    {69, 78, 0xffab, "KP_Add", Qt::Key_Plus, true},
    {71, 0, 0xff0b, "Clear", Qt::Key_Clear, true},
    {75, 98, 0xffaf, "KP_Divide", Qt::Key_Slash, true},
    {76, 96, 0xff8d, "KP_Enter", Qt::Key_Enter, true},
    {78, 74, 0xffad, "KP_Subtract", Qt::Key_Minus, true},
    {79, 188, 0xffcf, "F18", Qt::Key_F18, false},
    {80, 189, 0xffd0, "F19", Qt::Key_F19, false},
    {81, 117, 0xffbd, "KP_Equal", Qt::Key_Equal, true},
    {82, 82, 0xffb0, "KP_0", Qt::Key_0, true},
    {83, 79, 0xffb1, "KP_1", Qt::Key_1, true},
    {84, 80, 0xffb2, "KP_2", Qt::Key_2, true},
    {85, 81, 0xffb3, "KP_3", Qt::Key_3, true},
    {86, 75, 0xffb4, "KP_4", Qt::Key_4, true},
    {87, 76, 0xffb5, "KP_5", Qt::Key_5, true},
    {88, 77, 0xffb6, "KP_6", Qt::Key_6, true},
    {89, 71, 0xffb7, "KP_7", Qt::Key_7, true},
    {90, 190, 0xffd1, "F20", Qt::Key_F20, false},
    {91, 72, 0xffb8, "KP_8", Qt::Key_8, true},
    {92, 73, 0xffb9, "KP_9", Qt::Key_9, true},
    {96, 63, 0xffc2, "F5", Qt::Key_F5, false},
    {97, 64, 0xffc3, "F6", Qt::Key_F6, false},
    {98, 65, 0xffc4, "F7", Qt::Key_F7, false},
    {99, 61, 0xffc0, "F3", Qt::Key_F3, false},
    {100, 66, 0xffc5, "F8", Qt::Key_F8, false},
    {101, 67, 0xffc6, "F9", Qt::Key_F9, false},
    {103, 87, 0xffc8, "F11", Qt::Key_F11, false},
    {105, 183, 0xffca, "F13", Qt::Key_F13, false},
    {106, 186, 0xffcd, "F16", Qt::Key_F16, false},
    {107, 184, 0xffcb, "F14", Qt::Key_F14, false},
    {109, 68, 0xffc7, "F10", Qt::Key_F10, false},
    {111, 88, 0xffc9, "F12", Qt::Key_F12, false},
    {113, 185, 0xffcc, "F15", Qt::Key_F15, false},
    {114, 110, 0xff63, "Insert", Qt::Key_Insert, false},
    {115, 102, 0xff50, "Home", Qt::Key_Home, false},
    {116, 104, 0xff55, "Prior", Qt::Key_PageUp, false},
    {117, 111, 0xffff, "Delete", Qt::Key_Delete, false},
    {118, 62, 0xffc1, "F4", Qt::Key_F4, false},
    {119, 107, 0xff57, "End", Qt::Key_End, false},
    {120, 60, 0xffbf, "F2", Qt::Key_F2, false},
    {121, 109, 0xff56, "Next", Qt::Key_PageDown, false},
    {122, 59, 0xffbe, "F1", Qt::Key_F1, false},
    {123, 105, 0xff51, "Left", Qt::Key_Left, false},
    {124, 106, 0xff53, "Right", Qt::Key_Right, false},
    {125, 108, 0xff54, "Down", Qt::Key_Down, false},
    {126, 103, 0xff52, "Up", Qt::Key_Up, false},
    {beyond, 191, 0xffd2, "F21", Qt::Key_F21, false},
    {beyond, 192, 0xffd3, "F22", Qt::Key_F22, false},
    {beyond, 193, 0xffd4, "F23", Qt::Key_F23, false},
    {beyond, 194, 0xffd5, "F24", Qt::Key_F24, false},
    {beyond, 99, 0xff61, "Print", Qt::Key_Print, false},
};

// What the US layout gives with Shift, for key events that come without a key code.
constexpr std::pair<Qt::Key, quint32> shiftedKeys[] = {
    {Qt::Key_Exclam, 18},    {Qt::Key_At, 19},          {Qt::Key_NumberSign, 20}, {Qt::Key_Dollar, 21},
    {Qt::Key_Percent, 23},   {Qt::Key_AsciiCircum, 22}, {Qt::Key_Ampersand, 26},  {Qt::Key_Asterisk, 28},
    {Qt::Key_ParenLeft, 25}, {Qt::Key_ParenRight, 29},  {Qt::Key_Underscore, 27}, {Qt::Key_Plus, 24},
    {Qt::Key_BraceLeft, 33}, {Qt::Key_BraceRight, 30},  {Qt::Key_Bar, 42},        {Qt::Key_Colon, 41},
    {Qt::Key_QuoteDbl, 39},  {Qt::Key_Greater, 47},     {Qt::Key_Question, 44},   {Qt::Key_AsciiTilde, 50},
    {Qt::Key_Backtab, 48},
};

// Indexes into `rows`; the pointers stay valid because the rows have static storage.
struct Tables {
    QHash<quint32, const Row*> byKeyCode;
    // Has no entry for Clear, whose evdev code is 0.
    QHash<quint32, const Row*> byX11KeyCode;
    // Several Qt keys can lead to one code: Key_1 and Key_Exclam both give 18.
    QHash<quint64, quint32> keyCodeByQtKey; // (key, keypad)
};

// Puts the keypad flag in the lowest bit: Key_Slash is 0x2f and becomes 0x5e, or 0x5f on the
// keypad. Widening to 64 bits before the shift keeps the key's top bit.
quint64 qtKeyIndex(Qt::Key key, bool keypad)
{
    return (quint64(quint32(key)) << 1) | (keypad ? 1 : 0);
}

// F21 has evdev code 191, so it is stored as 0x10000 + 191 + 8 = 0x100C7, the same value keyCode
// would compute for X11 code 199 if there were no row.
quint32 storedCode(const Row& row)
{
    return row.keyCode != beyond ? row.keyCode : keyCodeBeyondLayout + row.evdev + x11Offset;
}

const Tables& tables()
{
    // A static local is initialised once, even if several threads arrive together, and this one is
    // const afterwards.
    static const Tables built = [] {
        Tables t;
        // Taken by reference because its address is stored; the address of a loop copy would
        // dangle.
        for (const Row& row : rows) {
            t.byKeyCode.insert(storedCode(row), &row);
            // Without this test Clear would claim X11 key code 8.
            if (row.evdev)
                t.byX11KeyCode.insert(row.evdev + x11Offset, &row);
            t.keyCodeByQtKey.insert(qtKeyIndex(row.qtKey, row.keypad), storedCode(row));
        }
        // Runs after the rows, so a Qt key repeated here would replace a row's entry. Key_Less is
        // not in this list and keeps code 10 from its own row instead of leading to the comma key,
        // 43.
        for (const auto& [key, code] : shiftedKeys)
            t.keyCodeByQtKey.insert(qtKeyIndex(key, false), code);
        return t;
    }();
    return built;
}

// Gives null for a code without a row; callers turn that into an empty optional or, in x11KeyCode,
// go on to the range check.
const Row* rowOf(quint32 keyCode)
{
    return tables().byKeyCode.value(keyCode, nullptr);
}

} // namespace

std::optional<quint32> x11KeyCode(quint32 keyCode)
{
    // A row settles the answer even when it has no evdev code, so 71 ends here with nothing.
    if (const Row* row = rowOf(keyCode))
        return row->evdev ? std::optional<quint32>(row->evdev + x11Offset) : std::nullopt;
    // Codes without a row carry their X11 code as the distance from 0x10000: 0x10000 + 120 gives
    // 120, while 0x10000 + 300 lies past 255 and gives nothing.
    if (keyCode >= keyCodeBeyondLayout + x11Offset && keyCode <= keyCodeBeyondLayout + 255)
        return keyCode - keyCodeBeyondLayout;
    return std::nullopt;
}

// Always gives a number and checks no range, so an argument outside 8 to 255 yields a stored code
// that x11KeyCode will not turn back.
quint32 keyCode(quint32 x11KeyCode)
{
    if (const Row* row = tables().byX11KeyCode.value(x11KeyCode, nullptr))
        return storedCode(*row);
    return keyCodeBeyondLayout + x11KeyCode;
}

// Answers from the rows alone, so a code such as 0x10000 + 120 has an X11 key code but no keysym.
std::optional<quint32> keysym(quint32 keyCode)
{
    if (const Row* row = rowOf(keyCode))
        return row->keysym;
    return std::nullopt;
}

std::optional<QString> keysymName(quint32 keyCode)
{
    if (const Row* row = rowOf(keyCode))
        return QString::fromLatin1(row->keysymName);
    return std::nullopt;
}

// The keypad flag comes along so that the result, passed to keyCode(QtKey), leads back to the same
// stored code.
std::optional<QtKey> qtKey(quint32 keyCode)
{
    if (const Row* row = rowOf(keyCode))
        return QtKey{row->qtKey, row->keypad};
    return std::nullopt;
}

// The flag has to match as well: Key_Asterisk gives 28 without it and 67 with it, and Key_Enter
// without it finds nothing.
std::optional<quint32> keyCode(QtKey key)
{
    const auto& byQtKey = tables().keyCodeByQtKey;
    const auto found = byQtKey.constFind(qtKeyIndex(key.key, key.keypad));
    // Absence is read from the iterator because 0 is a real stored code, the A key, and could not
    // stand for "not found".
    if (found == byQtKey.constEnd())
        return std::nullopt;
    return *found;
}

// Looks at the key itself, not at the modifier flags held along with it; those go through
// modifierSet.
bool isModifierKey(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

std::optional<quint8> functionKeyNumber(Qt::Key key)
{
    // Relies on Qt numbering these keys consecutively: F15 is two past F13, so 13 + 2 = 15. F12
    // and lower give nothing.
    if (key >= Qt::Key_F13 && key <= Qt::Key_F24)
        return quint8(13 + (key - Qt::Key_F13));
    return std::nullopt;
}

// Adds one flag per member found, so an empty set gives no modifiers.
HotKeyModifiers hotKeyModifiers(KeyboardShortcut::ModifierSet modifiers)
{
    using Set = KeyboardShortcut::ModifierSet;
    HotKeyModifiers result;
    if (modifiers.contains(Set::command))
        result |= HotKeyModifier::super;
    if (modifiers.contains(Set::option))
        result |= HotKeyModifier::alt;
    if (modifiers.contains(Set::control))
        result |= HotKeyModifier::control;
    if (modifiers.contains(Set::shift))
        result |= HotKeyModifier::shift;
    return result;
}

// Flags other than the four tested here are dropped, so Meta, Control and Keypad together give
// command and control. Whether a key is on the keypad is carried by QtKey instead.
KeyboardShortcut::ModifierSet modifierSet(Qt::KeyboardModifiers modifiers)
{
    using Set = KeyboardShortcut::ModifierSet;
    Set result;
    if (modifiers.testFlag(Qt::MetaModifier))
        result.insert(Set::command);
    if (modifiers.testFlag(Qt::AltModifier))
        result.insert(Set::option);
    if (modifiers.testFlag(Qt::ControlModifier))
        result.insert(Set::control);
    if (modifiers.testFlag(Qt::ShiftModifier))
        result.insert(Set::shift);
    return result;
}

QString trigger(const KeyboardShortcut& shortcut)
{
    // Tests for presence, not for a nonzero number, since key code 0 is the A key.
    if (!shortcut.keyCode)
        return {};
    // A name is enough here, so Clear yields text although x11KeyCode has nothing for it.
    const auto name = keysymName(*shortcut.keyCode);
    if (!name)
        return {};
    using Set = KeyboardShortcut::ModifierSet;
    // The prefix order is fixed by these tests and does not depend on how the set was filled: 15
    // with shift and control becomes "CTRL+SHIFT+r".
    QString text;
    if (shortcut.modifiers.contains(Set::control))
        text += QStringLiteral("CTRL+");
    if (shortcut.modifiers.contains(Set::option))
        text += QStringLiteral("ALT+");
    if (shortcut.modifiers.contains(Set::shift))
        text += QStringLiteral("SHIFT+");
    if (shortcut.modifiers.contains(Set::command))
        text += QStringLiteral("LOGO+");
    return text + *name;
}

} // namespace vz::KeyboardShortcutKeyMap
