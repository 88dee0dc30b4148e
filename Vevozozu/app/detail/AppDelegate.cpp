/*
 * Carries the application from construction through launch to an orderly quit, deciding the order
 * of steps while the platform, the operations and the composed state do the work. The launch
 * callback settles the kind of launch and the instance claim, sets up menu and tray, then spawns
 * the start-up coroutine, which restores the playlist, starts the services and handles pending
 * work. The started-services flag in the application state divides early desktop commands, which
 * are queued, from later ones, which run at once. Quitting cancels the start-up and spawns the
 * shutdown coroutine, which ends the main loop when it is done.
 */
#include "Vevozozu/app/detail/AppDelegate.h"
#include "Vevozozu/app-shortcuts/AppShortcuts.h"
#include "Vevozozu/experiments/SupportWebsiteConfirmation.h"
#include "Vevozozu/playlist-app/views/PlaylistWindowController.h"
#include "Vevozozu/read-actions/ReadActionServices.h"
#include "Vevozozu/read-actions/ReadActions.h"

#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/Shortcuts.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/shell/LaunchIntent.h"
#include "platform/log/Log.h"
#include "platform/preferences/PreferenceStore.h"
#include "shared-identity/EngineIdentifiers.h"

namespace vz {

namespace {

const QLoggingCategory& shellLog()
{
    return logCategory("app-shell");
}

} // namespace

AppDelegate::AppDelegate(Dependencies dependencies)
    : m_deps(std::move(dependencies)), m_platform(*m_deps.platform), m_tasks(*m_deps.mainLoop)
{
    // These are used later without a null check. The update engine factory, the instance claim,
    // the notification centre and the trace may be left empty.
    Q_ASSERT(m_deps.mainLoop && m_deps.platform && m_deps.makeConflictPresenter && m_deps.composeState &&
             m_deps.makeOperations);
    // The update engine is created but not started; without a configured feed there is none.
    m_appUpdateController =
        std::make_unique<AppUpdateController>(m_deps.makeUpdateEngine ? m_deps.makeUpdateEngine() : nullptr);
    trace(QStringLiteral("updateController"));
    // The status item's controller is the platform's tray; it exists from here on.
    trace(QStringLiteral("statusItemController"));
    m_conflictPresenter = m_deps.makeConflictPresenter();
    trace(QStringLiteral("conflictPresenter"));
    // The order is fixed by the arguments: the state is composed with the presenter, and the
    // operations are made from a reference to m_live, so m_live must already be filled. appState()
    // dereferences m_live.state and is likewise unusable before this line.
    m_live = m_deps.composeState(m_conflictPresenter);
    m_operations = m_deps.makeOperations(m_live);
    trace(QStringLiteral("appState"));
    m_onboarding = std::make_unique<OnboardingController>(m_deps.standardPreferences);
    // The platform is not owned by the delegate and keeps this callback, so it holds a QPointer
    // and does nothing once the delegate is gone.
    m_platform.prepareOnboardingWindow(appState(), *m_onboarding, [self = QPointer<AppDelegate>(this)] {
        if (self)
            self->finishOnboarding();
    });
    trace(QStringLiteral("onboarding"));
}

// The body runs before any member is destroyed, so the tasks are cancelled while the state, the
// operations and the windows' controllers they use still exist.
AppDelegate::~AppDelegate()
{
    m_tasks.cancelAll();
}

void AppDelegate::trace(const QString& step) const
{
    if (m_deps.trace)
        m_deps.trace(step);
}

void AppDelegate::applicationDidFinishLaunching()
{
    m_platform.keepRunningWithoutWindows();
    trace(QStringLiteral("activationPolicy"));

    AppState& state = appState();
    const StartupHooks::BrowserArticleInboxes inboxes = m_operations->browserArticleInboxes();
    // The resolver takes both stores, so an inbox that does not exist is replaced by one built on
    // an empty URL.
    const VevozozuLaunchIntentResolver resolver(
        m_operations->shortcutLaunchRequests(),
        inboxes.application ? *inboxes.application : BrowserArticleInboxStore(QUrl()),
        inboxes.safari ? *inboxes.safari : BrowserArticleInboxStore(QUrl()));
    // Decided once and kept, before the start-up task acknowledges the shortcut request and drains
    // the inboxes that this decision is drawn from.
    m_isBackgroundLaunch = resolver.isBackgroundLaunch();
    trace(m_isBackgroundLaunch ? QStringLiteral("launchIntent background")
                               : QStringLiteral("launchIntent foreground"));

    DuplicateLaunchEnvironment duplicate;
    // Besides answering, the claim records whether there is a session bus, which
    // checkDesktopServices reports later. Without a claim function the launch counts as having no
    // bus.
    duplicate.claimInstance = [this] {
        const ApplicationInstanceClaim claim =
            m_deps.claimInstance ? m_deps.claimInstance() : ApplicationInstanceClaim::noSessionBus;
        m_hasSessionBus = claim != ApplicationInstanceClaim::noSessionBus;
        return claim;
    };
    duplicate.notificationCenter = m_deps.notificationCenter;
    // A duplicate leaves by the ordinary quit path, so its operations are shut down as well before
    // the main loop ends.
    duplicate.requestTermination = [this] { requestQuit(); };
    const bool isOnlyInstance = resolveDuplicateLaunch(m_isBackgroundLaunch, duplicate);
    trace(isOnlyInstance ? QStringLiteral("singleInstance only")
                         : QStringLiteral("singleInstance duplicate"));
    // Everything below belongs to the one running instance: a duplicate starts no updates,
    // installs no menu and spawns no start-up task.
    if (!isOnlyInstance)
        return;

    // A later launch asks this instance to come forward. It cannot say whether windows are visible
    // here, so nullopt makes reopenMainWindow ask the platform.
    if (m_deps.notificationCenter)
        m_duplicateLaunchReopenObserver = std::make_unique<DuplicateLaunchReopenRequestObserver>(
            *m_deps.notificationCenter, [self = QPointer<AppDelegate>(this)] {
                if (self)
                    self->reopenMainWindow(std::nullopt);
            });
    trace(QStringLiteral("reopenObserver"));

    if (!m_platform.installApplicationIcon())
        logInfo(shellLog(), u"application icon missing, default kept");
    trace(QStringLiteral("icon"));

    m_appUpdateController->start();
    trace(QStringLiteral("updates"));

    // The controller holds on to the delegate as its menu host and to the update controller. It is
    // declared after the latter in the class, so it is destroyed first.
    m_applicationMenuController =
        std::make_unique<NativeApplicationMenuController>(*this, *m_appUpdateController, *m_deps.windowing);
    m_platform.installMainMenu(*m_applicationMenuController);
    trace(QStringLiteral("mainMenu"));

    m_platform.configureStatusItem(state, [self = QPointer<AppDelegate>(this)] {
        if (self)
            self->showSettingsWindow();
    });
    trace(QStringLiteral("statusItem"));

    // The tray draws the icon and colour the settings choose.
    const auto redraw = [this] {
        m_platform.redrawStatusItem(appState().look().menuBarStatusIcon(),
                                    appState().look().menuBarStatusIconColor());
    };
    // Either signal redraws with both current values, so the icon and its colour stay in step.
    // Passing this as the context ends the connections with the delegate.
    connect(&state.look(), &PlayerLook::menuBarStatusIconChanged, this, redraw);
    connect(&state.look(), &PlayerLook::menuBarStatusIconColorChanged, this, redraw);
    trace(QStringLiteral("statusAppearance"));

    m_startupTask = m_tasks.spawn(runStartup(this, m_isBackgroundLaunch));
    trace(QStringLiteral("startupTask"));

    // A background launch neither activates the application nor shows the welcome, even when the
    // first run is unfinished; that waits for a foreground launch or a reopen.
    bool welcomes = false;
    if (!m_isBackgroundLaunch) {
        m_platform.activate();
        trace(QStringLiteral("activate"));
        welcomes = !m_onboarding->hasCompletedOnboarding();
        if (welcomes)
            showOnboardingWindow();
    }
    logDebug(shellLog(), u"launch finished", {{"welcome", welcomes ? "shown" : "none"}});
}

// Static, with the delegate as a QPointer, because the delegate can be destroyed while the
// coroutine is suspended. After each co_await, self has to be tested again before it is used.
Task<void> AppDelegate::runStartup(QPointer<AppDelegate> self, bool isBackgroundLaunch)
{
    if (!self)
        co_return;
    // This shared pointer keeps the operations alive across the suspensions, even if the delegate
    // that handed them over is gone.
    const std::shared_ptr<StartupOperations> operations = self->m_operations;
    const QPointer<AppState> state = &self->appState();
    const auto trace = [&self](const char* step) {
        if (self)
            self->trace(QString::fromLatin1(step));
    };
    // Runs after a finished and after a cancelled start-up alike, so the temporary look does not
    // outlast the start-up.
    const auto clearPresentation = [&state] {
        if (state)
            state->playerTransport().setStartupPlayerPresentationOverride(std::nullopt);
    };

    std::optional<ShortcutLaunchRequest> request;
    if (isBackgroundLaunch)
        request = operations->acknowledgeClosedAppShortcutRequest();
    trace("startup acknowledge");
    // True just for a background launch asked to read the selection with this one backend.
    // startServicesOnce then skips the warm-up, and the end of this coroutine makes up for it. A
    // text capture request gives false, and the warm-up is scheduled with the services.
    const bool deferWarmUp = request && request->action == AppShortcutKind::readSelection &&
                             state->voices().selectedBackendID() == EngineIdentifier::chatterboxTurbo4Bit;

    // Pending work of a background launch never opens the large reading view.
    std::optional<ReadNowOverlayIdlePresentation> presentation;
    // A default size of iconPill keeps the pill, and any other size becomes the mini strip. A
    // foreground launch passes nullopt, which means no override.
    if (isBackgroundLaunch)
        presentation = state->look().readNowOverlayDefaultSize() == ReadNowOverlayDefaultSize::iconPill
                           ? ReadNowOverlayIdlePresentation::iconPill
                           : ReadNowOverlayIdlePresentation::miniStrip;
    state->playerTransport().setStartupPlayerPresentationOverride(presentation);

    try {
        co_await operations->loadSavedPlaylist();
        trace("startup playlist");
        // The operands are in this order because fetching the token is itself a co_await: self is
        // tested after it. Throwing leads to the catch below, so the override is still cleared.
        if ((co_await currentStopToken()).stop_requested() || !self)
            throw CancellationError();
        co_await operations->recoverClosedAppShortcutHelper();
        trace("startup shortcutHelper");
        if ((co_await currentStopToken()).stop_requested() || !self)
            throw CancellationError();

        // No suspension lies between the check above and this call, so self is still valid here.
        self->startServicesOnce(isBackgroundLaunch, deferWarmUp);
        // A background launch waits for the inboxes before it turns to the pending shortcut. In a
        // foreground launch startServicesOnce drains them in a task of its own, so they are not
        // drained here too.
        if (isBackgroundLaunch) {
            co_await drainBrowserArticleInboxes(state, operations);
            trace("startup drain");
        }
        co_await operations->handlePendingClosedAppShortcutRequest();
        trace("startup pendingShortcut");
        // The exchange empties the queue before the first command runs, so a command is performed
        // once, and the commands keep the order in which they arrived.
        if (self)
            for (DesktopShortcutCommand command : std::exchange(self->m_pendingDesktopCommands, {}))
                self->performDesktopShortcutCommand(command);
        // The postponed warm-up is scheduled only if the pending work has left nothing playing.
        if (deferWarmUp && state && !state->queue().queueTransportMetrics().hasActiveTimelinePlayback) {
            operations->scheduleWarmIdleWorker();
            trace("startup warmUp");
        }
    } catch (const CancellationError&) {
        trace("startup cancelled");
    }
    clearPresentation();
    trace("startup done");
}

void AppDelegate::startServicesOnce(bool isBackgroundLaunch, bool deferWarmUp)
{
    AppState& state = appState();
    if (state.hasStartedServices)
        return;
    // Set before the work so that a nested call returns at once. From here on
    // runDesktopShortcutCommand performs commands instead of queueing them.
    state.hasStartedServices = true;

    // One list goes through all registrations, so a shortcut that fails does not keep the others
    // from being registered, and the messages appear together in one status.
    QStringList failures;
    for (AppShortcutKind kind : AppShortcutKinds::allCases)
        m_operations->registerGlobalShortcut(
            kind, state.shortcuts().keyboardShortcutConfiguration().shortcut(kind), failures);
    if (!failures.isEmpty())
        state.status().setCaptureStatus(failures.join(u' '));
    trace(QStringLiteral("services shortcuts"));

    // Let go of first when the application quits.
    if (!m_browserArticleImportObserver && m_deps.notificationCenter)
        m_browserArticleImportObserver = std::make_unique<BrowserArticleImportNotificationObserver>(
            *m_deps.notificationCenter, [operations = std::weak_ptr<StartupOperations>(m_operations)] {
                // The weak pointer keeps the observer from prolonging the life of the operations;
                // a notification that comes after them does nothing.
                if (auto strong = operations.lock())
                    strong->scheduleBrowserArticleImport();
            });
    trace(QStringLiteral("services importObserver"));

    m_operations->installMemoryPressureWakeObserver();
    if (!deferWarmUp)
        m_operations->scheduleWarmIdleWorker();
    m_operations->reevaluateMemoryPressureRuntimeUnload();
    m_operations->updateIdleRuntimeUnloadDebugOverlay();
    trace(QString::fromLatin1(deferWarmUp ? "services unload" : "services warmUp unload"));

    if (!isBackgroundLaunch)
        m_tasks.spawn(drainBrowserArticleInboxes(&state, m_operations));
    checkDesktopServices();
    trace(QStringLiteral("services desktop"));
}

std::optional<QString> AppDelegate::desktopLacksStatus(const QStringList& lacking)
{
    if (lacking.isEmpty())
        return std::nullopt;
    QString list = lacking.first();
    // The last item is joined with "and", those before it with commas. With three items, i = 1
    // gives ", " and i = 2 gives " and ": "This desktop lacks a system tray, a D-Bus session bus
    // and global hot keys."
    for (qsizetype i = 1; i < lacking.size(); ++i)
        list += (i + 1 == lacking.size() ? QStringLiteral(" and ") : QStringLiteral(", ")) + lacking[i];
    return QStringLiteral("This desktop lacks ") + list + u'.';
}

void AppDelegate::checkDesktopServices()
{
    m_lackingDesktopServices.clear();
    if (!m_platform.hasStatusItemArea())
        m_lackingDesktopServices << QStringLiteral("a system tray");
    if (!m_hasSessionBus)
        m_lackingDesktopServices << QStringLiteral("a D-Bus session bus");
    // Where the commands are bound without global shortcuts: the desktop's settings or the compositor's.
    appState().shortcuts().setCurrentDesktop(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    if (m_live.globalShortcuts) {
        // Activation follows the registrations made at the start of startServicesOnce. A failure
        // is not fatal: it is named in the status line, and the shortcut state is told that global
        // shortcuts are unavailable.
        if (auto activated = m_live.globalShortcuts->activate(); !activated) {
            m_lackingDesktopServices << QStringLiteral("global hot keys");
            appState().shortcuts().setGlobalShortcutsAvailable(false);
        }
    }
    const auto status = desktopLacksStatus(m_lackingDesktopServices);
    if (!status)
        return;
    logWarning(shellLog(), u"desktop services missing", {{"status", *status}});
    // After a storage message, which stays first.
    appendStatusLine(appState().status(), *status);
}

void AppDelegate::runDesktopShortcutCommand(DesktopShortcutCommand command)
{
    logInfo(shellLog(), u"desktop shortcut command", {{"command", desktopShortcutCommands::name(command)}});
    if (!appState().hasStartedServices) {
        m_pendingDesktopCommands.push_back(command);
        return;
    }
    performDesktopShortcutCommand(command);
}

void AppDelegate::performDesktopShortcutCommand(DesktopShortcutCommand command)
{
    // As a global shortcut's press: its notices, and nothing while a shortcut is being recorded.
    if (m_live.shortcuts && m_live.shortcuts->isIgnoringGlobalShortcutsForShortcutRecording())
        return;
    switch (command) {
    case DesktopShortcutCommand::readSelection:
        if (m_live.shortcuts)
            m_tasks.spawn(m_live.shortcuts->runGlobalShortcutAction(AppShortcutKind::readSelection));
        break;
    case DesktopShortcutCommand::captureText:
        if (m_live.shortcuts)
            m_tasks.spawn(m_live.shortcuts->runGlobalShortcutAction(AppShortcutKind::ocrCapture));
        break;
    case DesktopShortcutCommand::readClipboard:
        if (m_live.readActions)
            m_live.readActions->actions->start(
                m_live.readActions->actions->readClipboard(ReadActionOrigin::globalShortcut));
        break;
    }
}

void AppDelegate::applicationDidBecomeActive()
{
    if (m_live.permissions)
        applyPermissionSnapshot(appState(), m_live.permissions());
    appState().status().setInteractionStatus(QStringLiteral("Permission status refreshed from the system."));
}

bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    reopenMainWindow(hasVisibleWindows);
    // The delegate has done the reopening itself, so the answer is the same whatever was shown.
    return false;
}

void AppDelegate::reopenMainWindow(std::optional<bool> hasVisibleWindows)
{
    // Until the first run is finished, coming back leads into it.
    const bool welcomes = !m_onboarding->hasCompletedOnboarding();
    // Without a tray, starting the application again is the way to its popover.
    if (!welcomes && !m_platform.hasStatusItemArea() && m_platform.showStatusPopoverAtPointer())
        return;
    // Tried before the welcome and the other windows, so a minimised player comes back even while
    // the first run is unfinished.
    if (m_platform.restoreMinimizedPlayerPanel()) {
        m_platform.activate();
        return;
    }
    const bool visible = hasVisibleWindows.value_or(m_platform.hasVisibleWindows());
    if (!welcomes) {
        if (visible) {
            m_platform.activate();
            m_platform.bringVisibleWindowsToFront();
        } else {
            m_operations->showReadNowPlayer();
        }
        return;
    }
    // A welcome window that is already open keeps the user's step; one that is hidden starts again
    // from the first.
    if (!m_platform.isOnboardingWindowVisible())
        m_onboarding->setCurrentStepIndex(0);
    showOnboardingWindowKeepingStep();
}

TerminateReply AppDelegate::applicationShouldTerminate()
{
    // The first request is answered with later while the shutdown runs. A second one gets now,
    // which lets requestQuit end the main loop without waiting for the shutdown.
    if (m_isHandlingTermination)
        return TerminateReply::now;
    m_isHandlingTermination = true;
    // The start-up's next stop check then throws, so a start-up still restoring the playlist does
    // not go on to start the services during the shutdown.
    m_startupTask.cancel();
    m_shutdownTask = m_tasks.spawn(runShutdown(this));
    return TerminateReply::later;
}

Task<void> AppDelegate::runShutdown(QPointer<AppDelegate> self)
{
    if (!self)
        co_return;
    const std::shared_ptr<StartupOperations> operations = self->m_operations;
    // Nothing may start new work once the shutdown suspends.
    self->m_browserArticleImportObserver.reset();
    try {
        co_await operations->shutdown();
    } catch (const std::exception& error) {
        // A failed shutdown is logged and goes no further, so the application still reaches
        // terminate and quits.
        logWarning(shellLog(), u"shutdown failed", {{"error", QString::fromUtf8(error.what())}});
    }
    if (self) {
        self->trace(QStringLiteral("terminate"));
        self->m_platform.terminate();
    }
}

void AppDelegate::requestQuit()
{
    // With later there is nothing to do here, because runShutdown calls terminate itself when the
    // operations have finished.
    if (applicationShouldTerminate() == TerminateReply::now) {
        trace(QStringLiteral("terminate"));
        m_platform.terminate();
    }
}

void AppDelegate::showSettingsWindow()
{
    m_platform.showSettingsWindow();
}

void AppDelegate::showOnboardingWindow()
{
    m_onboarding->setCurrentStepIndex(0);
    showOnboardingWindowKeepingStep();
}

void AppDelegate::showOnboardingWindowKeepingStep()
{
    m_platform.activate();
    m_platform.showOnboardingWindow();
    trace(QStringLiteral("onboardingWindow"));
}

void AppDelegate::showAboutNoticesWindow()
{
    m_platform.activate();
    m_platform.showAboutNoticesWindow();
}

void AppDelegate::openWorkspace()
{
    m_operations->openWorkspace();
}

void AppDelegate::openSupport()
{
    // The confirmation is a temporary that lives for this statement. Both the alert and the
    // opening of the page go through the platform, so fakes can answer them.
    SupportWebsiteConfirmation(
        {[this](const QString& message, const QString& informative, const QStringList& buttons) {
             return m_platform.confirm(message, informative, buttons);
         },
         [this](const QUrl& url) { return m_platform.openURL(url); }})
        .confirmOpenSupportWebsite();
}

void AppDelegate::openPlaylist()
{
    // Without a playlist the command does nothing at all; the application is not even activated.
    if (!m_live.playlist)
        return;
    m_platform.activate();
    m_live.playlist->openWindow();
}

void AppDelegate::finishOnboarding()
{
    // Completion is recorded first, since reopenMainWindow goes by it: from then on coming back
    // leads to the windows or the player instead of the welcome.
    m_onboarding->complete();
    m_platform.closeOnboardingWindow();
    m_operations->showReadNowPlayer();
}

} // namespace vz
