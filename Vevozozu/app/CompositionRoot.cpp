/*
 * Builds the running app from a set of factories and tears it down again. Storage is resolved
 * first, because its result decides which stores live on disk and which in memory; the speech
 * service, the state's services and the playback coordinator follow, then the state itself, and
 * then the parts that refer to the state. The environment's optional factories let the same path
 * run with fewer desktop parts. Ownership gathers in LiveAppState, whose destructor releases the
 * parts in roughly the reverse order, and the functions at the end derive the startup and shutdown
 * operations from it.
 */
#include "Vevozozu/app/CompositionRoot.h"

#include "Vevozozu/app-shortcuts/AppShortcuts.h"
#include "Vevozozu/app-shortcuts/LiveShortcutHelperParts.h"
#include "Vevozozu/app-shortcuts/RoutedShortcutActions.h"
#include "Vevozozu/app-state/groups/BackgroundPreparation.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/Permissions.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app-state/lifecycle/StartupHooks.h"
#include "Vevozozu/app-state/lifecycle/TemporaryReplayCache.h"
#include "Vevozozu/app-state/settings/ReadinessAndPermissions.h"
#include "Vevozozu/app-state/settings/SupportCaptureSwitch.h"
#include "Vevozozu/app/SpeechServiceAssembly.h"
#include "Vevozozu/app/detail/InitialApplicationState.h"
#include "Vevozozu/app/detail/StartupOperations.h"
#include "Vevozozu/chunking/ReadNowMachineKey.h"
#include "Vevozozu/diagnostics/BackendPlaybackPerformanceStore.h"
#include "Vevozozu/diagnostics/DeveloperPlaybackFlightRecorder.h"
#include "Vevozozu/diagnostics/FlightRecorderLaunchSession.h"
#include "Vevozozu/experiments/DraftReaderDraftStore.h"
#include "Vevozozu/experiments/LiveSupportCapture.h"
#include "Vevozozu/history/PlaylistAudioCacheStore.h"
#include "Vevozozu/playback-coordinator/ReadNowPlaybackCoordinator.h"
#include "Vevozozu/playback-coordinator/TTSServiceSpeechSynthesizer.h"
#include "Vevozozu/playback-core/PlaybackCore.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "Vevozozu/playlist-app/views/PlaylistWindowController.h"
#include "Vevozozu/playlist/LegacyPlaybackStatisticsRelocation.h"
#include "Vevozozu/playlist/SQLitePlaylistStore.h"
#include "Vevozozu/queue-timeline/lookahead/QueueLookahead.h"
#include "Vevozozu/read-actions/ReadActionServices.h"
#include "Vevozozu/read-actions/ReadActionsInstallation.h"
#include "Vevozozu/read-policies/WarmIdleWorker.h"
#include "Vevozozu/read-start/ReadStart.h"
#include "Vevozozu/read-start/ReadStartReadNowStarter.h"
#include "Vevozozu/runtime-lifecycle/overlay/IdleRuntimeUnloadCountdownOverlayPresenter.h"
#include "Vevozozu/shell/ApplicationResourceBundle.h"
#include "Vevozozu/speech-service/EngineSpeedSettings.h"
#include "Vevozozu/statistics/InMemoryPlaybackStatisticsStore.h"
#include "Vevozozu/statistics/PlaybackStatisticsRecorder.h"
#include "Vevozozu/statistics/SQLitePlaybackStatisticsStore.h"
#include "Vevozozu/voices/paused-change/PausedReadConfigurationChange.h"
#include "Vevozozu/voices/paused-change/StorePausedReadConfigurationHost.h"
#include "Vevozozu/voices/paused-change/VoiceWorkerReset.h"
#include "Vevozozu/voices/selection/VoicePreviewClips.h"
#include "Vevozozu/voices/selection/VoicePreviews.h"
#include "VevozozuShortcutSupport/KeyboardShortcutConfiguration.h"
#include "browser-bridge/SafariBrowserArticleInbox.h"
#include "platform/async/Threads.h"
#include "platform/core/InstallationLayout.h"
#include "platform/core/OwnerOnlyFiles.h"
#include "platform/log/Log.h"
#include "platform/memory-pressure/MemoryPressureSource.h"
#include "platform/preferences/InMemoryPreferenceStore.h"
#include "platform/preferences/JsonFilePreferenceStore.h"
#include "platform/workspace/DesktopFileManager.h"
#include "shared-identity/ProductIdentity.h"
#include "tindrel-native-support/TindrelBundledAssets.h"

#include "Vevozozu/shell/KokoroVoiceInstaller.h"
#include "tindrel-native-support/KokoroUserPayload.h"
#include <QCoreApplication>
#include <QDir>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QUuid>

