/*
 * Runs the browser-article import as a loop with one owner at a time, and wraps single store or
 * recorder calls in tasks for the hooks. An inbox change goes from the handler to a spawned task,
 * which enters the drain if the state still exists. Each pass reads the application's inbox before
 * Safari's.
 */
#include "Vevozozu/app-state/lifecycle/StartupHooks.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Capture.h"

#include <QPointer>

namespace vz::StartupHooks {

namespace {

Task<void> importFrom(const BrowserArticleImporter& import, std::shared_ptr<BrowserArticleInboxStore> inbox,
                      std::optional<BrowserArticleSource> source)
{
    if (import && inbox)
        co_await import(inbox, source);
}

Task<void> drainIfAlive(QPointer<AppState> state, BrowserArticleInboxes inboxes,
                        BrowserArticleImporter import)
{
    // The task holds only a QPointer, which reads null once the state is destroyed, so the test is
    // repeated here.
    if (state)
        co_await drainBrowserArticleInboxes(*state, std::move(inboxes), std::move(import));
}

Task<void> recordChunk(std::shared_ptr<SupportCaptureStoring> store, std::optional<QUuid> readID,
                       qint64 index, QString text)
{
    co_await store->record(readID, index, std::move(text));
}

Task<void> openSession(std::shared_ptr<FlightRecorderSessionControlling> recorder)
{
    co_await recorder->startAppSession(false);
}

} // namespace

Task<void> drainBrowserArticleInboxes(AppState& state, BrowserArticleInboxes inboxes,
                                      BrowserArticleImporter import)
{
    Capture& capture = state.capture();
    // A false result means another run holds the loop; this call ends at once and leaves the
    // articles to that run's next pass.
    if (!capture.beginBrowserArticleImport())
        co_return;
    try {
        // Three requests during the first pass lead to one second pass, not three.
        do {
            capture.beginBrowserArticleImportPass();
            co_await importFrom(import, inboxes.application, std::nullopt);
            co_await importFrom(import, inboxes.safari, BrowserArticleSource::safari);
        } while (capture.browserArticleImportNeedsFollowUp());
    } catch (...) {
        // A cancelled or failed pass must not leave the loop marked as running forever.
        capture.endBrowserArticleImport();
        throw;
    }
    capture.endBrowserArticleImport();
}

std::function<void()> browserArticleInboxChangeHandler(AppState& state, BrowserArticleInboxes inboxes,
                                                       BrowserArticleImporter import)
{
    // The inboxes and importer are copied into each task, not moved, because the handler can be
    // called again and needs them intact.
    return [state = QPointer<AppState>(&state), inboxes = std::move(inboxes), import = std::move(import)] {
        if (state)
            state->tasks().spawn(drainIfAlive(state, inboxes, import));
    };
}

std::function<Task<void>(std::optional<QUuid>, qint64, QString)>
finalChunkHook(std::shared_ptr<SupportCaptureStoring> store)
{
    // The named coroutine takes the store by value, so its own frame keeps the store alive even if
    // the hook is destroyed before the record finishes.
    return [store = std::move(store)](std::optional<QUuid> readID, qint64 index, QString text) {
        return recordChunk(store, readID, index, std::move(text));
    };
}

TaskHandle<> startFlightRecorderSession(AppState& state,
                                        std::shared_ptr<FlightRecorderSessionControlling> session)
{
    if (!session)
        return {};
    return state.tasks().spawn(openSession(std::move(session)));
}

} // namespace vz::StartupHooks
