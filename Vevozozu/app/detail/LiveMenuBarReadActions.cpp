#include "Vevozozu/app/detail/LiveMenuBarReadActions.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app/CompositionRoot.h"
#include "Vevozozu/book-reading/control/BookReadingControl.h"
#include "Vevozozu/playback-core/PlaybackCore.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/read-actions/ReadActionServices.h"
#include "Vevozozu/read-actions/ReadActions.h"
#include "Vevozozu/read-actions/SentenceStepping.h"
#include "platform/desktop-selection/DesktopEntryNames.h"

namespace vz {

namespace {

// The reading areas are dragged one after another (left page first); a cancelled drag starts nothing.
void selectBookRegions(AppState& state, BookReadingControl& control, MenuBarBookReadingStart start,
                       QList<OCRSelectionRegion> regions)
{
    if (regions.size() == start.prompts.size()) {
        BookReadingControl::StartRequest request;
        request.regions = std::move(regions);
        request.pageTurnKey = start.pageTurnKey;
        request.textOrderMode = start.textOrderMode;
        request.processIdentifier = start.source.processIdentifier;
        request.bundleIdentifier = start.source.bundleIdentifier;
        // The window class identifies the program; people know it by the name its desktop entry gives.
        if (const auto& windowClass = start.source.bundleIdentifier)
            request.sourceApplication = ReaderHelperSourceApplication{
                *windowClass, DesktopEntryNames().displayName(*windowClass).value_or(*windowClass),
                std::nullopt};
        request.origin = ReadActionOrigin::menuBar;
        control.startBookReading(std::move(request));
        return;
    }
    const OCRSelectionPrompt prompt = start.prompts[regions.size()];
    state.services().ocrCaptureService->selectRegion(
        prompt,
        [&state, &control, start, regions](OCRSelectionRegion region) mutable {
            regions.append(region);
            selectBookRegions(state, control, std::move(start), std::move(regions));
        },
        // Nothing starts; the regions chosen so far go with this call.
        [&state] { state.status().setCaptureStatus(QStringLiteral("OCR capture cancelled.")); });
}

} // namespace

MenuBarReadActions liveMenuBarReadActions(LiveAppState& live)
{
    MenuBarReadActions a;
    const std::shared_ptr<ReadActions> actions = live.readActions->actions;
    a.readSelection = [actions](AppState&, QString trigger, bool focusHandedBack, ReadActionOrigin origin) {
        return actions->readSelection(std::move(trigger), focusHandedBack, origin);
    };
    a.rememberSourceWindow = [actions](AppState&, quint64 windowId) {
        actions->pipeline().rememberSourceWindow(windowId);
    };
    a.readClipboard = [actions](AppState&, ReadActionOrigin origin) {
        actions->start(actions->readClipboard(origin));
    };
    a.startOCRCapture = [actions](AppState&, ReadActionOrigin origin) {
        actions->start(actions->startOCRCapture(origin));
    };
    a.readURL = [actions](AppState&, QString address) { return actions->readURL(std::move(address)); };
    a.cancelReadURL = [actions](AppState&) { return actions->cancelReadURL(); };
    BookReadingControl& book = live.playback->bookReading();
    a.requestScreenRecordingPermissionForBookReading = [&book](AppState&) {
        return book.requestScreenRecordingPermissionForBookReading();
    };
    a.startBookReading = [&book](AppState& state, MenuBarBookReadingStart start) {
        selectBookRegions(state, book, std::move(start), {});
    };

    using Origin = FlightRecorderEvent::ControlOrigin;
    ReadNowTransport& transport = live.playback->transport();
    a.toggleReadNowPlayPause = [&transport](AppState&) { transport.toggleReadNowPlayPause(Origin::menuBar); };
    a.requestReadNowStop = [&transport](AppState&) { transport.requestReadNowStop(true, Origin::menuBar); };
    a.stepReadNowQueueItem = [&transport](AppState&, int offset) { transport.stepReadNowQueueItem(offset); };
    // The steps go where the player's own buttons send them: the sentence stepper and the Playlist.
    SentenceStepping& sentences = live.playback->sentenceSteps();
    a.applySentenceStep = [&sentences](AppState&, int offset) { sentences.stepSentence(offset); };
    a.canApplySentenceStep = [&sentences](const AppState&, int offset) {
        return sentences.canStepSentence(offset);
    };
    PlaylistOperations& playlist = live.playback->playlistOperations();
    a.canStepReadNowQueueItem = [&playlist](const AppState&, int offset) {
        return playlist.canStepPlaylistItem(offset);
    };
    OverlayScrubbing& scrubbing = live.playback->scrubbing();
    a.beginOverlayScrub = [&scrubbing](AppState&) { scrubbing.beginOverlayScrub(); };
    a.previewOverlayScrub = [&scrubbing](AppState&, double seconds) {
        scrubbing.previewOverlayScrub(seconds);
    };
    a.commitOverlayScrub = [&scrubbing](AppState&, double seconds) { scrubbing.commitOverlayScrub(seconds); };
    a.showReadNowPlayer = [&transport](AppState&, std::optional<HugeReadingSidePane> pane) {
        transport.showReadNowPlayer(pane);
    };
    a.showReadNowPlayerIn = [&transport](AppState&, ReadNowOverlayIdlePresentation presentation) {
        transport.showReadNowPlayer(presentation);
    };
    a.presentationState = [&transport, &sentences](AppState&,
                                                   const ReadNowOverlayPresentationRequest& request) {
        return makeReadNowOverlayPresentationState(transport, withSentenceSteps(request, sentences));
    };
    // The popover's lane feeds the paging the floating strip shares, without refreshing the floating player.
    a.updateMiniStripTextLaneWidth = [&transport](AppState&, double width) {
        transport.paging().updateMiniStripTextLaneWidth(width, false);
    };
    return a;
}

} // namespace vz
