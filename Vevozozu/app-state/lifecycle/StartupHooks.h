#pragma once
// The browser-article import loop, and the small pieces the composition root wires into the services
// when it builds the state: the inbox-change handler, the coordinator's final-chunk hook and the task
// that opens the flight recorder's session for this launch. Main thread.

#include "browser-bridge/BrowserArticleRecords.h"
#include "platform/async/Task.h"

#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace vz {

class AppState;
class BrowserArticleInboxStore;
class FlightRecorderSessionControlling;
class SupportCaptureStoring;

namespace StartupHooks {

// Where the browsers leave articles: the application's own inbox and the Safari extension's; a missing
// one is skipped.
struct BrowserArticleInboxes {
    std::shared_ptr<BrowserArticleInboxStore> application;
    std::shared_ptr<BrowserArticleInboxStore> safari;
};

// Imports every pending article of an inbox, imposing a browser when one is given (the read actions'
// import). Failures are reported inside it.
using BrowserArticleImporter =
    std::function<Task<void>(std::shared_ptr<BrowserArticleInboxStore>, std::optional<BrowserArticleSource>)>;

// Imports what waits in the application's inbox (each article keeps its envelope's browser), then in
// the Safari extension's (imposing safari). Single-flight: a request while a run is under way only
// makes that run go over both inboxes once more, however many requests came. Without an importer the
// articles stay where they are.
Task<void> drainBrowserArticleInboxes(AppState& state, BrowserArticleInboxes inboxes,
                                      BrowserArticleImporter import);

// For the inbox observer: each call starts one drain in a new task, nothing once the state is gone.
std::function<void()> browserArticleInboxChangeHandler(AppState& state, BrowserArticleInboxes inboxes,
                                                       BrowserArticleImporter import);

// The coordinator's hook for a read's last chunk: hands the three values to the support capture.
std::function<Task<void>(std::optional<QUuid>, qint64, QString)>
finalChunkHook(std::shared_ptr<SupportCaptureStoring> store);

// Opens the flight recorder's session of this launch in the state's tasks; nothing without a recorder.
TaskHandle<> startFlightRecorderSession(AppState& state,
                                        std::shared_ptr<FlightRecorderSessionControlling> session);

} // namespace StartupHooks
} // namespace vz
