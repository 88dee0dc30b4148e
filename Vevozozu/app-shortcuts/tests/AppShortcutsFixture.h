/*
 * Builds an AppState and an AppShortcuts over test doubles, so a test can change shortcuts, press
 * hot keys and compare what was logged, stored and posted. The two objects are made together, by
 * an explicit build() or by the first use of state() or shortcuts(), so the clock and
 * configureEnvironment must be set before that. A registered handler ends up in the fake manager,
 * where press() calls it at once; work put on the executor moves on when a test drives that loop.
 * The state and stored() share one preference suite, which lets a test tell saved data from data
 * in memory.
 */
#pragma once
// A state on a hand-driven loop with a hot-key manager that logs what it is asked and refuses chosen
// combinations, read actions that log their calls, and an in-process notification center.

#include "Vevozozu/app-shortcuts/AppShortcuts.h"
#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/Shortcuts.h"
#include "Vevozozu/app-state/tests/support/ShowsNothingPresenters.h"
#include "VevozozuShortcutSupport/KeyboardShortcutConfiguration.h"
#include "VevozozuShortcutSupport/KeyboardShortcutValidation.h"
#include "VevozozuShortcutSupport/ShortcutHelperPreferences.h"
#include "platform/async/ManualExecutor.h"
#include "platform/distributed-notifications/InProcessNotificationCenter.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace vz::test {

// Keeps at most one combination and handler per action, so a test can ask who holds a hot key and
// press it.
class FakeGlobalShortcutManager final : public GlobalShortcutManaging {
public:
    QStringList log;
    QSet<KeyboardShortcut> refused;
    std::map<AppShortcutKind, std::pair<KeyboardShortcut, std::function<void()>>> held;

    Status<GlobalShortcutError> registerShortcut(AppShortcutKind kind, const KeyboardShortcut& shortcut,
                                                 std::function<void()> handler) override
    {
        // Logged before the refusal check, so a refused attempt shows in the log as well.
        log.append(
            QStringLiteral("register %1 %2").arg(AppShortcutKinds::rawValue(kind), shortcut.displayText()));
        // The old entry goes first: after a refusal the action holds no hot key at all, and a
        // caller that wants the old one back has to register it again.
        held.erase(kind);
        if (refused.contains(shortcut))
            return fail(GlobalShortcutError{
                QStringLiteral("test"), GlobalShortcutError::unavailableCode,
                QStringLiteral("Global shortcut registration failed with status -9878.")});
        held[kind] = {shortcut, std::move(handler)};
        return Unit{};
    }
    void unregister(AppShortcutKind kind) override
    {
        log.append(QStringLiteral("unregister %1").arg(AppShortcutKinds::rawValue(kind)));
        held.erase(kind);
    }
    // Leaves no log line, so a log comparison cannot show that this was called.
    void unregisterAll() override { held.clear(); }

    // Runs the handler on the caller's stack. False means that the action holds no hot key, which
    // is why tests assert the result.
    bool press(AppShortcutKind kind)
    {
        auto found = held.find(kind);
        if (found == held.end())
            return false;
        found->second.second();
        return true;
    }
    std::optional<KeyboardShortcut> heldShortcut(AppShortcutKind kind) const
    {
        auto found = held.find(kind);
        return found == held.end() ? std::nullopt : std::optional(found->second.first);
    }
};

class FakeReadActions final : public ShortcutActionPerforming {
public:
    QStringList calls;
    Task<void> readSelection(QString sourceLabel, bool restoresMenuBarSource,
                             ReadActionOrigin origin) override
    {
        // Gives lines such as "readSelection Global shortcut noRestore globalShortcut"; the label
        // may itself contain spaces.
        calls.append(
            QStringLiteral("readSelection %1 %2 %3")
                .arg(sourceLabel, restoresMenuBarSource ? u"restore" : u"noRestore", originName(origin)));
        co_return;
    }
    Task<void> startOCRCapture(bool announcesStatus, ReadActionOrigin origin) override
    {
        calls.append(QStringLiteral("startOCRCapture %1 %2")
                         .arg(announcesStatus ? u"announce" : u"silent", originName(origin)));
        co_return;
    }
    static QString originName(ReadActionOrigin origin)
    {
        switch (origin) {
        case ReadActionOrigin::globalShortcut:
            return QStringLiteral("globalShortcut");
        case ReadActionOrigin::closedAppShortcut:
            return QStringLiteral("closedAppShortcut");
        default:
            return QStringLiteral("other");
        }
    }
};

class ShortcutNoticeRecorder final : public vz::test::ShowsNoNotice {
public:
    QList<MenuBarActionFeedback> presented;
    void present(const MenuBarActionFeedback& feedback) override { presented.append(feedback); }
};

