// The closed-app switch and its helper's health: overlapping recoveries, switch changes while the helper
// answers, a failed disable, and late health answers.

#include "SettingsFixture.h"

#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/Shortcuts.h"
#include "Vevozozu/app-state/settings/ClosedAppShortcutControl.h"

namespace vz::test {
namespace {

namespace C = ClosedAppShortcutControl;

// The helper and bus the state was given.
C::Helper helperOf(const AppState& s)
{
    return {s.services().shortcutHelperLaunchAgentManager, s.services().distributedNotificationCenter};
}
using Health = ShortcutHelperHealth;

class FakeHelperManager final : public ShortcutHelperLaunchAgentManaging {
public:
    Task<ShortcutHelperHealth> ensureHelperRunning() override
    {
        ++ensureCalls;
        co_await sleepFor(ensureSeconds);
        co_return ensureAnswer;
    }
    Task<ShortcutHelperHealth> currentHealth(bool enabled) override
    {
        co_await sleepFor(1.0);
        co_return enabled ? Health::helperStopped() : Health::disabled();
    }
    Task<void> disableHelper() override
    {
        ++disableCalls;
        co_await sleepFor(disableSeconds);
        if (!disableFailure.isEmpty())
            throw DomainError(QStringLiteral("Vevozozu.LoginItems"), 1, disableFailure);
    }

    double ensureSeconds = 1.0;
    double disableSeconds = 0.5;
    ShortcutHelperHealth ensureAnswer = Health::healthy();
    QString disableFailure;
    int ensureCalls = 0;
    int disableCalls = 0;
};

class ClosedAppTest : public SettingsTest {
protected:
    ClosedAppTest()
    {
        customize = [this](AppStateEnvironment& env) {
            env.services.shortcutHelperLaunchAgentManager = manager;
            env.services.distributedNotificationCenter = notifications;
        };
    }
    Shortcuts& shortcuts() { return settingsState().shortcuts(); }
    qsizetype notificationsPosted() const { return notifications->posted().size(); }

    std::shared_ptr<FakeHelperManager> manager = std::make_shared<FakeHelperManager>();
    std::shared_ptr<InProcessNotificationCenter> notifications =
        std::make_shared<InProcessNotificationCenter>();
};

TEST_F(ClosedAppTest, switchingOnStoresTellsTheHelperAndRecovers)
{
    AppState& s = settingsState();
    C::setClosedAppShortcutsEnabled(C::Targets::of(s), helperOf(s), true);
    EXPECT_EQ(shortcutSuite->boolValue(Shortcuts::closedAppShortcutsEnabledKey), true);
    ASSERT_EQ(notificationsPosted(), 1);
    EXPECT_EQ(notifications->posted()[0].name, QStringLiteral("com.vevozozu.shortcutHelperSettingsChanged"));
    EXPECT_EQ(shortcuts().closedAppShortcutsHealth(), Health::checking());
    executor.advance(5);
    EXPECT_EQ(shortcuts().closedAppShortcutsHealth(), Health::healthy());
    EXPECT_FALSE(shortcuts().closedAppShortcutsRecoveryIsRunning());
}

TEST_F(ClosedAppTest, switchingOnDuringARecoveryStartsNoSecondOne)
{
    AppState& s = settingsState();
    shortcuts().setClosedAppShortcutsEnabled(true);
    spawn(executor, C::recoverClosedAppShortcutHelper(s.shortcuts(), helperOf(s)));
    executor.advance(0.5);
    C::setClosedAppShortcutsEnabled(C::Targets::of(s), helperOf(s), true);
    executor.advance(0.25);
    EXPECT_EQ(shortcuts().closedAppShortcutsHealth(), Health::checking());
    executor.advance(5);
    EXPECT_EQ(manager->ensureCalls, 1);
    EXPECT_EQ(shortcuts().closedAppShortcutsHealth(), Health::healthy());
}

TEST_F(ClosedAppTest, switchingOffDuringARecoveryEndsDisabled)
{
    AppState& s = settingsState();
    C::setClosedAppShortcutsEnabled(C::Targets::of(s), helperOf(s), true);
    executor.advance(0.25);
    C::setClosedAppShortcutsEnabled(C::Targets::of(s), helperOf(s), false);
    executor.advance(5);
    EXPECT_EQ(manager->disableCalls, 1);
    EXPECT_EQ(shortcuts().closedAppShortcutsHealth(), Health::disabled());
    EXPECT_FALSE(shortcuts().closedAppShortcutsEnabled());
}

TEST_F(ClosedAppTest, aFailedDisablePutsTheSwitchBack)
{
    shortcutSuite->setBool(Shortcuts::closedAppShortcutsEnabledKey, true);
    manager->disableFailure = QStringLiteral("The login item could not be removed.");
    AppState& s = settingsState();
    C::setClosedAppShortcutsEnabled(C::Targets::of(s), helperOf(s), false);
    EXPECT_EQ(shortcutSuite->boolValue(Shortcuts::closedAppShortcutsEnabledKey), false);
    executor.advance(5);
    EXPECT_TRUE(shortcuts().closedAppShortcutsEnabled());
    EXPECT_EQ(shortcutSuite->boolValue(Shortcuts::closedAppShortcutsEnabledKey), true);
    EXPECT_EQ(notificationsPosted(), 2);
    EXPECT_EQ(shortcuts().closedAppShortcutsHealth(),
              Health::launchFailure(
                  QStringLiteral("Disabling the helper failed: The login item could not be removed.")));
}

TEST_F(ClosedAppTest, aFailedDisableAfterSwitchingOnAgainIsDropped)
{
    manager->disableFailure = QStringLiteral("nope");
    manager->disableSeconds = 2;
    AppState& s = settingsState();
    C::setClosedAppShortcutsEnabled(C::Targets::of(s), helperOf(s), false);
    executor.advance(0.5);
    C::setClosedAppShortcutsEnabled(C::Targets::of(s), helperOf(s), true);
    executor.advance(10);
    EXPECT_TRUE(shortcuts().closedAppShortcutsEnabled());
    EXPECT_EQ(shortcuts().closedAppShortcutsHealth(), Health::healthy());
}

TEST_F(ClosedAppTest, aLateHealthAnswerForAnOlderSwitchPositionIsDropped)
{
    AppState& s = settingsState();
    shortcuts().setClosedAppShortcutsEnabled(true);
    C::refreshClosedAppShortcutHelperHealth(C::Targets::of(s), helperOf(s));
    EXPECT_EQ(shortcuts().closedAppShortcutsHealth(), Health::checking());
    shortcuts().setClosedAppShortcutsEnabled(false);
    executor.advance(5);
    EXPECT_EQ(shortcuts().closedAppShortcutsHealth(), Health::checking());

    C::refreshClosedAppShortcutHelperHealth(C::Targets::of(s), helperOf(s));
    executor.advance(5);
    EXPECT_EQ(shortcuts().closedAppShortcutsHealth(), Health::disabled());
}

TEST_F(ClosedAppTest, recoveryWithTheSwitchOffNeverAsksTheHelper)
{
    AppState& s = settingsState();
    shortcuts().setClosedAppShortcutsHealth(Health::checking());
    spawn(executor, C::recoverClosedAppShortcutHelper(s.shortcuts(), helperOf(s)));
    executor.advance(5);
    EXPECT_EQ(manager->ensureCalls, 0);
    EXPECT_EQ(shortcuts().closedAppShortcutsHealth(), Health::disabled());
}

} // namespace
} // namespace vz::test
