// A global shortcut pressed on a real X server (a private Xvfb display, the press made through XTest)
// reaches the read action through the composition root's hook: the stand-in line until the read actions
// are connected, the connected action afterwards.

#include "Vevozozu/app-shortcuts/AppShortcuts.h"
#include "Vevozozu/app-shortcuts/RoutedShortcutActions.h"
#include "Vevozozu/app-state/groups/Shortcuts.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/tests/support/ShowsNothingPresenters.h"
#include "Vevozozu/app/detail/StartupOperations.h"
#include "Vevozozu/app/tests/AppTestSupport.h"
#include "platform/desktop-testing/XTestKeyboard.h"
#include "platform/desktop-testing/XvfbServer.h"
#include "platform/hotkeys/X11HotKeyRegistrar.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

class PressPresenter final : public vz::test::ShowsNothingPresenter {};

constexpr std::uint32_t controlL = 0xffe3, shiftL = 0xffe1;
constexpr std::uint8_t keyR = 19 + 8; // the kernel's code plus 8

struct ShortcutPressTest : ::testing::Test, CompositionFixture {
    std::unique_ptr<testing::XvfbServer> server;
    std::unique_ptr<testing::XTestKeyboard> keyboard;

    void SetUp() override
    {
        server = std::make_unique<testing::XvfbServer>();
        if (!server->isRunning())
            GTEST_SKIP() << "no Xvfb display could be started: " << server->failure().toStdString();
        keyboard = std::make_unique<testing::XTestKeyboard>(server->display());
        ASSERT_TRUE(keyboard->isConnected());
    }
    // Until done() holds: the registrar's socket, then the main loop's tasks.
    bool runUntil(const std::function<bool()>& done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 3000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            loop.runUntilIdle();
        }
        return done();
    }
};

TEST_F(ShortcutPressTest, TheDefaultReadSelectionShortcutRunsTheRoutedActionOnTheDesktop)
{
    CompositionEnvironment env = environment();
    const QString display = server->display();
    env.makeHotKeyRegistrar = [display] { return std::make_unique<X11HotKeyRegistrar>(display); };
    LiveAppState live = makeLiveAppState(std::make_shared<PressPresenter>(), std::move(env));
    AppState& state = *live.state;
    ASSERT_TRUE(live.shortcuts && live.shortcutReadActions);

    // The start-up task's services phase, as the delegate runs it.
    LiveStartupOperations::Dependencies deps;
    deps.shortcuts = live.shortcuts;
    LiveStartupOperations operations(state, std::move(deps));
    state.hasStartedServices = true;
    QStringList failures;
    for (AppShortcutKind kind : AppShortcutKinds::allCases)
        operations.registerGlobalShortcut(
            kind, state.shortcuts().keyboardShortcutConfiguration().shortcut(kind), failures);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u' ').toStdString();
    ASSERT_TRUE(live.globalShortcuts->activate().ok());

    keyboard->tap(keyR, {controlL, shiftL});
    EXPECT_TRUE(runUntil([&] {
        return state.status().interactionStatus() ==
               QStringLiteral("Global shortcut triggered Read Selection.");
    })) << state.status().interactionStatus().toStdString();

    QStringList reads;
    live.shortcutReadActions->readSelectionHook = [&reads](QString label, bool restores,
                                                           ReadActionOrigin origin) -> Task<void> {
        reads << label + (restores ? QStringLiteral(" restore") : QStringLiteral(" keep")) +
                     (origin == ReadActionOrigin::globalShortcut ? QStringLiteral(" globalShortcut")
                                                                 : QStringLiteral(" other"));
        co_return;
    };
    keyboard->tap(keyR, {controlL, shiftL});
    ASSERT_TRUE(runUntil([&] { return !reads.isEmpty(); }));
    EXPECT_EQ(reads, QStringList{"Global shortcut keep globalShortcut"});

    // While the editor records, the same press is a recording event and reads nothing.
    live.shortcuts->setIgnoringGlobalShortcutsForShortcutRecording(true);
    keyboard->tap(keyR, {controlL, shiftL});
    ASSERT_TRUE(runUntil([&] { return state.shortcuts().shortcutRecordingEvent().has_value(); }));
    EXPECT_EQ(state.shortcuts().shortcutRecordingEvent()->shortcut,
              AppShortcutKinds::defaultShortcut(AppShortcutKind::readSelection));
    EXPECT_EQ(reads.size(), 1);
}

} // namespace
} // namespace vz::test
