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
    // Read straight from the members: a CONSTANT member property has no setter.
    Q_PROPERTY(PlayerTexts* player MEMBER m_player CONSTANT)
    Q_PROPERTY(PlayerProgress* playerProgress MEMBER m_playerProgress CONSTANT)
    Q_PROPERTY(PlayerTransport* playerTransport MEMBER m_playerTransport CONSTANT)
    Q_PROPERTY(PlaybackFlags* playback MEMBER m_playback CONSTANT)
    Q_PROPERTY(StatusTexts* status MEMBER m_status CONSTANT)
    Q_PROPERTY(Permissions* permissions MEMBER m_permissions CONSTANT)
    Q_PROPERTY(EngineSetup* engines MEMBER m_engines CONSTANT)
    Q_PROPERTY(PlaybackConflicts* conflicts MEMBER m_conflicts CONSTANT)
    Q_PROPERTY(ReadTiming* readTiming MEMBER m_readTiming CONSTANT)
    Q_PROPERTY(Diagnostics* diagnostics MEMBER m_diagnostics CONSTANT)
    Q_PROPERTY(Capture* capture MEMBER m_capture CONSTANT)
    Q_PROPERTY(TextInspection* textInspection MEMBER m_textInspection CONSTANT)
    Q_PROPERTY(Statistics* statistics MEMBER m_statistics CONSTANT)
    Q_PROPERTY(Voices* voices MEMBER m_voices CONSTANT)
    Q_PROPERTY(SpeechSettings* speech MEMBER m_speech CONSTANT)
    Q_PROPERTY(PronunciationEditor* pronunciation MEMBER m_pronunciation CONSTANT)
    Q_PROPERTY(ReaderHelper* readerHelper MEMBER m_readerHelper CONSTANT)
    Q_PROPERTY(PlayerLook* look MEMBER m_look CONSTANT)
    Q_PROPERTY(Shortcuts* shortcuts MEMBER m_shortcuts CONSTANT)
    Q_PROPERTY(DraftReader* draftReader MEMBER m_draftReader CONSTANT)
    Q_PROPERTY(Queue* queue MEMBER m_queue CONSTANT)
    Q_PROPERTY(Playlist* playlist MEMBER m_playlist CONSTANT)
    Q_PROPERTY(History* history MEMBER m_history CONSTANT)
    Q_PROPERTY(ReplayCache* replayCache MEMBER m_replayCache CONSTANT)
    Q_PROPERTY(InteractiveRuntimeUnloadState* runtimeUnload MEMBER m_runtimeUnload CONSTANT)
    Q_PROPERTY(PlayerDisplay* display MEMBER m_display CONSTANT)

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
