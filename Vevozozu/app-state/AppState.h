#pragma once
// The one object that holds the state of the running application: the services it works through, the
// settings, and everything a window, panel or menu shows. It is a façade over groups, one per concern,
// each a QObject whose observable properties follow the rules of Observable; views reach a group as a
// constant property (appState.player.readNowOverlayText) and C++ as a reference (state.player()).
//
// The façade owns what spans groups: the change hooks whose follow-up work lands in another group (the
// queue and Playlist indexes, the visible durations that the engine, voice, speed and overrides
// invalidate), and the bindings through which the unload logic and the pronunciation editor act on the
// state. Operations of the features live in their own files as functions over the state; values that
// follow from several fields are computed on every read there (QueueViews, PlayerDisplay,
// PronunciationMarks, PlaybackActivity).
//
// Built once by the composition root on the main thread; nothing is observed or notified while it is
// built. Main thread only.

#include "Vevozozu/app-state/AppStatePreferenceStores.h"
#include "Vevozozu/app-state/AppStateServices.h"

#include <QObject>
#include <memory>

namespace vz {

// The groups are held by pointer: a file includes the header of each group it uses, so an edit of one
// group compiles again only the files that use it. The views reach them through the generated
// meta-object, which includes them all.
class Capture;
class Diagnostics;
class DraftReader;
class EngineSetup;
class History;
class Permissions;
class PlaybackConflicts;
class PlaybackFlags;
class PlayerLook;
class PlayerProgress;
class PlayerTexts;
class PlayerTransport;
class Playlist;
class PronunciationEditor;
class Queue;
class ReadTiming;
class ReaderHelper;
class ReplayCache;
class Shortcuts;
class SpeechSettings;
class Statistics;
class StatusTexts;
class TextInspection;
class Voices;
class PlayerDisplay;
class InteractiveRuntimeUnloadState;
// Only the owners of the playing timeline's and the background preparation's bookkeeping see it.
class BackgroundPreparation;
class IdleEngineWarmUp;
class Timeline;

struct AppStateEnvironment;
class Executor;
class OwnedTasks;
class PronunciationEditorBinding;
class PronunciationEditorState;
class RuntimeUnloadBinding;
struct QueueItem;

class AppState : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("Vevozozu/app-state/groups/Capture.h")
    Q_MOC_INCLUDE("Vevozozu/app-state/groups/Diagnostics.h")
    Q_MOC_INCLUDE("Vevozozu/app-state/groups/DraftReader.h")
    Q_MOC_INCLUDE("Vevozozu/app-state/groups/EngineSetup.h")
    Q_MOC_INCLUDE("Vevozozu/app-state/groups/History.h")
    Q_MOC_INCLUDE("Vevozozu/app-state/groups/Permissions.h")
    Q_MOC_INCLUDE("Vevozozu/app-state/groups/PlaybackConflicts.h")
    Q_MOC_INCLUDE("Vevozozu/app-state/groups/PlaybackFlags.h")
    Q_MOC_INCLUDE("Vevozozu/app-state/groups/PlayerLook.h")
    Q_MOC_INCLUDE("Vevozozu/app-state/groups/PlayerProgress.h")
    Q_MOC_INCLUDE("Vevozozu/app-state/groups/PlayerTexts.h")
    Q_MOC_INCLUDE("Vevozozu/app-state/groups/PlayerTransport.h")
    Q_MOC_INCLUDE("Vevozozu/app-state/groups/Playlist.h")
    Q_MOC_INCLUDE("Vevozozu/app-state/groups/PronunciationEditor.h")
    Q_MOC_INCLUDE("Vevozozu/app-state/groups/Queue.h")
    Q_MOC_INCLUDE("Vevozozu/app-state/groups/ReadTiming.h")
    Q_MOC_INCLUDE("Vevozozu/app-state/groups/ReaderHelper.h")
    Q_MOC_INCLUDE("Vevozozu/app-state/groups/ReplayCache.h")
    Q_MOC_INCLUDE("Vevozozu/app-state/groups/Shortcuts.h")
    Q_MOC_INCLUDE("Vevozozu/app-state/groups/SpeechSettings.h")
    Q_MOC_INCLUDE("Vevozozu/app-state/groups/Statistics.h")
    Q_MOC_INCLUDE("Vevozozu/app-state/groups/StatusTexts.h")
    Q_MOC_INCLUDE("Vevozozu/app-state/groups/TextInspection.h")
    Q_MOC_INCLUDE("Vevozozu/app-state/groups/Voices.h")
    Q_MOC_INCLUDE("Vevozozu/app-state/derived/PlayerDisplay.h")
    Q_MOC_INCLUDE("Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h")
    Q_PROPERTY(PlayerTexts* player READ playerObject CONSTANT)
    Q_PROPERTY(PlayerProgress* playerProgress READ playerProgressObject CONSTANT)
    Q_PROPERTY(PlayerTransport* playerTransport READ playerTransportObject CONSTANT)
    Q_PROPERTY(PlaybackFlags* playback READ playbackObject CONSTANT)
    Q_PROPERTY(StatusTexts* status READ statusObject CONSTANT)
    Q_PROPERTY(Permissions* permissions READ permissionsObject CONSTANT)
    Q_PROPERTY(EngineSetup* engines READ enginesObject CONSTANT)
    Q_PROPERTY(PlaybackConflicts* conflicts READ conflictsObject CONSTANT)
    Q_PROPERTY(ReadTiming* readTiming READ readTimingObject CONSTANT)
    Q_PROPERTY(Diagnostics* diagnostics READ diagnosticsObject CONSTANT)
    Q_PROPERTY(Capture* capture READ captureObject CONSTANT)
    Q_PROPERTY(TextInspection* textInspection READ textInspectionObject CONSTANT)
    Q_PROPERTY(Statistics* statistics READ statisticsObject CONSTANT)
    Q_PROPERTY(Voices* voices READ voicesObject CONSTANT)
    Q_PROPERTY(SpeechSettings* speech READ speechObject CONSTANT)
    Q_PROPERTY(PronunciationEditor* pronunciation READ pronunciationObject CONSTANT)
    Q_PROPERTY(ReaderHelper* readerHelper READ readerHelperObject CONSTANT)
    Q_PROPERTY(PlayerLook* look READ lookObject CONSTANT)
    Q_PROPERTY(Shortcuts* shortcuts READ shortcutsObject CONSTANT)
    Q_PROPERTY(DraftReader* draftReader READ draftReaderObject CONSTANT)
    Q_PROPERTY(Queue* queue READ queueObject CONSTANT)
    Q_PROPERTY(Playlist* playlist READ playlistObject CONSTANT)
    Q_PROPERTY(History* history READ historyObject CONSTANT)
    Q_PROPERTY(ReplayCache* replayCache READ replayCacheObject CONSTANT)
    Q_PROPERTY(InteractiveRuntimeUnloadState* runtimeUnload READ runtimeUnloadObject CONSTANT)
    Q_PROPERTY(PlayerDisplay* display READ displayObject CONSTANT)

public:
    explicit AppState(AppStateEnvironment environment, QObject* parent = nullptr);
    ~AppState() override;

