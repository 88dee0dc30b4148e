/*
 * Runs the life of the menu bar popover: placing and showing it, routing its keys and presses, and
 * replacing it after each close. configure() supplies the state and the actions and must come
 * first, since no popover is made without a state. Popover actions pass through the dispatcher to
 * perform() and on to the router, which reaches the application through the command adapter.
 * Whichever way the popover closes, popoverDidClose() resets the panels, retires the old window
 * and builds the next one. Work that runs later holds a weak handle to the controller and checks
 * it first.
 */
#include "Vevozozu/menu-bar/MenuBarStatusItemController.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/PlayerDisplay.h"
#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/Permissions.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/settings/AppearanceSettings.h"
#include "Vevozozu/menu-bar/detail/MenuBarPopoverKeys.h"
#include "Vevozozu/player-presenter/ReadNowOverlayGeometry.h"
#include "shared-identity/ProductIdentity.h"

#include <cmath>

namespace vz {

namespace {

using WeakController = std::weak_ptr<MenuBarStatusItemController*>;

// The popover's commands over the state and the application's read actions; nothing once the state is gone.
class AppStatePopoverCommands final : public MenuBarPopoverCommands {
public:
    AppStatePopoverCommands(AppState& state, std::shared_ptr<MenuBarReadActions> actions)
        : m_state(&state), m_actions(std::move(actions))
    {
    }

    Task<void> readSelection(QString triggerLabel, bool handedBack, ReadActionOrigin origin) override
    {
        // Copies in the coroutine's own frame: the action table stays alive for the whole wait,
        // even if configure() installs another one meanwhile.
        QPointer<AppState> state = m_state;
        auto actions = m_actions;
        if (state)
            co_await actions->readSelection(*state, std::move(triggerLabel), handedBack, origin);
    }
    void readClipboard(ReadActionOrigin origin) override
    {
        with([&](AppState& s) { m_actions->readClipboard(s, origin); });
    }
    void startOCRCapture(ReadActionOrigin origin) override
    {
        with([&](AppState& s) { m_actions->startOCRCapture(s, origin); });
    }
    void setInteractionStatus(const QString& text) override
    {
        with([&](AppState& s) { s.status().setInteractionStatus(text); });
    }
    void toggleReadNowPlayPause() override
    {
        with([&](AppState& s) { m_actions->toggleReadNowPlayPause(s); });
    }
    void requestReadNowStop() override
    {
        with([&](AppState& s) { m_actions->requestReadNowStop(s); });
    }
    void applySentenceStep(int delta) override
    {
        with([&](AppState& s) { m_actions->applySentenceStep(s, delta); });
    }
    void stepReadNowQueueItem(int delta) override
    {
        with([&](AppState& s) { m_actions->stepReadNowQueueItem(s, delta); });
    }
    void toggleMenuBarMiniStripInformationExpanded() override
    {
        with(AppearanceSettings::toggleMenuBarMiniStripInformation);
    }
    void showReadNowPlayer(std::optional<HugeReadingSidePane> pane) override
    {
        with([&](AppState& s) { m_actions->showReadNowPlayer(s, pane); });
    }
    void showReadNowPlayerIn(ReadNowOverlayIdlePresentation presentation) override
    {
        with([&](AppState& s) { m_actions->showReadNowPlayerIn(s, presentation); });
    }
    bool isScreenCaptureGranted() const override
    {
        return m_state && m_state->permissions().screenRecordingPermissionState() ==
                              ScreenRecordingPermissionState::granted;
    }
    bool requestScreenRecordingPermissionForBookReading() override
    {
        return m_state && m_actions->requestScreenRecordingPermissionForBookReading(*m_state);
    }
    void resetReadURLFeedback() override
    {
        with([](AppState& s) { s.status().setReadURLFeedback(ReadURLFeedback::idle()); });
    }
    void setRequestedSettingsSection(std::optional<SettingsSection> section) override
    {
        with([&](AppState& s) { s.status().setRequestedSettingsSection(section); });
    }

private:
    // Drops the command silently once the state is destroyed, because the QPointer is null by
    // then. The queries that return a bool do not go through here; they answer false in that case.
    template <class F> void with(F&& f)
    {
        if (m_state)
            f(*m_state);
    }

