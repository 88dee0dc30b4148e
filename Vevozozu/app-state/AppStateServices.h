#pragma once
// The long-lived services, stores and presenters the state holds, set once by the composition root. An
// interface's slot holds a NoService until the composition root installs the real one; a concrete class's
// slot stays empty until the composition root has one.

#include "Vevozozu/app-state/detail/services/NoPlaybackCoordinator.h"
#include "Vevozozu/app-state/services/AppIdentityDiagnosing.h"
#include "Vevozozu/app-state/services/BookReadingServices.h"
#include "Vevozozu/app-state/services/DraftReaderDraftStoring.h"
#include "Vevozozu/app-state/services/FlightRecorderSessionControlling.h"
#include "Vevozozu/app-state/services/MenuBarActionFeedbackPresenting.h"
#include "Vevozozu/app-state/services/NoService.h"
#include "Vevozozu/app-state/services/OCRCapturing.h"
#include "Vevozozu/app-state/services/PermissionGuidancePresenting.h"
#include "Vevozozu/app-state/services/ReadNowOverlayPresenting.h"
#include "Vevozozu/app-state/services/ReadNowPlaybackConflictPresenting.h"
#include "Vevozozu/app-state/services/ReadURLArticleLoading.h"
#include "Vevozozu/app-state/services/SelectionCapturing.h"
#include "Vevozozu/app-state/services/ShortcutHelperLaunchAgentManaging.h"
#include "Vevozozu/app-state/services/SourceApplicationResolving.h"
#include "Vevozozu/app-state/services/SpeechSynthesizing.h"
#include "Vevozozu/app-state/services/SupportCaptureStoring.h"
#include "Vevozozu/app-state/services/UnifiedVoicePickerPresenting.h"
#include "Vevozozu/chunking/AdaptivePlaybackProfileStore.h"
#include "Vevozozu/history/InMemoryHistoryEntryStore.h"
#include "Vevozozu/history/PlaylistAudioCacheMaintenance.h"
#include "Vevozozu/history/PlaylistAudioCachePresentationStore.h"
#include "Vevozozu/history/PlaylistAudioCaching.h"
#include "Vevozozu/playback-coordinator/CoordinatorRecordSources.h"
#include "Vevozozu/playlist/InMemoryPlaylistStore.h"
#include "Vevozozu/runtime-lifecycle/IdleRuntimeUnloadCountdownOverlayPresenting.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeMemoryPressure.h"
#include "Vevozozu/text-preparation/PronunciationOverrideApplier.h"
#include "Vevozozu/text-preparation/SpeechTextNormalizer.h"
#include "VevozozuShortcutSupport/GlobalShortcutManager.h"
#include "VevozozuShortcutSupport/ShortcutLaunchRequestStore.h"
#include "browser-bridge/BrowserArticleInboxStore.h"
#include "platform/async/Task.h"
#include "platform/distributed-notifications/InProcessNotificationCenter.h"
#include "platform/privacy-access/PrivacyAccess.h"

#include <QList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace vz {

class DeveloperPlaybackFlightRecorder;
class EngineSpeedSettings;
class PlaybackStatisticsRecorder;
class PlaybackStatisticsStoring;
class PauseResumeFadeSettings;
class ReaderHelperEngine;
class SelectedVoiceSettings;
class SpeechNormalizationSetting;
class SerialLane;

