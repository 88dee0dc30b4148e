/*
 * Builds the application's state from its environment and wires together the parts that affect
 * each other. The constructor first completes and checks the services, then creates the groups,
 * then the runtime unload logic and the bindings that work on those groups, and installs the
 * change hooks last. From then on control returns here mainly through the hooks: a new queue or
 * Playlist rebuilds its lookups, and a new engine, voice, speed or override list clears the
 * visible durations. Destruction cancels the running tasks and removes the unload logic while the
 * groups still exist.
 */
#include "Vevozozu/app-state/AppState.h"

#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/IdleEngineWarmUp.h"
#include "Vevozozu/app-state/bindings/detail/PronunciationEditorBinding.h"
#include "Vevozozu/app-state/bindings/detail/RuntimeUnloadBinding.h"
#include "Vevozozu/app-state/derived/PlayerDisplay.h"
#include "Vevozozu/app-state/derived/QueueIndexes.h"
#include "Vevozozu/app-state/groups/BackgroundPreparation.h"
#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/DraftReader.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/History.h"
#include "Vevozozu/app-state/groups/Permissions.h"
#include "Vevozozu/app-state/groups/PlaybackConflicts.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/PronunciationEditor.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/ReadTiming.h"
#include "Vevozozu/app-state/groups/ReaderHelper.h"
#include "Vevozozu/app-state/groups/ReplayCache.h"
#include "Vevozozu/app-state/groups/Shortcuts.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/Statistics.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/chunking/PauseResumeFadeSettings.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"
#include "Vevozozu/text-preparation/SpeechNormalizationSetting.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "platform/async/OwnedTasks.h"

