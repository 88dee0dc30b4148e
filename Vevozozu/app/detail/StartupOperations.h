#pragma once
// The application state's operations that the start-up task and the quit handling run, in the form the
// delegate calls them: the Playlist's loading, the closed-app shortcut hand-off and the helper's recovery,
// the browser-article import, the runtime-unload observers, the idle warm-up and the ordered shutdown. The
// application's are LiveStartupOperations; the start-up order tests record the calls.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/lifecycle/Shutdown.h"
#include "Vevozozu/app-state/lifecycle/StartupHooks.h"
#include "Vevozozu/app-state/settings/ClosedAppShortcutControl.h"
#include "Vevozozu/app/CompositionRoot.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "VevozozuShortcutSupport/ShortcutLaunchRequest.h"
#include "browser-bridge/BrowserArticleRecords.h"

#include <QStringList>
#include <memory>
#include <optional>

namespace vz {

class AppShortcuts;
class ShortcutLaunchRequestStoring;
class QueueTimeline;

class StartupOperations {
public:
    virtual ~StartupOperations() = default;
    // The request this launch acknowledged, if any; a failure is reported in the state's status texts.
    virtual std::optional<ShortcutLaunchRequest> acknowledgeClosedAppShortcutRequest() = 0;
    virtual Task<void> loadSavedPlaylist() = 0;
    virtual Task<void> recoverClosedAppShortcutHelper() = 0;
    // Appends "<kind title>: <validation message>" to the failures when the stored shortcut is invalid.
    virtual void registerGlobalShortcut(AppShortcutKind kind, const KeyboardShortcut& shortcut,
                                        QStringList& failures) = 0;
    virtual void scheduleBrowserArticleImport() = 0;
    // Where the browsers leave their articles and the closed-app shortcuts their requests: what tells a
    // background launch.
    virtual StartupHooks::BrowserArticleInboxes browserArticleInboxes() const = 0;
    virtual std::shared_ptr<ShortcutLaunchRequestStoring> shortcutLaunchRequests() const = 0;
    virtual void installMemoryPressureWakeObserver() = 0;
    virtual void scheduleWarmIdleWorker() = 0;
    virtual void reevaluateMemoryPressureRuntimeUnload() = 0;
    virtual void updateIdleRuntimeUnloadDebugOverlay() = 0;
    // One inbox's pending articles, imported; an item that names no browser is taken from `assumedBrowser`.
    virtual Task<void> importPendingBrowserArticles(std::shared_ptr<BrowserArticleInboxStore> inbox,
                                                    std::optional<BrowserArticleSource> assumedBrowser) = 0;
    virtual Task<void> handlePendingClosedAppShortcutRequest() = 0;
    virtual void showReadNowPlayer() = 0;
    // The player in its large reading view.
    virtual void openWorkspace() = 0;
    virtual Task<void> shutdown() = 0;
};

// Both inboxes imported until no new article arrived meanwhile; a drain while one runs only asks the
// running one to go round again.
Task<void> drainBrowserArticleInboxes(QPointer<AppState> state,
                                      std::shared_ptr<StartupOperations> operations);

// The application's start-up operations over the state and the subsystems it is given.
class LiveStartupOperations : public StartupOperations {
public:
    // Without the shortcuts, none are registered and no closed-app request is taken; without `showPlayer`
    // and `openWorkspace` nothing shows the player; without `warmIdleWorker` nothing warms; without
    // `importer` the articles stay in their inbox.
    struct Dependencies {
        PlaylistOperations* playlist = nullptr; // goes with the state, before it
        QueueTimeline* timeline = nullptr;      // likewise
        std::shared_ptr<AppShortcuts> shortcuts;
        std::function<void()> showPlayer;
        std::function<void()> openWorkspace;
        std::function<void()> warmIdleWorker;
        StartupHooks::BrowserArticleImporter importer;
        StartupHooks::BrowserArticleInboxes inboxes;
        std::shared_ptr<ShortcutLaunchRequestStoring> shortcutLaunchRequests;
        ClosedAppShortcutControl::Helper closedAppShortcutHelper;
        AppStateShutdown::Dependencies shutdown;

        // The inboxes, the launch requests, the closed-app helper and the shutdown's collaborators from the
        // services a composition installed in the state; the rest stays empty.
        static Dependencies fromServices(const AppStateServices& services);
    };
    LiveStartupOperations(AppState& state, Dependencies dependencies);

    std::optional<ShortcutLaunchRequest> acknowledgeClosedAppShortcutRequest() override;
    Task<void> loadSavedPlaylist() override;
    Task<void> recoverClosedAppShortcutHelper() override;
    void registerGlobalShortcut(AppShortcutKind kind, const KeyboardShortcut& shortcut,
                                QStringList& failures) override;
    // One more drain of both inboxes, or one more pass of the drain that runs.
    void scheduleBrowserArticleImport() override;
    StartupHooks::BrowserArticleInboxes browserArticleInboxes() const override { return m_deps.inboxes; }
    std::shared_ptr<ShortcutLaunchRequestStoring> shortcutLaunchRequests() const override
    {
        return m_deps.shortcutLaunchRequests;
    }
    void installMemoryPressureWakeObserver() override;
    void scheduleWarmIdleWorker() override;
    void reevaluateMemoryPressureRuntimeUnload() override;
    void updateIdleRuntimeUnloadDebugOverlay() override;
    Task<void> importPendingBrowserArticles(std::shared_ptr<BrowserArticleInboxStore>,
                                            std::optional<BrowserArticleSource>) override;
    Task<void> handlePendingClosedAppShortcutRequest() override;
    void showReadNowPlayer() override;
    void openWorkspace() override;
    // The state's ordered shutdown: Playlist cursor, recorder and statistics written, timers stopped, the
    // engine's service process retired.
    Task<void> shutdown() override;

private:
    QPointer<AppState> m_state;
    Dependencies m_deps;
};

// The operations of the running application over its composed state: the player is shown through the
// transport that the popover's player actions use.
std::shared_ptr<StartupOperations> makeLiveStartupOperations(LiveAppState& live);
// What the shutdown of the composed state finishes besides it, the flight recorder's queue included.
AppStateShutdown::Dependencies liveShutdownDependencies(LiveAppState& live);

} // namespace vz