    QPointer<AppState> m_state;
    std::shared_ptr<MenuBarReadActions> m_actions;
};

const QString bookSourceMessage =
    QStringLiteral("Choose the Book / Document app before starting Book / Document Reading.");
// The front window is the book's program: there is nothing to choose, only a window to bring forward.
const QString bookSourceX11OnlyMessage =
    QStringLiteral("No X11 app is in front. Started with QT_QPA_PLATFORM=xcb, ") +
    ProductIdentity::displayName +
    QStringLiteral(" turns pages only in apps that run under X11 (XWayland), not in Wayland apps. Bring the "
                   "book\u2019s X11 window to the front and try again, or start ") +
    ProductIdentity::displayName +
    QStringLiteral(" without QT_QPA_PLATFORM (its default native mode), which reads Wayland apps too.");
const QString bookSourceUnreachableMessage =
    QStringLiteral("Book / Document Reading is not available in this Wayland session: the desktop lets ") +
    ProductIdentity::displayName +
    QStringLiteral(" neither see other apps\u2019 windows nor send them page turns. To read a book shown by "
                   "an X11 (XWayland) app, start ") +
    ProductIdentity::displayName + QStringLiteral(" with QT_QPA_PLATFORM=xcb.");

// Read URL's submit: the panel and the popover close only after a read that started.
Task<void> submitReadURLTask(WeakController self, QPointer<AppState> state,
                             std::shared_ptr<MenuBarReadActions> actions, QString address)
{
    if (self.expired() || !state)
        co_return;
    co_await actions->readURL(*state, std::move(address));
    // The wait may have outlasted the controller or the state, so both are checked again before
    // use. The lock holds only the handle that stores the controller's address; it does not own
    // the controller.
    auto controller = self.lock();
    if (!controller || !state)
        co_return;
    MenuBarStatusItemController& c = **controller;
    // The panel may have been dismissed during the wait. A success that arrives then must not
    // close a popover the user has since put to other use.
    if (c.readURLState().isPresented() &&
        std::holds_alternative<ReadURLFeedback::Success>(state->status().readURLFeedback().state)) {
        // Hidden before the popover closes, because popoverDidClose() cancels the read of a panel
        // that is still presented, which here would be the read that has just succeeded.
        c.readURLState().setIsPresented(false);
        if (c.popover())
            c.popover()->refitToContent();
        c.closePopover();
    } else if (c.popover()) {
        // The read did not succeed or the panel is gone: the popover stays open and is fitted to
        // whatever it shows now.
        c.popover()->refitToContent();
    }
}

} // namespace

// Centres the popover on the tray icon, or on the pointer when the tray reports no geometry, or on
// the first screen's work area when there is neither. On a 1920 × 1080 screen, an icon at (1000,
// 0) sized 24 × 24 and a popover of 300 × 400 give the top left (862, 28). With the icon at y =
// 1056 the popover goes above it, at y = 652.
QRect menuBarPopoverFrame(const QRect& trayGeometry, const std::optional<QPoint>& pointer, const QSize& size,
                          const QList<QRect>& availableScreens)
{
    constexpr int gap = 4;
    const bool hasTray = trayGeometry.isValid() && !trayGeometry.isEmpty();
    if (!hasTray && !pointer && !availableScreens.isEmpty()) {
        const QRect work = availableScreens.first();
        return QRect(QPoint(work.x() + (work.width() - size.width()) / 2,
                            work.y() + (work.height() - size.height()) / 2),
                     size);
    }
    // The pointer becomes a rectangle of one pixel so that the code below treats both anchors
    // alike. The origin is used only when there is no tray, no pointer and no screen.
    const QRect anchor = hasTray ? trayGeometry : QRect(pointer.value_or(QPoint()), QSize(1, 1));
    const QPoint centre(anchor.x() + anchor.width() / 2, anchor.y() + anchor.height() / 2);
    // The first screen stands in when none contains the centre, which happens when the tray lies
    // in a panel outside the available area. With an empty list this is a null rectangle.
    QRect screen = availableScreens.value(0);
    for (const QRect& s : availableScreens)
        if (s.contains(centre)) {
            screen = s;
            break;
        }
    // An anchor in the upper half of its screen gets the popover beneath it, one in the lower half
    // above it.
    const bool below = centre.y() < screen.y() + screen.height() / 2;
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1: for y = 0 and
    // height 24 it is 23, and the popover starts at 28.
    QRect frame(QPoint(centre.x() - size.width() / 2,
                       below ? anchor.bottom() + 1 + gap : anchor.top() - gap - size.height()),
                size);
    if (availableScreens.isEmpty())
        return frame;
    // The player's geometry keeps it on the screen, in its own bottom-left space.
    const double reference = availableScreens.first().bottom() + 1;
    // The screens and the frame must be flipped with the same reference, and the result flipped
    // back with it; otherwise it would be shifted vertically. A first screen covering rows 0 to
    // 1079 gives 1080.
    QList<QRectF> screens;
    for (const QRect& s : availableScreens)
        screens.append(readNowFlippedRect(QRectF(s), reference));
    const QRectF clamped =
        readNowOverlayFrameClampedToVisibleScreen(readNowFlippedRect(QRectF(frame), reference), screens);
    return readNowFlippedRect(clamped, reference).toRect();
}

MenuBarStatusItemController::MenuBarStatusItemController(Executor& executor, Desktop desktop, QObject* parent)
    : QObject(parent), m_executor(executor), m_desktop(std::move(desktop)),
      m_dispatcher([this](MenuBarPopoverAction action) {
          // The dispatcher lives in the controller, so `this` is valid whenever it runs.
          perform(action);
      }),
      m_self(std::make_shared<MenuBarStatusItemController*>(this)), m_tasks(executor)
{
    // The handoff gets its desktop functions before the router is built with it. They may be empty
    // if the desktop does not supply them.
    m_handoff.currentTarget = m_desktop.frontmostWindow;
    m_handoff.activateTarget = m_desktop.activateWindow;
    m_handoff.isTargetActive = m_desktop.isWindowActive;
    m_router =
        std::make_unique<MenuBarPopoverActionRouter>(executor, *this, m_navigation, m_handoff, m_generation);
}

MenuBarStatusItemController::~MenuBarStatusItemController()
{
    // Goes first so that the weak handles expire before the teardown, and callbacks that check
    // them do nothing from here on.
    m_self.reset();
    m_closing = true; // a window hiding while it is destroyed is no close to handle
    m_popover.reset();
}

void MenuBarStatusItemController::configure(AppState& state, std::function<void()> openSettings,
                                            MenuBarReadActions actions,
                                            std::shared_ptr<MenuBarActionFeedbackPresenting> notices)
{
    m_state = &state;
    m_notices = std::move(notices);
    m_openSettings = std::move(openSettings);
    m_actions = std::make_shared<MenuBarReadActions>(std::move(actions));
    m_commands = std::make_shared<AppStatePopoverCommands>(state, m_actions);
    // The router has its commands, and the state is set, before the popover is built:
    // rebuildPopover() returns without a window while m_state is null.
    m_router->setCommands(m_commands);
    rebuildPopover();
}

void MenuBarStatusItemController::perform(MenuBarPopoverAction action)
{
    const std::weak_ptr<MenuBarStatusItemController*> self = m_self;
    // Counts nested actions, since an alert's event loop can dispatch another one. If a second
    // action runs inside the first, the count goes 1, 2, 1, 0, and retired popovers are released
    // only at 0.
    ++m_performing;
    m_router->perform(action);
    // The action may have destroyed the controller, so no member can be touched before this check.
    if (self.expired())
        return;
    // The list is emptied before the loop runs, and with the count at 0 retire() posts each
    // deletion instead of putting the popover back on the list.
    if (--m_performing == 0)
        for (auto& popover : std::exchange(m_retired, {}))
            retire(std::move(popover));
}

void MenuBarStatusItemController::retire(std::unique_ptr<MenuBarPopoverWindow> popover)
{
    // An action that presents an alert runs the alert's event loop inside the popover's own handler, where
    // posted work runs too: the popover the alert's focus closed must outlive that handler.
    if (m_performing > 0) {
        m_retired.push_back(std::move(popover));
        return;
    }
    // The closed window may be inside its own hide handling: it goes on the next turn.
    m_executor.post([old = popover.release()] { delete old; });
}

void MenuBarStatusItemController::rebuildPopover()
{
    if (!m_state || !m_desktop.makePopover)
        return;
    // The assignment destroys a popover still held here at once. popoverDidClose() therefore moves
    // the closed one out to retire() beforehand.
    m_popover = m_desktop.makePopover(*this);
    emit popoverReplaced();
}

AppState* MenuBarStatusItemController::appState() const
{
    return m_state;
}

bool MenuBarStatusItemController::isPopoverShown() const
{
    return m_popover && m_popover->isShown();
}

// One click on the icon can arrive twice: as a press outside the popover, which closes it, and
// then as this toggle. Without the time check the second would reopen it. After a press at 10.0 s,
// a toggle at 10.1 s leaves it closed, while one at 10.5 s shows it.
void MenuBarStatusItemController::togglePopover(const QRect& trayGeometry)
{
    constexpr double sameClickSeconds = 0.4;
    if (isPopoverShown())
        closePopover();
    else if (!m_closedByStatusItemAt || m_executor.uptime() - *m_closedByStatusItemAt > sameClickSeconds)
        showPopover(trayGeometry);
    // The mark counts for one toggle only, so a quick second click on the icon opens the popover
    // again.
    m_closedByStatusItemAt.reset();
}

void MenuBarStatusItemController::captureFocusTargetIfNeeded()
{
    // Read before the capture, so that the source window is passed on only by the call that
    // freezes the target. Later calls with the same frozen target leave it alone.
    const bool frozen = m_handoff.frozenTarget.has_value();
    m_handoff.captureFocusTargetIfNeeded(isPopoverShown());
    // Once the popover is in front, the source of a selection read is the window that was in front
    // before it.
    if (!frozen && m_handoff.frozenTarget && m_state && m_actions && m_actions->rememberSourceWindow)
        m_actions->rememberSourceWindow(*m_state, m_handoff.frozenTarget->windowId);
}

void MenuBarStatusItemController::showPopover(const QRect& trayGeometry)
{
    if (!m_popover)
        return;
    // Has to happen before showAt(): once shown, the popover itself may be the window in front.
    captureFocusTargetIfNeeded();
    m_navigation.setSelectedAction(std::nullopt);
    // Kept so that handlePress() can recognise a press on the icon while the popover is open.
    m_trayGeometry = trayGeometry;
    // The content is fitted first because the frame below is computed from contentSize().
    m_popover->refitToContent();
    const std::optional<QPoint> pointer = m_desktop.pointer ? m_desktop.pointer() : std::optional<QPoint>();
    const QList<QRect> screens = m_desktop.availableScreens ? m_desktop.availableScreens() : QList<QRect>();
    m_popover->showAt(
        menuBarPopoverFrame(trayGeometry, pointer, m_popover->contentSize(), screens).topLeft());
}

// Only asks the window to close. The panels, the generation and the replacement are dealt with in
// popoverDidClose(), which runs inside the window's hide.
void MenuBarStatusItemController::closePopover()
{
    if (isPopoverShown())
        m_popover->close();
}

// The decision is made from the popover's and the panels' state, and this method only carries it
// out. The result tells the caller whether the key was used up, which can be so even when there is
// nothing to carry out.
bool MenuBarStatusItemController::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    using Effect = MenuBarPopoverKeyOutcome::Effect;
    const MenuBarPopoverKeyOutcome outcome =
        handleMenuBarPopoverKey(key, modifiers, isPopoverShown(),
                                {m_readURLState.isPresented(), m_bookSetupState.isPresented()}, m_navigation);
    switch (outcome.effect) {
    case Effect::none:
        break;
    case Effect::dispatch:
        // Relies on the dispatch effect coming with an action; the optional is not tested here.
        m_dispatcher.dispatch(*outcome.action);
        break;
    case Effect::closePopover:
        closePopover();
        break;
    case Effect::cancelReadURL:
        cancelReadURLPanel();
        break;
    case Effect::scrub:
        stepScrub(outcome.scrubDirection);
        break;
    }
    return outcome.consumed;
}

