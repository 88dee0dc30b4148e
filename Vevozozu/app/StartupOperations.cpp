/*
 * Drains the browser article inboxes without overlapping runs, and passes start and shutdown steps
 * on to the state's runtime unload and the speech service. Two flags on the shared Capture
 * serialise the drain: a call that finds one running leaves a request for another pass and
 * returns. The remaining start steps finish at once without work.
 */
#include "Vevozozu/app/StartupOperations.h"

#include "Vevozozu/diagnostics/AppStatePlaybackStatistics.h"
#include "Vevozozu/speech-service/TTSService.h"

namespace vz {

Task<void> drainBrowserArticleInboxes(QPointer<AppState> state, std::shared_ptr<StartupOperations> operations)
{
    if (!state)
        co_return;
    Capture& capture = state->capture();
    // Requests made during a run merge: three calls while one pass is running lead to one further
    // pass, not three. Such a caller returns without waiting for that pass.
    if (capture.browserArticleImportIsInProgress) {
        capture.browserArticleImportNeedsFollowUp = true;
        co_return;
    }
    capture.browserArticleImportIsInProgress = true;
    const auto appOwned = state->services().browserArticleInbox;
    const auto safari = state->services().safariBrowserArticleInbox;
    try {
        do {
            // Cleared before the imports, so that a request arriving while they are suspended
            // survives to the loop's test.
            capture.browserArticleImportNeedsFollowUp = false;
            if (appOwned)
                co_await operations->importPendingBrowserArticles(appOwned, std::nullopt);
            if (safari)
                co_await operations->importPendingBrowserArticles(safari, BrowserArticleSource::safari);
            // The state may be destroyed during an await, and capture refers into it, so this
            // check comes before the flag is read.
            if (!state)
                co_return;
        } while (capture.browserArticleImportNeedsFollowUp);
    } catch (...) {
        // Reset on failure too; a flag left set would turn away later drains.
        if (state)
            state->capture().browserArticleImportIsInProgress = false;
        throw;
    }
    capture.browserArticleImportIsInProgress = false;
}

StandInStartupOperations::StandInStartupOperations(AppState& state, std::shared_ptr<TTSService> speechService)
    : m_state(&state), m_speechService(std::move(speechService))
{
}

Task<void> StandInStartupOperations::loadSavedPlaylist()
{
    co_return;
}

Task<void> StandInStartupOperations::recoverClosedAppShortcutHelper()
{
    co_return;
}

void StandInStartupOperations::installMemoryPressureWakeObserver()
{
    if (m_state)
        m_state->runtimeUnload().installMemoryPressureWakeObserver();
}

void StandInStartupOperations::reevaluateMemoryPressureRuntimeUnload()
{
    if (m_state)
        m_state->runtimeUnload().reevaluateMemoryPressureRuntimeUnload();
}

void StandInStartupOperations::updateIdleRuntimeUnloadDebugOverlay()
{
    if (m_state)
        m_state->runtimeUnload().updateIdleRuntimeUnloadDebugOverlay();
}

Task<void> StandInStartupOperations::importPendingBrowserArticles(std::shared_ptr<BrowserArticleInboxStore>,
                                                                  std::optional<BrowserArticleSource>)
{
    // Left in the inbox until the import exists: nothing is lost.
    co_return;
}

Task<void> StandInStartupOperations::handlePendingClosedAppShortcutRequest()
{
    co_return;
}

Task<void> StandInStartupOperations::shutdown()
{
    if (m_state)
        m_state->runtimeUnload().shutdown();
    if (m_speechService)
        co_await m_speechService->shutdownInteractiveRuntime();
    // Flushed last, after the speech runtime has shut down.
    if (m_state)
        co_await AppStatePlaybackStatistics(*m_state).flushPlaybackStatistics();
}

} // namespace vz
