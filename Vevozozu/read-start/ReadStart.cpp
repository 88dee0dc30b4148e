/*
 * Turns text into a read that plays at once or waits behind the one playing. A start checks the
 * engine, prepares the text and lets a fading Stop end; then either the user is asked what to do
 * with the new read, or it is admitted directly. Both ways meet in admission, which saves the read
 * to the Playlist before cutting it into chunks, planning its saved audio and handing it to the
 * timeline. State lives in the groups of AppState and can change during a wait, so the steps read
 * the selection, the gate and the stop generation again after suspending.
 */
#include "Vevozozu/read-start/ReadStart.h"

#include "Vevozozu/app-state/settings/SupportCaptureSwitch.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/IdleEngineWarmUp.h"
#include "Vevozozu/app-state/VoiceWorkerResetting.h"
#include "Vevozozu/app-state/derived/PlaybackActivity.h"
#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/DraftReader.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlaybackConflicts.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/ReaderHelper.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/diagnostics/AppStateFlightRecorder.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/read-actions/SpeechTextPipeline.h"
#include "Vevozozu/read-policies/PocketVoiceAvailability.h"
#include "Vevozozu/read-policies/ReadActionTimingRecording.h"
#include "Vevozozu/read-policies/ReadStartTexts.h"
#include "Vevozozu/read-policies/SynthesisSnapshotOfState.h"
#include "Vevozozu/replay-cache/PlaylistAudioCacheItems.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"
#include "Vevozozu/speech-service/TTSService.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"
#include "platform/async/Awaitables.h"
#include "platform/async/Threads.h"
#include "platform/core/FileError.h"
#include "shared-identity/EngineIdentifiers.h"

#include <cmath>

