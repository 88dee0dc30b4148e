#pragma once
// Carries out the popover's actions: at once with the popover open, by opening a panel inside it, or after
// it has closed (one action per showing; Read Selection hands focus back to the application that was
// frontmost first). The popover window and the application are reached through two small interfaces, so
// the routing runs headless.

#include "Vevozozu/app-state/records/CaptureRecords.h"
#include "Vevozozu/app-state/records/HugeReadingRecords.h"
#include "Vevozozu/app-state/records/PlayerTransportRecords.h"
#include "Vevozozu/app-state/records/SettingsRecords.h"
#include "Vevozozu/menu-bar/MenuBarPopoverAction.h"
#include "Vevozozu/menu-bar/detail/MenuBarDeferredActions.h"
#include "platform/async/OwnedTasks.h"

#include <memory>

namespace vz {

// What the actions call in the application: the read actions, the transport and the player. Main thread.
class MenuBarPopoverCommands {
public:
    virtual ~MenuBarPopoverCommands() = default;
    // Sets the interaction status to the trigger label followed by " triggered Read Selection.".
    virtual Task<void> readSelection(QString triggerLabel, bool focusHandedBackFromMenuBar,
                                     ReadActionOrigin origin) = 0;
    virtual void readClipboard(ReadActionOrigin origin) = 0;
    virtual void startOCRCapture(ReadActionOrigin origin) = 0;
    virtual void setInteractionStatus(const QString& text) = 0;

    virtual void toggleReadNowPlayPause() = 0;
    virtual void requestReadNowStop() = 0;
    virtual void applySentenceStep(int delta) = 0;
    virtual void stepReadNowQueueItem(int delta) = 0;
    virtual void toggleMenuBarMiniStripInformationExpanded() = 0;

    // The reading workspace, with a side pane or none.
    virtual void showReadNowPlayer(std::optional<HugeReadingSidePane> sidePane) = 0;
    virtual void showReadNowPlayerIn(ReadNowOverlayIdlePresentation presentation) = 0;

    // Whether screen capture may be taken now, without asking.
    virtual bool isScreenCaptureGranted() const = 0;
    // False when the permission is missing; the call has then explained that itself.
    virtual bool requestScreenRecordingPermissionForBookReading() = 0;
    // Back to idle, notifying only when it was not idle.
    virtual void resetReadURLFeedback() = 0;
    virtual void setRequestedSettingsSection(std::optional<SettingsSection> section) = 0;
};

// The popover's window side, implemented by the status item's controller.
class MenuBarPopoverHost {
public:
    virtual ~MenuBarPopoverHost() = default;
    virtual bool isPopoverShown() const = 0;
    // Removes the popover's event monitors, then closes it; the close ends in popoverDidClose().
    virtual void closePopover() = 0;
    virtual void showBookSetupPanel() = 0;
    virtual void showReadURLPanel() = 0; // with an empty address
    virtual void refitToContent() = 0;
    virtual void activateApplication() = 0;
    virtual void openSettingsWindow() = 0;
    // The voice picker, or the lock notice while the voice cannot change, anchored at the status item.
    virtual void openVoiceConfiguration() = 0;
    // Without the Kokoro voice: starts getting it and returns true; the popover stays open, its voice row
    // showing the progress. False when the voice is there (or cannot be got here).
    virtual bool getMissingVoice() = 0;
    virtual void quitApplication() = 0;
};

// The window that had focus when the status item was pressed (X11: the window, its process and class).
struct MenuBarFocusTarget {
    quint64 windowId = 0;
    qint64 processIdentifier = 0;
    QString windowClass;
    bool operator==(const MenuBarFocusTarget&) const = default;
};
using MenuBarFocusHandoff = MenuBarSelectionFocusHandoff<MenuBarFocusTarget>;

class MenuBarPopoverActionRouter {
public:
    MenuBarPopoverActionRouter(Executor& executor, MenuBarPopoverHost& host,
                               MenuBarPopoverKeyboardNavigation& navigation, MenuBarFocusHandoff& handoff,
                               const QUuid& firstGeneration);

    // Held weakly: once the application side is gone the actions do nothing.
    void setCommands(std::weak_ptr<MenuBarPopoverCommands> commands) { m_commands = std::move(commands); }

    // The dispatcher's handler.
    void perform(MenuBarPopoverAction action);

    // Clears the keyboard selection and the frozen focus target (before a showing and at its close).
    void clearPopoverInteractionState();
    // The popover of `closedGeneration` has closed and `replacement` takes its place. Returns the action
    // deferred for the closed one (empty when none), to run once the replacement's content is built.
    std::function<void()> popoverDidClose(const QUuid& closedGeneration, const QUuid& replacement);

    const MenuBarPopoverDeferredActionTransition& transition() const { return m_transition; }
    // Runs at once, or after the close as this showing's one deferred action, or not at all.
    void runThroughTransition(std::function<void()> operation) { throughTransition(std::move(operation)); }

private:
    using Run = std::function<void(MenuBarPopoverCommands&)>;

    void throughTransition(std::function<void()> operation);
    void readSelection();
    // An operation for after the close; it does nothing once the router or the application side is gone.
    std::function<void()> afterClose(Run run) const;
    // The same, run as its own task on a later turn of the main loop.
    std::function<void()> onLaterTurn(Run run) const;
    std::function<void()> onHost(void (MenuBarPopoverHost::*method)()) const;
    void openSettings(std::optional<SettingsSection> section);
    void showPlayer(std::optional<HugeReadingSidePane> pane);
    void showPlayerIn(ReadNowOverlayIdlePresentation presentation);
    void openBookReadingPanel(MenuBarPopoverCommands* commands);
    void openReadURLPanel(MenuBarPopoverCommands* commands);
    void startOCRCapture();
    void chooseVoiceConfiguration();

    Executor& m_executor;
    MenuBarPopoverHost& m_host;
    MenuBarPopoverKeyboardNavigation& m_navigation;
    MenuBarFocusHandoff& m_handoff;
    std::weak_ptr<MenuBarPopoverCommands> m_commands;
    MenuBarPopoverDeferredActionTransition m_transition;
    std::function<void()> m_pendingPostCloseOperation;
    // Deferred operations and tasks hold this weakly: they do nothing once the router is gone.
    std::shared_ptr<MenuBarPopoverActionRouter*> m_self;
    OwnedTasks m_tasks; // last: a hand-off's task ends with the router
};

} // namespace vz
