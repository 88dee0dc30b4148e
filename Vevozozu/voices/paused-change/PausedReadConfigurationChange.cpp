/*
 * Changes the voice, the engine or the Kokoro speed of a read while it is paused. A direct call, a
 * choice in the voice settings and a speed change all meet in request(), which checks the paused
 * item, checks the wanted voice, makes a plan and only then starts a task to prepare the read
 * again. The selection is switched at the start, so the plan carries the earlier values for a
 * rollback. Two state marks keep changes apart: the in-progress flag refuses a second request, and
 * m_writingSpeeds stops this class from answering its own writes to the settings.
 */
#include "Vevozozu/voices/paused-change/PausedReadConfigurationChange.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/read-policies/PlaybackPositions.h"
#include "Vevozozu/read-policies/PocketVoiceAvailability.h"
#include "Vevozozu/read-policies/ReadActionTimingRecording.h"
#include "Vevozozu/read-policies/ReadStartTexts.h"
#include "Vevozozu/read-policies/SynthesisSnapshotOfState.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"
#include "Vevozozu/speech-service/EngineSpeedSettings.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "Vevozozu/voices/selection/UnifiedVoicePickerActions.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"
#include "platform/async/Errors.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QScopedValueRollback>
#include <algorithm>

namespace vz {

namespace {

// Returns a copy, so the item in hand stays the same if the queue changes later; an id that is not
// in the list gives nullopt.
std::optional<QueueItem> firstItem(const QList<QueueItem>& items, const QUuid& id)
{
    const auto it = std::ranges::find(items, id, &QueueItem::id);
    return it == items.end() ? std::nullopt : std::optional(*it);
}

} // namespace

PausedReadConfigurationChange::Dependencies PausedReadConfigurationChange::Dependencies::fromServices(
    const AppStateServices& services, AppState& state, QueueTimeline& timeline,
    QueueLookaheadScheduling& lookahead, PlaylistAudioCacheCoordinator& cache,
    ReadActionTimingRecording& readActionTiming, std::shared_ptr<PausedReadConfigurationHost> host,
    std::shared_ptr<InteractiveWorkerResetting> workers, VoiceWorkerResetting* workerReset)
{
    // The values are matched by position, so their order must follow the struct's. The speeds and
    // the voice selection are dereferenced here and must be set.
    return {state,
            *services.speechSpeeds,
            *services.voiceSelection,
            timeline,
            lookahead,
            cache,
            readActionTiming,
            std::move(host),
            std::move(workers),
            workerReset,
            services.historyStore,
            services.ttsService,
            services.readNowPlaybackCoordinator,
            services.playlistAudioCacheStore,
            services.playlistAudioCachePresentationStore};
}

// m_tasks takes its executor from m_state, so m_state has to be declared before it in the class.
PausedReadConfigurationChange::PausedReadConfigurationChange(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_state(dependencies.state), m_speeds(dependencies.speeds),
      m_selection(dependencies.selection), m_timeline(dependencies.timeline),
      m_lookahead(dependencies.lookahead), m_readActionTiming(dependencies.readActionTiming),
      m_cache(dependencies.cache), m_host(std::move(dependencies.host)),
      m_workers(std::move(dependencies.workers)), m_workerReset(dependencies.workerReset),
      m_historyStore(std::move(dependencies.historyStore)), m_speech(std::move(dependencies.speech)),
      m_coordinator(std::move(dependencies.coordinator)), m_cacheStore(std::move(dependencies.cacheStore)),
      m_cachePresentation(std::move(dependencies.cachePresentation)), m_tasks(m_state.executor())
{
    // Both signals arrive when the setting already holds its new value. That is why the handlers
    // need the earlier value with the signal, and why a refusal has to write it back.
    connect(&m_speeds, &EngineSpeedSettings::kokoroSpeedChanged, this,
            &PausedReadConfigurationChange::followKokoroSpeed);
    connect(&m_selection, &SelectedVoiceSettings::chosen, this, &PausedReadConfigurationChange::followChoice);
}

PausedReadConfigurationChange::~PausedReadConfigurationChange() = default;

// Request --------------------------------------------------------------------------------------------

void PausedReadConfigurationChange::changePausedReadConfiguration(const BackendVoiceOption& option)
{
    // start() writes to the selection, which would come back through followChoice() as a new
    // request. The guard blocks that and is undone on every way out.
    const QScopedValueRollback requesting(m_writingSpeeds, true);
    // The selection has not been touched yet, so its present pair is the one a rollback needs. The
    // result is dropped: a refusal has already put its reason in the status text.
    request(option, std::nullopt, {m_selection.backendID(), m_selection.voiceID()});
}

void PausedReadConfigurationChange::followChoice(const SelectedVoiceChoice& choice)
{
    // A choice while nothing is paused is for future reads; one without a change is nothing to do.
    if (m_writingSpeeds || !m_state.playback().isPlaybackPaused() ||
        !m_state.queue().queueTransportMetrics().hasActiveTimelinePlayback)
        return;
    if (choice.backendID == choice.previousBackendID && choice.voiceID == choice.previousVoiceID)
        return;
    // The choice carries only ids, while request() needs the full option, so it is looked up in
    // the engine's list.
    const auto options = VoiceSelection::voiceOptions(m_state, choice.backendID);
    const auto voice = std::ranges::find(options, choice.voiceID, &BackendVoiceOption::id);
    const QScopedValueRollback requesting(m_writingSpeeds, true);
    // A voice that is not in the list counts as refused without asking request(), as there is no
    // option to hand it.
    if (voice == options.end() ||
        !request(*voice, std::nullopt, {choice.previousBackendID, choice.previousVoiceID})) {
        // A refused change leaves the read and the selection as they were.
        m_selection.selectBackend(choice.previousBackendID, choice.previousVoiceID);
        m_selection.setVoice(choice.previousBackendID, choice.previousVoiceID);
    }
}

void PausedReadConfigurationChange::followKokoroSpeed(double previous, double current)
{
    // Its own writes (a rollback) are no request; while nothing is paused a speed is for future reads.
    if (m_writingSpeeds || !m_state.playback().isPlaybackPaused())
        return;
    const auto& currentID = m_state.timeline().currentPlaybackItemID();
    const std::optional<QueueItem> item =
        currentID ? firstItem(m_state.queue().queueItems(), *currentID) : std::nullopt;
    // The setting belongs to one engine, so a paused read of another engine is not affected and
    // needs no new preparation.
    if (!item || item->backendID != EngineIdentifier::tindrel)
        return;
    // The read keeps its voice.
    const auto options = VoiceSelection::voiceOptions(m_state, item->backendID);
    const auto voice = std::ranges::find(options, item->voiceID, &BackendVoiceOption::id);
    if (voice == options.end())
        return;
    // Covers both outcomes: the writes of an accepted request, and the write below that puts the
    // speed back. The latter emits kokoroSpeedChanged again, which would otherwise start a request
    // in the opposite direction.
    const QScopedValueRollback requesting(m_writingSpeeds, true);
    // With a speed text of 1.25 the label becomes "1.25x", which describe() puts into its
    // messages.
    if (!request(*voice, SpeedChange{twoDecimalSpeedText(current) + u'x', previous},
                 {m_selection.backendID(), m_selection.voiceID()}))
        m_speeds.setKokoroSpeed(previous); // a refused change leaves the read and the setting as they were
}

// The checks come first and start() last, so a refusal leaves the selection and the playback flags
// alone. True means that the task was started, not that the read is ready.
bool PausedReadConfigurationChange::request(const BackendVoiceOption& option,
                                            const std::optional<SpeedChange>& speedChange,
                                            const PreviousSelection& previous)
{
    const std::optional<QueueItem> item = pausedItem();
    if (!item || !canSwitch(*item, option))
        return false;
    std::optional<PausedReadChangePlan> plan = plannedChange(*item, option, speedChange, previous);
    if (!plan)
        return false;
    start(*item, std::move(*plan), speedChange);
    return true;
}

// Gives the item to change, or puts the first refusal that applies into the status text and
// returns nothing. No current id and an id that has left the queue are treated alike.
std::optional<QueueItem> PausedReadConfigurationChange::pausedItem()
{
    StatusTexts& status = m_state.status();
    const PlaybackFlags& flags = m_state.playback();
    const auto& currentID = m_state.timeline().currentPlaybackItemID();
    std::optional<QueueItem> item =
        currentID ? firstItem(m_state.queue().queueItems(), *currentID) : std::nullopt;
    if (!item) {
        status.setInteractionStatus(missingItemRefusal);
        return std::nullopt;
    }
    if (!flags.isPlaybackPaused()) {
        status.setInteractionStatus(VoiceSelection::playingRefusal);
        return std::nullopt;
    }
    // Keeps changes from overlapping: the flag is set in start() and cleared by the rollback and
    // by the failed ending.
    if (flags.isPausedVoiceSwitchInProgress()) {
        status.setInteractionStatus(VoiceSelection::switchInProgressRefusal);
        return std::nullopt;
    }
    return item;
}

bool PausedReadConfigurationChange::canSwitch(const QueueItem& item, const BackendVoiceOption& option)
{
    StatusTexts& status = m_state.status();
    // Imported voices are read again before the list is built, so the check below does not judge
    // by an older list.
    VoiceSelection::reloadImportedVoices(m_state, option.backendID);
    const auto options = VoiceSelection::voiceOptions(m_state, option.backendID);
    if (std::ranges::find(options, option.id, &BackendVoiceOption::id) == options.end()) {
        status.setInteractionStatus(option.displayName + QStringLiteral(" is currently unavailable."));
        return false;
    }
    // The paused read already uses this engine, so only a change of engine has to ask whether it
    // is set up.
    if (option.backendID == item.backendID)
        return true;
    const auto availability = VoiceSelection::voicePreviewAvailability(m_state, option.backendID);
    VoicePreviewBrowserState& browser = *m_state.voices().voicePreviewBrowser();
    // The answer is stored before it is judged, so the voice browser shows the same availability
    // that this decision rests on, whether it is accepted or refused.
    browser.previewAvailabilityByBackendIDField().change(
        [&](PreviewAvailabilityByBackendID& map) { map.insert(option.backendID, availability); });
    if (availability == UnifiedVoicePickerPreviewAvailability::available)
        return true;
    const QString message =
        QStringLiteral("Set up ") + VoiceSelection::backendDisplayName(m_state, option.backendID) +
        QStringLiteral(" before switching the paused read. The current paused read is unchanged.");
    status.setInteractionStatus(message);
    // The same text goes to the voice browser as well, so the refusal can also be seen where
    // voices are chosen.
    browser.setStatus(message);
    return false;
}

std::optional<PausedReadChangePlan>
PausedReadConfigurationChange::plannedChange(const QueueItem& item, const BackendVoiceOption& option,
                                             const std::optional<SpeedChange>& speedChange,
                                             const PreviousSelection& previous)
{
    StatusTexts& status = m_state.status();
    // Both values describe the place in the old chunks, so they are taken before the new ones are
    // made.
    const qint64 chunkIndex = m_timeline.positions().currentPlaybackChunkIndex(item);
    const std::optional<qint64> wordOffset = highlightedWordSourceOffset(item.id, chunkIndex);
    // Loading can fail, and without the text there is nothing to cut into new chunks, so the
    // change is refused with the loader's own description.
    const auto text = item.fullText.load();
    if (!text) {
        status.setInteractionStatus(QStringLiteral("Could not read the paused read's text back: ") +
                                    text.error().description());
        return std::nullopt;
    }
    // The chunks are cut for the new engine, so an index into the old list need not point at the
    // same text in the new one.
    QList<QueueItemPlaybackChunk> chunks =
        makePlaybackChunks(*text, option.backendID, double(item.estimatedDurationSeconds));
    if (chunks.isEmpty()) {
        status.setInteractionStatus(QStringLiteral("Could not create replacement chunks for ") +
                                    VoiceSelection::backendDisplayName(m_state, option.backendID) +
                                    QLatin1Char('.'));
        return std::nullopt;
    }
    // Translates the old place, made of the chunk and, if known, the highlighted word, into the
    // new chunks.
    const ReadNowPlaybackLocation resume =
        PlaybackPositions::resolvedPlaybackLocation(item, chunkIndex, wordOffset, chunks, option.backendID);

    PausedReadChangePlan plan;
    plan.itemID = item.id;
    plan.option = option;
    plan.previousBackendID = previous.backendID;
    plan.previousVoiceID = previous.voiceID;
    // When the speed itself was changed, the setting already holds the new value. Going from 1.0
    // to 1.25, it reads 1.25 here, so the 1.0 for a rollback has to come from the request.
    plan.previousKokoroSpeed = speedChange ? speedChange->previousKokoroSpeed : m_speeds.kokoroSpeed();
    plan.previousSupertonicSpeed = m_speeds.supertonicSpeed();
    // A speed change is already in the settings, so the snapshot carries the new speed.
    plan.snapshot = playlistSynthesisSnapshot(m_state, option.backendID, option.id, *text);
    // Moved only now, because the resume location above was still worked out from this list.
    plan.replacementChunks = std::move(chunks);
    plan.resumeLocation = resume;
    plan.resumeChunkIndex = resume.originalChunkIndex;
    return plan;
}

// Fills in two messages of the plan for later and returns the third, which is shown at once. It
// must therefore run before the plan is moved into the task.
QString PausedReadConfigurationChange::describe(PausedReadChangePlan& plan,
                                                const std::optional<SpeedChange>& speedChange) const
{
    const BackendVoiceOption& option = plan.option;
    // A speed change keeps its voice, so its messages name the engine and the speed; for any other
    // change they name the voice and the engine.
    if (speedChange) {
        const QString& speedLabel = speedChange->label;
        const QString speedEngine =
            VoiceSelection::backendDisplayName(m_state, QString(EngineIdentifier::tindrel));
        plan.completionMessage =
            speedEngine + QStringLiteral(" speed set to ") + speedLabel + QLatin1Char('.');
        plan.pausedStatusMessage =
            QStringLiteral("Playback remains paused while the current chunk prepares at ") + speedLabel +
            QLatin1Char('.');
        return QStringLiteral("Preparing ") + speedLabel + QLatin1Char(' ') + speedEngine +
               QStringLiteral(" speech for the current location.");
    }
    const QString voiceLabel = VoiceSelection::voiceLabelWithRating(m_state, option.id, option.backendID);
    const QString engineName = VoiceSelection::backendDisplayName(m_state, option.backendID);
    plan.completionMessage =
        QStringLiteral("Selected ") + voiceLabel + QStringLiteral(" with ") + engineName + QLatin1Char('.');
    plan.pausedStatusMessage =
        QStringLiteral("Playback remains paused while the current chunk prepares with ") + voiceLabel +
        QLatin1Char('.');
    return QStringLiteral("Preparing ") + voiceLabel + QStringLiteral(" with ") + engineName +
           QStringLiteral(" for the current location.");
}

// Called only after all checks have passed. The order counts: the runtime is kept first, then the
// selection moves, then the plan is completed from the new state, and the task that takes the plan
// over comes last.
void PausedReadConfigurationChange::start(const QueueItem& item, PausedReadChangePlan plan,
                                          const std::optional<SpeedChange>& speedChange)
{
    keepRuntimeResident();
    m_selection.selectBackend(plan.option.backendID, plan.option.id);
    m_selection.setVoice(plan.option.backendID, plan.option.id);
    // Whether the engine's workers hold the voice is read over the new selection.
    if (plan.option.backendID == item.backendID)
        plan.workerResetBackendID = voiceWorkerResetBackendID(m_state, item.voiceID, plan.option.id);
    else
        plan.workerResetBackendID = item.backendID;
    // From here on pausedItem() refuses further requests until an ending clears the flag.
    m_state.playback().setIsPausedVoiceSwitchInProgress(true);
    m_state.status().setInteractionStatus(describe(plan, speedChange));

    // An earlier task is told to stop before its handle is overwritten.
    m_switchTask.cancel();
    // The task can outlive what it works on, so besides this object it gets a guarded pointer to
    // the state and a weak lifetime mark, by which it can tell whether they still exist.
    m_switchTask =
        m_tasks.spawn(reprepare(this, QPointer<AppState>(&m_state), m_lifetime.weak(), std::move(plan)));
}

// Gives the start of the highlighted word, or nothing if the highlight belongs to another item,
// another chunk or something other than a word. The place is then resolved from the chunk alone.
std::optional<qint64> PausedReadConfigurationChange::highlightedWordSourceOffset(const QUuid& itemID,
                                                                                 qint64 chunkIndex) const
{
    const auto& highlight = m_state.playerProgress().playbackTextHighlight();
    if (!highlight || highlight->itemID != itemID || highlight->chunkIndex != chunkIndex ||
        highlight->kind.kind() != PlaybackTextHighlightKind::Case::word)
        return std::nullopt;
    // The range is read only after the kind has been checked, since the tests above let nothing
    // but a word through.
    return highlight->kind.range().location;
}

void PausedReadConfigurationChange::keepRuntimeResident()
{
    // An unload started for memory pressure would take the engine away under the re-prepared read.
    InteractiveRuntimeUnloadState& unload = m_state.runtimeUnload();
    unload.memoryPressure().cancelMemoryPressureRuntimeRetirement(false);
    unload.memoryPressure().resetMemoryPressureRuntimeUnloadPolicy();
    unload.updateIdleRuntimeUnloadDebugOverlay();
    unload.memoryPressure().cancelMemoryPressureRuntimeRetirement(true);
    m_coordinator->resumeSynthesisAfterSuspension();
}

// Endings ----------------------------------------------------------------------------------------------

void PausedReadConfigurationChange::rollBackPausedReadConfiguration(const QString& message,
                                                                    const QString& backendID,
                                                                    const QString& voiceID,
                                                                    double kokoroSpeechSpeed,
                                                                    double supertonicSpeechSpeed)
{
    PlaybackFlags& flags = m_state.playback();
    // Cleared before the old values are written back, so the state no longer counts as changing
    // when others read it.
    flags.setIsPausedVoiceSwitchInProgress(false);
    m_switchTask = {};
    // The voice pair and the speeds come from the caller, because the settings have held the new
    // choice since start().
    m_selection.selectBackend(backendID, voiceID);
    m_selection.setVoice(backendID, voiceID);

    {
        // Setting the Kokoro speed emits the signal that followKokoroSpeed() listens to; without
        // the guard a rollback could begin a new change.
        const QScopedValueRollback restoring(m_writingSpeeds, true);
        m_speeds.setKokoroSpeed(kokoroSpeechSpeed);
        m_speeds.setSupertonicSpeed(supertonicSpeechSpeed);
    }
    if (!flags.isPlaybackPaused()) {
        // The user pressed play during the change: the old read was already stopped, so it stays paused.
        flags.setIsPlaybackPaused(true);
        // Sent only when the flag had to be turned back, so a listener can tell a play request
        // that was overruled from a read that stayed paused throughout.
        emit readKeptPaused();
    }
    // The counterpart of keepRuntimeResident(): start() called off the unloading for memory
    // pressure, and with the change over the question is put again.
    m_state.runtimeUnload().memoryPressure().reevaluateMemoryPressureRuntimeUnload();
    m_state.status().setPlaybackStatus(QStringLiteral("Playback remains paused with ") +
                                       VoiceSelection::voiceLabelWithRating(m_state, voiceID, backendID) +
                                       QLatin1Char('.'));
    m_state.status().setInteractionStatus(message);
    // Comes last, so listeners find the selection, the speeds, the flags and the texts already
    // restored.
    emit rolledBack();
}

// Stops the task and nothing more. The in-progress flag and the selection stay as they are, so
// pausedItem() keeps refusing requests until the flag is cleared elsewhere.
void PausedReadConfigurationChange::cancelPausedVoiceSwitch()
{
    m_switchTask.cancel();
    m_switchTask = {};
}

// Unlike the rollback, this ending leaves the new selection and speeds in place and emits no
// signal of its own. It only brings the flags back to a paused, silent state and tells the user
// why.
void PausedReadConfigurationChange::endPausedReadConfigurationChange(const QUuid& itemID,
                                                                     const QString& message)
{
    // The read will not start from this change, so its timing is dropped for this item instead of
    // being left open.
    m_readActionTiming.cancelUnstartedReadActionTiming(itemID);
    PlaybackFlags& flags = m_state.playback();
    flags.setIsPausedVoiceSwitchInProgress(false);
    m_switchTask = {};
    // All three flags are set outright, whatever they were, because the change may have stopped at
    // any step of the preparation.
    flags.setIsPlaybackPaused(true);
    flags.setIsPlayingAudio(false);
    flags.setIsSynthesizing(false);
    m_state.status().setPlaybackStatus(
        QStringLiteral("Playback remains paused because the voice or engine change could not finish."));
    m_state.status().setInteractionStatus(message);
}

} // namespace vz
