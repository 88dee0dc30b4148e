// Registration at start-up and the routing of presses.
#include "Vevozozu/app-shortcuts/tests/AppShortcutsFixture.h"
#include "Vevozozu/app-state/groups/Shortcuts.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"

namespace vz::test {
namespace {

using Kind = AppShortcutKind;

// Saves both shortcuts as one configuration in the given store. A test calls it before build(), so
// that the rebuilt objects start with these values in the store.
void storeConfiguration(PreferenceStore& suite, const KeyboardShortcut& read, const KeyboardShortcut& ocr)
{
    KeyboardShortcutConfiguration configuration;
    configuration.setShortcut(read, Kind::readSelection);
    configuration.setShortcut(ocr, Kind::ocrCapture);
    KeyboardShortcutStore::save(configuration, suite);
}

// Each action is unregistered right before it is registered, and Read Selection is finished before
// OCR Capture begins. With no issue to report, the capture status keeps its initial text.
TEST_F(AppShortcutsTest, startUpRegistersBothStoredShortcutsAndUnregistersFirst)
{
    shortcuts().registerStoredShortcuts();
    EXPECT_EQ(manager->log, QStringList({"unregister readSelection", "register readSelection ⌃⇧R",
                                         "unregister ocrCapture", "register ocrCapture ⌃⇧O"}));
    EXPECT_EQ(state().status().captureStatus(), StatusTexts::initialCaptureStatus);
}

// An unassigned shortcut is a valid choice: it is not held and causes no message. A refused one
// adds a sentence to the capture status and the other action is still tried. When both are
// refused, the two sentences are joined by a space, Read Selection first.
TEST_F(AppShortcutsTest, startUpIssuesAreReportedOnceAndDoNotStopTheOtherAction)
{
    struct Case {
        const char* name;
        KeyboardShortcut read;
        KeyboardShortcut ocr;
        QSet<KeyboardShortcut> refused;
        QString captureStatus;
        bool readHeld;
        bool ocrHeld;
    };
    const QString refusal = QStringLiteral("Global shortcut registration failed with status -9878.");
    const Case cases[] = {
        {"unassigned OCR",
         controlShiftR,
         KeyboardShortcut::unassigned,
         {},
         StatusTexts::initialCaptureStatus,
         true,
         false},
        {"refused Read Selection",
         controlShiftR,
         controlShiftO,
         {controlShiftR},
         QStringLiteral("Global read selection shortcut registration failed: ") + refusal,
         false,
         true},
        {"both refused",
         controlShiftR,
         controlShiftO,
         {controlShiftR, controlShiftO},
         QStringLiteral("Global read selection shortcut registration failed: ") + refusal +
             QStringLiteral(" Global ocr capture shortcut registration failed: ") + refusal,
         false,
         false},
    };
    for (const Case& c : cases) {
        *manager = FakeGlobalShortcutManager{};
        // The manager was just replaced by a new one, which drops the shortcuts held in the
        // previous row, so the refusals have to be set again before registration.
        manager->refused = c.refused;
        storeConfiguration(*shortcutSuite, c.read, c.ocr);
        build();
        shortcuts().registerStoredShortcuts();
        EXPECT_EQ(state().status().captureStatus(), c.captureStatus) << c.name;
        EXPECT_EQ(manager->heldShortcut(Kind::readSelection).has_value(), c.readHeld) << c.name;
        EXPECT_EQ(manager->heldShortcut(Kind::ocrCapture).has_value(), c.ocrHeld) << c.name;
    }
}

TEST_F(AppShortcutsTest, anInvalidStoredShortcutIsSkippedWithItsValidationMessage)
{
    // A stored value that fails validation reads as the defaults; start-up meets an invalid shortcut
    // only when the state holds one, so set it directly.
    KeyboardShortcutConfiguration configuration = state().shortcuts().keyboardShortcutConfiguration();
    configuration.setShortcut(bareK, Kind::ocrCapture);
    state().shortcuts().setKeyboardShortcutConfiguration(configuration);
    shortcuts().registerStoredShortcuts();
    EXPECT_EQ(state().status().captureStatus(),
              QStringLiteral("OCR Capture: ") + *bareK.validation().message());
    // The invalid OCR shortcut is left out on its own; the valid one beside it is still
    // registered.
    EXPECT_EQ(manager->heldShortcut(Kind::readSelection), controlShiftR);
    EXPECT_FALSE(manager->heldShortcut(Kind::ocrCapture));
}

TEST_F(AppShortcutsTest, pressesRunTheirActionOnlyOnceServicesStartedAndNeverInline)
{
    shortcuts().registerStoredShortcuts();
    // The manager delivers the press, since the shortcut is registered. It is the application that
    // drops it while services have not started.
    ASSERT_TRUE(manager->press(Kind::readSelection));
    executor.runUntilIdle();
    EXPECT_TRUE(actions->calls.isEmpty()); // before the services phase: dropped

    state().hasStartedServices = true;
    manager->press(Kind::readSelection);
    // The press only queues the action, which runs when the executor does.
    EXPECT_TRUE(actions->calls.isEmpty());
    executor.runUntilIdle();
    manager->press(Kind::ocrCapture);
    executor.runUntilIdle();
    // Two entries for three presses: the one made before the services started is dropped for good
    // and not replayed later.
    EXPECT_EQ(actions->calls, QStringList({"readSelection Global shortcut noRestore globalShortcut",
                                           "startOCRCapture silent globalShortcut"}));
    EXPECT_EQ(state().status().interactionStatus(), QStringLiteral("Global shortcut triggered OCR Capture."));
}

// Both events are read before the executor runs, so they are recorded during the press itself. The
// differing ids let an observer tell a second press of the same shortcut from the first.
TEST_F(AppShortcutsTest, whileRecordingEachPressIsADistinctRecordingEventAndNoAction)
{
    state().hasStartedServices = true;
    shortcuts().registerStoredShortcuts();
    shortcuts().setIgnoringGlobalShortcutsForShortcutRecording(true);
    manager->press(Kind::readSelection);
    const auto first = state().shortcuts().shortcutRecordingEvent();
    manager->press(Kind::readSelection);
    const auto second = state().shortcuts().shortcutRecordingEvent();
    executor.runUntilIdle();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->shortcut, controlShiftR);
    EXPECT_EQ(second->shortcut, controlShiftR);
    EXPECT_NE(first->id, second->id);
    EXPECT_TRUE(actions->calls.isEmpty());
}

// The flags are checked once at the press and again when the queued action runs. A check at the
// press alone would let this action start in the middle of a recording.
TEST_F(AppShortcutsTest, theActionRechecksTheFlagsAfterThePress)
{
    state().hasStartedServices = true;
    shortcuts().registerStoredShortcuts();
    manager->press(Kind::ocrCapture);
    shortcuts().setIgnoringGlobalShortcutsForShortcutRecording(true); // recording began meanwhile
    executor.runUntilIdle();
    EXPECT_TRUE(actions->calls.isEmpty());
}

// The manager outlives the controller and can still report a press, which must then neither reach
// a destroyed object nor start an action.
TEST_F(AppShortcutsTest, aPressAfterTheControllerIsGoneIsIgnored)
{
    state().hasStartedServices = true;
    shortcuts().registerStoredShortcuts();
    destroyShortcuts();
    manager->press(Kind::readSelection);
    executor.runUntilIdle();
    EXPECT_TRUE(actions->calls.isEmpty());
}

} // namespace
} // namespace vz::test
