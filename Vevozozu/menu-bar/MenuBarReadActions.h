#pragma once
// The one seam through which the popover reaches the application's read actions, transport and player.
// The composition root fills in every entry.

#include "Vevozozu/app-state/records/CaptureRecords.h"
#include "Vevozozu/app-state/records/HugeReadingRecords.h"
#include "Vevozozu/app-state/records/PlayerTransportRecords.h"
#include "Vevozozu/menu-bar/detail/MenuBarBookReadingSetup.h"
#include "Vevozozu/player-presenter/transport/PresentationStateBuilder.h"
#include "platform/async/Async.h"

#include <functional>
#include <memory>
#include <optional>

namespace vz {

class AppState;
class MenuBarActionFeedbackPresenting;

struct MenuBarBookReadingStart {
    QList<OCRSelectionPrompt> prompts;
    BookPageTurnKey pageTurnKey = BookPageTurnKey::pageDown;
    BookReadingTextOrderMode textOrderMode = BookReadingTextOrderMode::standard;
    // The application chosen for Book / Document Reading: the window that was frontmost at the click.
    BookSourceIdentity source;
    // Its window in front at the click.
    quint32 windowID = 0;
};

struct MenuBarReadActions {
    std::function<Task<void>(AppState&, QString triggerLabel, bool focusHandedBackFromMenuBar,
                             ReadActionOrigin)>
        readSelection;
    // The window in front when the popover opened, for the selection read that may follow.
    std::function<void(AppState&, quint64 windowId)> rememberSourceWindow;
    std::function<void(AppState&, ReadActionOrigin)> readClipboard;
    std::function<void(AppState&, ReadActionOrigin)> startOCRCapture;
    std::function<Task<void>(AppState&, QString address)> readURL;
    // False when the request can no longer be cancelled.
    std::function<bool(AppState&)> cancelReadURL;
    std::function<bool(AppState&)> requestScreenRecordingPermissionForBookReading;
    // Asks for the reading areas, then starts the session; cancelling a selection starts nothing.
    std::function<void(AppState&, MenuBarBookReadingStart)> startBookReading;

    std::function<void(AppState&)> toggleReadNowPlayPause;
    std::function<void(AppState&)> requestReadNowStop;
    std::function<void(AppState&, int)> applySentenceStep;
    std::function<void(AppState&, int)> stepReadNowQueueItem;
    // Whether a step of that many sentences or Playlist items has somewhere to go.
    std::function<bool(const AppState&, int)> canApplySentenceStep;
    std::function<bool(const AppState&, int)> canStepReadNowQueueItem;
    std::function<void(AppState&)> beginOverlayScrub;
    std::function<void(AppState&, double)> previewOverlayScrub;
    std::function<void(AppState&, double)> commitOverlayScrub;
    std::function<void(AppState&, std::optional<HugeReadingSidePane>)> showReadNowPlayer;
    std::function<void(AppState&, ReadNowOverlayIdlePresentation)> showReadNowPlayerIn;
    // The popover's strip: the player's snapshot of the read for the request given, and the width of the
    // strip's text lane, which the floating strip's paging shares.
    std::function<ReadNowOverlayPresentationState(AppState&, const ReadNowOverlayPresentationRequest&)>
        presentationState;
    std::function<void(AppState&, double)> updateMiniStripTextLaneWidth;
};

} // namespace vz
