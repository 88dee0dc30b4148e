// Hot keys on a real X server: a private Xvfb display, presses made through XTest.

#include "platform/desktop-testing/TestApplication.h"
#include "platform/desktop-testing/XTestKeyboard.h"
#include "platform/desktop-testing/XvfbServer.h"
#include "platform/hotkeys/X11HotKeyRegistrar.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vz {
namespace {

constexpr std::uint32_t controlL = 0xffe3, shiftL = 0xffe1, altL = 0xffe9, superL = 0xffeb;
constexpr std::uint32_t numLock = 0xff7f, capsLock = 0xffe5;
// The kernel's key codes plus 8, as every current X server numbers them.
constexpr std::uint8_t keyR = 19 + 8, keyO = 24 + 8, keyL = 38 + 8;

HotKeyBinding binding(quint32 id, std::uint8_t keyCode, HotKeyModifiers modifiers)
{
    return {
        {0x4F56584C, id}, QStringLiteral("test%1").arg(id), QStringLiteral("Test"), {keyCode, modifiers, {}}};
}

class X11HotKeys : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testing::ensureCoreApplication();
        qRegisterMetaType<HotKeyIdentifier>();
    }
    void SetUp() override
    {
        server = std::make_unique<testing::XvfbServer>();
        if (!server->isRunning())
            GTEST_SKIP() << "no Xvfb display could be started: " << server->failure().toStdString();
        keyboard = std::make_unique<testing::XTestKeyboard>(server->display());
        ASSERT_TRUE(keyboard->isConnected());
    }
    // Presses are delivered through the registrar's socket notifier: give the loop a moment.
    static int pressesAfter(QSignalSpy& spy, int expected)
    {
        for (int i = 0; i < 20 && spy.count() < expected; ++i)
            spy.wait(100);
        QCoreApplication::processEvents();
        return int(spy.count());
    }

    std::unique_ptr<testing::XvfbServer> server;
    std::unique_ptr<testing::XTestKeyboard> keyboard;
};

TEST_F(X11HotKeys, aGrabbedCombinationFiresWhateverTheLockKeysAndOnlyWithItsOwnModifiers)
{
    X11HotKeyRegistrar registrar(server->display());
    ASSERT_TRUE(
        registrar.registerHotKey(binding(1, keyR, HotKeyModifier::control | HotKeyModifier::shift)).ok());
    ASSERT_TRUE(registrar.registerHotKey(binding(3, keyL, HotKeyModifier::super | HotKeyModifier::alt)).ok());
    QSignalSpy spy(&registrar, &GlobalHotKeyRegistrar::pressed);

    keyboard->tap(keyR, {controlL, shiftL});
    ASSERT_EQ(pressesAfter(spy, 1), 1);
    EXPECT_EQ(spy.at(0).at(0).value<HotKeyIdentifier>(), (HotKeyIdentifier{0x4F56584C, 1}));

    keyboard->toggle(numLock);
    keyboard->tap(keyR, {controlL, shiftL});
    keyboard->toggle(capsLock);
    keyboard->tap(keyR, {controlL, shiftL});
    keyboard->toggle(numLock);
    keyboard->tap(keyR, {controlL, shiftL});
    keyboard->toggle(capsLock);
    EXPECT_EQ(pressesAfter(spy, 4), 4) << "Num Lock and Caps Lock must not stop the hot key";

    keyboard->tap(keyL, {superL, altL});
    ASSERT_EQ(pressesAfter(spy, 5), 5);
    EXPECT_EQ(spy.at(4).at(0).value<HotKeyIdentifier>().id, 3u);

    // Other modifier sets and other keys are not ours; the last tap is, and arrives after the others.
    keyboard->tap(keyR, {controlL});
    keyboard->tap(keyR, {controlL, shiftL, altL});
    keyboard->tap(keyO, {controlL, shiftL});
    keyboard->tap(keyR, {controlL, shiftL});
    EXPECT_EQ(pressesAfter(spy, 6), 6);

    registrar.unregisterHotKey({0x4F56584C, 1});
    keyboard->tap(keyR, {controlL, shiftL});
    keyboard->tap(keyL, {superL, altL});
    ASSERT_EQ(pressesAfter(spy, 7), 7);
    EXPECT_EQ(spy.at(6).at(0).value<HotKeyIdentifier>().id, 3u) << "an unregistered hot key stays silent";
}

TEST_F(X11HotKeys, aCombinationAnotherClientHoldsIsRefusedWithTheServersStatusAndTheHolderKeepsIt)
{
    X11HotKeyRegistrar holder(server->display());
    X11HotKeyRegistrar latecomer(server->display());
    const auto combination = HotKeyModifier::control | HotKeyModifier::shift;
    ASSERT_TRUE(holder.registerHotKey(binding(1, keyR, combination)).ok());

    const auto refused = latecomer.registerHotKey(binding(1, keyR, combination));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, HotKeyError::Kind::refused);
    EXPECT_EQ(refused.error().status, 10) << "BadAccess";
    EXPECT_FALSE(latecomer.registerHotKey(binding(2, 3, combination)).ok()) << "key code 3 does not exist";

    QSignalSpy spy(&holder, &GlobalHotKeyRegistrar::pressed);
    keyboard->tap(keyR, {controlL, shiftL});
    EXPECT_EQ(pressesAfter(spy, 1), 1);
}

TEST(X11HotKeysWithoutDisplay, aDisplayThatCannotBeOpenedMakesTheRegistrarUnavailable)
{
    X11HotKeyRegistrar registrar(QStringLiteral(":4093"));
    const auto activated = registrar.activate();
    ASSERT_FALSE(activated.ok());
    EXPECT_EQ(activated.error().kind, HotKeyError::Kind::unavailable);
    EXPECT_FALSE(registrar.registerHotKey(binding(1, keyR, HotKeyModifier::control)).ok());
}

} // namespace
} // namespace vz
