/*
 * Checks the menu bar as plain data, then the actions behind it, and last the update controller on
 * its own. One RecordingMenuHost is passed for both host arguments of the menu controller, so the
 * same object supplies the key window and logs in its calls list what the menu set off. The update
 * entry depends on AppUpdateController, which takes a FakeUpdateEngine, or null for no engine. The
 * fake is steered through a raw pointer kept before its ownership moves, and the controller must
 * be started before it passes a check on to it.
 */
#include "Vevozozu/shell/MainMenu.h"

#include "ShellFakes.h"
#include "Vevozozu/shell/InterfaceIdentifiers.h"
#include "platform/desktop-testing/TestApplication.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace vz {
namespace {

using testing::FakeUpdateEngine;
using testing::RecordingMenuHost;

// Flattens one level of a menu to its titles, with "-" for a separator, so that a whole menu can
// be compared at once. Submenus are not entered.
QStringList titles(const std::vector<MenuEntry>& entries)
{
    QStringList list;
    for (const auto& e : entries)
        list << (e.isSeparator ? QStringLiteral("-") : e.title);
    return list;
}

TEST(MainMenu, sixMenusWithCtrlShortcutsAndNoUpdateItemWithoutAnEngine)
{
    RecordingMenuHost host;
    // With a null engine the update entry is left out of the model altogether, not just disabled,
    // as the find further down shows.
    AppUpdateController updates(nullptr);
    NativeApplicationMenuController controller(host, updates, host);
    const MenuModel model = controller.buildMainMenu();
    EXPECT_EQ(titles(model.topLevel), QStringList({"Vevozozu", "File", "Edit", "Reader", "Window", "Help"}));
    EXPECT_EQ(titles(model.topLevel[0].submenu),
              QStringList({"About Vevozozu", "-", "Settings…", "-", "Hide Vevozozu", "-", "Quit Vevozozu"}));
    EXPECT_EQ(titles(model.topLevel[2].submenu),
              QStringList({"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Select All"}));
    EXPECT_EQ(titles(model.topLevel[5].submenu),
              QStringList({"Show Welcome & Setup Again", "-", "Contact Doduv for Support"}));
    EXPECT_FALSE(model.find(MenuAction::checkForUpdates));

    // An empty keys string makes an empty QKeySequence, so those rows require that the entry has
    // no shortcut at all.
    struct Shortcut {
        MenuAction action;
        const char* keys;
        MenuTarget target;
    } shortcuts[] = {
        {MenuAction::showSettings, "Ctrl+,", MenuTarget::controller},
        {MenuAction::hideApplication, "Ctrl+H", MenuTarget::application},
        {MenuAction::quit, "Ctrl+Q", MenuTarget::application},
        {MenuAction::closeWindow, "Ctrl+W", MenuTarget::firstResponder},
        {MenuAction::redo, "Ctrl+Shift+Z", MenuTarget::firstResponder},
        {MenuAction::selectAll, "Ctrl+A", MenuTarget::firstResponder},
        {MenuAction::minimize, "Ctrl+M", MenuTarget::firstResponder},
        {MenuAction::zoomHugeReader, "", MenuTarget::controller},
        {MenuAction::openPlaylist, "", MenuTarget::controller},
    };
    for (const auto& s : shortcuts) {
        const MenuEntry* entry = model.find(s.action);
        // find gives a pointer that may be null, so the test stops here before the entry is read.
        ASSERT_TRUE(entry) << s.keys;
        EXPECT_EQ(entry->shortcut, QKeySequence(QString::fromUtf8(s.keys))) << entry->title.toStdString();
        EXPECT_EQ(entry->target, s.target) << entry->title.toStdString();
    }
}

TEST(MainMenu, checkForUpdatesFollowsTheControllerAndZoomOnlyTheHugeReader)
{
    testing::ensureCoreApplication();
    RecordingMenuHost host;
    auto engine = std::make_unique<FakeUpdateEngine>();
    // The pointer stays usable after the move because the controller then owns the same object; it
    // must not be used once updates is gone.
    FakeUpdateEngine* fake = engine.get();
    AppUpdateController updates(std::move(engine));
    NativeApplicationMenuController controller(host, updates, host);
    const MenuModel model = controller.buildMainMenu();
    // The entry points into model, so model has to stay alive and unchanged while check is in use.
    const MenuEntry* check = model.find(MenuAction::checkForUpdates);
    ASSERT_TRUE(check);
    EXPECT_EQ(titles(model.topLevel[0].submenu).mid(0, 2),
              QStringList({"About Vevozozu", "Check for Updates…"}));
    EXPECT_FALSE(controller.validateMenuItem(*check)) << "disabled before the updater can check";
    fake->can = true;
    updates.start();
    EXPECT_TRUE(controller.validateMenuItem(*check));
    controller.perform(MenuAction::checkForUpdates);
    EXPECT_EQ(fake->checks, 1);

    EXPECT_FALSE(controller.isEnabled(MenuAction::zoomHugeReader));
    EXPECT_FALSE(controller.isEnabled(MenuAction::copy)) << "no window of ours has the focus";
    host.keyWindow = QStringLiteral("vevozozu.about-window");
    EXPECT_FALSE(controller.isEnabled(MenuAction::zoomHugeReader));
    EXPECT_TRUE(controller.isEnabled(MenuAction::copy));
    // perform tests the enabled state itself: with the about window as key window the zoom request
    // is dropped and calls stays empty.
    controller.perform(MenuAction::zoomHugeReader);
    EXPECT_TRUE(host.calls.isEmpty()) << "a disabled item does nothing";
    host.keyWindow = InterfaceIdentifiers::hugeReaderWindow();
    EXPECT_TRUE(controller.isEnabled(MenuAction::zoomHugeReader));
    MenuEntry separator = MenuEntry::separator();
    EXPECT_TRUE(controller.validateMenuItem(separator)) << "an item without an action is enabled";
}

TEST(MainMenu, actionsReachTheHostAndTheWindows)
{
    RecordingMenuHost host;
    // Zoom needs the huge reader as key window and copy needs some window of the application;
    // without this line both would be dropped and missing from the calls.
    host.keyWindow = InterfaceIdentifiers::hugeReaderWindow();
    AppUpdateController updates(nullptr);
    NativeApplicationMenuController controller(host, updates, host);
    for (auto action : {MenuAction::showAbout, MenuAction::showSettings, MenuAction::hideApplication,
                        MenuAction::quit, MenuAction::closeWindow, MenuAction::copy, MenuAction::redo,
                        MenuAction::openWorkspace, MenuAction::openPlaylist, MenuAction::minimize,
                        MenuAction::zoomHugeReader, MenuAction::bringAllToFront, MenuAction::showOnboarding,
                        MenuAction::openSupport, MenuAction::checkForUpdates})
        controller.perform(action);
    // Fifteen actions give fourteen calls, in the same order: checkForUpdates comes last and,
    // without an engine, leaves no trace here. Copy and redo arrive as the number of their
    // standard key.
    EXPECT_EQ(host.calls, QStringList({"about", "settings", "hide", "quit", "close",
                                       QStringLiteral("key %1").arg(int(QKeySequence::Copy)),
                                       QStringLiteral("key %1").arg(int(QKeySequence::Redo)), "workspace",
                                       "playlist", "minimize", "zoom", "front", "onboarding", "support"}));
}

TEST(AppUpdateController, mirrorsTheEngineOnceStartedAndNotifiesOnlyOnChange)
{
    testing::ensureCoreApplication();
    auto engine = std::make_unique<FakeUpdateEngine>();
    FakeUpdateEngine* fake = engine.get();
    // The engine could check from the outset, so the zero below is due to the missing start alone.
    fake->can = true;
    AppUpdateController controller(std::move(engine));
    controller.checkForUpdates();
    EXPECT_EQ(fake->checks, 0) << "nothing before start";
    EXPECT_FALSE(controller.canCheckForUpdates());

    int automaticChanges = 0, dateChanges = 0;
    QObject::connect(&controller, &AppUpdateController::automaticallyChecksForUpdatesChanged,
                     [&] { ++automaticChanges; });
    QObject::connect(&controller, &AppUpdateController::lastUpdateCheckDateChanged, [&] { ++dateChanges; });
    controller.start();
    // The second start must not reach the engine, which counts one.
    controller.start();
    EXPECT_EQ(fake->starts, 1);
    EXPECT_TRUE(controller.canCheckForUpdates());
    controller.setAutomaticallyChecksForUpdates(false);
    EXPECT_EQ(automaticChanges, 0) << "the value it already had";
    controller.setAutomaticallyChecksForUpdates(true);
    EXPECT_EQ(automaticChanges, 1);

    // A change reported from the updater reaches the controller through the main loop.
    fake->last = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    // The change is queued for the event loop: the date is still missing right after this call and
    // appears once processEvents has run.
    fake->change();
    EXPECT_FALSE(controller.lastUpdateCheckDate());
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.lastUpdateCheckDate(), fake->last);
    EXPECT_EQ(dateChanges, 1);

    // Without an engine, start and the setter have no effect and both getters keep answering
    // false.
    AppUpdateController without(nullptr);
    without.start();
    without.setAutomaticallyChecksForUpdates(true);
    EXPECT_FALSE(without.canCheckForUpdates());
    EXPECT_FALSE(without.automaticallyChecksForUpdates());
}

} // namespace
} // namespace vz
