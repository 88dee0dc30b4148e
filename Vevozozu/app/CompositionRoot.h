#pragma once
// The composition root: the only place where the application state and its stores, services and
// presenters are made. Everything else reaches them through the state.
//
// Storage is resolved first. When the app-owned folders resolve, the Playlist, the statistics, the
// replay-audio cache and the inbox live on disk; when they do not, all of them and the closed-app shortcut
// hand-off are in-memory, temporary or unavailable twins, the first status line says why, and the
// Playlist's not-saving notice says so for the whole run (the inbox then keeps its articles). When only
// the shortcut storage (the shared app-group folder and preferences suite) fails, the hand-off alone is
// unavailable and the status line says so: the Playlist and statistics stay on disk. The History lives
// in memory in every case.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/services/ConflictAndFeedbackPresenting.h"
#include "Vevozozu/app/StorageLayoutMove.h"
#include "Vevozozu/onboarding/PermissionGuidanceAlertPresenter.h"
#include "Vevozozu/voice-picker/UnifiedVoicePickerPresenter.h"
#include "VevozozuShortcutSupport/ShortcutHelperSharedStorage.h"
#include "platform/hotkeys/GlobalHotKeyRegistrar.h"
#include "platform/privacy-access/PrivacyAccess.h"
#include "shared-identity/AppStoragePaths.h"

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;

namespace vz {

class KokoroVoiceInstaller;

class EngineSpeedSettings;
class TTSService;
class StatusTexts;
class AppShortcuts;
class RoutedShortcutActions;
class PlaylistApp;
class PlaybackCore;
class ReadStart;
class WarmIdleWorker;
class PausedReadConfigurationChange;
class VoiceWorkerReset;
class VoicePreviews;
struct ReadActionServices;
class LiveSupportCapture;
class SupportCaptureSwitch;

struct PermissionSnapshot {
    AccessibilityPermissionState accessibility = AccessibilityPermissionState::notGranted;
    ScreenRecordingPermissionState screenRecording = ScreenRecordingPermissionState::notGranted;
};

// Asked of the desktop without a prompt: the accessibility bus's status, and screen capture (always there in
// an X11 session; in a Wayland session while the screenshot portal answers).
PermissionSnapshot currentPermissionSnapshot(PrivacyAccess& access);

// What the root reads of the machine; every member has the production default. Tests replace them.
struct CompositionEnvironment {
    using StorageError = ShortcutHelperSharedStorage::StorageError;

    Executor* mainLoop = nullptr;                         // required
    std::shared_ptr<PreferenceStore> standardPreferences; // required: the main domain
    std::function<Result<AppStoragePaths, AppStoragePaths::ResolutionError>()> appStoragePaths = [] {
        return AppStoragePaths::appOwned();
    };
    // The earlier layout's folders into the current one, before any store opens; it may leave folders
    // where they were for the run (StorageLayoutMove.h). Tests over folders of their own leave it as it is:
    // it only looks below the homes the paths were made from.
    std::function<void(AppStoragePaths&)> moveEarlierLayout = [](AppStoragePaths& paths) {
        moveEarlierStorageLayout(paths);
    };
    std::function<Status<QString>(const AppStoragePaths&)> relocateLegacyStatistics;
    std::function<Result<ShortcutHelperSharedStorage, StorageError>()> shortcutStorage = [] {
        return ShortcutHelperSharedStorage::resolve();
    };
    std::function<Result<std::shared_ptr<PreferenceStore>, StorageError>()> shortcutSuite = [] {
        return ShortcutHelperSharedStorage::sharedDefaults();
    };
    // The keyboard shortcuts' preferences when the shortcut storage fails: the suite, else the standard ones.
    std::function<std::shared_ptr<PreferenceStore>()> keyboardShortcutFallback;
    std::function<BrowserArticleInboxStore()> fallbackBrowserArticleInbox;
    std::function<BrowserArticleInboxStore()> safariBrowserArticleInbox;
    std::function<std::shared_ptr<TTSService>(Executor&, std::shared_ptr<const EngineSpeedSettings>)>
        makeSpeechService;
    std::function<std::unique_ptr<GlobalHotKeyRegistrar>()> makeHotKeyRegistrar;
    // The helper's login-item controller over the shortcut app group's preferences; tests leave it empty.
    std::function<std::shared_ptr<ShortcutHelperLaunchAgentManaging>(std::shared_ptr<PreferenceStore>)>
        makeShortcutHelperManager;
    // The application's one engine every window loads its views into; without one (tests, benches) the
    // windows the state opens (the Playlist, the model-unload panel) do not open.
    QQmlEngine* views = nullptr;
    std::function<std::shared_ptr<IdleRuntimeUnloadCountdownOverlayPresenting>(QQmlEngine&)>
        makeIdleUnloadOverlayPresenter;
    // The desktop's window of the voice picker, playing previews through the state's; without one (tests)
    // the picker only prepares the state.
    std::function<std::unique_ptr<UnifiedVoicePickerWindowing>(std::shared_ptr<VoicePreviews>)>
        makeVoicePickerWindowing;
    // Asked without a prompt, at the end of the construction and whenever the application becomes active.
    std::function<PermissionSnapshot()> permissions;
    // The folder of the temporary replay-audio cache when storage does not resolve.
    QString temporaryFolder;
    // True when the speech service's payload holds the deterministic test model, not the Kokoro weights.
    std::function<bool()> speaksWithTestModel;
    // The desktop's own services (privacy access, save dialog, session-bus notifications) put in place of
    // the state's headless stand-ins; tests leave it empty.
    std::function<void(AppStateServices&)> installDesktopServices;
    // The permission guidance as a modal alert (the chosen button's index, none when dismissed), and
    // bringing the application to the front before it. Without a way to show the alert the guidance is
    // only the status line's, and the request goes on.
    std::function<std::optional<int>(const PermissionGuidanceAlert&)> runPermissionGuidanceAlert;
    std::function<void()> activateApplication;