    Executor& executor() const { return *m_executor; }
    // Tasks the state's own operations start (a setting's switch, a recorder's write): they end with it.
    OwnedTasks& tasks() const { return *m_tasks; }
    const AppStatePreferenceStores& preferences() const { return m_preferences; }
    const AppStateServices& services() const { return m_services; }

    PlayerTexts& player() const { return *m_player; }
    PlayerProgress& playerProgress() const { return *m_playerProgress; }
    PlayerTransport& playerTransport() const { return *m_playerTransport; }
    PlaybackFlags& playback() const { return *m_playback; }
    StatusTexts& status() const { return *m_status; }
    Permissions& permissions() const { return *m_permissions; }
    EngineSetup& engines() const { return *m_engines; }
    PlaybackConflicts& conflicts() const { return *m_conflicts; }
    ReadTiming& readTiming() const { return *m_readTiming; }
    Diagnostics& diagnostics() const { return *m_diagnostics; }
    Capture& capture() const { return *m_capture; }
    Timeline& timeline() const { return *m_timeline; }
    BackgroundPreparation& backgroundPreparation() const { return *m_backgroundPreparation; }
    TextInspection& textInspection() const { return *m_textInspection; }
    Statistics& statistics() const { return *m_statistics; }
    Voices& voices() const { return *m_voices; }
    SpeechSettings& speech() const { return *m_speech; }
    PronunciationEditor& pronunciation() const { return *m_pronunciation; }
    ReaderHelper& readerHelper() const { return *m_readerHelper; }
    PlayerLook& look() const { return *m_look; }
    Shortcuts& shortcuts() const { return *m_shortcuts; }
    DraftReader& draftReader() const { return *m_draftReader; }
    Queue& queue() const { return *m_queue; }
    Playlist& playlist() const { return *m_playlist; }
    History& history() const { return *m_history; }
    ReplayCache& replayCache() const { return *m_replayCache; }
    InteractiveRuntimeUnloadState& runtimeUnload() const { return *m_runtimeUnload; }
    PlayerDisplay& display() const { return *m_display; }

