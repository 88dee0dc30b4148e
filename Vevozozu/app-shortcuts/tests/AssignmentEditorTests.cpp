// The assignment editor's state machine, headless: clicks, keys and hot-key presses while recording, the
// confirmation of a move, the buttons and the notes.
#include "Vevozozu/app-shortcuts/KeyboardShortcutAssignmentEditorModel.h"
#include "Vevozozu/app-shortcuts/tests/AppShortcutsFixture.h"
#include "Vevozozu/app-state/groups/Shortcuts.h"

namespace vz::test {
namespace {

using Kind = AppShortcutKind;
using Event = KeyboardShortcutRecorderEvent;

// Makes a key-down event as the recorder would report it. The arguments are given key first, while
// the event stores the modifiers before the key.
Event key(Qt::Key k, Qt::KeyboardModifiers modifiers = {})
{
    return {Event::Type::keyDown, modifiers, k, std::nullopt};
}

const auto ctrl = Qt::ControlModifier;
const auto ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
const auto ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
// What Qt's Control+Alt+R has to become: the editor turns the Qt key into key code 15 and the Alt
// modifier into option.
const KeyboardShortcut controlAltR =
    shortcutOf(15, {KeyboardShortcutModifierSet::control, KeyboardShortcutModifierSet::option});
const KeyboardShortcut controlShiftT =
    shortcutOf(17, {KeyboardShortcutModifierSet::control, KeyboardShortcutModifierSet::shift});

// The scenario steps are lambdas outside the class and cannot reach protected members, so the two
// accessors they need are public.
class AssignmentEditor : public AppShortcutsTest {
public:
    // For the scenario steps.
    FakeGlobalShortcutManager& hotKeys() { return *manager; }
    AppShortcuts& application() { return shortcuts(); }

protected:
    KeyboardShortcutAssignmentEditorModel& editor()
    {
        if (!m_editor) {
            // Set before the registration below, so the editor meets the application as it is
            // after start-up, with both hot keys held and ready for press().
            state().hasStartedServices = true;
            shortcuts().registerStoredShortcuts();
            // Drops the lines of the set-up registration, so the log shows just what the editor
            // caused.
            manager->log.clear();
            m_editor = std::make_unique<KeyboardShortcutAssignmentEditorModel>(
                shortcuts(), state().shortcuts(), QList<Kind>{Kind::readSelection, Kind::ocrCapture}, true);
        }
        return *m_editor;
    }
    bool recordingMode() { return shortcuts().isIgnoringGlobalShortcutsForShortcutRecording(); }
    QString note(Kind kind)
    {
        // An action without a note gives a null string, which compares equal to the empty note in
        // the scenario table.
        const auto found = editor().messagesByKind().find(kind);
        return found == editor().messagesByKind().end() ? QString() : found->second;
    }
    // Rows follow the order of the list given to the editor: 0 is Read Selection, 1 is OCR
    // Capture.
    QVariantMap row(int index) { return editor().rows().at(index).toMap(); }
    void destroyEditor() { m_editor.reset(); }

