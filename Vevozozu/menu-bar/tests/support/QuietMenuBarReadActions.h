#pragma once
// The popover's commands for tests that drive the popover without the application: every read command does
// nothing but what a test sets in its place, Read URL still refuses what is not an https address (as the
// application's read actions do) so the panel's messages can be checked, and the permission is granted.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/menu-bar/MenuBarReadActions.h"
#include "Vevozozu/web-article/ReadURLAddressResolution.h"

namespace vz::test {

inline Task<void> refuseUnsafeAddress(AppState& state, QString address)
{
    const ReadURLAddressResolution resolution = ReadURLAddressResolution::resolve(address);
    if (std::holds_alternative<ReadURLAddressResolution::Invalid>(resolution.verdict))
        state.status().setReadURLFeedback(ReadURLFeedback::failure(ReadURLArticleFailure::invalidURL));
    else if (std::holds_alternative<ReadURLAddressResolution::Insecure>(resolution.verdict))
        state.status().setReadURLFeedback(ReadURLFeedback::failure(ReadURLArticleFailure::insecureURL));
    else if (std::holds_alternative<ReadURLAddressResolution::WithCredentials>(resolution.verdict))
        state.status().setReadURLFeedback(ReadURLFeedback::failure(ReadURLArticleFailure::credentialsInURL));
    co_return;
}

inline MenuBarReadActions quietMenuBarReadActions()
{
    MenuBarReadActions a;
    a.readSelection = [](AppState&, QString, bool, ReadActionOrigin) -> Task<void> { co_return; };
    a.readClipboard = [](AppState&, ReadActionOrigin) {};
    a.startOCRCapture = [](AppState&, ReadActionOrigin) {};
    a.readURL = [](AppState& state, QString address) {
        return refuseUnsafeAddress(state, std::move(address));
    };
    a.startBookReading = [](AppState&, MenuBarBookReadingStart) {};
    a.cancelReadURL = [](AppState&) { return true; };
    a.requestScreenRecordingPermissionForBookReading = [](AppState&) { return true; };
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

} // namespace vz::test
