#include "Vevozozu/app/detail/StartupOperations.h"

#include "Vevozozu/app-shortcuts/AppShortcuts.h"
#include "Vevozozu/app-state/groups/BackgroundPreparation.h"
#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/lifecycle/Shutdown.h"
#include "Vevozozu/app-state/lifecycle/StartupHooks.h"
#include "Vevozozu/app-state/settings/ClosedAppShortcutControl.h"
#include "Vevozozu/app/LivePlayback.h"
#include "Vevozozu/app/detail/LiveTransportNeighbors.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "Vevozozu/playlist-app/views/PlaylistWindowController.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"

namespace vz {

Task<void> drainBrowserArticleInboxes(QPointer<AppState> state, std::shared_ptr<StartupOperations> operations)
{
    if (!state)
        co_return;
    // The state's single-flight drain runs the import these operations provide until one is installed.
    Capture& capture = state->capture();
    if (!capture.importPendingBrowserArticles)
        capture.importPendingBrowserArticles = [operations](std::shared_ptr<BrowserArticleInboxStore> inbox,
                                                            std::optional<BrowserArticleSource> source) {
            return operations->importPendingBrowserArticles(std::move(inbox), source);
        };
    // Named: a braced temporary in a co_await expression is destroyed twice by this compiler.
    StartupHooks::BrowserArticleInboxes inboxes{state->services().browserArticleInbox,
                                                state->services().safariBrowserArticleInbox};
    co_await StartupHooks::drainBrowserArticleInboxes(*state, std::move(inboxes));
}

LiveStartupOperations::LiveStartupOperations(AppState& state, PlaylistOperations* playlist,
                                             std::shared_ptr<AppShortcuts> shortcuts,
                                             std::function<void()> showPlayer,
                                             std::function<void()> openWorkspace, QueueTimeline* timeline)
    : m_state(&state), m_playlist(playlist), m_timeline(timeline), m_shortcuts(std::move(shortcuts)),
      m_showPlayer(std::move(showPlayer)), m_openWorkspace(std::move(openWorkspace))
{
}

void LiveStartupOperations::showReadNowPlayer()
{
    if (m_state && m_showPlayer)
        m_showPlayer();
}

void LiveStartupOperations::openWorkspace()
{
    if (m_state && m_openWorkspace)
        m_openWorkspace();
}

std::shared_ptr<StartupOperations> makeLiveStartupOperations(LiveAppState& live)
{
    std::function<void()> showPlayer, openWorkspace;
    if (live.playback) {
        showPlayer = [&transport = live.playback->transport()] { transport.showReadNowPlayer(std::nullopt); };
        openWorkspace = [&transport = live.playback->transport()] {
            transport.showReadNowPlayer(ReadNowOverlayIdlePresentation::hugeReading);
        };
    }
    return std::make_shared<LiveStartupOperations>(
        *live.state, live.playlist ? &live.playlist->operations() : nullptr, live.shortcuts,
        std::move(showPlayer), std::move(openWorkspace),
        live.playback ? &live.playback->timeline() : nullptr);
}

std::optional<ShortcutLaunchRequest> LiveStartupOperations::acknowledgeClosedAppShortcutRequest()
{
    if (!m_shortcuts || !m_state)
        return std::nullopt;
    return m_shortcuts->acknowledgeClosedAppShortcutRequest();
}

void LiveStartupOperations::registerGlobalShortcut(AppShortcutKind kind, const KeyboardShortcut& shortcut,
                                                   QStringList& failures)
{
    if (m_shortcuts && m_state)
        m_shortcuts->refreshGlobalShortcutRegistration(kind, shortcut, failures);
}

Task<void> LiveStartupOperations::loadSavedPlaylist()
{
    if (m_playlist && m_state)
        co_await m_playlist->loadSavedPlaylist();
}

Task<void> LiveStartupOperations::recoverClosedAppShortcutHelper()
{
    if (m_state) {
        // Named: a braced temporary in a co_await expression is destroyed twice by this compiler.
        ClosedAppShortcutControl::Helper helper{m_state->services().shortcutHelperLaunchAgentManager,
                                                m_state->services().distributedNotificationCenter};
        co_await ClosedAppShortcutControl::recoverClosedAppShortcutHelper(*m_state, std::move(helper));
    }
}

void LiveStartupOperations::scheduleBrowserArticleImport()
{
    if (m_state)
        StartupHooks::browserArticleInboxChangeHandler(
            *m_state,
            {m_state->services().browserArticleInbox, m_state->services().safariBrowserArticleInbox})();
}

void LiveStartupOperations::installMemoryPressureWakeObserver()
{
    if (m_state)
        m_state->runtimeUnload().installMemoryPressureWakeObserver();
}

void LiveStartupOperations::scheduleWarmIdleWorker()
{
    if (m_state && m_state->backgroundPreparation().scheduleWarmIdleWorker)
        m_state->backgroundPreparation().scheduleWarmIdleWorker();
}

void LiveStartupOperations::reevaluateMemoryPressureRuntimeUnload()
{
    if (m_state)
        m_state->runtimeUnload().reevaluateMemoryPressureRuntimeUnload();
}

void LiveStartupOperations::updateIdleRuntimeUnloadDebugOverlay()
{
    if (m_state)
        m_state->runtimeUnload().updateIdleRuntimeUnloadDebugOverlay();
}

Task<void> LiveStartupOperations::importPendingBrowserArticles(std::shared_ptr<BrowserArticleInboxStore>,
                                                               std::optional<BrowserArticleSource>)
{
    // The read actions install the import; until they have, articles stay in the inbox: nothing is lost.
    co_return;
}

Task<void> LiveStartupOperations::handlePendingClosedAppShortcutRequest()
{
    if (m_shortcuts && m_state)
        (void)co_await m_shortcuts->handlePendingClosedAppShortcutRequest();
}

Task<void> LiveStartupOperations::shutdown()
{
    if (!m_state)
        co_return;
    AppStateShutdown::StopPlaylistCursorWrites stopCursorWrites;
    if (m_playlist)
        stopCursorWrites = [playlist = m_playlist] { return playlist->stopPlaylistCursorWrites(); };
    AppStateShutdown::EndActiveRead endActiveRead;
    if (m_timeline)
        endActiveRead = [timeline = m_timeline] { timeline->endActiveRead(); };
    co_await AppStateShutdown::shutdown(*m_state,
                                        AppStateShutdown::Dependencies::fromServices(m_state->services()),
                                        std::move(stopCursorWrites), std::move(endActiveRead));
}

} // namespace vz