struct AppStateServices {
    std::shared_ptr<SpeechSynthesizing> ttsService = std::make_shared<IdleSpeechService>();
    // The engines' speeds, the same object the speech service reads; the state only mirrors them.
    std::shared_ptr<EngineSpeedSettings> speechSpeeds;
    // The selected engine and voice; the state makes it over its preferences and voices when none is
    // given, and only mirrors it.
    std::shared_ptr<SelectedVoiceSettings> voiceSelection;
    // The pause fade and the speech normalisation switch, made the same way.
    std::shared_ptr<PauseResumeFadeSettings> pauseResumeFade;
    std::shared_ptr<SpeechNormalizationSetting> speechNormalization;
    // Set by the composition root; absent in a state built without one.
    std::shared_ptr<DraftReaderDraftStoring> draftReaderDraftStore;
    std::shared_ptr<PermissionGuidancePresenting> permissionGuidancePresenter =
        noService<PermissionGuidancePresenting>();
    std::shared_ptr<MenuBarActionFeedbackPresenting> menuBarActionFeedbackPresenter =
        noService<MenuBarActionFeedbackPresenting>();
    std::shared_ptr<ReadNowPlaybackCoordinating> readNowPlaybackCoordinator =
        std::make_shared<NoPlaybackCoordinator>();
    std::shared_ptr<SupportCaptureStoring> supportCaptureStore = std::make_shared<NoSupportCapture>();
    // Where the support capture is exported to.
    std::shared_ptr<SaveFilePanel> saveFilePanel = std::make_shared<NoSaveFilePanel>();
    // What the desktop grants for reading other applications and capturing the screen.
    std::shared_ptr<PrivacyAccess> privacyAccess = std::make_shared<HeadlessPrivacyAccess>();
    std::shared_ptr<DeveloperPlaybackFlightRecorder> developerPlaybackFlightRecorder;
    // The recorder's session of this launch; none until the recorder is installed.
    std::shared_ptr<FlightRecorderSessionControlling> flightRecorderSession;
    std::shared_ptr<SelectionCapturing> selectionCaptureService = noService<SelectionCapturing>();
    std::shared_ptr<OCRCapturing> ocrCaptureService = noService<OCRCapturing>();
    std::shared_ptr<BookOCRRecognizing> bookOCRRecognizer = noService<BookOCRRecognizing>();
    std::shared_ptr<BookPageTurning> bookPageTurner = noService<BookPageTurning>();
    // The wait Book reading makes for a page to render: 0.5 s, ended early (without error) by cancellation.
    std::function<Task<void>()> bookRenderWait = standardBookRenderWait;
    std::shared_ptr<BrowserArticleInboxStore> browserArticleInbox;
    std::shared_ptr<BrowserArticleInboxStore> safariBrowserArticleInbox;
    std::shared_ptr<ReadURLArticleLoading> readURLArticleLoader = noService<ReadURLArticleLoading>();
    std::shared_ptr<GlobalShortcutManaging> globalShortcutManager;
    std::shared_ptr<ShortcutLaunchRequestStoring> shortcutLaunchRequestStore;
    std::shared_ptr<ShortcutHelperLaunchAgentManaging> shortcutHelperLaunchAgentManager =
        noService<ShortcutHelperLaunchAgentManaging>();
    // Tells the shortcut helper that its settings changed (the session bus in the application).
    std::shared_ptr<DistributedNotificationCenter> distributedNotificationCenter =
        std::make_shared<InProcessNotificationCenter>();
    std::shared_ptr<AppIdentityDiagnosing> appIdentityDiagnostics = noService<AppIdentityDiagnosing>();
    std::shared_ptr<CoordinatorPerformanceStoring> performanceStore;
    std::shared_ptr<AdaptivePlaybackProfileStoring> predictiveProfileStore;
    std::shared_ptr<HistoryEntryStoring> historyStore = std::make_shared<InMemoryHistoryEntryStore>();
    // The SQLite store in the application; in memory where app-owned storage cannot be resolved.
    std::shared_ptr<PlaylistStoring> playlistStore = std::make_shared<InMemoryPlaylistStore>();
    // Where the Playlist store's calls and the replay cache's chunk records run, one at a time in the order
    // they were made, so their disk syncs never hold the main thread. None in the tests that drive the loop
    // by hand: the calls then run on its next turn (runInOrder).
    std::shared_ptr<SerialLane> storeLane;
    std::shared_ptr<PlaybackStatisticsStoring> playbackStatisticsStore;
    std::shared_ptr<PlaybackStatisticsRecorder> playbackStatisticsRecorder;
    // The cache needs the Playlist Library folder and its maintenance the cache: the composition root
    // builds both; without them nothing is cached.
    std::shared_ptr<PlaylistAudioCaching> playlistAudioCacheStore;
    std::shared_ptr<PlaylistAudioCachePresentationStore> playlistAudioCachePresentationStore =
        std::make_shared<PlaylistAudioCachePresentationStore>();
    std::shared_ptr<PlaylistAudioCacheMaintenance> playlistAudioCacheMaintenance;
    // The private folder of a cache that lasts only this launch; the shutdown removes it.
    std::shared_ptr<QTemporaryDir> temporaryPlaylistAudioCacheFolder;
    std::shared_ptr<ReadNowOverlayPresenting> readNowOverlayPresenter = noService<ReadNowOverlayPresenting>();
    std::shared_ptr<UnifiedVoicePickerPresenting> unifiedVoicePickerPresenter =
        noService<UnifiedVoicePickerPresenting>();
    std::shared_ptr<ReadNowPlaybackConflictPresenting> readNowPlaybackConflictPresenter =
        noService<ReadNowPlaybackConflictPresenting>();
    std::shared_ptr<IdleRuntimeUnloadCountdownOverlayPresenting> idleRuntimeUnloadCountdownOverlayPresenter;
    InteractiveRuntimeMemoryPressureProvider interactiveRuntimeMemoryPressureProvider;
    std::shared_ptr<PronunciationOverrideApplier> pronunciationOverrideApplier;
    std::shared_ptr<SourceApplicationResolving> sourceApplicationResolver =
        noService<SourceApplicationResolving>();
    std::shared_ptr<ReaderHelperEngine> readerHelperEngine;
    std::shared_ptr<SpeechTextNormalizer> speechTextNormalizer;

    static Task<void> standardBookRenderWait();

    // The slots left empty (or holding the stand-in that does nothing) that the state needs: those its own
    // objects call from the start and, for a state the composition root made (`composed`), also those the
    // root always installs, whose features would otherwise stay silent.
    QList<const char*> emptySlots(bool composed) const;
};

} // namespace vz
