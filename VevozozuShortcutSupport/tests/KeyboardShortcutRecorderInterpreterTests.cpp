/*
 * Checks how one recorder event turns into a shortcut candidate, a clear or cancel command, or
 * nothing. A single table pairs each event with the exact result wanted, and one loop passes the
 * events to the static interpret function and compares. No state is carried from one row to the
 * next, so rows can be added or reordered freely.
 */
#include "VevozozuShortcutSupport/KeyboardShortcutRecorderInterpreter.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

using Set = KeyboardShortcut::ModifierSet;
using Event = KeyboardShortcutRecorderEvent;
using EventResult = KeyboardShortcutRecorderInterpreter::EventResult;

// Scan codes on X11 are the kernel's evdev codes shifted up by 8, so the R key, evdev 19, arrives
// as 27. Rows can then be written with evdev numbers.
constexpr quint32 x11(quint32 evdev)
{
    return evdev + 8;
}

Event down(Qt::Key key, Qt::KeyboardModifiers modifiers, std::optional<quint32> scanCode)
{
    return {Event::Type::keyDown, modifiers, key, scanCode};
}

struct RecorderCase {
    const char* name;
    Event event;
    EventResult expected;
};

TEST(KeyboardShortcutRecorderInterpreter, eventsBecomeCandidatesCommandsOrNothing)
{
    const auto ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // The scan code outranks the Qt key: Key_Z with evdev 21 gives code 16, while Z itself has
    // code 6. With no scan code the Qt key decides, and the keypad flag then picks the keypad's 5,
    // code 87. That flag adds nothing to the modifiers. A key with no code of its own gets 0x10000
    // plus the scan code and keeps its function number, so F23 becomes 65536 + 201 = 65737 with
    // 23.
    const RecorderCase cases[] = {
        {"a key going up", {Event::Type::keyUp, ctrlShift, Qt::Key_R, x11(19)}, EventResult::ignored()},
        {"another kind of event", {Event::Type::other, {}, Qt::Key_R, x11(19)}, EventResult::ignored()},
        {"Control pressed alone", down(Qt::Key_Control, Qt::ControlModifier, x11(29)),
         EventResult::ignored()},
        {"Super pressed alone", down(Qt::Key_Super_L, Qt::MetaModifier, x11(125)), EventResult::ignored()},
        {"Backspace alone clears", down(Qt::Key_Backspace, {}, x11(14)), EventResult::clear()},
        {"Delete alone clears", down(Qt::Key_Delete, {}, x11(111)), EventResult::clear()},
        {"Escape alone cancels", down(Qt::Key_Escape, {}, x11(1)), EventResult::cancel()},
        {"Shift with Escape is recorded", down(Qt::Key_Escape, Qt::ShiftModifier, x11(1)),
         EventResult::candidate({53, Set::shift, {}})},
        {"Super with Backspace is recorded", down(Qt::Key_Backspace, Qt::MetaModifier, x11(14)),
         EventResult::candidate({51, Set::command, {}})},
        {"A with Caps Lock and the keypad flag only", down(Qt::Key_A, Qt::KeypadModifier, x11(30)),
         EventResult::candidate({0, {}, {}})},
        {"Control Shift R", down(Qt::Key_R, ctrlShift, x11(19)),
         EventResult::candidate({15, Set::control | Set::shift, {}})},
        {"the physical key decides on another layout", down(Qt::Key_Z, Qt::ControlModifier, x11(21)),
         EventResult::candidate({16, Set::control, {}})},
        {"Alt maps to option", down(Qt::Key_F5, Qt::AltModifier, x11(63)),
         EventResult::candidate({96, Set::option, {}})},
        {"F23 has a number and a code of its own", down(Qt::Key_F23, Qt::ControlModifier, x11(193)),
         EventResult::candidate({0x10000 + x11(193), Set::control, 23})},
        {"F13 goes by its key code", down(Qt::Key_F13, {}, x11(183)), EventResult::candidate({105, {}, {}})},
        {"without a scan code, the Qt key", down(Qt::Key_R, ctrlShift, std::nullopt),
         EventResult::candidate({15, Set::control | Set::shift, {}})},
        {"a shifted symbol without a scan code", down(Qt::Key_Exclam, ctrlShift, std::nullopt),
         EventResult::candidate({18, Set::control | Set::shift, {}})},
        {"a keypad key without a scan code",
         down(Qt::Key_5, Qt::ControlModifier | Qt::KeypadModifier, std::nullopt),
         EventResult::candidate({87, Set::control, {}})},
        {"an unknown key without a scan code", down(Qt::Key_LaunchMail, Qt::ControlModifier, std::nullopt),
         EventResult::ignored()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyboardShortcutRecorderInterpreter::interpret(c.event), c.expected);
    }
}

} // namespace
} // namespace vz
