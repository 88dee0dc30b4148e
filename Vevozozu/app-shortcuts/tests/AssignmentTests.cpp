// Review, conflict and rollback of shortcut changes.
#include "Vevozozu/app-shortcuts/tests/AppShortcutsFixture.h"
#include "Vevozozu/app-state/groups/Shortcuts.h"

namespace vz::test {
namespace {

using Kind = AppShortcutKind;

// What the user is asked when OCR Capture wants Read Selection's default. Review and apply must
// both give this text.
const QString moveMessage = QStringLiteral("Ctrl+Shift+R is already assigned to Read Selection. Move it to "
                                           "OCR Capture?\n\nRead Selection will be cleared.");

// Review only answers and touches no hot key, as the empty log at the end shows. An action's own
// shortcut is accepted here, whereas applying it reports unchanged.
TEST_F(AppShortcutsTest, reviewTable)
{
    // Dereferenced without a check: the table depends on a bare K being invalid.
    const QString bareKMessage = *bareK.validation().message();
    struct Case {
        const char* name;
        KeyboardShortcut candidate;
        Kind kind;
        ShortcutAssignmentReview expected;
    };
    const Case cases[] = {
        {"own shortcut", controlShiftR, Kind::readSelection, ShortcutAssignmentReview::accepted()},
        {"free shortcut", controlAltK, Kind::ocrCapture, ShortcutAssignmentReview::accepted()},
        {"no modifier", bareK, Kind::ocrCapture, ShortcutAssignmentReview::invalid(bareKMessage)},
        {"held by the other action", controlShiftR, Kind::ocrCapture,
         ShortcutAssignmentReview::conflict(Kind::readSelection, moveMessage)},
        {"cleared", KeyboardShortcut::unassigned, Kind::readSelection, ShortcutAssignmentReview::accepted()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shortcuts().reviewShortcutAssignment(c.candidate, c.kind), c.expected) << c.name;
    EXPECT_TRUE(manager->log.isEmpty());
}

// Two unassigned shortcuts are equal as values, so a conflict check by equality alone would claim
// that one cleared action blocks the other.
TEST_F(AppShortcutsTest, clearingNeverConflictsEvenWhenTheOtherActionIsUnassignedToo)
{
    state().hasStartedServices = true;
    ASSERT_EQ(shortcuts().applyShortcutAssignment(KeyboardShortcut::unassigned, Kind::ocrCapture, false),
              ShortcutAssignmentOutcome::applied());
    EXPECT_EQ(shortcuts().reviewShortcutAssignment(KeyboardShortcut::unassigned, Kind::readSelection),
              ShortcutAssignmentReview::accepted());
    EXPECT_EQ(shortcuts().applyShortcutAssignment(KeyboardShortcut::unassigned, Kind::readSelection, false),
              ShortcutAssignmentOutcome::applied());
    // A clear is an unregister with no register after it, because there is no key to hold.
    EXPECT_EQ(manager->log, QStringList({"unregister ocrCapture", "unregister readSelection"}));
    EXPECT_EQ(stored().shortcut(Kind::readSelection), KeyboardShortcut::unassigned);
    EXPECT_EQ(stored().shortcut(Kind::ocrCapture), KeyboardShortcut::unassigned);
    // One post for each applied change.
    EXPECT_EQ(shortcutsChangedPosts(), 2);
}

// Covers the three outcomes that end before any change: unchanged, invalid and needing
// confirmation.
TEST_F(AppShortcutsTest, outcomesThatChangeNothingTouchNeitherHotKeysNorStorageNorTheHelper)
{
    state().hasStartedServices = true;
    EXPECT_EQ(shortcuts().applyShortcutAssignment(controlShiftR, Kind::readSelection, false),
              ShortcutAssignmentOutcome::unchanged());
    // The confirmation flag is true here and still does not let an invalid combination through.
    EXPECT_EQ(shortcuts().applyShortcutAssignment(bareK, Kind::readSelection, true),
              ShortcutAssignmentOutcome::invalid(*bareK.validation().message()));
    EXPECT_EQ(shortcuts().applyShortcutAssignment(controlShiftR, Kind::ocrCapture, false),
              ShortcutAssignmentOutcome::needsConfirmation(
                  ShortcutAssignmentReview::conflict(Kind::readSelection, moveMessage)));
    EXPECT_TRUE(manager->log.isEmpty());
    // Not even the defaults are written, so an absent key still means that no change was ever
    // stored.
    EXPECT_FALSE(shortcutSuite->contains(KeyboardShortcutStore::configurationKey()));
    EXPECT_EQ(shortcutsChangedPosts(), 0);
}

TEST_F(AppShortcutsTest, aConfirmedMoveClearsTheOtherActionAndRegistersOnlyTheTarget)
{
    state().hasStartedServices = true;
    ASSERT_EQ(shortcuts().applyShortcutAssignment(controlShiftR, Kind::ocrCapture, true),
              ShortcutAssignmentOutcome::applied());
    // Both actions release their hot keys before the target registers, since Ctrl+Shift+R is still
    // held by Read Selection and could not be taken otherwise.
    EXPECT_EQ(manager->log,
              QStringList({"unregister ocrCapture", "unregister readSelection", "register ocrCapture ⌃⇧R"}));
    EXPECT_EQ(current(Kind::readSelection), KeyboardShortcut::unassigned);
    EXPECT_EQ(current(Kind::ocrCapture), controlShiftR);
    EXPECT_EQ(stored(), state().shortcuts().keyboardShortcutConfiguration());
    // Two actions changed, but the move is one change and is announced once.
    EXPECT_EQ(shortcutsChangedPosts(), 1);
}

TEST_F(AppShortcutsTest, aRefusedMoveGivesBothActionsTheirOldHotKeysBackAndStoresNothing)
{
    state().hasStartedServices = true;
    // Ctrl+Shift+R is both the combination being moved and Read Selection's old one, so the fake
    // refuses it twice: once for the move and once when the old hot keys are put back.
    manager->refused.insert(controlShiftR);
    const KeyboardShortcutConfiguration before = state().shortcuts().keyboardShortcutConfiguration();
    // The old shortcut of the target is refused too, as it would be when it never came back.
    const auto outcome = shortcuts().applyShortcutAssignment(controlShiftR, Kind::ocrCapture, true);
    EXPECT_EQ(outcome,
              ShortcutAssignmentOutcome::registrationFailed(AppShortcuts::shortcutUnavailableMessage));
    // The first three lines are the attempt, the last four the rollback, which releases both
    // actions again and then registers their old shortcuts, target first.
    EXPECT_EQ(manager->log,
              QStringList({"unregister ocrCapture", "unregister readSelection", "register ocrCapture ⌃⇧R",
                           "unregister ocrCapture", "unregister readSelection", "register ocrCapture ⌃⇧O",
                           "register readSelection ⌃⇧R"}));
    EXPECT_EQ(manager->heldShortcut(Kind::ocrCapture), controlShiftO);
    EXPECT_EQ(manager->heldShortcut(Kind::readSelection), std::nullopt); // refused again, ignored
    // The configuration still names Ctrl+Shift+R for Read Selection although the manager holds
    // nothing for it: a failed restore does not alter what the user chose.
    EXPECT_EQ(state().shortcuts().keyboardShortcutConfiguration(), before);
    EXPECT_FALSE(shortcutSuite->contains(KeyboardShortcutStore::configurationKey()));
    EXPECT_EQ(shortcutsChangedPosts(), 0);
}

// Without a second action involved, the old hot key has still been given up by the time the new
// one is refused, so it has to be registered again.
TEST_F(AppShortcutsTest, aRefusedNewKeyRestoresTheTargetsOldHotKey)
{
    state().hasStartedServices = true;
    manager->refused.insert(controlAltK);
    EXPECT_EQ(shortcuts().applyShortcutAssignment(controlAltK, Kind::readSelection, false),
              ShortcutAssignmentOutcome::registrationFailed(AppShortcuts::shortcutUnavailableMessage));
    EXPECT_EQ(manager->heldShortcut(Kind::readSelection), controlShiftR);
    EXPECT_EQ(current(Kind::readSelection), controlShiftR);
}

// Before start-up there is no hot key to release, so a clear leaves the manager alone. A new key
// is registered at once, even then.
TEST_F(AppShortcutsTest, beforeServicesStartAClearedShortcutTouchesNoHotKeyButAKeyIsRegistered)
{
    EXPECT_EQ(shortcuts().applyShortcutAssignment(KeyboardShortcut::unassigned, Kind::ocrCapture, false),
              ShortcutAssignmentOutcome::applied());
    EXPECT_TRUE(manager->log.isEmpty());
    EXPECT_EQ(shortcuts().applyShortcutAssignment(controlAltK, Kind::ocrCapture, false),
              ShortcutAssignmentOutcome::applied());
    // The unregister comes first although OCR Capture holds nothing at this point.
    EXPECT_EQ(manager->log, QStringList({"unregister ocrCapture", "register ocrCapture ⌃⌥K"}));
    EXPECT_EQ(stored().shortcut(Kind::ocrCapture), controlAltK);
    // The clear counts as well: it is announced even though no hot key was touched.
    EXPECT_EQ(shortcutsChangedPosts(), 2);
}

} // namespace
} // namespace vz::test