    // The editor actions' view of the pronunciation group (its lists go to the applier and are saved).
    PronunciationEditorState& pronunciationEditorState() const;

    // Set by the start-up task once shortcuts are registered and the observers and monitors installed.
    bool hasStartedServices = false;

    // The idle engine's warm-up, set by the worker while it exists; none: nothing warms.
    void setIdleEngineWarmUp(IdleEngineWarmUp* warmUp) { m_idleEngineWarmUp = warmUp; }
    IdleEngineWarmUp* idleEngineWarmUp() const { return m_idleEngineWarmUp; }
    // Cancels the idle engine's warm-up and forgets which engine and voice it warmed.
    void cancelWarmIdleWorker();

private:
    void installChangeHooks();
    void connectRuntimeUnload();
    void rebuildQueueItemIndexes(const QList<QueueItem>& previous);
    void rebuildPlaylistIndexes(const QList<PlaylistItem>& previous);
    void clearPlaylistVisibleDurations();

    PlayerTexts* playerObject() const { return m_player; }
    PlayerProgress* playerProgressObject() const { return m_playerProgress; }
    PlayerTransport* playerTransportObject() const { return m_playerTransport; }
    PlaybackFlags* playbackObject() const { return m_playback; }
    StatusTexts* statusObject() const { return m_status; }
    Permissions* permissionsObject() const { return m_permissions; }
    EngineSetup* enginesObject() const { return m_engines; }
    PlaybackConflicts* conflictsObject() const { return m_conflicts; }
    ReadTiming* readTimingObject() const { return m_readTiming; }
    Diagnostics* diagnosticsObject() const { return m_diagnostics; }
    Capture* captureObject() const { return m_capture; }
    TextInspection* textInspectionObject() const { return m_textInspection; }
    Statistics* statisticsObject() const { return m_statistics; }
    Voices* voicesObject() const { return m_voices; }
    SpeechSettings* speechObject() const { return m_speech; }
    PronunciationEditor* pronunciationObject() const { return m_pronunciation; }
    ReaderHelper* readerHelperObject() const { return m_readerHelper; }
    PlayerLook* lookObject() const { return m_look; }
    Shortcuts* shortcutsObject() const { return m_shortcuts; }
    DraftReader* draftReaderObject() const { return m_draftReader; }
    Queue* queueObject() const { return m_queue; }
    Playlist* playlistObject() const { return m_playlist; }
    History* historyObject() const { return m_history; }
    ReplayCache* replayCacheObject() const { return m_replayCache; }
    InteractiveRuntimeUnloadState* runtimeUnloadObject() const { return m_runtimeUnload; }
    PlayerDisplay* displayObject() const { return m_display; }

    Executor* m_executor;
    std::unique_ptr<OwnedTasks> m_tasks;
    AppStatePreferenceStores m_preferences;
    AppStateServices m_services;

    // Children of the façade, built in this order.
    PlayerTexts* m_player;
    PlayerProgress* m_playerProgress;
    PlayerTransport* m_playerTransport;
    PlaybackFlags* m_playback;
    StatusTexts* m_status;
    Permissions* m_permissions;
    EngineSetup* m_engines;
    PlaybackConflicts* m_conflicts;
    ReadTiming* m_readTiming;
    Diagnostics* m_diagnostics;
    Capture* m_capture;
    Timeline* m_timeline;
    BackgroundPreparation* m_backgroundPreparation;
    TextInspection* m_textInspection;
    Statistics* m_statistics;
    Voices* m_voices;
    SpeechSettings* m_speech;
    PronunciationEditor* m_pronunciation;
    ReaderHelper* m_readerHelper;
    PlayerLook* m_look;
    Shortcuts* m_shortcuts;
    DraftReader* m_draftReader;
    Queue* m_queue;
    Playlist* m_playlist;
    History* m_history;
    ReplayCache* m_replayCache;

    std::unique_ptr<RuntimeUnloadBinding> m_runtimeUnloadBinding;
    InteractiveRuntimeUnloadState* m_runtimeUnload;
    std::unique_ptr<PronunciationEditorBinding> m_pronunciationEditorBinding;
    PlayerDisplay* m_display;
    IdleEngineWarmUp* m_idleEngineWarmUp = nullptr;
};

} // namespace vz
