/*
 * Builds a table of read actions in which the commands that read something answer with a notice
 * and a status line instead of reading. Read URL differs by checking the address first and
 * reporting a bad one through the Read URL feedback. The transport, scrub and player entries do
 * nothing, and the questions about stepping answer no. The lambdas share one notice presenter,
 * which lives as long as the table or a task still holds it.
 */
#include "Vevozozu/menu-bar/MenuBarReadActions.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/web-article/ReadURLAddressResolution.h"

namespace vz {

namespace {

// Said in a notice when it happens (the popover has closed by then) and kept in the status line.
void notConnected(AppState& state, MenuBarActionFeedbackPresenting& notices, const QString& command)
{
    // The line serves both outlets: for "Read Clipboard" the status line and the notice's text
    // both read "Read Clipboard is not available in this build yet."
    const QString line = command + QStringLiteral(" is not available in this build yet.");
    state.status().setPlaybackStatus(line);
    notices.present(
        {command + QStringLiteral(" Isn’t Available Yet"), line, MenuBarActionFeedback::Kind::readAction});
}

// Coroutines of their own: a lambda's captures end with the lambda, not with the task it returns.
Task<void> readSelectionNotConnected(AppState& state,
                                     std::shared_ptr<MenuBarActionFeedbackPresenting> notices,
                                     QString trigger)
{
    // The trigger goes to the interaction status and the outcome to the playback status, so
    // neither text replaces the other.
    state.status().setInteractionStatus(trigger + QStringLiteral(" triggered Read Selection."));
    notConnected(state, *notices, QStringLiteral("Read Selection"));
    co_return;
}

// The address is checked before anything would load: other schemes, no scheme and over-long text are
// refused with the panel's own messages.
Task<void> readURLNotConnected(AppState& state, std::shared_ptr<MenuBarActionFeedbackPresenting> notices,
                               QString address)
{
    // Each refusal sets only the feedback, which leaves the playback status alone and raises no
    // notice. Only an address with none of these three verdicts gets as far as the notice.
    const ReadURLAddressResolution resolution = ReadURLAddressResolution::resolve(address);
    if (std::holds_alternative<ReadURLAddressResolution::Invalid>(resolution.verdict))
        state.status().setReadURLFeedback(ReadURLFeedback::failure(ReadURLArticleFailure::invalidURL));
    else if (std::holds_alternative<ReadURLAddressResolution::Insecure>(resolution.verdict))
        state.status().setReadURLFeedback(ReadURLFeedback::failure(ReadURLArticleFailure::insecureURL));
    else if (std::holds_alternative<ReadURLAddressResolution::WithCredentials>(resolution.verdict))
        state.status().setReadURLFeedback(ReadURLFeedback::failure(ReadURLArticleFailure::credentialsInURL));
    else
        notConnected(state, *notices, QStringLiteral("Read URL"));
    co_return;
}

} // namespace

// rememberSourceWindow stays empty in this table, so it has to be tested before a call, as
// captureFocusTargetIfNeeded() does.
MenuBarReadActions MenuBarReadActions::defaults(std::shared_ptr<MenuBarActionFeedbackPresenting> notices)
{
    MenuBarReadActions a;
    a.readSelection = [notices](AppState& state, QString trigger, bool, ReadActionOrigin) {
        return readSelectionNotConnected(state, notices, std::move(trigger));
    };
    a.readClipboard = [notices](AppState& state, ReadActionOrigin) {
        notConnected(state, *notices, QStringLiteral("Read Clipboard"));
    };
    a.startOCRCapture = [notices](AppState& state, ReadActionOrigin) {
        notConnected(state, *notices, QStringLiteral("OCR Capture"));
    };
    a.readURL = [notices](AppState& state, QString address) {
        return readURLNotConnected(state, notices, std::move(address));
    };
    // True means the request could be cancelled. With false, cancelReadURLPanel() would leave its
    // panel open.
    a.cancelReadURL = [](AppState&) { return true; };
    a.requestScreenRecordingPermissionForBookReading = [](AppState&) { return true; };
    a.startBookReading = [notices](AppState& state, MenuBarBookReadingStart) {
        notConnected(state, *notices, QStringLiteral("Book / Document Reading"));
    };
    a.toggleReadNowPlayPause = [](AppState&) {};
    a.requestReadNowStop = [](AppState&) {};
    a.applySentenceStep = [](AppState&, int) {};
    a.canApplySentenceStep = [](const AppState&, int) { return false; };
    a.canStepReadNowQueueItem = [](const AppState&, int) { return false; };
    a.stepReadNowQueueItem = [](AppState&, int) {};
    a.beginOverlayScrub = [](AppState&) {};
    a.previewOverlayScrub = [](AppState&, double) {};
    a.commitOverlayScrub = [](AppState&, double) {};
    a.showReadNowPlayer = [](AppState&, std::optional<HugeReadingSidePane>) {};
    a.showReadNowPlayerIn = [](AppState&, ReadNowOverlayIdlePresentation) {};
    a.updateMiniStripTextLaneWidth = [](AppState&, double) {};
    return a;
}

} // namespace vz