// Returns true only for a press on the status item that closed the popover. A press elsewhere
// outside closes it too but returns false, and a press inside changes nothing.
bool MenuBarStatusItemController::handlePress(const QPoint& globalPosition)
{
    if (!isPopoverShown() || m_popover->frame().contains(globalPosition))
        return false;
    // When the tray reported no geometry, the icon cannot be told apart and a press on it counts
    // as any other press outside.
    const bool onStatusItem = m_trayGeometry.isValid() && m_trayGeometry.contains(globalPosition);
    if (onStatusItem)
        m_closedByStatusItemAt = m_executor.uptime();
    closePopover();
    return onStatusItem;
}

void MenuBarStatusItemController::popoverDidClose()
{
    // Stops re-entry while a close is being handled, as well as the hide that comes from the
    // destructor.
    if (m_closing)
        return;
    m_closing = true;
    if (m_readURLState.isPresented()) {
        // The answer is ignored because the popover is already closing. In cancelReadURLPanel(),
        // by contrast, a refusal keeps the panel open.
        if (m_state && m_actions)
            (void)m_actions->cancelReadURL(*m_state);
        m_readURLState.setIsPresented(false);
    }
    m_bookSetupState.setIsPresented(false);
    // The closed popover's id is saved before a new one is made, since the router is given both.
    const QUuid closed = m_generation;
    m_generation = QUuid::createUuid();
    // What comes back is an action that waited for the close, or nothing. It runs last, and no
    // member is used after it.
    std::function<void()> deferred = m_router->popoverDidClose(closed, m_generation);
    // The move leaves m_popover null, so isPopoverShown() is false until the replacement is there,
    // and the new window can take the place without destroying the old one.
    if (m_popover)
        retire(std::move(m_popover));
    rebuildPopover();
    // Cleared before the deferred action runs, so that a popover this action shows and closes
    // again is handled normally.
    m_closing = false;
    // At once, inside the popover's hide, before its surface goes: a window the action presents asks a
    // Wayland compositor for the focus with a token the popover, which has the focus, vouches for.
    if (deferred)
        deferred();
}

