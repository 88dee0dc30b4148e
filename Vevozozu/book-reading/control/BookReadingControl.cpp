/*
 * Runs one reading at a time over the shared application state, from the start checks to the
 * session's release. A start passes its refusals and permission checks, perhaps waits for leave to
 * send keys, then stores a session whose callbacks carry its id. Region texts come back through
 * admission into the queue; finished or failed playback goes from the timeline to the session, and
 * the session's phases become status text and notices. The state holds the active session and its
 * id, and callbacks are matched against that id, so late ones from an earlier session fall away.
 */
#include "Vevozozu/book-reading/control/BookReadingControl.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateServices.h"
#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/Permissions.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app-state/services/NoService.h"
#include "Vevozozu/book-reading/BookReadingSession.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/read-policies/ReadStartTexts.h"
#include "Vevozozu/voices/paused-change/PausedReadConfigurationChange.h"
#include "platform/async/Errors.h"
#include "shared-identity/ProductIdentity.h"

namespace vz {

namespace {

using PhaseKind = BookReadingPhase::Kind;

const QString startFailureTitle = QStringLiteral("Couldn’t Start Book / Document Reading");

BookReadingNotice endNotice(BookReadingEndReason reason)
{
    switch (reason) {
    case BookReadingEndReason::sourceWindowResized:
        return {QStringLiteral("Book / Document Reading stopped. The window was resized."),
                QStringLiteral("The reading area no longer matches the page. Start Book / Document Reading "
                               "again on the window at its current size.")};
    case BookReadingEndReason::readingAreaUnavailable:
        return {
            QStringLiteral("Book / Document Reading stopped. The page is no longer fully visible."),
            QStringLiteral("The window was closed, minimized, or moved off this screen, in whole or in "
                           "part. Make sure the whole page is showing, then start Book / Document Reading "
                           "again.")};
    }
    // Reached for a value that neither case names; the notice is then empty.
    return {};
}

// Called from the constructor's initialiser list, so the check comes before any signal is
// connected. The list matches the members that takeServices fills.
BookReadingControl::Dependencies required(BookReadingControl::Dependencies d)
{
    requireCollaborators("BookReadingControl::Dependencies",
                         {{"appIdentity", bool(d.appIdentity)},
                          {"permissionGuidance", bool(d.permissionGuidance)},
                          {"notices", bool(d.notices)},
                          {"ocr", bool(d.ocr)},
                          {"recognizer", bool(d.recognizer)},
                          {"pageTurner", bool(d.pageTurner)},
                          {"waitForPageRender", bool(d.waitForPageRender)}});
    return d;
}

} // namespace

// Fills the service members alone. The function members for enqueueing, text preparation, screen
// capture and the player, and ownProcessIdentifier, are left as the caller set them.
void BookReadingControl::Dependencies::takeServices(const AppStateServices& services)
{
    appIdentity = services.appIdentityDiagnostics;
    permissionGuidance = services.permissionGuidancePresenter;
    notices = services.menuBarActionFeedbackPresenter;
    ocr = services.ocrCaptureService;
    recognizer = services.bookOCRRecognizer;
    pageTurner = services.bookPageTurner;
    waitForPageRender = services.bookRenderWait;
}

BookReadingControl::BookReadingControl(AppState& state, Dependencies dependencies,
                                       std::optional<Sources> sources)
    : m_state(&state), m_dependencies(required(std::move(dependencies)))
{
    // m_timeline stays null here, and the region reports below then skip the settling step.
    if (!sources)
        return;
    // Passing this as the context object ends each connection when the control is destroyed.
    // Several signals share one slot, so pause, resume and stop must accept being called with no
    // session active.
    QueueTimeline* timeline = m_timeline = &sources->timeline;
    // Going back to an earlier region holds the session, so it does not move on while old text is
    // replayed; reaching the latest region lets it continue.
    connect(timeline, &QueueTimeline::seekWentBackInBookReading, this, &BookReadingControl::pauseSession);
    connect(timeline, &QueueTimeline::seekReachedLatestBookRegion, this, &BookReadingControl::resumeSession);
    connect(timeline, &QueueTimeline::bookRegionFinished, this,
            &BookReadingControl::bookReadingRegionFinished);
    connect(timeline, &QueueTimeline::bookRegionFailed, this, &BookReadingControl::bookReadingPlaybackFailed);
    ReadNowTransport* transport = &sources->transport;
    connect(transport, &ReadNowTransport::playbackResumed, this, &BookReadingControl::resumeSession);
    connect(transport, &ReadNowTransport::playbackPaused, this, &BookReadingControl::pauseSession);
    connect(transport, &ReadNowTransport::activeReadingStopped, this, &BookReadingControl::stopSession);
    connect(&sources->playlist, &PlaylistOperations::clearStarted, this, &BookReadingControl::stopSession);
    connect(&sources->pausedChange, &PausedReadConfigurationChange::readKeptPaused, this,
            &BookReadingControl::pauseSession);
}

BookReadingControl::~BookReadingControl() = default;

QString BookReadingControl::sanitizedRegionText(const QString& text)
{
    // Cutting before the replacement bounds the work on foreign text. With 20001 characters and a
    // high surrogate at index 19999, the length drops from 20000 to 19999. Each replacement is one
    // for one, so the length does not change again.
    qsizetype length = std::min(text.size(), maximumRegionTextLength);
    // The cut never parts a surrogate pair: half a character is no text for speech.
    if (length < text.size() && length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    QString out = text.left(length);
    for (QChar& c : out) {
        // A line feed is itself in the control category and must be passed over before the test
        // below. A carriage return or a tab is not spared: "\r\n" becomes a space and a line feed.
        if (c == u'\n')
            continue;
        const auto category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format ||
            category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            c = u' ';
    }
    return out;
}

// Asks for both a matching id and a session object, so callers that get true may use the session
// pointer directly. A state that is gone counts as no session.
bool BookReadingControl::isActiveSession(const QUuid& sessionID) const
{
    return m_state && m_state->capture().activeBookReadingSessionID() == sessionID &&
           m_state->capture().activeBookReadingSession();
}

std::optional<QUuid> BookReadingControl::activeSessionID() const
{
    return m_state ? m_state->capture().activeBookReadingSessionID() : std::nullopt;
}

// Before and at the start ----------------------------------------------------------------------------------

bool BookReadingControl::requestScreenRecordingPermissionForBookReading()
{
    // The permission is recorded twice, before the guidance and after the requests, so the state
    // also holds the right answer when the user turns the guidance down.
    AppState& state = *m_state;
    auto& permissions = state.permissions();
    const auto explanation = [&] {
        return m_dependencies.permissionGuidance->explanation(PermissionGuidanceKind::bookReading);
    };
    bool allowed = m_dependencies.screenCaptureAllowed();
    permissions.setScreenRecordingPermissionState(allowed ? ScreenRecordingPermissionState::granted
                                                          : ScreenRecordingPermissionState::notGranted);
    if (allowed)
        return true;
    state.status().setCaptureStatus(explanation());
    if (!m_dependencies.permissionGuidance->presentGuidance(PermissionGuidanceKind::bookReading))
        return false;
    // Evaluated left to right and stopped at the first success: the permission is read again, as
    // it may have changed during the guidance, then asked for at most twice. The settings open
    // when all three fail.
    allowed = m_dependencies.screenCaptureAllowed() || m_dependencies.requestScreenCapture() ||
              m_dependencies.requestScreenCapture();
    if (!allowed)
        m_dependencies.ocr->openScreenRecordingSettings();
    permissions.setScreenRecordingPermissionState(allowed ? ScreenRecordingPermissionState::granted
                                                          : ScreenRecordingPermissionState::notGranted);
    if (!allowed)
        state.status().setCaptureStatus(explanation());
    return allowed;
}

// Asked at the start and again after the wait for key access. The last condition is what keeps a
// second session from replacing a running one.
bool BookReadingControl::isBusyForBookReading() const
{
    const AppState& state = *m_state;
    return state.engines().isInstallingBackend() || state.capture().isPerformingOCR() ||
           state.queue().queueTransportMetrics().hasActiveTimelinePlayback ||
           state.capture().activeBookReadingSession() != nullptr;
}

// The status line is set for every origin, while a background start gets no notice.
void BookReadingControl::refuse(const QString& message, ReadActionOrigin origin)
{
    m_state->status().setCaptureStatus(message);
    if (origin != ReadActionOrigin::background)
        m_dependencies.notices->present(
            {startFailureTitle, message, MenuBarActionFeedback::Kind::readAction});
}

// The order matters: refusals that need no permission come first, then screen capture, then the
// right to send keys. When that right is already there the session starts within this call;
// otherwise the rest runs in finishStart.
void BookReadingControl::startBookReading(StartRequest request)
{
    AppState& state = *m_state;
    const QString product(ProductIdentity::displayName);
    if (request.regions.isEmpty())
        return refuse(
            QStringLiteral("Select at least one page region before starting Book / Document Reading."),
            request.origin);
    if (isBusyForBookReading())
        return refuse(QStringLiteral("Finish the current activity before starting Book / Document Reading."),
                      request.origin);
    const QString ownBundle =
        m_dependencies.appIdentity->bundleIdentifier().value_or(QStringLiteral("Unavailable"));
    // Keys sent to our own process would land in our own windows: the process counts as much as the name.
    if ((request.bundleIdentifier && *request.bundleIdentifier == ownBundle) ||
        (m_dependencies.ownProcessIdentifier > 0 &&
         request.processIdentifier == m_dependencies.ownProcessIdentifier))
        return refuse(
            QStringLiteral("Choose the Book / Document app before starting Book / Document Reading. ") +
                product + QStringLiteral(" cannot turn its own pages."),
            request.origin);

    // Capture is read and recorded here but not requested;
    // requestScreenRecordingPermissionForBookReading does the asking. Without it the start ends
    // with the explanation in the status line.
    const bool captureAllowed = m_dependencies.screenCaptureAllowed();
    state.permissions().setScreenRecordingPermissionState(captureAllowed
                                                              ? ScreenRecordingPermissionState::granted
                                                              : ScreenRecordingPermissionState::notGranted);
    auto& guidance = *m_dependencies.permissionGuidance;
    if (!captureAllowed) {
        state.status().setCaptureStatus(guidance.explanation(PermissionGuidanceKind::bookReading));
        return;
    }
    if (m_dependencies.pageTurner->preflightPostEventAccess())
        return createSession(request);
    state.status().setCaptureStatus(guidance.explanation(PermissionGuidanceKind::bookPageTurn));
    if (!guidance.presentGuidance(PermissionGuidanceKind::bookPageTurn))
        return;
    // Kept in a member so that stopSession can cancel a start that is still waiting. The request
    // is moved into the coroutine, which outlives this call.
    m_startTask = spawn(state.executor(), finishStart(std::move(request)));
}

Task<void> BookReadingControl::finishStart(StartRequest request)
{
    // A local owner keeps the page turner alive across the wait, independent of the control's own
    // pointer.
    const std::shared_ptr<BookPageTurning> turner = m_dependencies.pageTurner;
    const bool granted = co_await turner->requestPostEventAccess();
    // The state may have been destroyed during the wait, in which case the QPointer reads null and
    // there is nowhere to report to.
    if (!m_state)
        co_return;
    if (!granted) {
        m_state->status().setCaptureStatus(
            m_dependencies.permissionGuidance->explanation(PermissionGuidanceKind::bookPageTurn));
        co_return;
    }
    // The desktop may have taken its time: whatever started meanwhile wins.
    if (isBusyForBookReading())
        co_return refuse(
            QStringLiteral("Finish the current activity before starting Book / Document Reading."),
            request.origin);
    createSession(request);
}

// Both callers have checked isBusyForBookReading first; this method stores its session without
// looking for an existing one.
void BookReadingControl::createSession(const StartRequest& request)
{
    AppState& state = *m_state;
    // A fresh id for each start, copied into both callbacks, is what lets a late report from an
    // earlier session be told apart.
    const QUuid sessionID = QUuid::createUuid();
    // Bound into admitReading as the expected source. A text that arrives with another process or
    // bundle is turned away there.
    const BookSourceIdentity identity{request.processIdentifier, request.bundleIdentifier};
    BookReadingSession::Configuration c;
    c.regions = request.regions;
    c.pageTurnKey = request.pageTurnKey;
    c.textOrderMode = request.textOrderMode;
    c.sourceIdentity = identity;
    c.ocrRecognizer = m_dependencies.recognizer;
    c.pageTurner = m_dependencies.pageTurner;
    const auto sourceApplication = request.sourceApplication;
    // The session is the state's; these callbacks go through the control, which the state outlives.
    c.admitReading = [this, sessionID, identity, sourceApplication](QString text, BookSourceIdentity source,
                                                                    QUuid admissionID) {
        return admitBookReadingText(std::move(text), source, admissionID, sessionID, identity,
                                    sourceApplication);
    };
    c.waitForPageRender = m_dependencies.waitForPageRender;
    const ReadActionOrigin origin = request.origin;
    c.phaseDidChange = [this, sessionID, origin](const BookReadingPhase& phase) {
        bookReadingSessionPhaseDidChange(phase, sessionID, origin);
    };
    auto session = std::make_shared<BookReadingSession>(state.executor(), std::move(c));
    // The session must be stored before it starts: phase reports are dropped unless their id is
    // the active one, so a phase reported during start() would otherwise be lost.
    state.capture().setActiveBookReadingSession(sessionID, session);
    session->start();
}

// Admission ------------------------------------------------------------------------------------------------

Task<Result<BookReadingAdmission, BookReadingAdmissionError>>
BookReadingControl::admitBookReadingText(QString text, BookSourceIdentity sourceIdentity, QUuid admissionID,
                                         QUuid sessionID, BookSourceIdentity boundIdentity,
                                         std::optional<ReaderHelperSourceApplication> sourceApplication)
{
    // A stale session or a changed source ends in cancellation and not in an admission error,
    // before anything is prepared or queued.
    if (!isActiveSession(sessionID) || sourceIdentity != boundIdentity)
        throw CancellationError();
    AppState& state = *m_state;
    // The text is bounded and cleaned before the preparation rules see it, and trimmed after them,
    // because the rules may leave nothing but white space. An empty result is reported as
    // noUsableText and queues nothing.
    const ReaderHelperProcessingResult result =
        m_dependencies.prepareSpeechText(sanitizedRegionText(text), sourceApplication);
    const QString speech = result.text.trimmed();
    if (speech.isEmpty())
        co_return fail(BookReadingAdmissionError::noUsableText);

    ReadNowPlaybackRequest request;
    // The same admission id names the playback request, the queue item and the returned admission,
    // so all three stand for one region. Keep them equal.
    request.id = admissionID;
    request.text = speech;
    request.source = ContentSource::bookDocument;
    request.voiceID = state.voices().selectedVoiceID();
    request.backendID = state.voices().selectedBackendID();
    // The context comes from the preparation's result, not from the argument, and stays unset when
    // the result names no application.
    if (result.sourceApplication)
        request.sourceContext =
            ReadSourceContext{result.sourceApplication->bundleID, result.sourceApplication->displayName,
                              result.sourceApplication->activeTitle};
    request.capturesDetailedDiagnostics = state.diagnostics().developerPlaybackFlightRecorderEnabled();

    // One estimate feeds the label, the stored seconds and the chunking, so the three agree.
    const qint64 estimate = estimatedSpeechDurationSeconds(speech);
    QueueItem item;
    item.id = admissionID;
    item.title = queueItemTitle(speech, std::nullopt);
    item.source = ContentSource::bookDocument;
    item.backendID = request.backendID;
    item.voiceID = request.voiceID;
    item.modelName = state.engines().backendDisplayName(request.backendID);
    item.detail = itemDetail;
    item.fullText = speech;
    item.originalSourceText = result.originalText;
    item.sourceContext = request.sourceContext;
    item.durationEstimate = compactDurationLabel(estimate);
    item.estimatedDurationSeconds = estimate;
    item.playbackChunks = makePlaybackChunks(speech, request.backendID, double(estimate));
    // Records the session as owner of the item's completion, with the id that region reports are
    // later matched against. The call returns the changed item, hence the assignment.
    item = item.updatingCompletionOwner(ReadNowCompletionOwner::bookReading(sessionID));

    PlaybackEnqueueOptions options;
    options.text = speech;
    options.originalSourceText = result.originalText;
    // Region texts join the Playlist. The prepared item goes along as the override, so the owner
    // and the chunks set above travel with the request.
    options.conflictMode = ReadNowConflictMode::addToPlaylist;
    options.queueItemOverride = item;
    // Every region of one reading is saved under one Playlist item.
    options.playlistItemIDOverride = sessionID;
    // Beyond this wait the state may be gone, so the reference taken earlier must not be used
    // again; the code below goes through m_state.
    const bool admitted = co_await m_dependencies.enqueuePlaybackRequest(request, std::move(options));
    if (!admitted)
        co_return fail(BookReadingAdmissionError::admissionRejected);
    if (m_state)
        m_state->status().setCaptureStatus(admittedStatus);
    // Returns the text as it was received, neither shortened nor cleaned, beside the speech that
    // was queued.
    co_return BookReadingAdmission{admissionID, text, speech};
}

// Phases ---------------------------------------------------------------------------------------------------

void BookReadingControl::withdrawSuspensionNotice()
{
    // The suspension shows in two places, the player and the presenter, and both must be cleared
    // together.
    m_state->player().setBookReadingSuspensionNotice(std::nullopt);
    m_dependencies.notices->withdrawBookReadingSuspensionFeedback();
}

void BookReadingControl::showSuspensionNotice(BookReadingSuspensionReason reason)
{
    // Earlier feedback is withdrawn first so that a repeated suspension does not stack notices.
    // The player's own value needs no clearing, as the next line overwrites it.
    m_dependencies.notices->withdrawBookReadingSuspensionFeedback();
    m_state->player().setBookReadingSuspensionNotice(reason);
    const BookReadingNotice shown = notice(reason);
    m_dependencies.notices->present(
        {shown.title, shown.message, MenuBarActionFeedback::Kind::bookReadingSuspension});
}

// Takes the session out of the state now but defers its destruction: the posted function does
// nothing except hold the pointer until the executor has dealt with it. With no active session
// nothing is posted.
void BookReadingControl::releaseSession()
{
    // The session may be the caller further up the stack: it goes once this turn of the loop is over.
    if (auto session = m_state->capture().releaseActiveBookReadingSession())
        m_state->executor().post([session] {});
}

void BookReadingControl::bookReadingSessionPhaseDidChange(const BookReadingPhase& phase,
                                                          const QUuid& sessionID, ReadActionOrigin origin)
{
    // The session may report after it was released or replaced; such a phase must not touch the
    // status, the notices or the session now active.
    if (!m_state || m_state->capture().activeBookReadingSessionID() != sessionID)
        return;
    AppState& state = *m_state;
    const auto refresh = [this] {
        if (m_dependencies.refreshPlayer)
            m_dependencies.refreshPlayer();
    };
    switch (phase.kind()) {
    case PhaseKind::ended: {
        // Dereferenced without a test: an ended phase must carry its reason, as a failed start
        // must carry its failure and a suspension its reason.
        const BookReadingNotice shown = endNotice(*phase.endReason());
        state.status().setCaptureStatus(shown.message);
        m_dependencies.stopPlaybackImmediately();
        // Stopping playback can lead back into this control through the transport's stop signal,
        // and stopSession may then have released the session already. The second check keeps a
        // newer session from being released in its place.
        if (state.capture().activeBookReadingSessionID() == sessionID)
            releaseSession();
        m_dependencies.notices->present(
            {shown.title, shown.message, MenuBarActionFeedback::Kind::readAction});
        return;
    }
    case PhaseKind::failedToStart: {
        const QString message = notice(*phase.startupFailure()).message;
        state.status().setCaptureStatus(message);
        // Notices and session go before the refresh, so the player is brought up to date with the
        // failed session already out of the state.
        withdrawSuspensionNotice();
        releaseSession();
        refresh();
        if (origin != ReadActionOrigin::background)
            m_dependencies.notices->present(
                {startFailureTitle, message, MenuBarActionFeedback::Kind::readAction});
        return;
    }
    // The session stays active while suspended, so it can still be resumed or stopped.
    case PhaseKind::suspended:
        if (const auto text = phase.statusText())
            state.status().setCaptureStatus(*text);
        showSuspensionNotice(*phase.suspensionReason());
        refresh();
        return;
    // Any other phase means that no suspension holds, so leaving one clears its notice here. A
    // phase without status text leaves the status line as it was.
    default:
        if (const auto text = phase.statusText())
            state.status().setCaptureStatus(*text);
        withdrawSuspensionNotice();
        refresh();
        return;
    }
}

// Playback and the player ----------------------------------------------------------------------------------

void BookReadingControl::bookReadingRegionFinished(const QUuid& itemID, const QUuid& sessionID)
{
    // Settled before the session check, so a region whose reading has meanwhile been stopped is
    // still closed in the timeline.
    if (m_timeline)
        m_timeline->settleFinishedBookRegion(itemID, sessionID);
    if (!isActiveSession(sessionID))
        return;
    // Set before the session is told, because that call may report a new phase whose status text
    // should be the one that remains.
    m_state->status().setCaptureStatus(regionFinishedStatus);
    m_state->capture().activeBookReadingSession()->regionPlaybackFinished(itemID);
}

void BookReadingControl::bookReadingPlaybackFailed(const QUuid& itemID, const QUuid& sessionID,
                                                   const QString& message)
{
    // As with a finished region, the timeline is settled even when the session is no longer
    // active.
    if (m_timeline)
        m_timeline->settleFailedBookRegion(itemID, sessionID);
    if (!isActiveSession(sessionID))
        return;
    // The playback status takes the given message, while the capture status tells the user how to
    // go on. The session is kept, so the region can be retried.
    m_state->status().setPlaybackStatus(message);
    m_state->status().setCaptureStatus(playbackFailedStatus);
    m_state->capture().activeBookReadingSession()->regionPlaybackFailed(itemID);
    if (m_dependencies.refreshPlayer)
        m_dependencies.refreshPlayer();
}

// Does nothing without a session, as several signals lead here whether or not a book is being
// read.
void BookReadingControl::pauseSession()
{
    if (m_state && m_state->capture().activeBookReadingSession())
        m_state->capture().activeBookReadingSession()->pause();
}

void BookReadingControl::resumeSession()
{
    if (m_state && m_state->capture().activeBookReadingSession())
        m_state->capture().activeBookReadingSession()->resume();
}

bool BookReadingControl::isSessionPaused() const
{
    // True for the paused phase alone; a suspended session does not count as paused.
    return m_state && m_state->capture().activeBookReadingSession() &&
           m_state->capture().activeBookReadingSession()->phase().kind() == PhaseKind::paused;
}

void BookReadingControl::stopSession()
{
    if (!m_state)
        return;
    // Must come before the early return below: a start still waiting for key access has no session
    // yet, and would otherwise create one after the stop.
    m_startTask.cancel();
    const auto session = m_state->capture().activeBookReadingSession();
    if (!session)
        return;
    session->stop();
    // stop() may report a phase that releases the session on its own. Comparing with the session
    // taken above avoids a second release and leaves a different active session alone.
    if (m_state->capture().activeBookReadingSession() == session)
        releaseSession();
}

} // namespace vz
