#include "Vevozozu/menu-bar/MenuBarReadActions.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/web-article/ReadURLAddressResolution.h"

namespace vz {

namespace {

// Said in a notice when it happens (the popover has closed by then) and kept in the status line.
void notConnected(AppState& state, const QString& command)
{
    const QString line = command + QStringLiteral(" is not available in this build yet.");
    state.status().setPlaybackStatus(line);
    state.services().menuBarActionFeedbackPresenter->present(
        {command + QStringLiteral(" Isn’t Available Yet"), line, MenuBarActionFeedback::Kind::readAction});
}

} // namespace

MenuBarReadActions MenuBarReadActions::defaults()
{
    MenuBarReadActions a;
    a.readSelection = [](AppState& state, QString trigger, bool, ReadActionOrigin) -> Task<void> {
        state.status().setInteractionStatus(trigger + QStringLiteral(" triggered Read Selection."));
        notConnected(state, QStringLiteral("Read Selection"));
        co_return;
    };
    a.readClipboard = [](AppState& state, ReadActionOrigin) {
        notConnected(state, QStringLiteral("Read Clipboard"));
    };
    a.startOCRCapture = [](AppState& state, ReadActionOrigin) {
        notConnected(state, QStringLiteral("OCR Capture"));
    };
    // The address is checked before anything would load: other schemes, no scheme and over-long text are
    // refused with the panel's own messages.
    a.readURL = [](AppState& state, QString address) -> Task<void> {
        const ReadURLAddressResolution resolution = ReadURLAddressResolution::resolve(address);
        if (std::holds_alternative<ReadURLAddressResolution::Invalid>(resolution.verdict))
            state.status().setReadURLFeedback(ReadURLFeedback::failure(ReadURLArticleFailure::invalidURL));
        else if (std::holds_alternative<ReadURLAddressResolution::Insecure>(resolution.verdict))
            state.status().setReadURLFeedback(ReadURLFeedback::failure(ReadURLArticleFailure::insecureURL));
        else if (std::holds_alternative<ReadURLAddressResolution::WithCredentials>(resolution.verdict))
            state.status().setReadURLFeedback(
                ReadURLFeedback::failure(ReadURLArticleFailure::credentialsInURL));
        else
            notConnected(state, QStringLiteral("Read URL"));
        co_return;
    };
    a.cancelReadURL = [](AppState&) { return true; };
    a.requestScreenRecordingPermissionForBookReading = [](AppState&) { return true; };
    a.startBookReading = [](AppState& state, MenuBarBookReadingStart) {
        notConnected(state, QStringLiteral("Book / Document Reading"));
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