namespace vz {

namespace {

// The recorder's own name for what a read's admission came to.
FlightRecorderEvent::Admission recordedAdmission(FlightRecorderAdmission admission)
{
    using Admission = FlightRecorderEvent::Admission;
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when an admission is added. The return after the switch serves a value outside the
    // enumerators.
    switch (admission) {
    case FlightRecorderAdmission::started:
        return Admission::started;
    case FlightRecorderAdmission::queued:
        return Admission::queued;
    case FlightRecorderAdmission::rejectedMissingSnapshot:
        return Admission::rejectedMissingSnapshot;
    case FlightRecorderAdmission::rejectedHistoryPersistence:
        return Admission::rejectedHistoryPersistence;
    }
    return Admission::started;
}

// Returns once no explicit stop is pending (at once when none is).
Task<void> explicitStopEnded(PlaybackFlags& flags)
{
    // With no stop pending there may be no further change signal to wait for, so the wait has to
    // be skipped here.
    if (!flags.isExplicitPlaybackStopPending())
        co_return;
    // The handler must disconnect itself, but its connection exists only once connect has
    // returned. The shared holder lets the closure be made first and find the connection later.
    auto connection = std::make_shared<QMetaObject::Connection>();
    // Named, not temporaries of the await: GCC 12 destroys a closure made inside an await expression twice,
    // and the second release of the connection's reference touches freed memory.
    auto start = [&flags, connection](Completion<void> done) {
        *connection = QObject::connect(&flags, &PlaybackFlags::isExplicitPlaybackStopPendingChanged, &flags,
                                       [&flags, connection, done] {
                                           // The signal reports changes in both directions; a
                                           // change to pending is not the end being waited for.
                                           if (flags.isExplicitPlaybackStopPending())
                                               return;
                                           // Disconnecting before resuming keeps a later stop from
                                           // resuming the same completion a second time.
                                           QObject::disconnect(*connection);
                                           done.resume();
                                       });
    };
    // If the waiting read is cancelled, the handler is removed, so the end of the stop does not
    // resume a wait that is over.
    std::function<void()> cancel = [connection] { QObject::disconnect(*connection); };
    co_await withCompletion<void>(std::move(start), std::move(cancel));
}

const QString choosePrompt = QStringLiteral("Choose what to do with this read.");

// These origins get a notice of their own in addition to the status line; for the others the
// status line is the whole report.
bool showsFailureNotice(ReadActionOrigin origin)
{
    return origin == ReadActionOrigin::menuBar || origin == ReadActionOrigin::globalShortcut ||
           origin == ReadActionOrigin::closedAppShortcut;
}

// The voice worker reset a read waits for; none without a reset.
TaskHandle<> voiceWorkerResetTask(const VoiceWorkerResetting* reset)
{
    return reset ? reset->resetTask() : TaskHandle<>{};
}

// Waits for a task held elsewhere; its own failure or cancellation is its owner's business.
Task<void> waitForEnd(TaskHandle<> task)
{
    // An empty handle stands for nothing running, as when no worker reset or warm-up exists, and
    // counts as already ended.
    if (!task.isValid())
        co_return;
    // The waiter's own stop token tells two cancellations apart. If the awaited task was
    // cancelled, the wait is simply over and the read goes on; if the waiter itself was asked to
    // stop, the exception must travel on, or a cancelled read would continue.
    const std::stop_token stop = co_await currentStopToken();
    try {
        co_await task;
    } catch (const CancellationError&) {
        if (stop.stop_requested())
            throw;
    } catch (...) {
    }
}

// Encodes the UTF-8 bytes, so the text survives whatever its characters: "é" is the bytes C3 A9
// and gives "w6k=".
QString base64(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

// The result is used as a divisor. Zero, negative, infinite and not-a-number multipliers become
// 1.0, which leaves an estimate as it was; 1.5 passes unchanged.
double usableSpeed(double multiplier)
{
    return std::isfinite(multiplier) && multiplier > 0 ? multiplier : 1.0;
}

// Why the replay-audio cache could not be prepared for a read.
struct CachePreparationFailure {
    // Goes to the interaction status in full, while the cause below picks the shorter playback
    // status.
    QString description;
    FileError::Cause cause = FileError::Cause::other; // what the system said of the write that failed
};

// An engine the preferences still name (chosen in another version, or written by hand) that this build
// does not have.
QString engineNotInThisVersion(const QString& name)
{
    return name +
           QStringLiteral(" is not available in this version of Vevozozu. Choose another speech engine "
                          "in Settings.");
}

// The cause first: the path in the description is long and the status line is cut.
QString cachePreparationFailureStatus(FileError::Cause cause)
{
    if (cause == FileError::Cause::readOnly)
        return QStringLiteral("The data folder is read-only, so this read plays without keeping its audio.");
    return QStringLiteral("Could not prepare the Playlist audio cache, so this read plays without keeping "
                          "its audio.");
}

} // namespace

ReadStart::Dependencies
ReadStart::Dependencies::fromServices(const AppStateServices& services, AppState& state,
                                      PlaylistAudioCacheCoordinator& cache, Parts parts,
                                      std::shared_ptr<SupportCaptureRegistering> supportCapture)
{
    // The values are matched by position, so their order here must follow the order in which
    // Dependencies takes them.
    return {std::move(parts),
            state,
            cache,
            std::move(supportCapture),
            services.readNowPlaybackConflictPresenter,
            services.menuBarActionFeedbackPresenter,
            services.playlistAudioCachePresentationStore,
            services.playlistAudioCacheStore};
}

// The choices' task scope takes its executor from d, not from the parameter, which has been moved
// from by then. Hence d has to be initialised before m_choices.
ReadStart::ReadStart(Dependencies dependencies) : d(std::move(dependencies)), m_choices(d.state.executor()) {}

void ReadStart::setFailure(const QString& message)
{
    d.state.status().setPlaybackStatus(message);
}

// The notice takes its body from the playback status as it stands now, so the reason must have
// been written with setFailure before this is called.
void ReadStart::presentReadStartFailure(ReadActionOrigin origin)
{
    if (!showsFailureNotice(origin))
        return;
    d.feedback->present({QStringLiteral("Couldn’t Start Reading"), d.state.status().playbackStatus(),
                         MenuBarActionFeedback::Kind::readAction});
}

// Returns the reason this engine cannot read, or nothing when it can. The catalogue is asked
// first, because telling the user to install an engine this build does not have would lead
// nowhere.
std::optional<QString> ReadStart::engineFailure(const QString& backendID) const
{
    const QString name = d.state.engines().backendDisplayName(backendID);
    if (!BackendDefinition::isCatalogued(backendID))
        return engineNotInThisVersion(name);
    if (!d.state.engines().readyBackendIDs().contains(backendID))
        return QStringLiteral("Install ") + name + QStringLiteral(" before starting playback.");
    return std::nullopt;
}

// Extends the engine check with the voice. It is not a pure query: it reloads imported voices and
// reconciles the selection, so the selected voice must be read after both calls, not before.
std::optional<QString> ReadStart::engineAndVoiceFailure()
{
    const QString backendID = d.state.voices().selectedBackendID();
    if (auto failure = engineFailure(backendID))
        return failure;
    VoiceSelection::reloadImportedVoices(d.state, backendID);
    VoiceSelection::reconcileSelectedVoice(d.state, backendID);
    if (d.state.voices().selectedVoiceID().isEmpty())
        return backendID == EngineIdentifier::pocketTTS
                   ? pocketVoiceAvailabilityMessage(d.state)
                   : QStringLiteral("Choose a voice before starting playback.");
    return std::nullopt;
}

// For text as it was captured or typed: startRead normalizes it for speech before admission.
Task<ReadNowPlaybackAdmission>
ReadStart::startReadNow(QString text, ContentSource source, std::optional<QString> originalSourceText,
                        std::optional<ReadSourceContext> sourceContext, std::optional<QString> titleOverride,
                        ReadActionOrigin origin, std::optional<ReadAdmissionGate> admissionGate)
{
    return startRead(std::move(text), TextPreparation::here, source, std::move(originalSourceText),
                     std::move(sourceContext), std::move(titleOverride), origin, std::move(admissionGate));
}

// For text the caller has already prepared for speech. It skips normalization, but is still
// trimmed and refused when nothing remains.
Task<ReadNowPlaybackAdmission> ReadStart::startPreparedReadNow(QString speechText, ContentSource source,
                                                               std::optional<QString> originalSourceText,
                                                               std::optional<ReadSourceContext> sourceContext,
                                                               std::optional<QString> titleOverride,
                                                               ReadActionOrigin origin,
                                                               std::optional<ReadAdmissionGate> admissionGate)
{
    return startRead(std::move(speechText), TextPreparation::done, source, std::move(originalSourceText),
                     std::move(sourceContext), std::move(titleOverride), origin, std::move(admissionGate));
}

// Common path of both starts. It gives rejected when a check, the gate or admission refuses,
// pendingUserDecision when the read was handed to the conflict handling, and admitted when the
// enqueueing accepted it. A rejection by the early checks or by admission also goes to the failure
// notice; a refusal by the gate before the chooser does not.
Task<ReadNowPlaybackAdmission>
ReadStart::startRead(QString text, TextPreparation preparation, ContentSource source,
                     std::optional<QString> originalSourceText,
                     std::optional<ReadSourceContext> sourceContext, std::optional<QString> titleOverride,
                     ReadActionOrigin origin, std::optional<ReadAdmissionGate> admissionGate)
{
    // The engine checks come first, so a missing engine is reported before an empty text.
    const QString backendID = d.state.voices().selectedBackendID();
    std::optional<QString> failure = engineFailure(backendID);
    QString prepared;
    if (!failure) {
        if (preparation == TextPreparation::here) {
            // Preparation runs off the loop, and this object may be gone when it returns. The weak
            // lifetime is checked before a member is touched again.
            const WeakLifetime alive = m_lifetime.weak();
            prepared = co_await d.speechText.prepareNormalizedSpeechTextOffTheLoop(
                text, contentSourceName(source).toLower());
            if (!alive)
                throw CancellationError();
        } else {
            // Copied rather than moved, because the request below still needs the text as its
            // fallback original.
            prepared = text;
        }
        prepared = prepared.trimmed();
        // Tested after trimming, so a text of nothing but spaces and line breaks is refused like
        // an empty one.
        if (prepared.isEmpty())
            failure = QStringLiteral("Add or capture some text before starting playback.");
    }
    // The engine is checked a second time along with the voice: the selection may have changed
    // while the text was being prepared.
    if (!failure)
        failure = engineAndVoiceFailure();
    if (failure) {
        setFailure(*failure);
        presentReadStartFailure(origin);
        co_return ReadNowPlaybackAdmission::rejected;
    }

    // Without a separate original, the text as it came in is kept as the original, not the
    // normalized form. The settlement is taken from the gate here, since a request that waits for
    // a choice travels on without the gate.
    PendingReadNowPlaybackRequest request{
        prepared,      source,        originalSourceText.value_or(text),
        sourceContext, titleOverride, admissionGate ? admissionGate->settlement : ReadSettlement()};
    // A Stop still fading the last read out leaves nothing playing once it ends: the new read waits for
    // it and starts into the idle player rather than asking what to do with a read that is going.
    co_await explicitStopEnded(d.state.playback());
    auto& presenter = *d.conflicts;
    // Both conditions are needed for a question: a read that is going and a presenter able to ask.
    // Without a presenter the read takes the path below and joins the Playlist behind the active
    // one.
    if (PlaybackActivity::hasActiveReadWork(d.state) && presenter.isAvailable()) {
        if (admissionGate) {
            // The gate is asked after the waits above, so a read whose caller has lost interest
            // meanwhile opens no chooser. Its admission is reported before the user decides, and
            // the later choice does not ask the gate again.
            if (!admissionGate->shouldAdmit())
                co_return ReadNowPlaybackAdmission::rejected;
            admissionGate->didAdmit();
        }
        // Named, not a temporary of the co_await: GCC 12 destroys an aggregate temporary there twice, which
        // released the request's texts while the chooser still held them.
        PendingPlaybackConflictRequest conflict{std::move(request)};
        co_await receiveConflictingRead(std::move(conflict));
        co_await yieldNow();
        co_await yieldNow();
        co_return ReadNowPlaybackAdmission::pendingUserDecision;
    }

    // The gate travels along, because admission has waits of its own and asks it again after them.
    // The mode addToPlaylist still plays the read at once when nothing is active.
    const bool admitted =
        co_await admitReadNowRequest(std::move(request), ReadNowConflictMode::addToPlaylist, admissionGate);
    if (!admitted)
        presentReadStartFailure(origin);
    co_await yieldNow();
    co_await yieldNow();
    co_return admitted ? ReadNowPlaybackAdmission::admitted : ReadNowPlaybackAdmission::rejected;
}

// Keeps a single question open at a time. If read A is waiting for an answer when read B arrives,
// B is deferred, A is added to the Playlist by itself and listed as such, and B becomes the open
// question. A history intent can take the place of either read.
Task<void> ReadStart::receiveConflictingRead(PendingPlaybackConflictRequest request)
{
    auto& conflicts = d.state.conflicts();
    if (!conflicts.pendingPlaybackConflictRequest()) {
        conflicts.setPendingPlaybackConflictRequest(std::move(request));
        d.state.status().setInteractionStatus(choosePrompt);
        d.conflicts->presentConflict(d.state);
        co_return;
    }
    // A copy, because the stored request can be replaced while the admission below is awaited.
    const PendingPlaybackConflictRequest earlier = *conflicts.pendingPlaybackConflictRequest();
    auto deferred = conflicts.deferredPlaybackConflictRequests();
    deferred.append(std::move(request));
    // The newcomer is stored before the await, so it is not lost if admitting the earlier read
    // fails.
    conflicts.setDeferredPlaybackConflictRequests(std::move(deferred));
    if (!co_await admitPendingConflictRequest(earlier, ReadNowConflictMode::addToPlaylist))
        co_return; // both keep waiting
    auto added = conflicts.automaticallyAddedPlaybackConflictReads();
    added.append(PlaybackConflictReadPreview::make(earlier));
    conflicts.setAutomaticallyAddedPlaybackConflictReads(std::move(added));
    // Must be cleared before the next one is presented, since presentNextPlaybackConflict returns
    // at once while a request is pending.
    conflicts.setPendingPlaybackConflictRequest(std::nullopt);
    presentNextPlaybackConflict();
}

// Moves the oldest deferred request into the pending place and asks about it. With none left, it
// closes the question and forgets the reads that were added by themselves during it, so the next
// conflict starts with an empty list.
void ReadStart::presentNextPlaybackConflict()
{
    auto& conflicts = d.state.conflicts();
    if (conflicts.pendingPlaybackConflictRequest())
        return;
    auto deferred = conflicts.deferredPlaybackConflictRequests();
    auto& presenter = *d.conflicts;
    if (!deferred.isEmpty()) {
        PendingPlaybackConflictRequest next = deferred.takeFirst();
        // The shortened list is stored before the request becomes pending, so at no moment is the
        // same request in both places.
        conflicts.setDeferredPlaybackConflictRequests(std::move(deferred));
        conflicts.setPendingPlaybackConflictRequest(std::move(next));
        d.state.status().setInteractionStatus(choosePrompt);
        presenter.presentConflict(d.state);
        return;
    }
    conflicts.setAutomaticallyAddedPlaybackConflictReads({});
    presenter.dismissConflict();
}

// Answers the open question with "later". A refused admission leaves the request pending, so the
// user can choose again.
Task<void> ReadStart::addPendingConflictReadToPlaylist()
{
    const auto pending = d.state.conflicts().pendingPlaybackConflictRequest();
    if (!pending)
        co_return;
    d.readActionTiming.beginReadActionTiming();
    const bool admitted = co_await admitPendingConflictRequest(*pending, ReadNowConflictMode::addToPlaylist);
    // Runs whether or not the read was admitted, so a stamp that is still pending does not pass to
    // a later read.
    d.readActionTiming.cancelPendingReadActionTiming();
    if (!admitted)
        co_return;
    d.state.conflicts().setPendingPlaybackConflictRequest(std::nullopt);
    presentNextPlaybackConflict();
}

// Answers the open question with "now". It differs from adding in the mode alone: with playNow,
// enqueueing stops the active playback before the new read is handed over.
Task<void> ReadStart::playPendingConflictReadNow()
{
    const auto pending = d.state.conflicts().pendingPlaybackConflictRequest();
    if (!pending)
        co_return;
    d.readActionTiming.beginReadActionTiming();
    const bool admitted = co_await admitPendingConflictRequest(*pending, ReadNowConflictMode::playNow);
    d.readActionTiming.cancelPendingReadActionTiming();
    if (!admitted)
        co_return;
    d.state.conflicts().setPendingPlaybackConflictRequest(std::nullopt);
    presentNextPlaybackConflict();
}

// Lets a plain call start the asynchronous answer. It returns before the admission has finished,
// and the task belongs to m_choices.
void ReadStart::choose(ReadNowConflictMode mode)
{
    m_choices.spawn(mode == ReadNowConflictMode::playNow ? playPendingConflictReadNow()
                                                         : addPendingConflictReadToPlaylist());
}

// Drops the open request without admitting it, then turns to the next deferred one.
void ReadStart::discardPendingConflictRead()
{
    const auto pending = d.state.conflicts().pendingPlaybackConflictRequest();
    if (!pending)
        return;
    // Works on the copy taken above, so the request stays readable after its stored place has been
    // emptied.
    d.state.conflicts().setPendingPlaybackConflictRequest(std::nullopt);
    // A read request carries a settlement that its originator can be told through; a history
    // intent has none to settle here.
    if (const auto* read = std::get_if<PendingReadNowPlaybackRequest>(&pending->request))
        read->settlement.settle(ReadSettlement::Outcome::discarded);
    d.readActionTiming.cancelPendingReadActionTiming();
    // Stays visible only if no further read is deferred; otherwise the next question replaces it
    // with its prompt at once.
    d.state.status().setInteractionStatus(QStringLiteral("New read discarded."));
    presentNextPlaybackConflict();
}

// Sends either kind of held request to its own admission. No gate is passed on, since startRead
// already asked it before the request was held. A further kind of request would need a branch
// here, as std::get throws on a type the variant does not hold.
Task<bool> ReadStart::admitPendingConflictRequest(PendingPlaybackConflictRequest request,
                                                  ReadNowConflictMode conflictMode)
{
    if (auto* read = std::get_if<PendingReadNowPlaybackRequest>(&request.request))
        co_return co_await admitReadNowRequest(*read, conflictMode);
    co_return co_await admitPendingHistoryIntent(std::get<PendingHistoryPlaybackIntent>(request.request),
                                                 conflictMode);
}

// Brings a running idle warm-up to its end before the read goes on. It is allowed to finish only
// for the one engine named below, and only if it warms the very voice the read uses; otherwise it
// is cancelled.
Task<void> ReadStart::finishOrCancelWarmIdleWorkerBeforePlayback(QString backendID, QString voiceID)
{
    const IdleEngineWarmUp* warmUp = d.state.idleEngineWarmUp();
    TaskHandle<> running = warmUp ? warmUp->warmUpTask() : TaskHandle<>{};
    if (!running.isValid())
        co_return;
    if (backendID == EngineIdentifier::chatterboxTurbo4Bit && warmUp->warms(backendID, voiceID)) {
        d.state.status().setPlaybackStatus(QStringLiteral("Finishing ") +
                                           d.state.engines().backendDisplayName(backendID) +
                                           QStringLiteral(" warmup before playback..."));
        co_await waitForEnd(running);
        co_return;
    }
    d.state.cancelWarmIdleWorker();
    // Cancelling only asks the task to stop, so its end is awaited as well.
    co_await waitForEnd(running);
}

// Shared by direct starts and by answers to the chooser. The engine and voice are checked again
// because a request may have waited for a choice while the settings changed. Returning false means
// the read was not handed to the timeline.
Task<bool> ReadStart::admitReadNowRequest(PendingReadNowPlaybackRequest request,
                                          ReadNowConflictMode conflictMode,
                                          std::optional<ReadAdmissionGate> admissionGate)
{
    if (const auto failure = engineAndVoiceFailure()) {
        setFailure(*failure);
        co_return false;
    }
    d.state.runtimeUnload().beginReadNowRuntimeActivity();
    co_await waitForEnd(voiceWorkerResetTask(d.workerReset));
    co_await finishOrCancelWarmIdleWorkerBeforePlayback(d.state.voices().selectedBackendID(),
                                                        d.state.voices().selectedVoiceID());
    // The worker reset and the warm-up may have taken a while, so the gate is asked again before
    // anything is saved.
    if (admissionGate && !admissionGate->shouldAdmit())
        co_return false;

    // The engine and voice of this moment: a change made while the read waited is honoured.
    const ReadNowPlaybackRequest built =
        requestInSelectedVoice(request.text, request.source, request.sourceContext, request.titleOverride);

    // The playback request is built without the original text and the settlement; both reach the
    // enqueueing through these options.
    PlaybackEnqueueOptions options;
    options.text = request.text;
    options.originalSourceText = request.originalSourceText;
    options.conflictMode = conflictMode;
    options.admissionGate = admissionGate;
    options.settlement = request.settlement;
    const bool admitted = co_await enqueuePlaybackRequest(built, std::move(options));

    // An admitted web article also becomes the open draft. It is tied to no saved draft, and its
    // text and title are set equal to their baselines. A refused article leaves the current draft
    // alone.
    if (admitted && request.source == ContentSource::webArticle) {
        auto& draft = d.state.draftReader();
        const QString title = request.titleOverride.value_or(QStringLiteral("Web Article"));
        draft.setDraftText(request.text);
        draft.setSelectedDraftReaderDraftID(std::nullopt);
        draft.setDraftReaderTitleDraft(title);
        draft.setDraftReaderSource(DraftReaderSource::imported);
        draft.setDraftReaderBaselineText(request.text);
        draft.setDraftReaderBaselineTitle(title);
        draft.setDraftReaderStatus(QString());
        draft.setDraftReaderStatus(QStringLiteral("Loaded ") + title +
                                   QStringLiteral(" as an unsaved web article read."));
    }
    co_return admitted;
}

// Makes a request with a fresh id, which later serves as the id of the queue item, its cached
// audio and its diagnostics. Selection and recorder switch are read at the moment of the call.
ReadNowPlaybackRequest
ReadStart::requestInSelectedVoice(const QString& text, ContentSource source,
                                  const std::optional<ReadSourceContext>& sourceContext,
                                  const std::optional<QString>& titleOverride) const
{
    ReadNowPlaybackRequest request;
    request.id = QUuid::createUuid();
    request.text = text;
    request.source = source;
    request.voiceID = d.state.voices().selectedVoiceID();
    request.backendID = d.state.voices().selectedBackendID();
    request.sourceContext = sourceContext;
    request.titleOverride = titleOverride;
    request.capturesDetailedDiagnostics = d.state.diagnostics().developerPlaybackFlightRecorderEnabled();
    return request;
}

// Tells whether a Stop came since the generation was noted. Comparing generations finds a stop
// that began and ended during an await: noted 4, now 5. The pending flag finds one that is still
// under way. Callers note the generation before their first await.
bool ReadStart::stopIntervened(quint64 generation) const
{
    const auto& playback = d.state.playback();
    return playback.explicitPlaybackStopGeneration() != generation ||
           playback.isExplicitPlaybackStopPending();
}

// Prefers the estimate stored with the Playlist segment and measures the text only when the
// segment is not found.
double ReadStart::queueItemEstimateSeconds(const ReadNowPlaybackRequest& request, const QString& text,
                                           const QUuid& segmentID) const
{
    double estimate = 0;
    if (const auto segment = d.state.playlist().playlistSegment(segmentID)) {
        estimate = segment->estimatedDurationSeconds;
        // Written as a negated comparison because every comparison with not-a-number is false;
        // "estimate < 0" would let it through to the rounding.
        if (!(estimate >= 0)) // negative or not a number
            estimate = 0;
        // For this engine the stored estimate is scaled by the chosen speed: 60 seconds at 1.5
        // become 40. The estimate taken from the text below is not scaled here.
        if (request.backendID == EngineIdentifier::tindrel)
            estimate /= usableSpeed(d.state.speech().kokoroSpeechSettings().speedMultiplier());
    } else {
        estimate = double(estimatedSpeechDurationSeconds(text));
    }
    return estimate;
}

// Builds the item for a read that did not bring its own. It comes without chunks;
// enqueuedQueueItem cuts them, unless the read only refers to stored texts.
QueueItem ReadStart::makeQueueItem(const ReadNowPlaybackRequest& request, const QString& text,
                                   const std::optional<QString>& originalSourceText,
                                   const QUuid& segmentID) const
{
    const double estimate = queueItemEstimateSeconds(request, text, segmentID);
    // Rounded up and at least one second: 12.2 gives 13 and 0 gives 1, so an item does not show an
    // empty duration.
    const qint64 seconds = std::max<qint64>(qint64(std::ceil(estimate)), 1);

    QueueItem item;
    item.id = request.id;
    item.title = queueItemTitle(text, request.titleOverride);
    item.source = request.source;
    item.backendID = request.backendID;
    item.voiceID = request.voiceID;
    item.modelName = d.state.engines().backendDisplayName(request.backendID);
    item.detail = queueItemSourceNote(request.source);
    item.fullText = text;
    item.originalSourceText = originalSourceText;
    item.sourceContext = request.sourceContext;
    item.durationEstimate = compactDurationLabel(seconds);
    item.estimatedDurationSeconds = seconds;
    item.playbackState = PlaybackTimelineState::upNext;
    item.preparationState = QueueItemPreparationState::idle;
    item.playbackSettingsLocked = false;
    item.completionOwner = ReadNowCompletionOwner::normal();
    return item;
}

std::optional<PlaylistAudioCacheChunkWriteTargets>
ReadStart::playlistAudioCacheWriteTargets(const QUuid& historyEntryID,
                                          const QList<QueueItemPlaybackChunk>& chunks) const
{
    return writeTargets(d.cacheStore.get(), historyEntryID, chunks);
}

// Gives the place on disk for each chunk's audio, keyed by chunk id. It works from its arguments
// alone, so it can run on the stores' lane without touching the read start's state.
std::optional<PlaylistAudioCacheChunkWriteTargets>
ReadStart::writeTargets(PlaylistAudioCaching* cache, const QUuid& historyEntryID,
                        const QList<QueueItemPlaybackChunk>& chunks)
{
    // No chunks is a success with nothing to place, even without a cache. An absent result means
    // that places were needed and could not be had.
    if (chunks.isEmpty())
        return PlaylistAudioCacheChunkWriteTargets{};
    if (!cache)
        return std::nullopt;
    QList<qint64> indexes;
    indexes.reserve(chunks.size());
    for (const QueueItemPlaybackChunk& chunk : chunks)
        indexes.append(chunk.id);
    const auto urls = cache->outputURLs(historyEntryID, indexes);
    if (!urls)
        return std::nullopt;
    PlaylistAudioCacheChunkWriteTargets targets;
    for (const QueueItemPlaybackChunk& chunk : chunks)
        targets.insert(chunk.id, {historyEntryID, chunk.id, urls.value().value(chunk.id)});
    return targets;
}

// Prepares the saved audio of one item and throws CachePreparationFailure when that is impossible;
// the caller catches it and lets the read play. Where caching is not allowed or there is no cache,
// it returns normally after the upkeep.
Task<void> ReadStart::preparePlaylistAudioCache(const QueueItem& item, const ReadNowPlaybackRequest& request,
                                                const QString& text)
{
    // Taken from the state here on the loop; the lane gets the finished payload and does not read
    // AppState.
    const PlaylistSynthesisSettingsPayload settings =
        playlistSynthesisSettingsPayload(d.state, request.backendID, request.voiceID);
    const std::shared_ptr<PlaylistAudioCaching> cache = d.cacheStore;
    // The allowance is refreshed first, even when there is no cache, because the left side of the
    // condition is evaluated before the right.
    if (!d.cache.refreshPlaylistAudioCachePersistenceAllowance().persistentCachingAllowed || !cache) {
        d.cachePresentation->synchronizeProtectedEntryIDs(d.cache.protectedPlaylistAudioCacheEntryIDs());
        d.cache.requestMaintenance();
        co_return;
    }
    // The entry's manifest describes this read from now on, so its chunks have their places. Signed,
    // written and found on the stores' lane, in order with their other writes: for a read of millions of
    // characters they held the loop for a long turn.
    struct Prepared {
        std::optional<CachePreparationFailure> failure;
        PlaylistAudioCacheChunkWriteTargets targets;
    };
    // The closure owns copies of what it needs and shares ownership of the cache, so the work
    // stays valid even if this object is destroyed while it runs.
    auto preparing = runInOrder(
        d.state.services().storeLane,
        [cache, id = item.id, settings, text, chunks = item.playbackChunks]() -> Prepared {
            const PlaylistSynthesisSnapshot snapshot = makeSynthesisSnapshot(settings, text);
            // Failures are returned as values and thrown after the await, once it is known that
            // this object still exists.
            if (const auto prepared = cache->prepareManifest(id, snapshot, chunks); !prepared)
                return {CachePreparationFailure{prepared.error().description, prepared.error().fileCause},
                        {}};
            auto targets = writeTargets(cache.get(), id, chunks);
            if (!targets)
                return {CachePreparationFailure{QStringLiteral("The replay-audio cache has no place "
                                                               "for every chunk of this read.")},
                        {}};
            return {std::nullopt, std::move(*targets)};
        });
    const WeakLifetime alive = m_lifetime.weak();
    Prepared prepared = co_await std::move(preparing);
    // A gone read start must not record targets in the coordinator; the cancellation also passes
    // the caller's handler, which catches cache failures alone.
    if (!alive)
        throw CancellationError();
    if (prepared.failure)
        throw *prepared.failure;
    // The targets are recorded only after the manifest was written, so audio is not planned for an
    // entry whose preparation failed.
    d.cache.items().planWrites(item.id, std::move(prepared.targets));
    d.cache.markPlaylistAudioCacheEntriesAccessed({item.id}, d.state.executor().wallClock());
}

// Finds the Playlist's copy of this read if the queue item can refer to it. Texts are compared by
// length, not by character: a stored text of 4998 against one of 5000 gives nothing, and the item
// then carries its own text. A segment whose text is still held whole gives nothing either.
std::optional<PlaylistSegment>
ReadStart::storedSegment(const QUuid& segmentID, const QString& text,
                         const std::optional<QString>& originalSourceText) const
{
    auto segment = d.state.playlist().playlistSegment(segmentID);
    if (!segment || segment->fullText.isHeldWhole() || segment->fullText.size() != text.size())
        return std::nullopt;
    // The originals must both be absent or both be present with equal length; one without the
    // other is no match.
    const bool originalMatches =
        segment->originalSourceText
            ? originalSourceText && segment->originalSourceText->size() == originalSourceText->size()
            : !originalSourceText;
    if (!originalMatches)
        return std::nullopt;
    return segment;
}

// Registers the read whether capture is on or off, and returns what the registration answered,
// which decides whether the read is listed as captured.
Task<bool> ReadStart::registerSupportCapture(const ReadNowPlaybackRequest& request, const QString& text,
                                             const std::optional<QString>& originalSourceText)
{
    SupportCaptureReadRegistration read;
    read.id = request.id;
    read.capturedAt = d.state.executor().wallClock();
    read.backendID = request.backendID;
    read.voiceID = request.voiceID;
    read.speechNormalizationEnabled = d.state.speech().speechTextNormalizationEnabled();
    read.readerHelperResult = diagnosticLabel(d.state.readerHelper().readerHelperLatestProcessingResult());
    // Read once, so that the flag passed on and the texts filled in agree even if the switch is
    // turned during the registration.
    const bool enabled = d.state.diagnostics().supportCaptureEnabled();
    // A capture that is off keeps nothing of the read: its texts are not encoded for it (for an article of
    // millions of characters, tens of megabytes and a long turn of the loop).
    if (enabled) {
        read.sourceTextBase64 = base64(originalSourceText.value_or(text));
        read.preparedTextBase64 = base64(text);
        read.synthesisSnapshot = playlistSynthesisSnapshot(d.state, request.backendID, request.voiceID, text);
    }
    co_return co_await d.supportCapture->registerRead(enabled, std::move(read));
}

// Takes a read from request to timeline. The order matters: gate, Playlist, diagnostics, queue
// item, stopping the old read, handover. After the waits, a Stop ends the work with false, yet a
// read already saved stays in the Playlist and its settlement stands.
Task<bool> ReadStart::enqueuePlaybackRequest(ReadNowPlaybackRequest request, PlaybackEnqueueOptions options)
{
    auto& playback = d.state.playback();
    if (playback.isExplicitPlaybackStopPending())
        co_return false;
    const quint64 generation = playback.explicitPlaybackStopGeneration();
    // Noted before the first await and used for the whole admission, so the decisions to cut now,
    // to stop the old read and to start playback rest on the same answer.
    const bool wasActive = d.state.queue().queueTransportMetrics().hasActiveTimelinePlayback;

    if (options.admissionGate) {
        if (!options.admissionGate->shouldAdmit())
            co_return false;
        // Reported before the save, so the gate counts the read as admitted even if the Playlist
        // then fails to take it.
        options.admissionGate->didAdmit();
    }

    const auto saved = co_await d.playlist.addReadToPlaylist(
        request, options.text, options.originalSourceText, options.playlistItemIDOverride);
    // In the Playlist, the read is safe whatever happens to its playback from here on.
    if (saved)
        options.settlement.settle(ReadSettlement::Outcome::enteredPlaylist);
    if (!saved || stopIntervened(generation))
        co_return false;

    auto& diagnostics = d.state.diagnostics();
    diagnostics.setDetailedDiagnosticsCapture(request.id, request.capturesDetailedDiagnostics);
    if (request.capturesDetailedDiagnostics)
        d.flightRecorder.recordDeveloperPlaybackAttemptStarted(request.id, request.source, request.backendID);

    const TaskHandle<> configuration =
        d.supportCaptureSwitch ? d.supportCaptureSwitch->configuration() : TaskHandle<>{};
    // Waits for a change of the capture configuration in progress, so the registration that
    // follows comes after it.
    co_await waitForEnd(configuration);
    if (co_await registerSupportCapture(request, options.text, options.originalSourceText))
        diagnostics.addSupportCaptureRead(request.id);
    if (stopIntervened(generation))
        co_return false;

    clearPlayedTimelineFor(options.queueItemOverride);
    // Decides whether the item must be ready to play. With nothing active, both modes play now;
    // with a read active, playNow does and addToPlaylist waits.
    const bool playsNow = options.conflictMode == ReadNowConflictMode::playNow || !wasActive;
    auto item = co_await enqueuedQueueItem(request, options, saved->segmentID, playsNow, generation);
    if (!item)
        co_return false;

    // The new item is fully prepared before the old read is stopped, which keeps the cutting and
    // cache work out of the gap between the two.
    if (options.conflictMode == ReadNowConflictMode::playNow && wasActive) {
        const bool accepted = co_await withCompletion<bool>([this](Completion<bool> done) {
            // The transport either takes the stop and calls back when it has ended, or refuses it
            // by returning false, in which case the wait is completed here; otherwise it would not
            // end.
            if (!d.transport.stopReadNow(false, false, true, false, [done] { done.resume(true); }))
                done.resume(false);
        });
        // The same check follows the stop made here, so that stop must neither advance the
        // explicit generation nor remain pending as an explicit one, or the new read would be
        // dropped.
        if (!accepted || stopIntervened(generation))
            co_return false;
    } else if (stopIntervened(generation)) {
        // Without a stop of its own to make, the read must still notice one that came while its
        // item was being prepared.
        co_return false;
    }
    handToTimeline(*item, request, options, wasActive);
    co_return true;
}

void ReadStart::clearPlayedTimelineFor(const std::optional<QueueItem>& queueItemOverride)
{
    // A finished timeline is emptied before the new read joins it, unless the item continues the Book
    // reading session that owns the timeline.
    const auto& items = d.state.queue().queueItems();
    const bool allPast = std::all_of(items.cbegin(), items.cend(), [](const QueueItem& item) {
        return item.playbackState == PlaybackTimelineState::past;
    });
    // The first session test is not redundant: an item without a session would compare equal to an
    // absent active session and wrongly pass for a continuing one.
    const bool belongsToBookReading = queueItemOverride &&
                                      queueItemOverride->completionOwner.bookReadingSessionID() &&
                                      queueItemOverride->completionOwner.bookReadingSessionID() ==
                                          d.state.capture().activeBookReadingSessionID();
    // all_of is true for an empty list, so emptiness is tested separately and an empty timeline is
    // not cleared.
    if (!items.isEmpty() && !d.state.queue().queueTransportMetrics().hasActiveTimelinePlayback && allPast &&
        !belongsToBookReading)
        d.timeline.clearTimelinePlaybackState();
}

// Yields the item in one of three forms: a reference to stored texts, the caller's own item, or a
// newly cut one. Nothing is returned if a Stop came during the cutting. The arguments taken by
// reference must outlive the awaits, which holds because the caller awaits this call from its own
// frame.
Task<std::optional<QueueItem>> ReadStart::enqueuedQueueItem(const ReadNowPlaybackRequest& request,
                                                            const PlaybackEnqueueOptions& options,
                                                            QUuid segmentID, bool playsNow,
                                                            quint64 generation)
{
    // A read queued behind the one that plays refers to the texts the Playlist's file keeps, and is cut and
    // its saved audio planned when its turn comes, as a queued Playlist read is: a queue of long articles
    // then holds their rows, not their texts, chunks and audio paths.
    const std::optional<PlaylistSegment> stored =
        playsNow || options.queueItemOverride
            ? std::nullopt
            : storedSegment(segmentID, options.text, options.originalSourceText);
    QueueItem item = options.queueItemOverride
                         ? *options.queueItemOverride
                         : makeQueueItem(request, options.text, options.originalSourceText, segmentID);
    if (stored) {
        item.fullText = stored->fullText;
        item.originalSourceText = stored->originalSourceText;
        // Returned without chunks and without cache preparation, both of which are left for later.
        co_return item;
    }
    // An item supplied by the caller keeps the chunks and the settings lock it came with; only its
    // cache is prepared below.
    if (!options.queueItemOverride) {
        // Cut on the stores' lane: a text of millions of characters held the loop for a long turn.
        auto cutting = runInOrder(d.state.services().storeLane,
                                  [text = options.text, backendID = request.backendID,
                                   estimate = queueItemEstimateSeconds(request, options.text, segmentID)] {
                                      // The closure holds its own copy of the text, and the
                                      // estimate was worked out on the loop beforehand because it
                                      // reads the Playlist and speech settings.
                                      return makePlaybackChunks(text, backendID, estimate);
                                  });
        const WeakLifetime alive = m_lifetime.weak();
        item.playbackChunks = co_await std::move(cutting);
        if (!alive)
            throw CancellationError();
        // A Stop during a long cut ends the read here, before a manifest is written for audio that
        // will not be made.
        if (stopIntervened(generation))
            co_return std::nullopt;
        // A read that plays now keeps the engine, voice and chunks it was admitted, cut and cached
        // under: the timeline cutting it again would hold the loop as long as the cut above took.
        item.playbackSettingsLocked = playsNow;
    }
    // Only a failed preparation is absorbed. A cancellation is another type and leaves this
    // function, so a cancelled read does not go on to play.
    try {
        co_await preparePlaylistAudioCache(item, request, options.text);
    } catch (const CachePreparationFailure& failure) {
        // As without caching: the read plays, its audio is only not kept for replay.
        d.state.status().setPlaybackStatus(cachePreparationFailureStatus(failure.cause));
        d.state.status().setInteractionStatus(QStringLiteral("Playlist audio cache preparation failed: ") +
                                              failure.description);
    }
    co_return item;
}

// Runs without suspending, so no await can let a Stop in between the caller's last check and the
// start of playback.
void ReadStart::handToTimeline(const QueueItem& item, const ReadNowPlaybackRequest& request,
                               const PlaybackEnqueueOptions& options, bool wasActive)
{
    std::optional<ReadNowPlaybackLocation> start;
    // A start position is made only from a chunk index; a source index given without one is not
    // used.
    if (options.initialResumeChunkIndex)
        start = ReadNowPlaybackLocation{item.id, *options.initialResumeChunkIndex,
                                        options.initialSourceUTF16Index};
    // Set before the item is inserted, also when there is no start, so the timeline knows the
    // position from the moment it holds the item.
    d.timeline.positions().setInitialPlaybackLocation(item.id, start);
    d.timeline.insertQueueItem(item, d.state.queue().queueItems().size());
    if (d.state.diagnostics().developerPlaybackFlightRecorderEnabled()) {
        // Queued is the exact opposite of the condition that starts playback below; both must
        // change together, or the record would differ from what happens.
        const auto admission = options.conflictMode == ReadNowConflictMode::addToPlaylist && wasActive
                                   ? FlightRecorderAdmission::queued
                                   : FlightRecorderAdmission::started;
        const QString kind = QStringLiteral("request_admitted");
        d.flightRecorder.recordDeveloperPlaybackEvent(kind, request.id, recordedAdmission(admission));
        emit playbackAdmissionDecided(kind, request.id, admission);
    }
    d.lookahead.startQueueLookahead();
    d.lookahead.scheduleQueueLookaheadIfNeeded(std::nullopt);
    // A queued read ends here and is left to the timeline. A read that plays passes on whether it
    // came by addToPlaylist, and the same start position as recorded above.
    if (options.conflictMode == ReadNowConflictMode::playNow || !wasActive)
        d.timeline.playQueueItem(item, options.conflictMode == ReadNowConflictMode::addToPlaylist, start);
}

// Enqueues the same text ten times as separate reads, without a gate, an original text or the
// conflict chooser. One that finds nothing active plays, and the others line up behind it. The
// result is true as soon as one was admitted.
Task<bool> ReadStart::enqueueLargeQueueBenchmark(QString text)
{
    const QString stripped = text.trimmed();
    if (stripped.isEmpty()) {
        setFailure(QStringLiteral("Add or capture some text before starting playback."));
        co_return false;
    }
    if (const auto failure = engineAndVoiceFailure()) {
        setFailure(*failure);
        co_return false;
    }
    co_await waitForEnd(voiceWorkerResetTask(d.workerReset));
    co_await finishOrCancelWarmIdleWorkerBeforePlayback(d.state.voices().selectedBackendID(),
                                                        d.state.voices().selectedVoiceID());
    bool anyAdmitted = false;
    for (int i = 0; i < 10; ++i) {
        // The engine and voice of this moment: a change during the loop reaches the later reads.
        ReadNowPlaybackRequest request;
        // A new id per round keeps the ten reads apart in the queue, the cache and the
        // diagnostics, although their text is the same.
        request.id = QUuid::createUuid();
        request.text = stripped;
        request.source = ContentSource::typedText;
        request.voiceID = d.state.voices().selectedVoiceID();
        request.backendID = d.state.voices().selectedBackendID();
        request.capturesDetailedDiagnostics = d.state.diagnostics().developerPlaybackFlightRecorderEnabled();
        PlaybackEnqueueOptions options;
        options.text = stripped;
        options.conflictMode = ReadNowConflictMode::addToPlaylist;
        // A refused read does not end the loop; the remaining rounds are still tried.
        if (co_await enqueuePlaybackRequest(std::move(request), std::move(options)))
            anyAdmitted = true;
    }
    co_await yieldNow();
    co_await yieldNow();
    co_return anyAdmitted;
}

} // namespace vz
