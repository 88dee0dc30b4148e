/*
 * Carries player data one way and user actions the other, as two plain records that can be copied
 * freely. Snapshots compare by value, so an owner can tell whether anything drawn has changed,
 * while the look getters work on the stored settings at the time of the call. The action record
 * starts with do-nothing functions, so a caller can fill in just the ones it needs.
 */
#pragma once
// The value snapshot every player view draws and the record of the player's action closures. The state side
// of the player fills both; the views only read the one and call the other.

#include "Vevozozu/app-state/derived/AttributedText.h"
#include "Vevozozu/app-state/records/PlayerLookRecords.h"
#include "Vevozozu/app-state/records/PlayerTransportRecords.h"
#include "Vevozozu/player-views/ReadNowBarTheme.h"
#include "Vevozozu/player-views/ReadNowOuterShellStyle.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace vz {

// A declaration is enough here because the snapshot holds the request only through a shared_ptr,
// which accepts an incomplete type.
struct TextInspectionPanelRequest;

struct ReadNowOverlayBookBadge {
    QString symbolName;
    QString statusText;
    bool showsText = false;
    bool operator==(const ReadNowOverlayBookBadge&) const = default;
};

// Any field added here joins the defaulted comparison by itself. It then needs a type with its own
// equality, or the comparison is deleted.
struct ReadNowOverlayPresentationState {
    ReadNowOverlayIdlePresentation presentation = ReadNowOverlayIdlePresentation::miniStrip;
    ReadNowOverlaySizeTransitionEffect presentationTransitionEffect =
        ReadNowOverlaySizeTransitionEffect::standard;
    qint64 presentationTransitionID = 0;
    bool readNowOverlayMiniStripInformationExpanded = false;
    bool readNowOverlayChromePressFeedbackEnabled = true;
    QString readNowOverlayDisplayedText;
    AttributedText readNowOverlayDisplayedAttributedText;
    QString readNowOverlayDisplayedDetail;
    QString readNowOverlayCurrentSourceTitle;
    QString readNowOverlayDisplayedQueuePositionText;
    // The index in it counts from 0; compactText() adds 1 for display.
    std::optional<ReadNowOverlayQueueNavigationPosition> readNowOverlayQueueNavigationPosition;
    QString readNowOverlayDisplayedNextQueuedText;
    QString readNowOverlayDisplayedNextQueueStatusText;
    QString readNowOverlayCurrentElapsedText;
    QString readNowOverlayCurrentRemainingLabelText;
    QString readNowOverlayQueueElapsedText;
    QString readNowOverlayQueueRemainingLabelText;
    QString readNowOverlayCompactRemainingLabelText;
    bool readNowOverlayCompactRemainingIsApproximate = false;
    double readNowOverlayCurrentMessageElapsedSeconds = 0;
    // Empty is different from 0: it means there is no actual position to give, not that the
    // message is at its start.
    std::optional<double> readNowOverlayActualCurrentMessageElapsedSeconds;
    double readNowOverlayCurrentMessageDurationSeconds = 0;
    std::optional<double> readNowOverlayActualQueueElapsedSeconds;
    ReadNowOverlayPlaylistNavigatorPresentation readNowOverlayPlaylistNavigator;
    bool readNowOverlayShowsQueueNavigation = false;
    QString readNowOverlayCurrentPlaybackStateSymbolName;
    // The symbol and the title below describe the same button and must change together; the
    // defaults show play with "Resume Reading", the state while nothing plays.
    QString readNowOverlayPauseButtonSymbolName = QStringLiteral("play.fill");
    QString playPauseAccessibilityTitle = QStringLiteral("Resume Reading");
    std::optional<ReadNowOverlayBookBadge> bookReadingBadge;
    bool readNowOverlayCanStepToPreviousSentence = false;
    bool readNowOverlayCanStepToNextSentence = false;
    bool readNowOverlayCanStepToPreviousQueueItem = false;
    bool readNowOverlayCanStepToNextQueueItem = false;
    bool canTogglePausePlayback = false;
    bool canStopPlayback = false;
    // Equality compares the pointer and not the request behind it. Two snapshots with equal but
    // separately created requests therefore count as different, and passing on the same pointer
    // avoids needless changes.
    std::shared_ptr<const TextInspectionPanelRequest> readNowOverlayReadingRequest;
    bool isShowingStopConfirmation = false;
    QString stopConfirmationTitle;
    QString stopConfirmationMessage;
    double barBackgroundOpacity = 1;
    ReadNowOverlayEdgeOutlineRecipe edgeOutlineRecipe;
    ReadNowThemePresentation readNowThemePresentation;
    // Starts from the default theme, so a snapshot has usable colours before applyTheme() is first
    // called. Setting this field alone can leave it at odds with readNowThemePresentation, which
    // decides light or dark.
    ReadNowBarAppearance readNowBarAppearance = readNowBarTheme::appearance(readNowBarTheme::defaultTheme);
    ReadNowBarThemeColorSource readNowBarColorSource = ReadNowBarThemeColorSource::systemMatched;
    ReadNowOuterStyle outerStyle = ReadNowOuterStyle::plain;
    // Kept as given; outerShellStyle() rounds and limits it when the look is asked for.
    double finishStrength = 1;
    // The plain setting. Views should take the blur from backdropStyle(), which replaces it with 0
    // in the large reading presentation.
    double backgroundBlur = 0;
    ReadNowBackdropBlendingMode backdropBlendingMode = ReadNowBackdropBlendingMode::behindWindow;

