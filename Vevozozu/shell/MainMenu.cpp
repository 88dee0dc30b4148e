#include "Vevozozu/shell/MainMenu.h"

#include "Vevozozu/shell/AppUpdateController.h"
#include "Vevozozu/shell/InterfaceIdentifiers.h"
#include "shared-identity/ProductIdentity.h"

namespace vz {

MenuEntry MenuEntry::separator()
{
    MenuEntry entry;
    entry.isSeparator = true;
    return entry;
}

const MenuEntry* MenuModel::find(MenuAction action) const
{
    for (const MenuEntry& top : topLevel) {
        for (const MenuEntry& entry : top.submenu) {
            if (entry.action == action)
                return &entry;
        }
    }
    return nullptr;
}

NativeApplicationMenuController::NativeApplicationMenuController(ApplicationMenuHost& host,
                                                                 AppUpdateController& updates,
                                                                 ApplicationWindowing& windows)
    : m_host(host), m_updates(updates), m_windows(windows)
{
}

namespace {

MenuEntry item(QString title, MenuAction action, MenuTarget target, QKeySequence shortcut = {})
{
    MenuEntry entry;
    entry.title = std::move(title);
    entry.action = action;
    entry.target = target;
    entry.shortcut = std::move(shortcut);
    return entry;
}

MenuEntry menu(QString title, std::vector<MenuEntry> entries)
{
    MenuEntry entry;
    entry.title = std::move(title);
    entry.submenu = std::move(entries);
    return entry;
}

} // namespace

MenuModel NativeApplicationMenuController::buildMainMenu() const
{
    using A = MenuAction;
    using T = MenuTarget;
    const QString name(ProductIdentity::displayName);
    std::vector<MenuEntry> application{item(QStringLiteral("About ") + name, A::showAbout, T::controller)};
    if (m_updates.hasEngine())
        application.push_back(item(QStringLiteral("Check for Updates…"), A::checkForUpdates, T::controller));
    application.push_back(MenuEntry::separator());
    application.push_back(item(QStringLiteral("Settings…"), A::showSettings, T::controller,
                               QKeySequence(QStringLiteral("Ctrl+,"))));
    application.push_back(MenuEntry::separator());
    application.push_back(item(QStringLiteral("Hide ") + name, A::hideApplication, T::application,
                               QKeySequence(QStringLiteral("Ctrl+H"))));
    application.push_back(MenuEntry::separator());
    application.push_back(item(QStringLiteral("Quit ") + name, A::quit, T::application,
                               QKeySequence(QStringLiteral("Ctrl+Q"))));

    MenuModel model;
    model.topLevel = {
        menu(name, std::move(application)),
        menu(QStringLiteral("File"), {item(QStringLiteral("Close Window"), A::closeWindow, T::firstResponder,
                                           QKeySequence(QStringLiteral("Ctrl+W")))}),
        menu(
            QStringLiteral("Edit"),
            {item(QStringLiteral("Undo"), A::undo, T::firstResponder, QKeySequence(QStringLiteral("Ctrl+Z"))),
             item(QStringLiteral("Redo"), A::redo, T::firstResponder,
                  QKeySequence(QStringLiteral("Ctrl+Shift+Z"))),
             MenuEntry::separator(),
             item(QStringLiteral("Cut"), A::cut, T::firstResponder, QKeySequence(QStringLiteral("Ctrl+X"))),
             item(QStringLiteral("Copy"), A::copy, T::firstResponder, QKeySequence(QStringLiteral("Ctrl+C"))),
             item(QStringLiteral("Paste"), A::paste, T::firstResponder,
                  QKeySequence(QStringLiteral("Ctrl+V"))),
             item(QStringLiteral("Select All"), A::selectAll, T::firstResponder,
                  QKeySequence(QStringLiteral("Ctrl+A")))}),
        menu(QStringLiteral("Reader"),
             {item(QStringLiteral("Open Workspace"), A::openWorkspace, T::controller),
              item(QStringLiteral("Open Playlist"), A::openPlaylist, T::controller)}),
        menu(QStringLiteral("Window"),
             {item(QStringLiteral("Minimize"), A::minimize, T::firstResponder,
                   QKeySequence(QStringLiteral("Ctrl+M"))),
              item(QStringLiteral("Zoom"), A::zoomHugeReader, T::controller), MenuEntry::separator(),
              item(QStringLiteral("Bring All to Front"), A::bringAllToFront, T::application)}),
        menu(QStringLiteral("Help"),
             {item(QStringLiteral("Show Welcome & Setup Again"), A::showOnboarding, T::controller),
              MenuEntry::separator(),
              item(QStringLiteral("Contact Doduv for Support"), A::openSupport, T::controller)}),
    };
    return model;
}

bool NativeApplicationMenuController::validateMenuItem(const MenuEntry& entry) const
{
    return entry.action ? isEnabled(*entry.action) : true;
}

bool NativeApplicationMenuController::isEnabled(MenuAction action) const
{
    switch (action) {
    case MenuAction::zoomHugeReader:
        return m_windows.keyWindowIdentifier() == InterfaceIdentifiers::hugeReaderWindow();
    case MenuAction::checkForUpdates:
        return m_updates.canCheckForUpdates();
    // The focused item answers these; with no window of ours focused there is nobody to answer.
    case MenuAction::closeWindow:
    case MenuAction::undo:
    case MenuAction::redo:
    case MenuAction::cut:
    case MenuAction::copy:
    case MenuAction::paste:
    case MenuAction::selectAll:
    case MenuAction::minimize:
        return m_windows.keyWindowIdentifier().has_value();
    default:
        return true;
    }
}

void NativeApplicationMenuController::perform(MenuAction action)
{
    if (!isEnabled(action))
        return;
    switch (action) {
    case MenuAction::showAbout:
        return m_host.showAboutNoticesWindow();
    case MenuAction::checkForUpdates:
        return m_updates.checkForUpdates();
    case MenuAction::showSettings:
        return m_host.showSettingsWindow();
    case MenuAction::hideApplication:
        return m_windows.hideApplicationWindows();
    case MenuAction::quit:
        return m_host.requestQuit();
    case MenuAction::closeWindow:
        return m_windows.closeKeyWindow();
    case MenuAction::undo:
        return m_windows.sendToFocusedItem(QKeySequence::Undo);
    case MenuAction::redo:
        return m_windows.sendToFocusedItem(QKeySequence::Redo);
    case MenuAction::cut:
        return m_windows.sendToFocusedItem(QKeySequence::Cut);
    case MenuAction::copy:
        return m_windows.sendToFocusedItem(QKeySequence::Copy);
    case MenuAction::paste:
        return m_windows.sendToFocusedItem(QKeySequence::Paste);
    case MenuAction::selectAll:
        return m_windows.sendToFocusedItem(QKeySequence::SelectAll);
    case MenuAction::openWorkspace:
        return m_host.openWorkspace();
    case MenuAction::openPlaylist:
        return m_host.openPlaylist();
    case MenuAction::minimize:
        return m_windows.minimizeKeyWindow();
    case MenuAction::zoomHugeReader:
        return m_windows.zoomKeyWindow();
    case MenuAction::bringAllToFront:
        return m_windows.bringAllToFront();
    case MenuAction::showOnboarding:
        return m_host.showOnboardingWindow();
    case MenuAction::openSupport:
        return m_host.openSupport();
    }
}

} // namespace vz
