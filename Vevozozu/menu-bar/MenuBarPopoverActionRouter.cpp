/*
 * Turns each popover action into calls on the application's commands or the popover's host, and
 * settles whether they happen now or after the popover has gone. perform() picks the branch; work
 * meant for after the close goes through throughTransition(), which runs, stores or drops it, and
 * popoverDidClose() hands a stored operation back to its caller. The operations built here hold
 * the router weakly, and the commands too where they need them, and check again when they run. The
 * transition's generation ties a stored operation to the showing in which it was chosen.
 */
#include "Vevozozu/menu-bar/MenuBarPopoverActionRouter.h"

namespace vz {

namespace {

using A = MenuBarPopoverAction;
using Self = std::weak_ptr<MenuBarPopoverActionRouter*>;

const QString menuBarTrigger = QStringLiteral("Menu bar");

// Takes its arguments by value because the coroutine outlasts the call that spawned it: the copies
// live in its frame across the waits, where references to the caller's locals would dangle.
Task<void> readSelectionAfterHandoff(Self self, std::weak_ptr<MenuBarPopoverCommands> weakCommands,
                                     std::optional<MenuBarFocusTarget> target,
                                     std::function<void(const MenuBarFocusTarget&)> activate,
                                     std::function<bool(const MenuBarFocusTarget&)> isActive)
{
    co_await handOffFocus(std::move(target), std::move(activate), std::move(isActive));
    // Locked after the wait, so the hand-off itself does not keep the commands alive; from here
    // the lock holds them until the read returns.
    if (auto commands = weakCommands.lock())
        co_await commands->readSelection(menuBarTrigger, true, ReadActionOrigin::menuBar);
    // Runs even when the commands are gone, but not through a router destroyed during the waits.
    if (auto router = self.lock())
        (*router)->clearPopoverInteractionState();
}

} // namespace

// m_self holds this router's address and is owned here, so the weak copies given to operations
// expire with the router. Executor, host, navigation and hand-off are kept by reference and must
// outlive it.
MenuBarPopoverActionRouter::MenuBarPopoverActionRouter(Executor& executor, MenuBarPopoverHost& host,
                                                       MenuBarPopoverKeyboardNavigation& navigation,
                                                       MenuBarFocusHandoff& handoff,
                                                       const QUuid& firstGeneration)
    : m_executor(executor), m_host(host), m_navigation(navigation), m_handoff(handoff),
      m_self(std::make_shared<MenuBarPopoverActionRouter*>(this)), m_tasks(executor)
{
    // The first showing needs a generation too, so that popoverDidClose() can claim an action
    // deferred during it.
    m_transition.start(firstGeneration);
}

void MenuBarPopoverActionRouter::clearPopoverInteractionState()
{
    m_navigation.setSelectedAction(std::nullopt);
    m_handoff.frozenTarget.reset();
}

// The operation is returned rather than run, because the caller still has to build the replacement
// popover's content.
std::function<void()> MenuBarPopoverActionRouter::popoverDidClose(const QUuid& closedGeneration,
                                                                  const QUuid& replacement)
{
    clearPopoverInteractionState();
    std::function<void()> operation;
    // Taken with an exchange, so the stored operation is left empty and cannot be handed out a
    // second time.
    if (m_transition.consumeDeferredAction(closedGeneration))
        operation = std::exchange(m_pendingPostCloseOperation, nullptr);
    // Started after the old generation's action has been consumed; the other way round, the closed
    // generation would no longer be the current one when its action is claimed.
    m_transition.start(replacement);
    return operation;
}

void MenuBarPopoverActionRouter::throughTransition(std::function<void()> operation)
{
    switch (m_transition.prepareDeferredAction(m_host.isPopoverShown())) {
    case MenuBarPopoverDeferredActionTransition::Outcome::runNow:
        operation();
        break;
    case MenuBarPopoverDeferredActionTransition::Outcome::defer:
        // Stored before the close is asked for: closePopover() ends in popoverDidClose(), which
        // must find the operation there.
        m_pendingPostCloseOperation = std::move(operation);
        m_host.closePopover();
        break;
    case MenuBarPopoverDeferredActionTransition::Outcome::drop:
        break;
    }
}

void MenuBarPopoverActionRouter::readSelection()
{
    // The target is bound now: the close clears the frozen one before this runs.
    OwnedTasks* tasks = &m_tasks;
    Self self = m_self;
    std::weak_ptr<MenuBarPopoverCommands> commands = m_commands;
    std::optional<MenuBarFocusTarget> target = m_handoff.frozenTarget;
    auto activate = m_handoff.activateTarget;
    auto isActive = m_handoff.isTargetActive;
    // tasks points into the router, so the expiry check has to come before it is used.
    throughTransition([=] {
        if (self.expired())
            return;
        tasks->spawn(readSelectionAfterHandoff(self, commands, target, activate, isActive));
    });
}

// Copies the weak commands pointer as it is now; a later setCommands() does not reach an operation
// already built. The lock is held while run works, so the commands cannot vanish halfway.
std::function<void()> MenuBarPopoverActionRouter::afterClose(Run run) const
{
    return [self = Self(m_self), weakCommands = m_commands, run = std::move(run)] {
        if (self.expired())
            return;
        if (auto c = weakCommands.lock())
            run(*c);
    };
}

std::function<void()> MenuBarPopoverActionRouter::onLaterTurn(Run run) const
{
    // The liveness checks sit inside the posted operation, so they are made on the later turn,
    // when the router or the commands may have gone in the meantime.
    return [executor = &m_executor, operation = afterClose(std::move(run))] { executor->post(operation); };
}

// The host is held as a plain pointer and is touched only while the router still exists.
std::function<void()> MenuBarPopoverActionRouter::onHost(void (MenuBarPopoverHost::*method)()) const
{
    return [self = Self(m_self), host = &m_host, method] {
        if (!self.expired())
            (host->*method)();
    };
}

void MenuBarPopoverActionRouter::openSettings(std::optional<SettingsSection> section)
{
    // Set before the window is opened, and passed on even when empty, so plain Settings also
    // states that it wants no particular section.
    if (const auto commands = m_commands.lock())
        commands->setRequestedSettingsSection(section);
    m_host.activateApplication();
    throughTransition([executor = &m_executor, operation = onHost(&MenuBarPopoverHost::openSettingsWindow)] {
        executor->post(operation);
    });
}

// In the close itself, not on a later turn: see popoverDidClose.
void MenuBarPopoverActionRouter::showPlayer(std::optional<HugeReadingSidePane> pane)
{
    throughTransition(afterClose([pane](MenuBarPopoverCommands& c) { c.showReadNowPlayer(pane); }));
}

void MenuBarPopoverActionRouter::showPlayerIn(ReadNowOverlayIdlePresentation presentation)
{
    throughTransition(
        afterClose([presentation](MenuBarPopoverCommands& c) { c.showReadNowPlayerIn(presentation); }));
}

void MenuBarPopoverActionRouter::openBookReadingPanel(MenuBarPopoverCommands* commands)
{
    if (!commands)
        return;
    // The alert that asks for access would open under the popover, which stays in front of every
    // window on X11: the popover goes first, and the alert says to choose Book / Document Reading
    // again once access is there.
    if (!commands->isScreenCaptureGranted()) {
        // Closed directly, not through the transition, so this uses up no deferred action. The
        // answer is ignored below because no panel will follow.
        m_host.closePopover();
        (void)commands->requestScreenRecordingPermissionForBookReading();
    } else if (commands->requestScreenRecordingPermissionForBookReading()) {
        // Reached only when the request answers true; on false the popover stays as it is,
        // selection included.
        m_host.showBookSetupPanel();
        m_navigation.setSelectedAction(std::nullopt);
    }
}

void MenuBarPopoverActionRouter::openReadURLPanel(MenuBarPopoverCommands* commands)
{
    if (commands)
        commands->resetReadURLFeedback();
    m_host.showReadURLPanel();
    // The selected row is no longer on screen once the panel has replaced the content.
    m_navigation.setSelectedAction(std::nullopt);
    m_host.refitToContent();
}

void MenuBarPopoverActionRouter::startOCRCapture()
{
    throughTransition(onLaterTurn([](MenuBarPopoverCommands& c) {
        c.setInteractionStatus(menuBarTrigger + QStringLiteral(" triggered OCR Capture."));
        c.startOCRCapture(ReadActionOrigin::menuBar);
    }));
}

// Without the voice the popover stays open, its voice row showing the download.
void MenuBarPopoverActionRouter::chooseVoiceConfiguration()
{
    // Cleared in both cases, also when the missing voice keeps the popover open.
    m_navigation.setSelectedAction(std::nullopt);
    if (!m_host.getMissingVoice())
        throughTransition(onHost(&MenuBarPopoverHost::openVoiceConfiguration));
}

void MenuBarPopoverActionRouter::perform(MenuBarPopoverAction action)
{
    // One lock for the whole call. The branches that act at once use it; the deferred operations
    // take their own lock when they run.
    const auto commands = m_commands.lock();
    switch (action) {
    // At once, with the popover open.
    case A::pausePlayback:
        if (commands)
            commands->toggleReadNowPlayPause();
        break;
    case A::stopPlayback:
        if (commands)
            commands->requestReadNowStop();
        break;
    case A::previousSentence:
    case A::nextSentence:
        // The direction is the sign: previousSentence gives -1, nextSentence gives 1. The playlist
        // steps below use the same rule.
        if (commands)
            commands->applySentenceStep(action == A::previousSentence ? -1 : 1);
        break;
    case A::previousPlaylistItem:
    case A::nextPlaylistItem:
        if (commands)
            commands->stepReadNowQueueItem(action == A::previousPlaylistItem ? -1 : 1);
        break;
    case A::toggleMiniStripInformation:
        if (commands) {
            commands->toggleMenuBarMiniStripInformationExpanded();
            // Expanding or folding the information changes the height of the content, so the
            // popover is fitted again.
            m_host.refitToContent();
        }
        break;
    case A::scrubPlayback: // the arrow keys drive it
        break;

    // A panel inside the popover.
    case A::bookReading:
        openBookReadingPanel(commands.get());
        break;
    case A::readURL:
        openReadURLPanel(commands.get());
        break;

    // After the close.
    case A::readSelection:
        readSelection();
        break;
    case A::ocrCapture:
        startOCRCapture();
        break;
    case A::readClipboard:
        throughTransition(
            onLaterTurn([](MenuBarPopoverCommands& c) { c.readClipboard(ReadActionOrigin::menuBar); }));
        break;
    case A::playlistPosition:
    case A::playlist:
        showPlayer(HugeReadingSidePane::playlist);
        break;
    case A::playbackStatistics:
        showPlayer(HugeReadingSidePane::playbackStatistics);
        break;
    case A::experiments:
        showPlayer(HugeReadingSidePane::experiments);
        break;
    case A::openWorkspace:
        // No side pane: the workspace opens by itself.
        showPlayer(std::nullopt);
        break;
    case A::showMiniStrip:
        showPlayerIn(ReadNowOverlayIdlePresentation::miniStrip);
        break;
    case A::showIconPill:
        showPlayerIn(ReadNowOverlayIdlePresentation::iconPill);
        break;
    case A::chooseVoiceConfiguration:
        chooseVoiceConfiguration();
        break;
    case A::openSettings:
        openSettings(std::nullopt);
        break;
    case A::openKeyboardShortcuts:
        openSettings(SettingsSection::shortcuts);
        break;
    case A::quitApplication:
        throughTransition(onHost(&MenuBarPopoverHost::quitApplication));
        break;
    }
}

} // namespace vz
