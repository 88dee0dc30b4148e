/*
 * Carries the start-up and quit steps through to the state, the Playlist, the shortcuts and the
 * callbacks given in Dependencies. The state is held weakly and the collaborators may be absent,
 * so a step tests what it needs first and otherwise does nothing. Browser articles take a longer
 * path: the drain calls back into importPendingBrowserArticles, which passes the inbox on to the
 * importer. Shutdown gathers its collaborators here but leaves their order to AppStateShutdown.
 */
#include "Vevozozu/app/detail/StartupOperations.h"

#include "Vevozozu/app-shortcuts/AppShortcuts.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"

namespace vz {

// Both parameters are taken by value so that the coroutine's frame owns them while it is
// suspended; references could dangle by then.
Task<void> drainBrowserArticleInboxes(QPointer<AppState> state, std::shared_ptr<StartupOperations> operations)
{
    // Nothing suspends between this test and the use of *state below, so the state cannot go away
    // in between.
    if (!state)
        co_return;
    // The state's single-flight drain runs the import these operations provide. Named: a temporary in a
    // co_await expression is destroyed twice by this compiler.
    StartupHooks::BrowserArticleInboxes inboxes = operations->browserArticleInboxes();
    // The captured shared pointer keeps the operations alive as long as the drain holds this
    // function: importPendingBrowserArticles is a member coroutine and reads m_deps through its
    // object.
    StartupHooks::BrowserArticleImporter import =
        [operations](std::shared_ptr<BrowserArticleInboxStore> inbox,
                     std::optional<BrowserArticleSource> source) {
            return operations->importPendingBrowserArticles(std::move(inbox), source);
        };
    co_await StartupHooks::drainBrowserArticleInboxes(*state, std::move(inboxes), std::move(import));
}

LiveStartupOperations::Dependencies
LiveStartupOperations::Dependencies::fromServices(const AppStateServices& services)
{
    Dependencies d;
    d.inboxes = {services.browserArticleInbox, services.safariBrowserArticleInbox};
    d.shortcutLaunchRequests = services.shortcutLaunchRequestStore;
    d.closedAppShortcutHelper = {services.shortcutHelperLaunchAgentManager,
                                 services.distributedNotificationCenter};
    d.shutdown = AppStateShutdown::Dependencies::fromServices(services);
    return d;
}

LiveStartupOperations::LiveStartupOperations(AppState& state, Dependencies dependencies)
    : m_state(&state), m_deps(std::move(dependencies))
{
}

void LiveStartupOperations::showReadNowPlayer()
{
    if (m_state && m_deps.showPlayer)
        m_deps.showPlayer();
}

void LiveStartupOperations::openWorkspace()
{
    if (m_state && m_deps.openWorkspace)
        m_deps.openWorkspace();
}

std::optional<ShortcutLaunchRequest> LiveStartupOperations::acknowledgeClosedAppShortcutRequest()
{
    // An empty result therefore also stands for absent shortcuts or a state that is gone, not just
    // for no request.
    if (!m_deps.shortcuts || !m_state)
        return std::nullopt;
    return m_deps.shortcuts->acknowledgeClosedAppShortcutRequest();
}

void LiveStartupOperations::registerGlobalShortcut(AppShortcutKind kind, const KeyboardShortcut& shortcut,
                                                   QStringList& failures)
{
    // When skipped, failures stays as it was, so the caller sees no error for a shortcut that was
    // not registered.
    if (m_deps.shortcuts && m_state)
        m_deps.shortcuts->refreshGlobalShortcutRegistration(kind, shortcut, failures);
}

Task<void> LiveStartupOperations::loadSavedPlaylist()
{
    // The playlist is a raw pointer that does not clear itself; m_state, which does, is what stops
    // the call once the state has been destroyed.
    if (m_deps.playlist && m_state)
        co_await m_deps.playlist->loadSavedPlaylist();
}

Task<void> LiveStartupOperations::recoverClosedAppShortcutHelper()
{
    if (m_state) {
        // Named: a braced temporary in a co_await expression is destroyed twice by this compiler.
        ClosedAppShortcutControl::Helper helper = m_deps.closedAppShortcutHelper;
        co_await ClosedAppShortcutControl::recoverClosedAppShortcutHelper(m_state->shortcuts(),
                                                                          std::move(helper));
    }
}

void LiveStartupOperations::scheduleBrowserArticleImport()
{
    // The factory returns a handler, and the trailing parentheses run it at once. It is given
    // m_deps.importer directly, not importPendingBrowserArticles.
    if (m_state)
        StartupHooks::browserArticleInboxChangeHandler(*m_state, m_deps.inboxes, m_deps.importer)();
}

void LiveStartupOperations::installMemoryPressureWakeObserver()
{
    if (m_state)
        m_state->runtimeUnload().memoryPressure().installMemoryPressureWakeObserver();
}

void LiveStartupOperations::scheduleWarmIdleWorker()
{
    if (m_state && m_deps.warmIdleWorker)
        m_deps.warmIdleWorker();
}

void LiveStartupOperations::reevaluateMemoryPressureRuntimeUnload()
{
    if (m_state)
        m_state->runtimeUnload().memoryPressure().reevaluateMemoryPressureRuntimeUnload();
}

void LiveStartupOperations::updateIdleRuntimeUnloadDebugOverlay()
{
    if (m_state)
        m_state->runtimeUnload().updateIdleRuntimeUnloadDebugOverlay();
}

Task<void>
LiveStartupOperations::importPendingBrowserArticles(std::shared_ptr<BrowserArticleInboxStore> inbox,
                                                    std::optional<BrowserArticleSource> source)
{
    // Without the read actions' import, articles stay in the inbox: nothing is lost.
    if (m_deps.importer)
        co_await m_deps.importer(std::move(inbox), source);
}

Task<void> LiveStartupOperations::handlePendingClosedAppShortcutRequest()
{
    if (m_deps.shortcuts && m_state)
        (void)co_await m_deps.shortcuts->handlePendingClosedAppShortcutRequest();
}

Task<void> LiveStartupOperations::shutdown()
{
    if (!m_state)
        co_return;
    // Stays empty without a playlist, as endActiveRead does without a timeline; shutdown is called
    // with the empty functions all the same.
    AppStateShutdown::StopPlaylistCursorWrites stopCursorWrites;
    // A copy, so replacing playlistStore below changes this call alone and m_deps keeps what it
    // was given.
    AppStateShutdown::Dependencies shutdown = m_deps.shutdown;
    if (m_deps.playlist) {
        // Captures the playlist pointer itself, not this, so the function does not depend on these
        // operations.
        stopCursorWrites = [playlist = m_deps.playlist] { return playlist->stopPlaylistCursorWrites(); };
        // The last cursor goes where the Playlist's writes went: never into a file that did not open.
        shutdown.playlistStore = m_deps.playlist->store();
    }
    AppStateShutdown::EndActiveRead endActiveRead;
    if (m_deps.timeline)
        endActiveRead = [timeline = m_deps.timeline] { timeline->endActiveRead(); };
    // Stopping the cursor writes and ending the read are handed over as functions instead of being
    // run above, which lets the ordered shutdown choose the moment for each.
    co_await AppStateShutdown::shutdown(*m_state, std::move(shutdown), std::move(stopCursorWrites),
                                        std::move(endActiveRead));
}

} // namespace vz
