/*
 * Runs the read flows as coroutines of one common shape: stamp a pending start, obtain the text,
 * prepare it, hand it to startPreparedReadNow, then let the admission decide whether the pending
 * start is dropped. Each coroutine holds the actions object strongly, but the state only through a
 * QPointer, so m_state is checked again after every wait. A web read carries a fresh request ID,
 * compared after each wait, so a cancel or a newer request retires the older one. OCR runs in two
 * steps: startOCRCapture settles the permission and stashes source and origin, and readOCRRegion
 * consumes them once a region is dragged.
 */
#include "Vevozozu/read-actions/ReadActions.h"

#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/DraftReader.h"
#include "Vevozozu/app-state/groups/Permissions.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/services/NoService.h"
#include "Vevozozu/web-article/ArticleListeningCleanup.h"
#include "shared-identity/ProductIdentity.h"

namespace vz {

namespace {

// Kept in one function because the text is both shown and compared: the cancel handler replaces
// the playback status only while it still equals this exact string.
QString ocrAnnouncement()
{
    return QStringLiteral(
        "OCR Capture will read the selected screen region with the current engine and voice.");
}

const QString readSelectionName = QStringLiteral("Read Selection");
const QString selectionNoticeTitle = QStringLiteral("Couldn’t Capture Selected Text");

// Runs inside the constructor's initializer list, so the check comes before any member function
// can use a collaborator. speechText is absent from the list because a reference cannot be empty.
ReadActions::Dependencies required(ReadActions::Dependencies d)
{
    requireCollaborators("ReadActions::Dependencies", {{"readStart", bool(d.readStart)},
                                                       {"selectionCapture", bool(d.selectionCapture)},
                                                       {"permissionGuidance", bool(d.permissionGuidance)},
                                                       {"privacyAccess", bool(d.privacyAccess)},
                                                       {"notices", bool(d.notices)},
                                                       {"articleLoader", bool(d.articleLoader)},
                                                       {"ocr", bool(d.ocr)}});
    return d;
}

} // namespace

// No application gives no context rather than one with empty fields. Clipboard and web reads pass
// no context at all.
std::optional<ReadSourceContext>
readSourceContext(const std::optional<ReaderHelperSourceApplication>& application)
{
    if (!application)
        return std::nullopt;
    return ReadSourceContext{application->bundleID, application->displayName, application->activeTitle};
}

// Fills the struct by position, so the order here must follow the declaration order of the fields
// in Dependencies.
ReadActions::Dependencies ReadActions::Dependencies::fromServices(const AppStateServices& services,
                                                                  std::shared_ptr<ReadNowStarting> readStart,
                                                                  SpeechTextPipeline& speechText)
{
    return {std::move(readStart),
            speechText,
            services.selectionCaptureService,
            services.permissionGuidancePresenter,
            services.privacyAccess,
            services.menuBarActionFeedbackPresenter,
            services.readURLArticleLoader,
            services.ocrCaptureService};
}

ReadActions::ReadActions(AppState& state, Dependencies dependencies)
    : m_state(&state), d(required(std::move(dependencies))), m_timing(state), m_tasks(state.executor())
{
}

bool ReadActions::isInteractive(ReadActionOrigin origin)
{
    return origin == ReadActionOrigin::menuBar || origin == ReadActionOrigin::globalShortcut ||
           origin == ReadActionOrigin::closedAppShortcut;
}

// The body of the notice is whatever the capture status holds at this moment, so callers set that
// status first and call this afterwards.
void ReadActions::presentNotice(ReadActionOrigin origin, const QString& title)
{
    if (!isInteractive(origin))
        return;
    d.notices->present({title, m_state->status().captureStatus(), MenuBarActionFeedback::Kind::readAction});
}

// Draft and baseline receive the same text and the same title, so the two start out equal.
// Clearing the selected draft ID is what detaches the editor from a saved draft.
void ReadActions::handOffToDraftReader(DraftReader& draft, const QString& text, const QString& title)
{
    draft.setDraftText(text);
    draft.setSelectedDraftReaderDraftID(std::nullopt);
    draft.setDraftReaderTitleDraft(title);
    draft.setDraftReaderSource(DraftReaderSource::imported);
    draft.setDraftReaderBaselineText(text);
    draft.setDraftReaderBaselineTitle(title);
    draft.setDraftReaderStatus(QString());
}

// Call only once the admission is known. For example, rejected cancels the pending start, while
// pendingUserDecision leaves it in place for the read that may still follow the user's choice.
void ReadActions::applyTimingRule(ReadNowPlaybackAdmission admission)
{
    if (admission != ReadNowPlaybackAdmission::pendingUserDecision)
        m_timing.cancelPendingReadActionTiming();
}

void ReadActions::refreshAccessibilityPermission()
{
    m_state->permissions().setAccessibilityPermissionState(d.privacyAccess->isAccessibilityTrusted(false)
                                                               ? AccessibilityPermissionState::granted
                                                               : AccessibilityPermissionState::notGranted);
}

QString ReadActions::accessibilityRequiredMessage(const QString& actionName)
{
    return QStringLiteral("Accessibility access is required for ") + actionName +
           QStringLiteral(". Enable ") + QString(ProductIdentity::displayName) +
           QStringLiteral(" in Settings > Accessibility, then retry ") + actionName + u'.';
}

Task<void> ReadActions::readSelection(QString trigger, bool menuBarAfterSourceRestore,
                                      ReadActionOrigin origin)
{
    // Keeps this object alive while the coroutine is suspended, even if its owner lets go. It does
    // not keep the state alive, hence the check of m_state after the wait below.
    const auto self = shared_from_this();
    StatusTexts& status = m_state->status();
    status.setInteractionStatus(trigger + QStringLiteral(" triggered Read Selection."));
    status.setCaptureStatus(QStringLiteral("Trying to read selected text from the frontmost app..."));
    m_timing.beginReadActionTiming();

    auto captured = d.speechText.captureSelectedTextForSpeech(true, menuBarAfterSourceRestore);
    if (!captured) {
        // No read follows a failed capture, so the start stamped above must not stay pending for a
        // later action to pick up.
        m_timing.cancelPendingReadActionTiming();
        const SelectionCaptureError& error = captured.error();
        refreshAccessibilityPermission();
        // A missing permission ends here with instructions in the status line alone; it does not
        // reach the failure report, so no notice is presented.
        if (error.kind == SelectionCaptureError::Kind::permissionRequired) {
            status.setCaptureStatus(accessibilityRequiredMessage(readSelectionName));
            co_return;
        }
        // Written before the report because the report can return without a message of its own. A
        // background read with an empty selection, for example, keeps exactly this text.
        status.setCaptureStatus(error.message());
        reportSelectionCaptureFailure(error, readSelectionName, menuBarAfterSourceRestore, origin);
        co_return;
    }
    // Refers into captured, which lives in the coroutine's frame, so it stays valid across the
    // wait for the admission.
    const ReaderHelperProcessingResult& result = *captured;
    handOffToDraftReader(m_state->draftReader(), result.text, QStringLiteral("Selected Text"));
    status.setCaptureStatus(
        d.speechText.captureStatusText(SpeechTextPipeline::selectionCapturedStatus, result));
    refreshAccessibilityPermission();
    const auto admission = co_await d.readStart->startPreparedReadNow(
        result.text, ContentSource::selectedText, result.originalText,
        readSourceContext(result.sourceApplication), std::nullopt, origin, std::nullopt);
    if (m_state)
        applyTimingRule(admission);
}

void ReadActions::reportSelectionCaptureFailure(const SelectionCaptureError& error, const QString& actionName,
                                                bool menuBarAfterSourceRestore, ReadActionOrigin origin)
{
    // Reads from the window or the background keep the plain error text, unless the menu bar
    // restored the source first. With currentWindow and menuBarAfterSourceRestore true, the
    // message below is written to the status, but presentNotice still shows nothing for that
    // origin.
    if (!menuBarAfterSourceRestore &&
        (origin == ReadActionOrigin::currentWindow || origin == ReadActionOrigin::background))
        return;
    QString message;
    if (error.kind == SelectionCaptureError::Kind::selectionNotShared) {
        message = error.message();
    } else if (error.kind == SelectionCaptureError::Kind::emptySelection ||
               error.kind == SelectionCaptureError::Kind::clipboardFallbackUnavailable) {
        message = QStringLiteral("No text is selected. Select text in the current app, then try ") +
                  actionName + QStringLiteral(" again.");
    } else {
        // Every remaining kind of failure names the application the text was to come from, or
        // falls back to a general phrase when none is resolved.
        const auto source = d.speechText.resolveReaderHelperSourceApplication();
        const QString name = source ? source->label() : QStringLiteral("the current app");
        const QString opening = QStringLiteral("We couldn’t capture the selected text from ") + name;
        const QString closing =
            QStringLiteral(" If it keeps failing, contact us through the Help menu so we can investigate.");
        // Only the menu bar wording suggests switching to the shortcut; every other origin is told
        // to retry it. The opening has no full stop and the closing starts with a space, so the
        // middle part has to supply the punctuation.
        if (origin == ReadActionOrigin::menuBar)
            message =
                opening +
                QStringLiteral(". Try selecting it again, or use the keyboard shortcut after selecting the "
                               "text; it may be more reliable than ") +
                actionName + QStringLiteral(" from the menu bar.") + closing;
        else
            message = opening +
                      QStringLiteral(". Try selecting it again, then retry the keyboard shortcut.") + closing;
    }
    m_state->status().setCaptureStatus(message);
    presentNotice(origin, selectionNoticeTitle);
}

Task<void> ReadActions::readClipboard(ReadActionOrigin origin)
{
    const auto self = shared_from_this();
    StatusTexts& status = m_state->status();
    status.setInteractionStatus(QStringLiteral("Read Clipboard was triggered."));
    m_timing.beginReadActionTiming();
    auto clipboard = d.selectionCapture->readClipboardText();
    if (!clipboard) {
        m_timing.cancelPendingReadActionTiming();
        status.setCaptureStatus(clipboard.error());
        presentNotice(origin, QStringLiteral("Couldn’t Read Clipboard"));
        co_return;
    }
    // The untouched text is kept beside the prepared one: read start receives both, while the
    // draft reader gets the prepared text.
    const QString original = *clipboard;
    const QString prepared = co_await d.speechText.prepareNormalizedSpeechTextOffTheLoop(
        original, QStringLiteral("clipboard text"));
    // Preparation ran off the loop and the state may have gone meanwhile. The status reference
    // belongs to that state, so it too is unusable without this check.
    if (!m_state)
        co_return;
    handOffToDraftReader(m_state->draftReader(), prepared, QStringLiteral("Clipboard"));
    status.setCaptureStatus(QStringLiteral("Loaded text from the clipboard into the draft reader."));
    const auto admission = co_await d.readStart->startPreparedReadNow(
        prepared, ContentSource::clipboard, original, std::nullopt, std::nullopt, origin, std::nullopt);
    if (m_state)
        applyTimingRule(admission);
}

// Builds the two callbacks read start receives for a web read: one tells whether the request is
// still the current one, the other marks it as starting. Both hold the actions weakly, so a gate
// kept for long does not prolong their life.
ReadAdmissionGate ReadActions::readURLGate(const QUuid& requestID)
{
    const std::weak_ptr<ReadActions> weak = weak_from_this();
    const auto isCurrent = [weak, requestID] {
        const auto self = weak.lock();
        return self && self->m_state && self->m_readURLRequestID == requestID;
    };
    return {isCurrent, [weak, isCurrent] {
                if (!isCurrent())
                    return;
                const auto self = weak.lock();
                // From here cancelReadURL returns false although the request ID is still set;
                // endRequest later clears both together.
                self->m_readURLRequestCanCancel = false;
                self->m_state->status().setReadURLFeedback(ReadURLFeedback::startingPlayback());
            }};
}

Task<void> ReadActions::readURL(QString address)
{
    const auto self = shared_from_this();
    StatusTexts& status = m_state->status();
    // Tells overlapping calls apart. If page A is loading when page B is asked for, the member
    // holds B's ID; A wakes, finds a mismatch and returns without touching B's feedback.
    const QUuid requestID = QUuid::createUuid();
    m_readURLRequestID = requestID;
    m_readURLRequestCanCancel = true;
    status.setReadURLFeedback(ReadURLFeedback::loading());
    // Call only while this request is current and the state exists: it clears the shared request
    // fields, which would otherwise belong to a newer request, and writes through a reference into
    // the state.
    const auto endRequest = [&](ReadURLFeedback feedback) {
        m_readURLRequestID = std::nullopt;
        m_readURLRequestCanCancel = false;
        status.setReadURLFeedback(std::move(feedback));
    };

    // Held here: the loader must outlive its own load even if the service is replaced meanwhile.
    const auto loader = d.articleLoader;
    auto loaded = co_await loader->loadArticle(address);
    // Nothing to undo on this exit: the timing has not begun yet, and whoever changed the ID has
    // already set the feedback.
    if (!m_state || m_readURLRequestID != requestID)
        co_return;
    if (!loaded) {
        endRequest(ReadURLFeedback::failure(loaded.error()));
        co_return;
    }
    const ReadURLArticle article = std::move(loaded).value();
    // Stamped only after the page has loaded, so the time spent loading it is not counted in the
    // wait for sound.
    m_timing.beginReadActionTiming();
    // Cleaned up and prepared off the loop: a page of millions of characters held it for a long turn.
    auto preparing = d.speechText.prepareCleanedSpeechTextOffTheLoop(
        [article] {
            return ArticleListeningCleanup::listeningText(article.title, article.siteName, QString(),
                                                          article.text);
        },
        QStringLiteral("web article text"));
    const SpeechTextPipeline::CleanedSpeechText prepared = co_await std::move(preparing);
    if (!m_state)
        co_return;
    // Cancelled, or another page asked for, meanwhile: this one does not start.
    if (m_readURLRequestID != requestID) {
        m_timing.cancelPendingReadActionTiming();
        co_return;
    }
    const QString& listening = prepared.cleaned;
    // A page can load and still leave nothing after the cleanup. That is reported as a failed
    // extraction instead of starting an empty read.
    if (listening.isEmpty()) {
        m_timing.cancelPendingReadActionTiming();
        endRequest(ReadURLFeedback::failure(ReadURLArticleFailure::extractionFailed));
        co_return;
    }
    const QString title = ArticleListeningCleanup::displayTitle(article.title, article.siteName);
    // The speech form is what gets read, and the cleaned text goes along as its original. Unlike
    // the other reads, this one does not load the draft reader.
    const auto admission = co_await d.readStart->startPreparedReadNow(
        prepared.speech, ContentSource::webArticle, listening, std::nullopt, title,
        ReadActionOrigin::currentWindow, readURLGate(requestID));
    if (!m_state)
        co_return;
    // Applied before the ID is compared, so the pending start is settled even when the request is
    // no longer current.
    applyTimingRule(admission);
    if (m_readURLRequestID != requestID)
        co_return;
    // Only rejected counts as a failure here; a read that still waits for the user's decision is
    // also reported as a success under its title.
    endRequest(admission == ReadNowPlaybackAdmission::rejected ? ReadURLFeedback::playbackNotAdmitted()
                                                               : ReadURLFeedback::success(title));
}

// True means no request is left running, which includes the case where none was running at all.
bool ReadActions::cancelReadURL()
{
    if (!m_readURLRequestID)
        return true;
    if (!m_readURLRequestCanCancel)
        return false;
    // Cleared before the loader is told to stop, so the suspended readURL finds a mismatch when it
    // resumes and cannot replace the cancelled feedback with an error of its own.
    m_readURLRequestID = std::nullopt;
    m_readURLRequestCanCancel = false;
    d.articleLoader->cancelActiveRequest();
    m_state->status().setReadURLFeedback(ReadURLFeedback::failure(ReadURLArticleFailure::cancelled));
    return true;
}

// Returns both fields to their initial values. currentWindow is not an interactive origin, so an
// empty stash leads to no notice.
void ReadActions::clearOCRStash()
{
    m_pendingOCRSourceApplication = std::nullopt;
    m_pendingOCRFeedbackOrigin = ReadActionOrigin::currentWindow;
}

Task<void> ReadActions::startOCRCapture(ReadActionOrigin origin)
{
    const auto self = shared_from_this();
    PrivacyAccess& access = *d.privacyAccess;
    PermissionGuidancePresenting& guidance = *d.permissionGuidance;
    Permissions& permissions = m_state->permissions();
    StatusTexts& status = m_state->status();
    const auto setPermission = [&](bool granted) {
        permissions.setScreenRecordingPermissionState(granted ? ScreenRecordingPermissionState::granted
                                                              : ScreenRecordingPermissionState::notGranted);
    };

    const bool preflight = access.screenCaptureAccessAvailable();
    setPermission(preflight);
    if (!preflight) {
        status.setCaptureStatus(guidance.explanation(PermissionGuidanceKind::ocrCapture));
        // When the guidance is not accepted, the explanation stays in the capture status and the
        // system is never asked for access.
        if (!guidance.presentGuidance(PermissionGuidanceKind::ocrCapture)) {
            clearOCRStash();
            co_return;
        }
        // Access counts as refused only if the request fails and a second look still finds none;
        // then the settings are opened. A granted request skips the second look.
        if (!access.requestScreenCaptureAccess() && !access.screenCaptureAccessAvailable()) {
            d.ocr->openScreenRecordingSettings();
            setPermission(false);
        } else {
            setPermission(true);
        }
    }
    // Resolved before the region prompt appears and kept for readOCRRegion, which runs later in a
    // task of its own and receives only the region.
    m_pendingOCRSourceApplication = d.speechText.resolveReaderHelperSourceApplication();
    m_pendingOCRFeedbackOrigin = origin;
    if (permissions.screenRecordingPermissionState() == ScreenRecordingPermissionState::notGranted) {
        clearOCRStash();
        status.setCaptureStatus(guidance.explanation(PermissionGuidanceKind::ocrCapture));
        co_return;
    }
    status.setPlaybackStatus(ocrAnnouncement());
    beginOCRCapturePrompt();
}

// The prompt answers later through one of two handlers. They hold the actions weakly, so an answer
// that arrives after the actions or the state have gone does nothing.
void ReadActions::beginOCRCapturePrompt()
{
    m_state->status().setCaptureStatus(
        QStringLiteral("Drag a region across any display to capture text for OCR. Press Escape to cancel."));
    const std::weak_ptr<ReadActions> weak = weak_from_this();
    d.ocr->selectRegion(
        OCRSelectionPrompt::direct,
        [weak](OCRSelectionRegion region) {
            // The read runs as one of the actions' own tasks, so it ends with them.
            if (const auto self = weak.lock(); self && self->m_state)
                self->m_ocrRead = self->m_tasks.spawn(self->readOCRRegion(region));
        },
        [weak] {
            const auto self = weak.lock();
            if (!self || !self->m_state)
                return;
            self->clearOCRStash();
            StatusTexts& status = self->m_state->status();
            status.setCaptureStatus(QStringLiteral("OCR capture cancelled."));
            // The status line still announcing the capture would say it is about to read.
            if (status.playbackStatus() == ocrAnnouncement())
                status.setPlaybackStatus(QStringLiteral("OCR capture cancelled."));
        });
}

Task<void> ReadActions::readOCRRegion(OCRSelectionRegion region)
{
    const auto self = shared_from_this();
    Capture& capture = m_state->capture();
    StatusTexts& status = m_state->status();
    // Stays set through recognition and admission alike. Every exit that still has a state must
    // clear it, as the failure branch and the last line do.
    capture.setIsPerformingOCR(true);
    status.setPlaybackStatus(QStringLiteral("Recognizing text from the selected screen region..."));
    m_timing.beginReadActionTiming();
    // Both values are copied before the stash is cleared, so another capture started during
    // recognition can fill the stash without changing this read's source or origin.
    const auto source = m_pendingOCRSourceApplication;
    const ReadActionOrigin origin = m_pendingOCRFeedbackOrigin;
    clearOCRStash();

    const auto service = d.ocr;
    auto recognized = co_await service->recognizeText(region);
    if (!m_state)
        co_return;
    if (!recognized) {
        m_timing.cancelPendingReadActionTiming();
        status.setCaptureStatus(recognized.error().message());
        presentNotice(origin, QStringLiteral("Couldn’t Capture OCR Text"));
        // This early exit skips the reset at the end, so the flag has to be lowered here, or the
        // state would go on showing a recognition in progress.
        capture.setIsPerformingOCR(false);
        co_return;
    }
    const auto result = d.speechText.prepareReaderHelperSpeechText(*recognized, source);
    handOffToDraftReader(m_state->draftReader(), result.text, QStringLiteral("OCR Capture"));
    status.setCaptureStatus(d.speechText.captureStatusText(SpeechTextPipeline::ocrCapturedStatus, result));
    const auto admission = co_await d.readStart->startPreparedReadNow(
        result.text, ContentSource::ocr, result.originalText, readSourceContext(result.sourceApplication),
        std::nullopt, origin, std::nullopt);
    // The capture and status references point into the state, so nothing below may run once it has
    // gone.
    if (!m_state)
        co_return;
    applyTimingRule(admission);
    capture.setIsPerformingOCR(false);
}

} // namespace vz