inline KeyboardShortcut shortcutOf(quint32 keyCode, KeyboardShortcutModifierSet modifiers)
{
    // The third member stays empty, so two shortcuts made here differ by key code and modifiers
    // alone. Code 15 is displayed as R, 31 as O and 40 as K.
    return KeyboardShortcut{keyCode, modifiers, std::nullopt};
}
inline const KeyboardShortcut controlShiftR =
    shortcutOf(15, {KeyboardShortcutModifierSet::control, KeyboardShortcutModifierSet::shift});
inline const KeyboardShortcut controlShiftO =
    shortcutOf(31, {KeyboardShortcutModifierSet::control, KeyboardShortcutModifierSet::shift});
inline const KeyboardShortcut controlAltK =
    shortcutOf(40, {KeyboardShortcutModifierSet::control, KeyboardShortcutModifierSet::option});
// Has no modifier, so validation rejects it with a message that tests compare against.
inline const KeyboardShortcut bareK = shortcutOf(40, {});

// Runs a task to its end on the loop.
inline bool runToEnd(ManualExecutor& loop, Task<bool> task)
{
    // Shared with the coroutine, so the result has a place to go even if the task outlives this
    // function.
    auto result = std::make_shared<std::optional<bool>>();
    // The task and the result are parameters, not captures: a coroutine keeps its parameters in
    // its own frame, while captures would die with the temporary lambda.
    auto handle = spawn(loop, [](Task<bool> t, std::shared_ptr<std::optional<bool>> r) -> Task<void> {
        *r = co_await std::move(t);
    }(std::move(task), result));
    loop.runUntilIdle();
    // A task still waiting when the loop is idle fails the test here, and false is returned in
    // place of a result.
    EXPECT_TRUE(result->has_value());
    return result->value_or(false);
}

class AppShortcutsTest : public ::testing::Test {
protected:
    void build(std::shared_ptr<ShortcutLaunchRequestStoring> store = nullptr)
    {
        AppStateEnvironment env = AppStateEnvironment::inMemory(executor);
        env.preferences = AppStatePreferenceStores::sharing(defaults, shortcutSuite);
        env.services.globalShortcutManager = manager;
        env.services.shortcutLaunchRequestStore = store;
        env.services.menuBarActionFeedbackPresenter = notices;
        // Runs after the defaults above, so a test can replace any of them, and before the
        // environment is moved into the state.
        if (configureEnvironment)
            configureEnvironment(env);
        m_state = std::make_unique<AppState>(std::move(env));
        m_shortcuts = std::make_unique<AppShortcuts>(AppShortcuts::Dependencies::fromServices(
            m_state->services(), *m_state, notifications, actions, clock));
    }
    AppState& state()
    {
        if (!m_state)
            build();
        return *m_state;
    }
    AppShortcuts& shortcuts()
    {
        // Called for its side effect of building both objects. After destroyShortcuts() the state
        // still exists, so nothing is rebuilt and this accessor must not be used.
        state();
        return *m_shortcuts;
    }
    KeyboardShortcut current(AppShortcutKind kind)
    {
        return state().shortcuts().keyboardShortcutConfiguration().shortcut(kind);
    }
    KeyboardShortcutConfiguration stored() { return KeyboardShortcutStore::load(*shortcutSuite); }
    int shortcutsChangedPosts() const
    {
        int count = 0;
        // Other notifications pass through the same center, so posts are counted by name.
        for (const auto& posted : notifications.posted())
            count += posted.name == ShortcutSupportNotifications::shortcutsChanged();
        return count;
    }
    void destroyShortcuts() { m_shortcuts.reset(); }

    ManualExecutor executor;
    std::shared_ptr<InMemoryPreferenceStore> defaults = std::make_shared<InMemoryPreferenceStore>();
    std::shared_ptr<InMemoryPreferenceStore> shortcutSuite = std::make_shared<InMemoryPreferenceStore>();
    std::shared_ptr<FakeGlobalShortcutManager> manager = std::make_shared<FakeGlobalShortcutManager>();
    std::shared_ptr<FakeReadActions> actions = std::make_shared<FakeReadActions>();
    std::shared_ptr<ShortcutNoticeRecorder> notices = std::make_shared<ShortcutNoticeRecorder>();
    std::function<QDateTime()> clock = &QDateTime::currentDateTimeUtc;
    InProcessNotificationCenter notifications;
    // A test's own services, set before the state is first used.
    std::function<void(AppStateEnvironment&)> configureEnvironment;

private:
    // Declared after the doubles and before m_shortcuts: members are destroyed in reverse, so the
    // shortcuts go before the state they were built on.
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<AppShortcuts> m_shortcuts;
};

} // namespace vz::test