void MenuBarStatusItemController::showBookSetupPanel()
{
    m_bookSetupState.setIsPresented(true);
    refitToContent();
}

void MenuBarStatusItemController::showReadURLPanel()
{
    // The address from an earlier opening is cleared before the panel appears.
    m_readURLState.setAddress(QString());
    m_readURLState.setIsPresented(true);
}

// Runs on a later turn of the executor, when the controller may be gone or the popover replaced;
// both are looked up again then, so the fit applies to the popover of that moment.
void MenuBarStatusItemController::refitToContent()
{
    WeakController self = m_self;
    m_executor.post([self] {
        if (auto c = self.lock(); c && (*c)->m_popover)
            (*c)->m_popover->refitToContent();
    });
}

void MenuBarStatusItemController::activateApplication()
{
    if (m_desktop.activateApplication)
        m_desktop.activateApplication();
}

void MenuBarStatusItemController::openSettingsWindow()
{
    if (m_openSettings)
        m_openSettings();
}

// Returns false when there is no voice to fetch or no means to fetch it, so the caller can do
// something else. True means the request was taken, even if a download was already under way.
bool MenuBarStatusItemController::getMissingVoice()
{
    if (!m_state || !m_state->engines().speaksWithTestModel() || !m_desktop.getKokoroVoice)
        return false;
    using Phase = KokoroVoiceInstall::Phase;
    const Phase phase = m_state->engines().kokoroVoiceInstall().phase;
    // A second request during a download or its preparation starts nothing new but still counts as
    // handled.
    if (phase != Phase::downloading && phase != Phase::preparing)
        m_desktop.getKokoroVoice();
    refitToContent();
    return true;
}