    // The production environment over the main loop and the main domain's preferences.
    static CompositionEnvironment live(Executor& mainLoop,
                                       std::shared_ptr<PreferenceStore> standardPreferences);
};

// The outcome of the storage steps, in their order; the first failure of each group ends it.
struct AppStorageResolution {
    std::optional<AppStoragePaths> paths; // set when the app-owned folders resolved (and the moves ran)
    std::optional<QString> appStorageError;
    std::optional<ShortcutHelperSharedStorage> shortcutStorage; // set when the shortcut storage resolved
    std::shared_ptr<PreferenceStore> keyboardShortcutSuite;
    std::shared_ptr<PreferenceStore> closedAppShortcutSuite;
    std::optional<QString> shortcutStorageError;

    bool isPersistent() const { return paths.has_value(); }
    bool hasShortcutStorage() const { return shortcutStorage.has_value(); }
};
AppStorageResolution resolveAppStorage(const CompositionEnvironment& environment);

// The first status line of a state built without part of its storage; none when everything resolved.
std::optional<QString> storageUnavailableStatus(const AppStorageResolution& resolution);

// The status line naming the preferences whose stored values had no preference type.
QString unusablePreferencesNotice(const QStringList& keys);

// Whether the payload in this resource folder is the test model ("vevozozu-test-model", as the payload
// generator marks it); a payload that cannot be read is not taken for it.
bool payloadHoldsTestModel(const QString& resourceFolder);
// A further status line after the ones already there; the first replaces the initial text.
void appendStatusLine(StatusTexts& texts, const QString& line);

// The global shortcut manager together with the desktop's hot-key registrar it registers through.
class SystemGlobalShortcuts final : public GlobalShortcutManaging {
public:
    explicit SystemGlobalShortcuts(std::unique_ptr<GlobalHotKeyRegistrar> registrar);
    ~SystemGlobalShortcuts() override;
    Status<GlobalShortcutError> registerShortcut(AppShortcutKind kind, const KeyboardShortcut& shortcut,
                                                 std::function<void()> handler) override;
    void unregister(AppShortcutKind kind) override;
    void unregisterAll() override;
    // Connects to the desktop's hot keys; the error says why this desktop has none.
    Status<GlobalShortcutError> activate();
    QString backendName() const { return m_registrar->backendName(); }

private:
    std::unique_ptr<GlobalHotKeyRegistrar> m_registrar;
    std::unique_ptr<GlobalShortcutManager> m_manager;
};

// The state and what the shell keeps of its construction.
struct LiveAppState {
    std::unique_ptr<AppState> state;
    std::shared_ptr<TTSService> speechService;
    std::shared_ptr<SystemGlobalShortcuts> globalShortcuts;
    // Shortcut presses, assignments and closed-app requests over the state.
    std::shared_ptr<AppShortcuts> shortcuts;
    // Where a shortcut press runs its read: its readSelectionHook and startOCRCaptureHook are the read
    // actions' once the playback core exists; before that a press only sets the interaction status.
    std::shared_ptr<RoutedShortcutActions> shortcutReadActions;
    AppStorageResolution storage;
    std::function<PermissionSnapshot()> permissions;
    // What plays the reads: the Playlist, the queue timeline with its lookahead, the player's transport,
    // sentence steps and read start, joined by their live neighbours.
    std::unique_ptr<PlaybackCore> playback;
    // The Playlist's operations and window, and where every read of the application starts (both the
    // playback's).
    std::shared_ptr<PlaylistApp> playlist;
    std::shared_ptr<ReadStart> readStart;
    // Warms the selected engine while nothing plays (the state's idle engine warm-up).
    std::shared_ptr<WarmIdleWorker> warmIdleWorker;
    // A paused read's change of voice, engine or speed, and the worker reset after a voice chosen while
    // nothing plays, which warms the worker above: each follows the selection's choices. They go before
    // the timeline.
    std::shared_ptr<PausedReadConfigurationChange> pausedReadChange;
    std::shared_ptr<VoiceWorkerReset> voiceWorkerReset;
    // The voice and pronunciation previews over the state, for the windows that offer them.
    std::shared_ptr<VoicePreviews> voicePreviews;
    // The read actions, the browser-article import and the Draft Reader actions over read start; they go
    // before it.
    std::unique_ptr<ReadActionServices> readActions;
    // What read start registers admitted reads with; also the state's supportCaptureStore.
    std::shared_ptr<LiveSupportCapture> supportCapture;
    // The settings' support-capture switch over it, whose changes read start waits for.
    std::shared_ptr<SupportCaptureSwitch> supportCaptureSwitch;
    // Gets the Kokoro voice and builds its payload; on the desktop with app storage only. It goes first.
    std::unique_ptr<KokoroVoiceInstaller> kokoroVoice;

    LiveAppState();
    LiveAppState(LiveAppState&&) noexcept;
    LiveAppState& operator=(LiveAppState&&) noexcept;
    ~LiveAppState();
};

// Warms the selected engine through the live warm-up while it exists; none without one.
std::function<void()> liveWarmIdleWorker(const LiveAppState& live);

LiveAppState makeLiveAppState(std::shared_ptr<ConflictAndFeedbackPresenting> conflictPresenter,
                              CompositionEnvironment environment);

// Sets both permission states, notifying only on change.
void applyPermissionSnapshot(AppState& state, const PermissionSnapshot& snapshot);

} // namespace vz
