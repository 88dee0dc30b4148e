#pragma once
// The main menu, built once as a model and shown twice: as the tray icon's context menu and as the menu
// bar of the application's own windows (this desktop has no global menu bar). Command shortcuts become
// Ctrl. The desktop has no Services menu and no hiding of other applications, so those items are left out;
// "Hide" hides this application's windows, which the tray brings back.

#include <QKeySequence>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vz {

class AppUpdateController;

enum class MenuAction {
    showAbout,
    checkForUpdates,
    showSettings,
    hideApplication,
    quit,
    closeWindow,
    undo,
    redo,
    cut,
    copy,
    paste,
    selectAll,
    openWorkspace,
    openPlaylist,
    minimize,
    zoomHugeReader,
    bringAllToFront,
    showOnboarding,
    openSupport,
};

// Who carries an item out: the shell's controller, the application, or the focused window and item.
enum class MenuTarget { controller, application, firstResponder };

struct MenuEntry {
    QString title;
    std::optional<MenuAction> action;
    QKeySequence shortcut;
    MenuTarget target = MenuTarget::controller;
    bool isSeparator = false;
    std::vector<MenuEntry> submenu; // top-level items only; the submenu carries the item's title

    static MenuEntry separator();
    bool operator==(const MenuEntry&) const = default;
};

struct MenuModel {
    std::vector<MenuEntry> topLevel;
    // The entry of an action anywhere in the menus.
    const MenuEntry* find(MenuAction action) const;
};

// What the shell's own actions need from the application (the delegate and the application state).
class ApplicationMenuHost {
public:
    virtual ~ApplicationMenuHost() = default;
    virtual void showAboutNoticesWindow() = 0;
    virtual void showSettingsWindow() = 0;
    virtual void showOnboardingWindow() = 0;
    virtual void openWorkspace() = 0;
    virtual void openPlaylist() = 0;
    virtual void openSupport() = 0;
    // The application's orderly quit.
    virtual void requestQuit() = 0;
};

// The application's windows as the menu sees them.
class ApplicationWindowing {
public:
    virtual ~ApplicationWindowing() = default;
    // The objectName of the focused window of this application, if one has the focus.
    virtual std::optional<QString> keyWindowIdentifier() const = 0;
    virtual void zoomKeyWindow() = 0;
    virtual void minimizeKeyWindow() = 0;
    virtual void closeKeyWindow() = 0;
    virtual void hideApplicationWindows() = 0;
    virtual void bringAllToFront() = 0;
    // The standard key of an edit command, sent to the focused item.
    virtual void sendToFocusedItem(QKeySequence::StandardKey key) = 0;
};

class NativeApplicationMenuController {
public:
    NativeApplicationMenuController(ApplicationMenuHost& host, AppUpdateController& updates,
                                    ApplicationWindowing& windows);

    // "Check for Updates…" only when the update controller has an engine.
    MenuModel buildMainMenu() const;
    bool validateMenuItem(const MenuEntry& entry) const;
    bool isEnabled(MenuAction action) const;
    // Does nothing for an item that validation disables.
    void perform(MenuAction action);

private:
    ApplicationMenuHost& m_host;
    AppUpdateController& m_updates;
    ApplicationWindowing& m_windows;
};

} // namespace vz