namespace vz {

// Fills in the factories for a normal run. It sets no desktop services, views or permission
// source; those are left to the caller. The main loop is kept by pointer and by reference in the
// lambdas, so it has to outlive the environment and its copies.
CompositionEnvironment CompositionEnvironment::live(Executor& mainLoop,
                                                    std::shared_ptr<PreferenceStore> standardPreferences)
{
    CompositionEnvironment environment;
    environment.mainLoop = &mainLoop;
    environment.standardPreferences = std::move(standardPreferences);
    environment.relocateLegacyStatistics = &relocateLegacyPlaybackStatisticsDatabase;
    environment.keyboardShortcutFallback = [] { return KeyboardShortcutStore::sharedDefaults(); };
    environment.fallbackBrowserArticleInbox = [] { return BrowserArticleInboxStore::defaultAppOwned(); };
    environment.safariBrowserArticleInbox = [] { return SafariBrowserArticleInbox::defaultStore(); };
    environment.makeSpeechService = &makeLiveSpeechService;
    environment.makeHotKeyRegistrar = [] {
        return createSystemHotKeyRegistrar(QString(ProductIdentity::mainBundleIdentifier));
    };
    environment.makeShortcutHelperManager = [&mainLoop](std::shared_ptr<PreferenceStore> sharedDefaults) {
        // Installed in libexec, not beside the program: the folder it is found in.
        const QString helper = InstallationLayout::ofThisProgram().program(shortcutHelperProgramName);
        // The manager is given the folder that holds the helper, not the helper's own path, hence
        // absolutePath() on the file's info.
        return makeLiveShortcutHelperLaunchAgentManager(QUrl::fromLocalFile(QFileInfo(helper).absolutePath()),
                                                        std::move(sharedDefaults), mainLoop);
    };
    environment.makeIdleUnloadOverlayPresenter = [](QQmlEngine& views) {
        return std::make_shared<IdleRuntimeUnloadCountdownOverlayPresenter>(views);
    };
    environment.temporaryFolder = QDir::tempPath();
    // Answers whether the voice heard is the test model. The shipped payload is looked at first,
    // so with an ordinary payload the user's voice folders are not inspected at all.
    environment.speaksWithTestModel = [] {
        if (!payloadHoldsTestModel(ApplicationResourceBundle::shared().folder()))
            return false;
        // The voice the user installed is loaded in place of the shipped test model.
        const auto paths = AppStoragePaths::appOwned();
        // Without storage folders no installed voice can be found, so the test model is what
        // speaks and the answer is true. With them, the answer is false only when the installed
        // payload is in the current state.
        return !paths ||
               KokoroUserPayload::inspect(paths->kokoroPayloadFolder(), paths->kokoroWeightsFolder()).state !=
                   KokoroUserPayload::Inspection::State::current;
    };
    return environment;
}

namespace {

// What an earlier version left readable by other users is narrowed once the folders are known.
void restrictAppStorageToOwner(const AppStoragePaths& paths)
{
    using D = AppStoragePaths::Directory;
    // Each root is narrowed on its own. A failure is logged and the loop goes on, so one folder
    // that cannot be narrowed neither stops the others nor makes storage count as unavailable.
    for (const D root : {D::configRoot, D::dataRoot, D::stateRoot, D::cacheRoot}) {
        if (auto narrowed = restrictTreeToOwner(paths.path(root)); !narrowed)
            logWarning(logCategory("app-shell"), u"app storage not narrowed to its owner",
                       {{"reason", redacted(narrowed.error())}});
    }
}

} // namespace

// Finds the folders and prepares them, then the shortcut hand-off. Afterwards either paths or
// appStorageError is set, not both, and the rest of the start chooses disk or memory by looking at
// paths.
AppStorageResolution resolveAppStorage(const CompositionEnvironment& environment)
{
    AppStorageResolution resolution;
    auto paths = environment.appStoragePaths();
    // The earlier layout is moved before the statistics are relocated and before access is
    // narrowed, so the later steps work on the folders in their final place.
    if (paths && environment.moveEarlierLayout)
        environment.moveEarlierLayout(*paths);
    if (!paths) {
        resolution.appStorageError = paths.error().description();
    } else if (auto moved = environment.relocateLegacyStatistics
                                ? environment.relocateLegacyStatistics(*paths)
                                : Status<QString>(Unit{});
               !moved) {
        // A failed relocation leaves paths unset even though the folders were found. The whole run
        // then uses the in-memory stores, not just the statistics.
        resolution.appStorageError = moved.error();
    } else {
        restrictAppStorageToOwner(*paths);
        resolution.paths = *paths;
    }

    // Without the app-owned folders nothing of the shortcut hand-off is tried either. With them, the
    // hand-off is all or nothing: its folder, then the suite twice (the keyboard shortcuts' and the
    // closed-app switch's own objects); its failure leaves the app-owned stores on disk.
    if (!resolution.paths)
        return resolution;
    // Undoes the shortcut part of the result and records the reason. It leaves paths alone, so a
    // shortcut failure does not push the Playlist and the statistics into memory.
    auto fail = [&](const ShortcutHelperSharedStorage::StorageError& error) {
        resolution.shortcutStorage.reset();
        resolution.keyboardShortcutSuite.reset();
        resolution.closedAppShortcutSuite.reset();
        resolution.shortcutStorageError = error.description();
    };
    auto storage = environment.shortcutStorage();
    // The comma matters: fail() changes resolution through its reference capture first, and only
    // then is resolution copied into the return value.
    if (!storage)
        return fail(storage.error()), resolution;
    if (auto created = storage->createShortcutsDirectory(); !created)
        return fail(created.error()), resolution;
    auto keyboardSuite = environment.shortcutSuite();
    if (!keyboardSuite)
        return fail(keyboardSuite.error()), resolution;
    auto closedAppSuite = environment.shortcutSuite();
    if (!closedAppSuite)
        return fail(closedAppSuite.error()), resolution;
    // Assigned only after all four steps have succeeded, so later code can test shortcutStorage
    // alone and then use both suites.
    resolution.shortcutStorage = *storage;
    resolution.keyboardShortcutSuite = *keyboardSuite;
    resolution.closedAppShortcutSuite = *closedAppSuite;
    return resolution;
}

// The app storage error comes first because it covers the closed-app shortcuts too.
// resolveAppStorage() returns before it tries the hand-off in that case, so its two errors do not
// occur together.
std::optional<QString> storageUnavailableStatus(const AppStorageResolution& resolution)
{
    if (resolution.appStorageError)
        return QStringLiteral(
                   "Local app storage is unavailable. The persistent Playlist and closed-app shortcuts "
                   "will remain unavailable until storage can be resolved. (") +
               *resolution.appStorageError + u')';
    if (resolution.shortcutStorageError)
        return QStringLiteral("Closed-app shortcut storage is unavailable. Closed-app shortcuts will remain "
                              "unavailable until it can be resolved; the Playlist is kept as usual. (") +
               *resolution.shortcutStorageError + u')';
    return std::nullopt;
}

// Expects at least one key: an empty list would take the plural sentence with nothing in it. For
// the keys a and b the text begins: The preferences “a”, “b” held values of the wrong type.
QString unusablePreferencesNotice(const QStringList& keys)
{
    QStringList quoted;
    for (const QString& key : keys)
        quoted.append(u'\u201c' + key + u'\u201d');
    return (keys.size() == 1
                ? QStringLiteral("The preference %1 held a value of the wrong type and is back to "
                                 "its default; the other preferences are kept.")
                : QStringLiteral("The preferences %1 held values of the wrong type and are back to "
                                 "their defaults; the other preferences are kept."))
        .arg(quoted.join(QStringLiteral(", ")));
}

bool payloadHoldsTestModel(const QString& resourceFolder)
{
    QFile model(QDir(resourceFolder)
                    .filePath(TindrelBundledAssetResolver::bundleDirectoryName + u'/' +
                              TindrelVellRuntime::assetPackageID +
                              QStringLiteral("/kokoro_frontend.mlmodelc/model.mil")));
    // Only the first 64 bytes are read, enough to compare the marker at the very start without
    // loading a large model. A file that is missing or cannot be opened gives false, the same as
    // an ordinary model.
    return model.open(QIODevice::ReadOnly) && model.read(64).startsWith("vevozozu-test-model");
}

// The initial text is replaced, since it is only a placeholder; any other text is kept and the
// line is added after a space. With "A." already showing, adding "B." gives "A. B.", so several
// start notices can share the one status line.
void appendStatusLine(StatusTexts& texts, const QString& line)
{
    if (texts.interactionStatus() == StatusTexts::initialInteractionStatus)
        texts.setInteractionStatus(line);
    else
        texts.setInteractionStatus(texts.interactionStatus() + u' ' + line);
}

// The manager is built on a reference to the registrar, read through m_registrar, so m_registrar
// has to be declared before m_manager in the class. The registrar passed in must not be null.
SystemGlobalShortcuts::SystemGlobalShortcuts(std::unique_ptr<GlobalHotKeyRegistrar> registrar)
    : m_registrar(std::move(registrar)), m_manager(std::make_unique<GlobalShortcutManager>(*m_registrar))
{
}

SystemGlobalShortcuts::~SystemGlobalShortcuts()
{
    m_manager.reset(); // unregisters through the registrar, which goes after it
}

Status<GlobalShortcutError> SystemGlobalShortcuts::registerShortcut(AppShortcutKind kind,
                                                                    const KeyboardShortcut& shortcut,
                                                                    std::function<void()> handler)
{
    return m_manager->registerShortcut(kind, shortcut, std::move(handler));
}

void SystemGlobalShortcuts::unregister(AppShortcutKind kind)
{
    m_manager->unregister(kind);
}

void SystemGlobalShortcuts::unregisterAll()
{
    m_manager->unregisterAll();
}

Status<GlobalShortcutError> SystemGlobalShortcuts::activate()
{
    return m_manager->installEventHandlerIfNeeded();
}

// Only a positive answer is written. Where access is not there, the field keeps the value a new
// PermissionSnapshot starts with.
PermissionSnapshot currentPermissionSnapshot(PrivacyAccess& access)
{
    PermissionSnapshot snapshot;
    if (access.isAccessibilityTrusted(false))
        snapshot.accessibility = AccessibilityPermissionState::granted;
    if (access.screenCaptureAccessAvailable())
        snapshot.screenRecording = ScreenRecordingPermissionState::granted;
    return snapshot;
}

void applyPermissionSnapshot(AppState& state, const PermissionSnapshot& snapshot)
{
    state.permissions().setAccessibilityPermissionState(snapshot.accessibility);
    state.permissions().setScreenRecordingPermissionState(snapshot.screenRecording);
}

namespace {

using Directory = AppStoragePaths::Directory;

QUrl draftReaderBaseFolder(const AppStoragePaths& paths)
{
    const QString workspaces = paths.url(Directory::workspaces).toLocalFile();
    return QUrl::fromLocalFile(QDir(workspaces).filePath(QStringLiteral("draft-reader")));
}

// The stores that live on disk when storage resolved, and their twins otherwise.
void installStores(AppStateServices& services, const AppStorageResolution& storage,
                   const CompositionEnvironment& environment)
{
    // One serial lane for the stores' work. LiveAppState's destructor stops it, so calls still
    // waiting there do not resume against a state that is gone.
    services.storeLane = std::make_shared<SerialLane>(QStringLiteral("stores"));
    if (storage.paths) {
        const AppStoragePaths& paths = *storage.paths;
        const QUrl playlistFolder = paths.url(Directory::playlist);
        services.playlistStore = std::make_shared<SQLitePlaylistStore>(QUrl::fromLocalFile(
            QDir(playlistFolder.toLocalFile()).filePath(QStringLiteral("playlist.sqlite"))));
        services.playbackStatisticsStore = std::make_shared<SQLitePlaybackStatisticsStore>(
            SQLitePlaybackStatisticsStore::databasePath(paths));
        services.playlistAudioCacheStore =
            std::make_shared<PlaylistAudioCacheStore>(paths.url(Directory::replayAudio));
        services.browserArticleInbox = std::make_shared<BrowserArticleInboxStore>(
            ProductIdentity::standardizedFileURL(paths.url(Directory::browserArticleInbox)));
    } else {
        services.playlistStore = std::make_shared<InMemoryPlaylistStore>();
        services.playbackStatisticsStore = std::make_shared<InMemoryPlaybackStatisticsStore>();
        // A private folder made now, removed by the shutdown; without one nothing is cached.
        TemporaryPlaylistAudioCache temporary =
            makeTemporaryPlaylistAudioCacheStore(environment.temporaryFolder);
        // When no temporary folder could be made, playlistAudioCacheStore stays null. The
        // maintenance object further down is then not made either, so users of both have to allow
        // for null.
        if (temporary.isValid()) {
            services.playlistAudioCacheStore = temporary.store;
            services.temporaryPlaylistAudioCacheFolder = temporary.folder;
        }
        services.browserArticleInbox =
            std::make_shared<BrowserArticleInboxStore>(environment.fallbackBrowserArticleInbox());
    }
    // Made the same way with or without app-owned storage, since this inbox comes from its own
    // factory and not from the resolved folders.
    services.safariBrowserArticleInbox =
        std::make_shared<BrowserArticleInboxStore>(environment.safariBrowserArticleInbox());
    // This looks at shortcutStorage and not at paths: the hand-off can fail while the app's own
    // folders are usable, and the launch requests then have nowhere to go although the Playlist is
    // on disk.
    if (storage.shortcutStorage)
        services.shortcutLaunchRequestStore =
            std::make_shared<ShortcutLaunchRequestStore>(*storage.shortcutStorage);
    else
        services.shortcutLaunchRequestStore = std::make_shared<UnavailableShortcutLaunchRequestStore>();
    // The recorder wraps whichever statistics store was chosen above, so it has to be made after
    // that choice.
    services.playbackStatisticsRecorder =
        PlaybackStatisticsRecorder::create(services.playbackStatisticsStore);
    if (services.playlistAudioCacheStore)
        services.playlistAudioCacheMaintenance =
            std::make_shared<PlaylistAudioCacheMaintenance>(services.playlistAudioCacheStore);
    // Without app-owned storage the recorder keeps nothing, and there is no drafts folder: nothing is made
    // outside it.
    std::optional<QString> recorderFolder;
    if (storage.paths)
        recorderFolder = storage.paths->url(Directory::developerPlaybackDiagnostics).toLocalFile();
    services.developerPlaybackFlightRecorder = std::make_shared<DeveloperPlaybackFlightRecorder>(
        recorderFolder, std::make_shared<SystemFileManager>(), std::function<QDateTime()>{},
        environment.temporaryFolder);
    services.flightRecorderSession =
        std::make_shared<FlightRecorderLaunchSession>(services.developerPlaybackFlightRecorder);
    if (storage.paths)
        services.draftReaderDraftStore = std::make_shared<DraftReaderDraftStore>(
            DraftReaderDraftStore::draftsDirectory(draftReaderBaseFolder(*storage.paths)));
    else
        services.draftReaderDraftStore = std::make_shared<UnavailableDraftReaderDraftStore>();
}

// Starts with every preference group on the standard store, then redirects the two shortcut
// groups. With the hand-off available each group gets its own suite object.
AppStatePreferenceStores preferenceStores(const AppStorageResolution& storage,
                                          const CompositionEnvironment& environment)
{
    AppStatePreferenceStores stores = AppStatePreferenceStores::sharing(environment.standardPreferences);
    if (storage.shortcutStorage) {
        stores.keyboardShortcutDefaults = storage.keyboardShortcutSuite;
        stores.closedAppShortcutDefaults = storage.closedAppShortcutSuite;
    } else {
        // Without the hand-off the keyboard shortcuts use the fallback store if one is given. The
        // closed-app switch does not follow them there: it goes to the standard preferences.
        stores.keyboardShortcutDefaults = environment.keyboardShortcutFallback
                                              ? environment.keyboardShortcutFallback()
                                              : environment.standardPreferences;
        stores.closedAppShortcutDefaults = environment.standardPreferences;
    }
    return stores;
}

// A free function, so that its address can serve as the coordinator's memory pressure provider;
// the level is read anew at each call.
SystemMemoryPressure systemMemoryPressure()
{
    return MemoryPressureSource::shared().currentLevel();
}

} // namespace

LiveAppState::LiveAppState() = default;
LiveAppState::LiveAppState(LiveAppState&&) noexcept = default;
LiveAppState& LiveAppState::operator=(LiveAppState&&) noexcept = default;
// The order follows who refers to whom. The read actions start reads through read start, the
// playback core was given a plain pointer to the voice worker reset, and that in turn one to the
// idle worker, so each user goes before what it uses.
LiveAppState::~LiveAppState()
{
    readActions.reset();
    readStart.reset();
    pausedReadChange.reset();
    playlist.reset(); // the Playlist's operations then go with the playback, before the state
    playback.reset();
    voiceWorkerReset.reset(); // read start and the paused change held it; it warms the idle worker
    warmIdleWorker.reset();
    // Store and recorder calls still on their lanes, and the speech service's calls, resume on the main
    // loop, which outlives this state but not necessarily their last holders: they end here.
    if (speechService)
        speechService->endEngines();
    // The checks are needed because a default-constructed or moved-from LiveAppState is destroyed
    // too and holds no state. The lanes are stopped after the engines have ended and while the
    // state that holds them still exists.
    if (state && state->services().storeLane)
        state->services().storeLane->stop();
    if (state && state->services().developerPlaybackFlightRecorder)
        state->services().developerPlaybackFlightRecorder->stop();
}

namespace {

// The presenters the state shows its questions and notices through.
void installPresenters(AppStateEnvironment& state, const CompositionEnvironment& environment,
                       const std::shared_ptr<ConflictAndFeedbackPresenting>& conflictPresenter,
                       const std::shared_ptr<UnifiedVoicePickerPresenter>& voicePicker)
{
    // Needs services.privacyAccess to be set already, since the session type is read through it,
    // and the preference stores to be chosen. stateEnvironment() therefore calls this after the
    // desktop services are installed.
    AppStateServices& services = state.services;
    if (environment.runPermissionGuidanceAlert)
        services.permissionGuidancePresenter = std::make_shared<PermissionGuidanceAlertPresenter>(
            PermissionGuidance(services.privacyAccess->sessionType()), environment.activateApplication,
            environment.runPermissionGuidanceAlert);
    else
        services.permissionGuidancePresenter = std::make_shared<ProceedingPermissionGuidancePresenter>(
            PermissionGuidance(services.privacyAccess->sessionType()));
    // The helper manager gets the same store the keyboard shortcuts are saved in, whether that is
    // the suite or its fallback, so both sides work from one set of shortcuts.
    if (environment.makeShortcutHelperManager)
        services.shortcutHelperLaunchAgentManager =
            environment.makeShortcutHelperManager(state.preferences.keyboardShortcutDefaults);
    // One object serves both roles, so the question about a new read and the menu bar notices go
    // through the same presenter.
    services.readNowPlaybackConflictPresenter = conflictPresenter;
    services.menuBarActionFeedbackPresenter = conflictPresenter;
    services.unifiedVoicePickerPresenter = voicePicker;
    // The factory takes the views by reference, so it is called only when a QML engine exists.
    // Otherwise this leaves the overlay's presenter as it was.
    if (environment.makeIdleUnloadOverlayPresenter && environment.views)
        services.idleRuntimeUnloadCountdownOverlayPresenter =
            environment.makeIdleUnloadOverlayPresenter(*environment.views);
}

// What the program learned is state, not a preference: its own file in the state folder. Without the
// folders it stays in memory, and what the preferences hold of it stays there.
std::shared_ptr<PreferenceStore> learnedStateStore(const AppStorageResolution& storage,
                                                   PreferenceStore& standardPreferences)
{
    // Returns before moveLearnedState(), so nothing is taken out of the preferences into a store
    // that would be lost at the end of the run.
    if (!storage.paths)
        return std::make_shared<InMemoryPreferenceStore>();
    auto file = std::make_shared<JsonFilePreferenceStore>(
        learnedStateDomain(), storage.paths->path(AppStoragePaths::Directory::stateRoot));
    // The move is done before the file is handed out, so the performance and profile stores built
    // on it find the earlier values there.
    moveLearnedState(standardPreferences, *file);
    return file;
}

// Everything the state is made with but its playback coordinator.
AppStateEnvironment stateEnvironment(LiveAppState& live, const CompositionEnvironment& environment,
                                     std::shared_ptr<EngineSpeedSettings> speechSpeeds,
                                     const std::shared_ptr<ConflictAndFeedbackPresenting>& conflictPresenter,
                                     const std::shared_ptr<UnifiedVoicePickerPresenter>& voicePicker)
{
    AppStateEnvironment state;
    state.executor = environment.mainLoop;
    state.preferences = preferenceStores(live.storage, environment);
    state.kokoroVoices = AppStateEnvironment::bundledKokoroVoices();
    // The saved voice registries are validated by the speech service here, so live.speechService
    // has to be made before this function is called.
    state.voiceRegistries = voiceRegistrySnapshot(live.speechService->validateSavedVoiceRegistries());

    AppStateServices& services = state.services;
    services.ttsService = std::make_shared<TTSServiceSpeechSynthesizing>(live.speechService);
    services.speechSpeeds = std::move(speechSpeeds);
    // The stores come first and the desktop services after them, so installDesktopServices()
    // receives services with the stores already in place, and whatever it sets in the same slots
    // is what stays.
    installStores(services, live.storage, environment);
    if (environment.installDesktopServices)
        environment.installDesktopServices(services);
    services.globalShortcutManager = live.globalShortcuts;
    installPresenters(state, environment, conflictPresenter, voicePicker);
    services.interactiveRuntimeMemoryPressureProvider = InteractiveRuntimeMemoryPressureProvider::system();
    // The saved overrides are loaded once, into one applier that the coordinator also receives
    // later. Both therefore apply the same rules, and a second applier would drift from this one.
    services.pronunciationOverrideApplier = std::make_shared<PronunciationOverrideApplier>(
        PronunciationOverride::loadAll(*environment.standardPreferences));
    // One learned store lies behind both the performance figures and the predictive profiles, so
    // they end up in the same file or both in memory.
    const std::shared_ptr<PreferenceStore> learned =
        learnedStateStore(live.storage, *environment.standardPreferences);
    services.performanceStore = std::make_shared<BackendPlaybackPerformanceStore>(learned);
    services.predictiveProfileStore = std::make_shared<AdaptivePlaybackProfileStore>(learned);
    services.speechTextNormalizer = std::make_shared<SpeechTextNormalizer>();
    // The selection and clipboard capture and the Reader Helper come with the desktop's other services.
    if (environment.installDesktopServices)
        installReadActions(state);
    return state;
}

// The coordinator over the same speech service, profiles and overrides as the state, and the support
// capture that keeps its chunk texts only while it is on.
std::shared_ptr<ReadNowPlaybackCoordinator> makePlaybackCoordinator(LiveAppState& live,
                                                                    AppStateServices& services,
                                                                    const CompositionEnvironment& environment)
{
    // Works only on services that stateEnvironment() has filled: the profile and performance
    // stores and the override applier are shared with the coordinator, not made again.
    ReadNowPlaybackCoordinator::Dependencies coordinator;
    coordinator.executor = environment.mainLoop;
    coordinator.ttsService = std::make_shared<TTSServiceSpeechSynthesizer>(live.speechService);
    coordinator.predictiveStore = services.predictiveProfileStore;
    coordinator.performanceStore = services.performanceStore;
    coordinator.detailedDiagnosticsMemoryPressureProvider = &systemMemoryPressure;
    coordinator.pronunciationOverrideApplier = services.pronunciationOverrideApplier;
    // The same capture is held by the live state, its switch, the services and the final chunk
    // callback. The callback owns a share, so a late chunk still has a valid object to go to.
    auto supportCapture = std::make_shared<LiveSupportCapture>();
    live.supportCapture = supportCapture;
    live.supportCaptureSwitch = std::make_shared<SupportCaptureSwitch>(supportCapture);
    services.supportCaptureStore = supportCapture;
    coordinator.onFinalChunk = [supportCapture](std::optional<QUuid> readID, qint64 index, QString text) {
        return supportCapture->record(readID, index, std::move(text));
    };
    coordinator.predictiveEnvironment.machineKey = processMachineKey();
    coordinator.predictiveEnvironment.tindrelRevision = TindrelVellRuntime::revision;
    coordinator.predictiveEnvironment.speeds = services.speechSpeeds;
    return ReadNowPlaybackCoordinator::create(std::move(coordinator));
}

// The parts made over the state: voice previews, shortcuts, the playback core and the voice workers.
void makeStateParts(LiveAppState& live, const CompositionEnvironment& environment,
                    UnifiedVoicePickerPresenter& voicePicker)
{
    // The parts keep references to the state and borrow pointers from one another, so the order
    // here is that of their needs: the idle worker before the reset that points to it, and the
    // reset before the playback core.
    AppState& appState = *live.state;
    live.voicePreviews = std::make_shared<VoicePreviews>(
        VoicePreviews::Dependencies::fromServices(appState.services(), appState));
    // The picker's window plays previews through the state's, which exist only now.
    if (environment.makeVoicePickerWindowing)
        voicePicker.useWindowing(environment.makeVoicePickerWindowing(live.voicePreviews));
    // Made before the read actions exist. The shortcuts hold this router from the start, and
    // makeReadActions() later fills in its hooks, so the shortcuts need not be rebuilt.
    live.shortcutReadActions = std::make_shared<RoutedShortcutActions>(appState.status());
    live.shortcuts = std::make_shared<AppShortcuts>(AppShortcuts::Dependencies::fromServices(
        appState.services(), appState, *appState.services().distributedNotificationCenter,
        live.shortcutReadActions));
    applyPauseResumeFade(appState, *live.speechService);
    // The capture was made before the state, so the saved setting can only be applied here.
    // Without this line the capture would keep its initial setting whatever the user chose.
    live.supportCapture->store()->setEnabled(appState.diagnostics().supportCaptureEnabled());
    live.warmIdleWorker = std::make_shared<WarmIdleWorker>(WarmIdleWorker::Dependencies::fromServices(
        appState.services(), appState,
        std::make_shared<TTSServiceWarmIdleSpeech>(live.speechService,
                                                   live.speechService->generatedAudioFolder())));
    // A voice chosen while nothing plays resets the engine's workers when they hold the voice, then warms
    // the engine; one chosen while a Playlist read is paused is the paused read's change's. Read start
    // waits for the reset and the paused change drops it, so it is made before them.
    live.voiceWorkerReset = std::make_shared<VoiceWorkerReset>(VoiceWorkerReset::Dependencies::fromServices(
        appState.services(), appState, live.warmIdleWorker.get(),
        std::make_shared<TTSServiceWorkerResetting>(live.speechService)));
    // Gets the reset as a plain pointer: live.voiceWorkerReset has to stay alive until the
    // playback core is gone, which the destructor sees to.
    live.playback = std::make_unique<PlaybackCore>(appState, appState.services(), live.speechService,
                                                   live.supportCapture, live.supportCaptureSwitch,
                                                   live.voiceWorkerReset.get(), environment.views);
    // These three come from the playback core and are kept beside it for direct access. The
    // destructor lets go of them before it releases the core.
    live.playlist = live.playback->playlist();
    live.readStart = live.playback->readStart();
    live.pausedReadChange = live.playback->pausedChange();
}

// The read actions, which shortcut presses run from now on.
void makeReadActions(LiveAppState& live)
{
    // Needs makeStateParts() to have run, because both live.readStart and live.playback are
    // dereferenced here.
    AppState& appState = *live.state;
    live.readActions = std::make_unique<ReadActionServices>(makeReadActionServices(
        appState,
        ReadActions::Dependencies::fromServices(appState.services(),
                                                std::make_shared<ReadStartReadNowStarter>(*live.readStart),
                                                live.playback->speechText()),
        appState.services().draftReaderDraftStore,
        {appState.services().browserArticleInbox, appState.services().safariBrowserArticleInbox},
        [](const QUrl& folder) { return DesktopFileManager().showFolder(folder); }));
    // The hook captures its own copy of actions and not live, because live is a local of
    // makeLiveAppState() that is returned to the caller. Until this assignment the router has no
    // selection action to run.
    live.shortcutReadActions->readSelectionHook =
        [actions = live.readActions->actions](QString label, bool restoresMenuBarSource,
                                              ReadActionOrigin origin) {
            return actions->readSelection(std::move(label), restoresMenuBarSource, origin);
        };
    // The shortcut has set its own interaction status.
    live.shortcutReadActions->startOCRCaptureHook =
        [actions = live.readActions->actions](bool, ReadActionOrigin origin) {
            return actions->startOCRCapture(origin);
        };
}

// After construction: the engines that can speak now (the read actions have already listed the Draft
// Reader's drafts) and the end of a voice preview on the speech service; with recording on, this
// launch's session (not the recorder's tail: an event queued before it opens is dropped).
void connectSpeechService(LiveAppState& live)
{
    // Runs after makeReadActions(). The handlers are set on a service that other holders share, so
    // they may still be called when the state is gone.
    AppState& appState = *live.state;
    ReadinessAndPermissions::refreshReadyBackendIDs(appState, *appState.services().ttsService);
    if (appState.diagnostics().developerPlaybackFlightRecorderEnabled())
        StartupHooks::startFlightRecorderSession(appState, appState.services().flightRecorderSession);
    // The QPointer turns null when the AppState is destroyed, so a preview that ends during
    // teardown is ignored. A plain reference to the state would dangle here.
    live.speechService->setPreviewPlaybackCompletionHandler(
        [weak = QPointer<AppState>(&appState)](const std::optional<QString>& backendID) {
            if (weak)
                VoiceSelection::handlePreviewPlaybackFinished(*weak, backendID);
        });
    // Guarded like the preview handler: the exit of an engine service is announced only while the
    // state exists.
    live.speechService->setEngineServiceExitHandler(
        [weak = QPointer<AppState>(&appState)](const QString& backendID) {
            if (weak)
                ReadinessAndPermissions::announceEngineServiceExit(*weak, backendID);
        });
}

// What the start has to tell: the permissions, storage that is not there, preferences that could not be
// read, the test model.
void announceStart(LiveAppState& live, const CompositionEnvironment& environment)
{
    // The storage line is set first and replaces the status; the later notices are added with
    // appendStatusLine(). In another order the storage line would wipe out what was already there.
    AppState& appState = *live.state;
    if (live.permissions)
        applyPermissionSnapshot(appState, live.permissions());
    if (auto status = storageUnavailableStatus(live.storage))
        appState.status().setInteractionStatus(*status);
    // The Playlist is in memory for the run: the views say so for as long, and the inboxes keep what
    // they hold.
    if (live.storage.appStorageError) {
        QString reason = *live.storage.appStorageError;
        // The reason is put inside brackets in the middle of a sentence, so its closing full stops
        // go: "disk is full." ends up as "(disk is full)." and not "(disk is full.).". The loop
        // also handles several dots, and a reason of dots alone ends up empty.
        while (reason.endsWith(u'.'))
            reason.chop(1);
        appState.playlist().setPlaylistNotSavingNotice(
            QStringLiteral("New reads are not being saved: local app storage is unavailable (") + reason +
            QStringLiteral(")."));
    }
    // Only the JSON file store keeps a list of unusable keys. With another kind of store the cast
    // gives null and this step is skipped.
    if (auto* file = dynamic_cast<JsonFilePreferenceStore*>(environment.standardPreferences.get()))
        if (const QStringList unusable = file->unusableKeys(); !unusable.isEmpty()) {
            appendStatusLine(appState.status(), unusablePreferencesNotice(unusable));
            // Said once: the file no longer holds them.
            for (const QString& key : unusable)
                file->remove(key);
        }
    // Both the flag and the status line are set: the flag stays in the engines' state for the run,
    // while the line can be replaced by the next status.
    if (environment.speaksWithTestModel && environment.speaksWithTestModel()) {
        appState.engines().setSpeaksWithTestModel(true);
        appendStatusLine(appState.status(), EngineSetup::testModelNotice());
    }
    // Until the popover shows the status line, the log does.
    if (appState.status().interactionStatus() != StatusTexts::initialInteractionStatus)
        logInfo(logCategory("app-shell"), u"status", {{"line", appState.status().interactionStatus()}});
}

} // namespace

// Assembles everything in order of need and returns it ready to use. The speech service precedes
// the state's environment, the coordinator goes into the services before the state takes them, and
// the start is announced last, when there is a state to show it.
LiveAppState makeLiveAppState(std::shared_ptr<ConflictAndFeedbackPresenting> conflictPresenter,
                              CompositionEnvironment environment)
{
    // Both are dereferenced below without another check, and Q_ASSERT does nothing in a build with
    // QT_NO_DEBUG. makeSpeechService is called unchecked as well, so a caller must supply all
    // three.
    Q_ASSERT(environment.mainLoop && environment.standardPreferences);
    LiveAppState live;
    live.permissions = environment.permissions;

    // Before anything reads the preferences.
    removeObsoletePreferenceKeys(*environment.standardPreferences);
    live.storage = resolveAppStorage(environment);

    // One owner of the engines' speeds for the service, the coordinator and the state.
    auto speechSpeeds = std::make_shared<EngineSpeedSettings>(environment.standardPreferences);
    live.speechService = environment.makeSpeechService(*environment.mainLoop, speechSpeeds);
    // Without a registrar factory the shortcuts are built over an unavailable registrar.
    // live.globalShortcuts is thus set in either case and its users need no null check.
    live.globalShortcuts = std::make_shared<SystemGlobalShortcuts>(
        environment.makeHotKeyRegistrar
            ? environment.makeHotKeyRegistrar()
            : std::make_unique<UnavailableHotKeyRegistrar>(QStringLiteral("none given")));

    // Made here because two steps need the same picker: the state's services hold it from the
    // start, and its window is attached once the voice previews exist.
    const auto voicePicker = std::make_shared<UnifiedVoicePickerPresenter>();
    AppStateEnvironment state =
        stateEnvironment(live, environment, speechSpeeds, conflictPresenter, voicePicker);
    // Has to happen before the state is made: the call also puts the support capture into
    // state.services, and the next line moves the services away.
    state.services.readNowPlaybackCoordinator = makePlaybackCoordinator(live, state.services, environment);
    // The state lives on the heap, so its address stays the same when live is moved to the caller.
    // The parts made next keep references to it and rely on that.
    live.state = std::make_unique<AppState>(std::move(state));
    makeStateParts(live, environment, *voicePicker);
    makeReadActions(live);
    connectSpeechService(live);
    announceStart(live, environment);
    return live;
}

// Returns an empty function when there is no worker, so callers have to test it before calling.
// The weak pointer keeps the function from prolonging the worker's life; once the worker is gone,
// a call does nothing.
std::function<void()> liveWarmIdleWorker(const LiveAppState& live)
{
    if (!live.warmIdleWorker)
        return {};
    return [worker = std::weak_ptr(live.warmIdleWorker)] {
        if (const auto strong = worker.lock())
            strong->scheduleWarmIdleWorker();
    };
}

// Without playback the recorder queue function stays empty. Otherwise it refers to the flight
// recorder inside the playback core, so the shutdown has to run before live.playback is released.
AppStateShutdown::Dependencies liveShutdownDependencies(LiveAppState& live)
{
    std::function<TaskHandle<>()> recorderQueue;
    if (live.playback)
        recorderQueue = [&recorder = live.playback->flightRecorder()] { return recorder.queueTail(); };
    return AppStateShutdown::Dependencies::fromServices(live.state->services(), std::move(recorderQueue));
}

// Parts that live does not have are skipped and their dependencies keep their defaults. The result
// refers to the state and to objects inside the playback core, so it must not be used after live
// is destroyed.
std::shared_ptr<StartupOperations> makeLiveStartupOperations(LiveAppState& live)
{
    auto d = LiveStartupOperations::Dependencies::fromServices(live.state->services());
    d.shutdown = liveShutdownDependencies(live);
    if (live.playback) {
        // Both callbacks capture the transport itself and not live, so they remain valid if live
        // is moved. They differ in the idle presentation asked for: none in particular here, the
        // huge reading view for the workspace.
        d.showPlayer = [&transport = live.playback->transport()] {
            transport.showReadNowPlayer(std::nullopt);
        };
        d.openWorkspace = [&transport = live.playback->transport()] {
            transport.showReadNowPlayer(ReadNowOverlayIdlePresentation::hugeReading);
        };
        d.timeline = &live.playback->timeline();
    }
    if (live.playlist)
        d.playlist = &live.playlist->operations();
    d.shortcuts = live.shortcuts;
    d.warmIdleWorker = liveWarmIdleWorker(live);
    // The importer comes from the read actions, so it is present only when makeReadActions() has
    // run.
    if (live.readActions)
        d.importer = live.readActions->browserArticleImport->importer();
    return std::make_shared<LiveStartupOperations>(*live.state, std::move(d));
}

} // namespace vz