    // The theme's three fields, copied together.
    void applyTheme(ReadNowBarTheme theme);
    // The system's dark mode is an argument and not a field, so a change of it does not make two
    // snapshots unequal; the caller has to ask again for the look.
    bool isLightSurface(bool systemIsDark) const
    {
        return readNowIsLightSurface(readNowThemePresentation, systemIsDark);
    }
    ReadNowOuterShellStyle outerShellStyle(bool systemIsDark) const;
    ReadNowBackdropStyle backdropStyle(bool systemIsDark) const;

    // The doubles compare exactly. A NaN in any of them makes a snapshot unequal even to its own
    // copy.
    bool operator==(const ReadNowOverlayPresentationState&) const = default;
};

// Views may call each member without testing it, which relies on none being empty: calling an
// empty std::function throws std::bad_function_call. To switch an action off, assign an empty
// lambda and not nullptr.
struct ReadNowOverlayPresentationActions {
    std::function<void()> onTogglePause = [] {};
    std::function<void()> onStop = [] {};
    std::function<void()> onClose = [] {};
    std::function<void()> onMinimize = [] {};
    std::function<void()> onConfirmStopConfirmation = [] {};
    std::function<void()> onCancelStopConfirmation = [] {};
    // The reason is a short tag for the cause of the change, such as "open_playlist" from the
    // production actions.
    std::function<void(ReadNowOverlayIdlePresentation, const QString& reason)> onChangePresentation =
        [](auto, auto&) {};
    std::function<void()> onOpenPlaylist = [] {};
    std::function<void()> onToggleMiniStripInformation = [] {};
    std::function<void()> onInteractionBegan = [] {};
    std::function<void()> onInteractionEnded = [] {};
    std::function<void(bool)> onMiniScrubberHoverChanged = [](bool) {};
    std::function<void()> onMiniScrubberInteractionBegan = [] {};
    std::function<void()> onMiniScrubberInteractionEnded = [] {};
    std::function<void(double)> onMiniStripTextLaneWidthChanged = [](double) {};
    // The int is a signed move relative to the current place, not an index; the same holds for
    // onStepQueueItem.
    std::function<void(int)> onStepCurrentMessage = [](int) {};
    std::function<void(int)> onStepQueueItem = [](int) {};
    // A scrub runs begin, then any number of changes, then commit. In the production actions a
    // change only previews and the commit moves playback.
    std::function<void()> onBeginScrub = [] {};
    std::function<void(double)> onChangeScrub = [](double) {};
    std::function<void(double)> onCommitScrub = [](double) {};
    // There is no separate begin call for the navigator. The first preview opens the interaction,
    // and it must be followed by a cancel or a commit to close it.
    std::function<void(qsizetype)> onPlaylistNavigatorPreview = [](qsizetype) {};
    std::function<void()> onPlaylistNavigatorCancel = [] {};
    std::function<void(qsizetype)> onPlaylistNavigatorCommit = [](qsizetype) {};
};

// "3/10" for index 2 of 10.
QString compactText(const ReadNowOverlayQueueNavigationPosition& position);
// "Now 3 of 10".
QString displayText(qsizetype index, qsizetype totalCount);

} // namespace vz