void MenuBarStatusItemController::openVoiceConfiguration()
{
    // Without the weights there is no voice to choose: the notice says how to install it.
    if (m_state && m_state->engines().speaksWithTestModel()) {
        // m_notices is set by configure() together with the state, which was tested just above.
        m_notices->present({QStringLiteral("Get the Kokoro Voice"),
                            EngineSetup::testModelNotice() + u' ' + EngineSetup::kokoroVoiceInstructions(),
                            MenuBarActionFeedback::Kind::readAction});
        return;
    }
    if (m_desktop.openVoiceConfiguration)
        m_desktop.openVoiceConfiguration();
}

void MenuBarStatusItemController::quitApplication()
{
    if (m_desktop.quitApplication)
        m_desktop.quitApplication();
}

void MenuBarStatusItemController::startBookReading(BookReadingPageLayout layout, BookPageTurnKey key,
                                                   BookReadingTextOrderMode order)
{
    // A desktop that supplies nativeBookSource has the last word: if it finds no window, the
    // target is empty, and the frozen one is not tried instead.
    const std::optional<MenuBarFocusTarget> target =
        m_desktop.nativeBookSource ? m_desktop.nativeBookSource() : m_handoff.frozenTarget;
    // Matching either the process or the window class is enough to rule a window out as the
    // application's own.
    const bool qualifies = target && target->processIdentifier != m_desktop.ownProcessIdentifier &&
                           target->windowClass != m_desktop.ownWindowClass;
    if (!qualifies) {
        if (m_state) {
            // The reach of the desktop is tested first, since without it no choice of window would
            // help. With X11 reach only, no target gives the X11 message, while the application's
            // own window as target gives the general one.
            const QString& message = !m_desktop.reachesOtherProgramsWindows ? bookSourceUnreachableMessage
                                     : !target && m_desktop.reachesOnlyX11Programs ? bookSourceX11OnlyMessage
                                                                                   : bookSourceMessage;
            m_state->status().setCaptureStatus(message);
            m_notices->present({QStringLiteral("Couldn’t Start Book / Document Reading"), message,
                                MenuBarActionFeedback::Kind::readAction});
        }
        m_bookSetupState.setIsPresented(false);
        closePopover();
        return;
    }
    MenuBarBookReadingStart start;
    start.prompts = menuBarBookReadingPrompts(layout);
    start.pageTurnKey = key;
    start.textOrderMode = order;
    start.source.processIdentifier = qint32(target->processIdentifier);
    start.windowID = quint32(target->windowId);
    if (!target->windowClass.isEmpty())
        start.source.bundleIdentifier = target->windowClass;
    m_bookSetupState.setIsPresented(false);
    // The closure may run after this call has returned, so it holds copies and guarded handles
    // instead of `this`, and starts nothing if the controller or the state has gone.
    WeakController self = m_self;
    QPointer<AppState> state = m_state;
    auto actions = m_actions;
    m_router->runThroughTransition([self, state, actions, start] {
        if (!self.expired() && state && actions)
            actions->startBookReading(*state, start);
    });
}