    // Belongs to the derived class and is therefore destroyed before the base's shortcuts and
    // state, to which the editor was given access.
    std::unique_ptr<KeyboardShortcutAssignmentEditorModel> m_editor;
};

// Each scenario starts from the defaults with services started and ends in the state it names.
struct Scenario {
    const char* name;
    std::function<void(AssignmentEditor&, KeyboardShortcutAssignmentEditorModel&)> steps;
    // The field expected to be recording at the end. Empty means none, and then the application
    // must no longer be holding back hot keys either.
    std::optional<Kind> recording;
    bool confirming;
    // This and the next field are the shortcuts expected in the configuration, not those held by
    // the hot-key manager.
    KeyboardShortcut readSelection;
    KeyboardShortcut ocrCapture;
    QString readSelectionNote;
    // The full text of the rejection expected to be showing; empty when there is none.
    std::optional<QString> invalidMessage;
};

// Runs the rows against one shared state and puts that state back before each, so a row describes
// only its own steps and its end state.
TEST_F(AssignmentEditor, stateMachineTable)
{
    const QString missingModifier =
        QStringLiteral("Choose at least one Super, Alt, Control, or Shift modifier.");
    const Scenario scenarios[] = {
        {"a new combination is committed",
         [](auto&, auto& e) {
             e.beginRecording(Kind::readSelection);
             // Pressing Control on the way to Ctrl+Alt+R arrives as a key press of its own. It
             // must not end the recording, or the R that follows would be lost.
             e.handleRecorderEvent(key(Qt::Key_Control, ctrl));
             e.handleRecorderEvent(key(Qt::Key_R, ctrlAlt));
         },
         std::nullopt,
         false,
         controlAltR,
         controlShiftO,
         {},
         std::nullopt},
        {"a letter alone is rejected and recording goes on",
         [](auto&, auto& e) {
             e.beginRecording(Kind::readSelection);
             // T without a modifier changes no shortcut; the message appears and the field waits
             // for another try.
             e.handleRecorderEvent(key(Qt::Key_T));
         },
         Kind::readSelection,
         false,
         controlShiftR,
         controlShiftO,
         {},
         missingModifier},
        {"a valid combination after a rejected one is committed",
         [](auto&, auto& e) {
             e.beginRecording(Kind::readSelection);
             e.handleRecorderEvent(key(Qt::Key_T));
             // The accepted combination also removes the message left by the bare T.
             e.handleRecorderEvent(key(Qt::Key_T, ctrlShift));
         },
         std::nullopt,
         false,
         controlShiftT,
         controlShiftO,
         {},
         std::nullopt},
        {"Escape cancels without a change or a note",
         [](auto&, auto& e) {
             e.beginRecording(Kind::readSelection);
             // Escape has no modifier either, yet it counts as a command and not as a candidate,
             // so no rejection appears.
             e.handleRecorderEvent(key(Qt::Key_Escape));
         },
         std::nullopt,
         false,
         controlShiftR,
         controlShiftO,
         {},
         std::nullopt},
        {"Backspace clears; a second clear leaves no note",
         [](auto&, auto& e) {
             e.beginRecording(Kind::readSelection);
             // Ends the recording, so it has to be begun again before the second key.
             e.handleRecorderEvent(key(Qt::Key_Backspace));
             e.beginRecording(Kind::readSelection);
             // The shortcut is already unassigned here. Unlike pressing the action's own hot key,
             // this repetition gives no note.
             e.handleRecorderEvent(key(Qt::Key_Delete));
         },
         std::nullopt,
         false,
         KeyboardShortcut::unassigned,
         controlShiftO,
         {},
         std::nullopt},
        {"the other action's hot key pressed while recording asks first",
         [](auto& t, auto& e) {
             e.beginRecording(Kind::readSelection);
             // Ctrl+Shift+O is held as a global hot key, so it comes in through its handler and
             // not as a key event. Recording ends when the question appears, and both shortcuts
             // stay as they were.
             ASSERT_TRUE(t.hotKeys().press(Kind::ocrCapture));
         },
         std::nullopt,
         true,
         controlShiftR,
         controlShiftO,
         {},
         std::nullopt},
        {"Move Shortcut gives it away and clears the other action",
         [](auto& t, auto& e) {
             e.beginRecording(Kind::readSelection);
             ASSERT_TRUE(t.hotKeys().press(Kind::ocrCapture));
             // Read Selection goes from Ctrl+Shift+R to Ctrl+Shift+O, and OCR Capture is left with
             // none, since two actions cannot share a combination. Its old Ctrl+Shift+R is not
             // handed over in exchange.
             e.confirmPendingMove();
         },
         std::nullopt,
         false,
         controlShiftO,
         KeyboardShortcut::unassigned,
         {},
         std::nullopt},
        {"Cancel leaves both",
         [](auto& t, auto& e) {
             e.beginRecording(Kind::readSelection);
             ASSERT_TRUE(t.hotKeys().press(Kind::ocrCapture));
             e.cancelPendingConfirmation();
         },
         std::nullopt,
         false,
         controlShiftR,
         controlShiftO,
         {},
         std::nullopt},
        {"its own hot key ends recording with a note",
         [](auto& t, auto& e) {
             e.beginRecording(Kind::readSelection);
             // A combination that the action already has is no conflict: there is nothing to
             // confirm, just a note saying so.
             ASSERT_TRUE(t.hotKeys().press(Kind::readSelection));
         },
         std::nullopt, false, controlShiftR, controlShiftO,
         QStringLiteral("Ctrl+Shift+R is already assigned to Read Selection."), std::nullopt},
        {"a click on the field restarts and drops the note and the rejection",
         [](auto& t, auto& e) {
             // The own hot key leaves a note and ends recording; the second start drops the note;
             // the bare T leaves a rejection; the third start drops that too and recording goes
             // on.
             e.beginRecording(Kind::readSelection);
             ASSERT_TRUE(t.hotKeys().press(Kind::readSelection));
             e.beginRecording(Kind::readSelection);
             e.handleRecorderEvent(key(Qt::Key_T));
             e.beginRecording(Kind::readSelection);
         },
         Kind::readSelection,
         false,
         controlShiftR,
         controlShiftO,
         {},
         std::nullopt},
        {"a click on the other field moves the recording",
         [](auto&, auto& e) {
             e.beginRecording(Kind::readSelection);
             // One field records at a time, so starting the second ends the first without a cancel
             // and without a note.
             e.beginRecording(Kind::ocrCapture);
         },
         Kind::ocrCapture,
         false,
         controlShiftR,
         controlShiftO,
         {},
         std::nullopt},
        {"Reset to Default whose default the other action holds asks, then moves",
         [](auto& t, auto& e) {
             // Frees Ctrl+Shift+R so that OCR Capture can take it on the next line without a
             // confirmation. The reset then wants a combination that the other action holds, and
             // has to ask like any recorded one.
             e.clearShortcut(Kind::readSelection);
             EXPECT_EQ(t.application().applyShortcutAssignment(controlShiftR, Kind::ocrCapture, false),
                       ShortcutAssignmentOutcome::applied());
             e.resetToDefault(Kind::readSelection);
             EXPECT_TRUE(e.hasPendingConfirmation());
             e.confirmPendingMove();
         },
         std::nullopt,
         false,
         controlShiftR,
         KeyboardShortcut::unassigned,
         {},
         std::nullopt},
        {"a refused hot key ends recording with the unavailable note",
         [](auto& t, auto& e) {
             // Put in after the editor was made, so it affects only the new combination.
             // Ctrl+Shift+R can still be registered again, and the configuration keeps it.
             t.hotKeys().refused.insert(controlAltR);
             e.beginRecording(Kind::readSelection);
             e.handleRecorderEvent(key(Qt::Key_R, ctrlAlt));
         },
         std::nullopt, false, controlShiftR, controlShiftO, AppShortcuts::shortcutUnavailableMessage,
         std::nullopt},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        // A fresh editor for each row, so no note, question or recording is carried over. It goes
        // before the shortcuts are changed beneath it.
        destroyEditor();
        state().shortcuts().setKeyboardShortcutConfiguration(
            KeyboardShortcutConfiguration::defaultConfiguration());
        // A row may have moved or cleared a hot key, so the registrations are renewed along with
        // the configuration; otherwise press() could find nothing to call.
        shortcuts().registerStoredShortcuts();
        manager->refused.clear();
        // The argument is evaluated first, so the editor exists and the hot keys are registered
        // before the first step runs.
        s.steps(*this, editor());
        EXPECT_EQ(editor().recordingKind(), s.recording);
        // Holds for each row: global hot keys are diverted exactly while a field records.
        EXPECT_EQ(recordingMode(), s.recording.has_value());
        EXPECT_EQ(editor().hasPendingConfirmation(), s.confirming);
        EXPECT_EQ(current(Kind::readSelection), s.readSelection);
        EXPECT_EQ(current(Kind::ocrCapture), s.ocrCapture);
        EXPECT_EQ(note(Kind::readSelection), s.readSelectionNote);
        EXPECT_EQ(editor().invalidRecordingMessage(), s.invalidMessage);
    }
}

// Asking is free of effects: the hot keys, the helper's notification and the read actions are all
// checked while the question is still open.
TEST_F(AssignmentEditor, aConflictNamesBothActionsAndNothingChangesUntilConfirmed)
{
    editor().beginRecording(Kind::readSelection);
    ASSERT_TRUE(manager->press(Kind::ocrCapture));
    EXPECT_EQ(
        editor().pendingConfirmationMessage(),
        QStringLiteral(
            "Ctrl+Shift+O is already assigned to OCR Capture. Move it to Read Selection?\n\nOCR Capture will "
            "be cleared."));
    // Made of the action that would receive the shortcut and the combination, so a question about
    // another pair has another id.
    EXPECT_EQ(editor().pendingConfirmation()->id(), QStringLiteral("readSelection-⌃⇧O"));
    EXPECT_TRUE(manager->log.isEmpty());
    EXPECT_EQ(shortcutsChangedPosts(), 0);
    EXPECT_TRUE(actions->calls.isEmpty()) << "a press while recording runs no read";
}

// A row has little room, so the long rejection message is reduced to a short label. Three kinds
// are covered: no modifier, a reserved combination and one that is otherwise invalid.
TEST_F(AssignmentEditor, shortLabelsOfRejectedCandidates)
{
    struct Case {
        Event event;
        const char* label;
    };
    const Case cases[] = {
        {key(Qt::Key_T), "Add a modifier"},
        {key(Qt::Key_A, ctrl), "Reserved shortcut"},
        {key(Qt::Key_L, Qt::MetaModifier), "Invalid shortcut"},
    };
    for (const Case& c : cases) {
        // Recording is still on after a rejection; starting again drops the previous case's
        // message, so each label comes from its own key.
        editor().beginRecording(Kind::ocrCapture);
        editor().handleRecorderEvent(c.event);
        // Has to stop the test on failure, since the lines below dereference the message.
        ASSERT_TRUE(editor().invalidRecordingMessage());
        EXPECT_EQ(
            KeyboardShortcutAssignmentEditorModel::recordingStatusLabel(*editor().invalidRecordingMessage()),
            QString::fromUtf8(c.label));
        const QVariantMap shown = row(1);
        EXPECT_TRUE(shown["rejected"].toBool());
        EXPECT_EQ(shown["statusLabel"].toString(), QString::fromUtf8(c.label));
        // The accessibility value carries the full message, not the short label.
        EXPECT_EQ(shown["accessibilityValue"].toString(), *editor().invalidRecordingMessage());
    }
}

TEST_F(AssignmentEditor, rowsShowTheDefaultLineOnlyWhenTheShortcutDiffersAndClearNeedsAKey)
{
    QVariantMap readSelection = row(0);
    EXPECT_EQ(readSelection["title"].toString(), QStringLiteral("Read Selection"));
    EXPECT_FALSE(readSelection["differsFromDefault"].toBool());
    EXPECT_TRUE(readSelection["hasKey"].toBool());
    EXPECT_EQ(readSelection["accessibilityValue"].toString(), QStringLiteral("Control + Shift + R"));
    EXPECT_EQ(readSelection["compactLabel"].toString(), QStringLiteral("Ctrl+Shift+R"));
    EXPECT_EQ(readSelection["fieldTooltip"].toString(), QStringLiteral("Click to record a shortcut"));

    editor().clearShortcut(Kind::readSelection);
    // The map is a copy taken at the time of the call, so it is fetched again after each change.
    readSelection = row(0);
    EXPECT_TRUE(readSelection["differsFromDefault"].toBool());
    EXPECT_EQ(readSelection["defaultLine"].toString(), QStringLiteral("Default: Ctrl + Shift + R"))
        << "the modifiers spelled as the caps beside it spell them";
    EXPECT_FALSE(readSelection["hasKey"].toBool());
    EXPECT_EQ(readSelection["accessibilityValue"].toString(), QStringLiteral("None"));
    EXPECT_TRUE(readSelection["keycaps"].toList().isEmpty());

    editor().beginRecording(Kind::readSelection);
    readSelection = row(0);
    // The shortcut is still unassigned, but the prompt takes precedence over "None" while the
    // field records.
    EXPECT_EQ(readSelection["accessibilityValue"].toString(), QStringLiteral("Press shortcut…"));
    EXPECT_EQ(readSelection["fieldTooltip"].toString(),
              QStringLiteral("Press a shortcut, Delete to clear, or Escape to cancel"));
}

// Destroys the editor in the middle of a recording, without Escape or a cancel. If the mode
// outlived it, both hot keys would stay dead.
TEST_F(AssignmentEditor, goingAwayWhileRecordingLetsHotKeysRunTheirActionsAgain)
{
    editor().beginRecording(Kind::readSelection);
    ASSERT_TRUE(recordingMode());
    destroyEditor();
    EXPECT_FALSE(recordingMode());
    EXPECT_FALSE(state().shortcuts().shortcutRecordingEvent());
    // The same press that would have gone to the editor now has to reach the action.
    ASSERT_TRUE(manager->press(Kind::readSelection));
    // The read is a task, so the loop has to run before its call can be compared.
    executor.runUntilIdle();
    EXPECT_EQ(actions->calls, QStringList{"readSelection Global shortcut noRestore globalShortcut"});
}

} // namespace
} // namespace vz::test