namespace vz {

namespace {

// A missing slot is the composition's fault. Only the headless environment completes the services; a state
// without that completion is the composition root's, which must have installed all of its own.
void requireServices(const AppStateServices& services, bool composed)
{
    // Only the first empty slot is named, and qFatal ends the process, so with several missing
    // they come to light one run at a time.
    if (const QList<const char*> empty = services.emptySlots(composed); !empty.isEmpty())
        qFatal("application state: the composition left its %s empty", empty.front());
}

} // namespace

// The preferences and services are moved out of the environment in the initializer list. The body
// must therefore read them from the members; only the other fields of the environment, such as the
// back ends and voice registries, are still usable there.
AppState::AppState(AppStateEnvironment environment, QObject* parent)
    : QObject(parent), m_executor(environment.executor), m_tasks(std::make_unique<OwnedTasks>(*m_executor)),
      m_preferences(std::move(environment.preferences)), m_services(std::move(environment.services))
{
    Q_ASSERT(m_executor && m_preferences.standard);
    // The flag is taken from whether a completion function exists and tells emptySlots which rule
    // to apply. The completion runs before the check, so the slots it fills count as present.
    const bool composed = !environment.completeServices;
    if (environment.completeServices)
        environment.completeServices(m_services, m_preferences);
    requireServices(m_services, composed);
    const AppStatePreferenceStores& p = m_preferences;

    // Each group gets the façade as its parent, and QObject deletes children only after the
    // façade's own members are gone. A group's destructor must therefore not use the services, the
    // preference stores or the bindings.
    m_player = new PlayerTexts(this);
    m_playerProgress = new PlayerProgress(this);
    m_playerTransport = new PlayerTransport(this);
    m_playback = new PlaybackFlags(this);
    m_status = new StatusTexts(this);
    m_permissions = new Permissions(this);
    m_engines = new EngineSetup(environment.backends, this);
    m_conflicts = new PlaybackConflicts(this);
    m_readTiming = new ReadTiming(this);
    m_diagnostics = new Diagnostics(*p.standard, *p.developerPlaybackFlightRecorderDefaults, this);
    m_capture = new Capture(this);
    m_timeline = new Timeline(this);
    m_backgroundPreparation = new BackgroundPreparation(this);
    m_textInspection = new TextInspection(p.textInspectionPreferenceDefaults, this);
    m_statistics = new Statistics(*p.playbackStatisticsDefaults, this);
    // A voice selection that the composition supplied is kept; otherwise one is made from the
    // preference stores. Either way m_services holds it, because the Voices group below receives
    // only a raw pointer.
    if (!m_services.voiceSelection)
        m_services.voiceSelection = std::make_shared<SelectedVoiceSettings>(
            SelectedVoiceSettings::Stores{p.selectedBackendDefaults, p.selectedVoiceDefaults},
            environment.backends, [&environment](const QString& backendID) {
                QStringList ids;
                for (const auto& option : Voices::listedVoiceOptions(backendID, environment.voiceRegistries,
                                                                     environment.kokoroVoices.get()))
                    ids.append(option.id);
                return ids;
            });
    m_voices =
        new Voices({m_services.voiceSelection.get(), p.voiceFavoriteDefaults.get(),
                    p.lightningVoiceFavoriteDefaults.get(), p.voicePreviewSpokenNameDefaults.get(),
                    p.voiceLanguageFilterDefaults.get(), environment.backends, environment.kokoroVoices,
                    environment.voiceRegistries, environment.reloadVoiceRegistries},
                   this);
    // These two fallbacks work like the voice selection and must come before SpeechSettings, which
    // is handed their raw pointers. The speech speeds have no fallback here and are passed on as
    // they are.
    if (!m_services.pauseResumeFade)
        m_services.pauseResumeFade =
            std::make_shared<PauseResumeFadeSettings>(p.pauseResumeTransitionDefaults);
    if (!m_services.speechNormalization)
        m_services.speechNormalization =
            std::make_shared<SpeechNormalizationSetting>(p.speechTextNormalizationDefaults);
    m_speech = new SpeechSettings({m_services.speechSpeeds.get(), m_services.speechNormalization.get(),
                                   m_services.pauseResumeFade.get()},
                                  this);
    // The editor opens on the selected engine, which is always one of the offered engines or Kokoro.
    m_pronunciation = new PronunciationEditor(*p.standard, m_voices->selectedBackendID(), this);
    m_readerHelper = new ReaderHelper(environment.readerHelperConfiguration, this);
    m_look =
        new PlayerLook(*p.menuBarStatusIconPreferenceDefaults, *p.readNowOverlayPreferenceDefaults, this);
    m_shortcuts = new Shortcuts(*p.keyboardShortcutDefaults, *p.closedAppShortcutDefaults, this);
    m_draftReader = new DraftReader(this);
    m_queue = new Queue(this);
    m_playlist = new Playlist(this);
    m_history = new History(this);
    m_replayCache = new ReplayCache(*p.playlistAudioCachePreferenceDefaults, this);

    // The binding is created first because the unload state takes a pointer to it. It is also
    // declared earlier in the class, and the destructor deletes the unload state by hand, so the
    // binding outlives its user.
    m_runtimeUnloadBinding = std::make_unique<RuntimeUnloadBinding>(*this);
    m_runtimeUnload = new InteractiveRuntimeUnloadState(
        {m_executor, m_runtimeUnloadBinding.get(), m_services.readNowPlaybackCoordinator,
         m_services.ttsService, p.idleRuntimeUnloadDefaults.get(),
         m_services.ttsService->interactiveRuntimeEpochClock(),
         m_services.interactiveRuntimeMemoryPressureProvider, environment.wakeSource,
         m_services.idleRuntimeUnloadCountdownOverlayPresenter.get()},
        this);
    connectRuntimeUnload();
    m_pronunciationEditorBinding =
        std::make_unique<PronunciationEditorBinding>(*this, m_services.pronunciationOverrideApplier);
    // Receives the whole façade rather than single groups, so it is built once the groups, the
    // unload state and the bindings exist.
    m_display = new PlayerDisplay(*this);

    // No hook has run yet, so the metrics of an empty queue are set by hand. Later values come
    // from rebuildQueueItemIndexes().
    m_queue->setQueueTransportMetrics(queueTransportMetrics({}));
    // Comes last so that nothing set during construction starts follow-up work, and because the
    // hooks reach into several groups that must all exist.
    installChangeHooks();
}

AppState::~AppState()
{
    // Tasks are cancelled first, while the groups and services they may work on are still there.
    m_tasks->cancelAll();
    // The unload state calls back into the state through its binding; it goes first.
    delete m_runtimeUnload;
    // Deleting a QObject takes it off its parent's list of children, so the base destructor will
    // not delete it again. The null keeps the member from pointing at the deleted object.
    m_runtimeUnload = nullptr;
}

PronunciationEditorState& AppState::pronunciationEditorState() const
{
    return *m_pronunciationEditorBinding;
}

// Does nothing when no warm-up is set. The unload state also reaches this through its cancel
// request signal.
void AppState::cancelWarmIdleWorker()
{
    if (m_idleEngineWarmUp)
        m_idleEngineWarmUp->cancelWarmUp();
}

// Called as soon as the unload state exists, and needs the status and playback groups, which were
// created earlier. Qt runs the slots of a signal in the order they were connected, which is what
// the order requirement below relies on.
void AppState::connectRuntimeUnload()
{
    connect(m_runtimeUnload, &InteractiveRuntimeUnloadState::interactionStatusAnnounced, m_status,
            &StatusTexts::setInteractionStatus);
    connect(m_runtimeUnload, &InteractiveRuntimeUnloadState::warmIdleWorkerCancelRequested, this,
            &AppState::cancelWarmIdleWorker);
    // Before the player's refresh, which the playback core connects later and which reads these.
    connect(m_runtimeUnload, &InteractiveRuntimeUnloadState::pausedReadRuntimeUnloaded, this, [this] {
        m_playback->setIsSynthesizing(false);
        m_status->setPlaybackStatus(QStringLiteral("Playback paused."));
    });
}

// A hook runs when the field already holds the new value and is handed the old one, so each
// handler reads the current value from the group and compares the two where it matters.
void AppState::installChangeHooks()
{
    m_queue->queueItemsField().setChangeHook(
        [this](const QList<QueueItem>& previous) { rebuildQueueItemIndexes(previous); });
    m_playlist->playlistItemsField().setChangeHook(
        [this](const QList<PlaylistItem>& previous) { rebuildPlaylistIndexes(previous); });

    // The visible durations depend on the engine, the voice, the speed and the overrides.
    const auto onTextChange = [this](const QString& previous, const QString& current) {
        if (!ObservationEquality<QString>::equal(previous, current))
            clearPlaylistVisibleDurations();
    };
    // The lambda is copied into the hook, so it outlives this function; it holds nothing but the
    // façade's pointer.
    m_voices->selectedBackendIDField().setChangeHook([this, onTextChange](const QString& previous) {
        onTextChange(previous, m_voices->selectedBackendID());
    });
    m_voices->selectedVoiceIDField().setChangeHook([this, onTextChange](const QString& previous) {
        onTextChange(previous, m_voices->selectedVoiceID());
    });
    // Only the speed counts. Going from 1.0 to 1.25 clears the durations, while a change elsewhere
    // in these settings leaves them in place. The Supertonic hook below works the same way,
    // whichever engine is selected.
    m_speech->kokoroSpeechSettingsField().setChangeHook([this](const TindrelSpeechSettings& previous) {
        if (previous.speedMultiplier() != m_speech->kokoroSpeechSettings().speedMultiplier())
            clearPlaylistVisibleDurations();
    });
    m_speech->supertonicSpeechSettingsField().setChangeHook([this](const SupertonicSpeechSettings& previous) {
        if (previous.speedMultiplier() != m_speech->supertonicSpeechSettings().speedMultiplier())
            clearPlaylistVisibleDurations();
    });
    m_pronunciation->pronunciationOverridesField().setChangeHook(
        [this](const PronunciationOverrideList& previous) {
            if (previous != m_pronunciation->pronunciationOverrides())
                clearPlaylistVisibleDurations();
        });
}

// Recomputes the lookup by ID and the transport metrics from the complete new list, so adding,
// removing and reordering need no separate handling. An empty list gives the same metrics call as
// the constructor's.
void AppState::rebuildQueueItemIndexes(const QList<QueueItem>& previous)
{
    Queue& queue = *m_queue;
    const QList<QueueItem>& items = queue.queueItems();
    queue.setQueueItemsByID(queueItemIndex(items));
    queue.setQueueTransportMetrics(queueTransportMetrics(items));
    queue.dropLiveGrouping();
    // The revision goes up only when the old and new items differ in a way that matters to text
    // inspection; other queue changes do not invalidate its projection.
    if (!queueItemsMatchForTextInspection(previous, items))
        m_textInspection->bumpLiveTextInspectionProjectionRevision();
}

// Does the full rebuild for ordinary changes and skips it while the Playlist publishes a targeted
// duration update. Such an update must not add, remove or reorder items, since the position and
// segment lookups are left as they were.
void AppState::rebuildPlaylistIndexes(const QList<PlaylistItem>& previous)
{
    Playlist& playlist = *m_playlist;
    if (!playlist.isPublishingTargetedDurationUpdate()) {
        const QList<PlaylistItem>& items = playlist.playlistItems();
        playlist.replaceLookups(playlistItemPositions(items), playlistItemIDsBySegmentID(items),
                                playlistSegmentsByID(items));
        // An item that came through the change as it was keeps its exact duration, so its row does not
        // fall back to the estimate while nothing about it changed.
        const auto before = playlistItemPositions(previous);
        // Items are matched by ID and then compared as a whole, so position does not matter. Going
        // from [A, B, C] to [B, edited A], B keeps its duration although it moved, while the
        // entries of A and C are removed. A newly added item is not in the old positions and
        // counts as changed.
        QSet<QUuid> unchanged;
        for (const PlaylistItem& item : items)
            if (const auto at = before.constFind(item.id()); at != before.cend() && previous[*at] == item)
                unchanged.insert(item.id());
        playlist.playlistVisibleDurationByItemIDField().change([&](PlaylistVisibleDurations& durations) {
            durations.removeIf([&](const auto& entry) { return !unchanged.contains(entry.key()); });
        });
        // Unlike the queue's rebuild, this makes no comparison first: each full rebuild raises the
        // revision.
        m_textInspection->bumpLiveTextInspectionProjectionRevision();
    }
    // Stands outside the condition because the queue's live grouping is dropped after a targeted
    // duration update as well.
    m_queue->dropLiveGrouping();
}

// Empties the map in a single change. Rows then show the estimate until an exact duration is
// stored again.
void AppState::clearPlaylistVisibleDurations()
{
    m_playlist->playlistVisibleDurationByItemIDField().change(
        [](PlaylistVisibleDurations& durations) { durations.clear(); });
}

} // namespace vz