void MenuBarStatusItemController::submitReadURL(const QString& address)
{
    if (!m_state || !m_actions)
        return;
    // The task receives the weak handle and its own copy of the address, so it does not depend on
    // the panel's text while it waits.
    m_tasks.spawn(submitReadURLTask(m_self, m_state, m_actions, address));
}

void MenuBarStatusItemController::cancelReadURLPanel()
{
    // A refusal means the request can no longer be cancelled, and the panel then stays as it is.
    // Without a state or actions there is nothing to cancel and the panel just closes.
    if (m_state && m_actions && !m_actions->cancelReadURL(*m_state))
        return;
    m_readURLState.setIsPresented(false);
    m_navigation.setSelectedAction(std::nullopt);
    refitToContent();
}

void MenuBarStatusItemController::stepScrub(int direction)
{
    if (!m_state || !m_actions)
        return;
    AppState& state = *m_state;
    const auto& preview = state.playerTransport().displayedOverlayScrubPreview();
    // A preview already on display is the starting point, so that repeated steps add up. With a
    // preview at 30 s and playback at 12 s, the step is counted from 30.
    const double current =
        preview ? preview->currentMessageElapsedSeconds : QueueViews::readNowElapsedSeconds(state);
    const auto target =
        menuBarScrubStepTarget(state.display().displayedItemDurationSeconds(), current, direction);
    if (!target)
        return;
    // One key press makes a complete scrub. The three calls go in this order so that the step
    // takes the same route as a drag: begin, preview, commit.
    m_actions->beginOverlayScrub(state);
    m_actions->previewOverlayScrub(state, *target);
    m_actions->commitOverlayScrub(state, *target);
}

} // namespace vz
