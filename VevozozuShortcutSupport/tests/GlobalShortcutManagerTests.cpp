/*
 * Drives GlobalShortcutManager against the fake registrar and checks both directions: what a
 * registration hands to the registrar, and which handler a press coming back runs. The tests look
 * into the fake's map and activation count, set its failure fields to play a refusing desktop, and
 * emit presses and late refusals by identifier. Throughout, id 1 belongs to readSelection and id 3
 * to ocrCapture, under the manager's own signature.
 */
#include "FakeHotKeyRegistrar.h"
#include "VevozozuShortcutSupport/GlobalShortcutManager.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vz {
namespace {

using Set = KeyboardShortcut::ModifierSet;
constexpr quint32 ours = GlobalShortcutManager::signature;

// The R key: stored code 15 is evdev 19, so the registrar should see X11 code 19 + 8 = 27.
const KeyboardShortcut controlShiftR{15, Set::control | Set::shift, {}};
// The O key: stored code 31 is evdev 24, hence X11 code 32.
const KeyboardShortcut controlShiftO{31, Set::control | Set::shift, {}};

// The registrar is declared before the manager that refers to it, so it is built first and
// destroyed last; the manager still needs it when it releases its hot keys on destruction.
struct ManagerTest : ::testing::Test {
    testing::FakeHotKeyRegistrar registrar;
    GlobalShortcutManager manager{registrar};
    int readPresses = 0, ocrPresses = 0;
};

TEST_F(ManagerTest, registersTheX11KeyModifiersTriggerAndIdentifierOfEachKind)
{
    ASSERT_TRUE(manager.registerShortcut(AppShortcutKind::readSelection, controlShiftR, [] {}).ok());
    ASSERT_TRUE(manager.registerShortcut(AppShortcutKind::ocrCapture, controlShiftO, [] {}).ok());
    ASSERT_EQ(registrar.held.size(), 2);
    const HotKeyBinding read = registrar.held.value(testing::FakeHotKeyRegistrar::key({ours, 1}));
    EXPECT_EQ(read.name, u"readSelection");
    // The trigger text keeps a lower-case r even with Shift, because Shift appears as its own
    // prefix.
    EXPECT_EQ(read.combination, (HotKeyCombination{27, HotKeyModifier::control | HotKeyModifier::shift,
                                                   QStringLiteral("CTRL+SHIFT+r")}));
    EXPECT_EQ(registrar.held.value(testing::FakeHotKeyRegistrar::key({ours, 3})).combination.x11KeyCode, 32u);
    EXPECT_EQ(registrar.activations, 1) << "the connection is made once";
}

TEST_F(ManagerTest, registeringAgainReplacesTheHotKeyAndTheHandler)
{
    // The first handler raises the other counter, so a press that still reached it would show up
    // as ocrPresses.
    ASSERT_TRUE(
        manager.registerShortcut(AppShortcutKind::readSelection, controlShiftR, [&] { ++ocrPresses; }).ok());
    ASSERT_TRUE(
        manager.registerShortcut(AppShortcutKind::readSelection, controlShiftO, [&] { ++readPresses; }).ok());
    // Both registrations use id 1, so one binding remains, now with the X11 code of O.
    ASSERT_EQ(registrar.held.size(), 1);
    EXPECT_EQ(registrar.held.first().combination.x11KeyCode, 32u);
    registrar.press({ours, 1});
    EXPECT_EQ(readPresses, 1);
    EXPECT_EQ(ocrPresses, 0);
}

TEST_F(ManagerTest, aShortcutWithoutKeyOrFailingValidationIsRefusedAndLeavesTheKindAlone)
{
    ASSERT_TRUE(
        manager.registerShortcut(AppShortcutKind::readSelection, controlShiftR, [&] { ++readPresses; }).ok());
    // Three ways to be refused: a function-key number without a key code, no assignment at all,
    // and key 8 (C) with control alone. They share one error with code -1.
    for (const KeyboardShortcut& bad : {KeyboardShortcut{{}, {}, 21}, KeyboardShortcut::unassigned,
                                        KeyboardShortcut{8, Set::control, {}}}) {
        const auto refused = manager.registerShortcut(AppShortcutKind::readSelection, bad, [] {});
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(
            refused.error(),
            (GlobalShortcutError{QStringLiteral("Vevozozu.GlobalShortcut"), -1,
                                 QStringLiteral("The global shortcut is not valid for registration.")}));
    }
    // The handler from before the loop still runs, so a refused replacement must not remove the
    // working registration first.
    registrar.press({ours, 1});
    EXPECT_EQ(readPresses, 1);
}

TEST_F(ManagerTest, pressesOfForeignSignaturesUnknownIdsAndUnregisteredKindsRunNothing)
{
    ASSERT_TRUE(
        manager.registerShortcut(AppShortcutKind::readSelection, controlShiftR, [&] { ++readPresses; }).ok());
    // The id is right but the signature is foreign, so the manager has to compare both parts.
    registrar.press({0x41424344, 1});
    // The signature is right, but nothing was registered under id 2.
    registrar.press({ours, 2});
    EXPECT_EQ(readPresses, 0);
    manager.unregisterAll();
    // The second call checks that releasing with nothing registered does no harm.
    manager.unregisterAll();
    // The fake emits this although it no longer holds the binding, so the manager itself has to
    // ignore it.
    registrar.press({ours, 1});
    EXPECT_EQ(readPresses, 0);
    EXPECT_TRUE(registrar.held.isEmpty());
}

// One refusal and the error it must turn into. For a refusal the desktop's status becomes the
// error code; an unavailable desktop gives -2 and passes its reason on in the message.
struct FailureCase {
    const char* name;
    // Chooses which of the fake's two failure fields receives `cause`.
    bool atActivation;
    HotKeyError cause;
    GlobalShortcutError expected;
};

TEST_F(ManagerTest, desktopRefusalsBecomeErrorsOfTheDomainAndTheKindEndsEmpty)
{
    const QString domain = QStringLiteral("Vevozozu.GlobalShortcut");
    const FailureCase cases[] = {
        {"grab refused",
         false,
         {HotKeyError::Kind::refused, 10, {}},
         {domain, 10, QStringLiteral("Global shortcut registration failed with status 10.")}},
        {"connection refused",
         true,
         {HotKeyError::Kind::refused, 3, {}},
         {domain, 3, QStringLiteral("Global shortcut event handler installation failed with status 3.")}},
        {"no desktop",
         true,
         {HotKeyError::Kind::unavailable, 0,
          QStringLiteral("there is no X11 display and no Wayland session")},
         {domain, -2,
          QStringLiteral("Global shortcuts are not available in this desktop session: there is no X11 "
                         "display and no Wayland session.")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new registrar and manager for each case, so no failure or finished activation carries
        // over to the next.
        testing::FakeHotKeyRegistrar failing;
        (c.atActivation ? failing.activationFailure : failing.registrationFailure) = c.cause;
        GlobalShortcutManager failingManager(failing);
        int presses = 0;
        const auto refused =
            failingManager.registerShortcut(AppShortcutKind::ocrCapture, controlShiftO, [&] { ++presses; });
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error(), c.expected);
        EXPECT_FALSE(failingManager.isRegistered(AppShortcutKind::ocrCapture));
        // Sent although registration failed, to show that no handler stayed behind for the kind.
        failing.press({ours, 3});
        EXPECT_EQ(presses, 0);
    }
    testing::FakeHotKeyRegistrar flaky;
    flaky.activationFailure = HotKeyError{HotKeyError::Kind::refused, 3, {}};
    GlobalShortcutManager retrying(flaky);
    EXPECT_FALSE(retrying.registerShortcut(AppShortcutKind::ocrCapture, controlShiftO, [] {}).ok());
    // With the failure cleared, the same manager must call activate again; if it remembered the
    // failed attempt as done or as final, this second registration would go wrong.
    flaky.activationFailure.reset();
    EXPECT_TRUE(retrying.registerShortcut(AppShortcutKind::ocrCapture, controlShiftO, [] {}).ok())
        << "a failed installation is tried again";
}

TEST_F(ManagerTest, aLaterRefusalIsReportedForItsKind)
{
    ASSERT_TRUE(manager.registerShortcut(AppShortcutKind::ocrCapture, controlShiftO, [] {}).ok());
    QSignalSpy refusals(&manager, &GlobalShortcutManager::registrationRefused);
    // Arrives after a registration that succeeded, so it can reach the user of the manager only
    // through the signal.
    registrar.refuseLater({ours, 3}, 2);
    // Same id under a foreign signature; the count of 1 below shows it was ignored.
    registrar.refuseLater({0x41424344, 3}, 2);
    ASSERT_EQ(refusals.count(), 1);
    EXPECT_EQ(refusals.at(0).at(0).value<AppShortcutKind>(), AppShortcutKind::ocrCapture);
}

TEST(GlobalShortcutManagerLifetime, destroyingTheManagerReleasesItsHotKeys)
{
    testing::FakeHotKeyRegistrar registrar;
    {
        GlobalShortcutManager manager(registrar);
        ASSERT_TRUE(manager.registerShortcut(AppShortcutKind::readSelection, controlShiftR, [] {}).ok());
    }
    EXPECT_TRUE(registrar.held.isEmpty());
}

} // namespace
} // namespace vz
