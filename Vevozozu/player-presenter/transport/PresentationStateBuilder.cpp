/*
 * Fills one value for the player's views from the display's derived texts, the look, the playback
 * flags and the transport, with the request's overrides winning over the state. A scrub preview,
 * where there is one, replaces the detail and the shown position but not the actual one. Sentence
 * steps are not worked out here: a caller passes its request through withSentenceSteps first, or
 * both stay off. Some fields are built from fields set just before them, so the order of the
 * assignments matters in those places.
 */
#include "Vevozozu/player-presenter/transport/PresentationStateBuilder.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/PlaybackActivity.h"
#include "Vevozozu/app-state/derived/PlayerDisplay.h"
#include "Vevozozu/app-state/derived/PlaylistRemainingTime.h"
#include "Vevozozu/app-state/derived/PronunciationMarks.h"
#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/records/PlayerStopRecords.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "Vevozozu/player-presenter/transport/SentenceStepChecking.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/text-inspection/TextInspectionProjection.h"

namespace vz {

std::optional<ReadNowOverlayBookBadge> readNowOverlayBookBadge(const BookReadingPhase& phase,
                                                               ReadNowOverlayIdlePresentation presentation)
{
    if (presentation == ReadNowOverlayIdlePresentation::iconPill)
        return std::nullopt;
    using Kind = BookReadingPhase::Kind;
    const auto text = [&phase] {
        // There is no default case, so a compiler that warns about unhandled enumerators points
        // here when a Kind is added. The empty string after the switch is reached only by a value
        // outside the listed ones.
        switch (phase.kind()) {
        case Kind::suspended:
            return QStringLiteral("Suspended");
        case Kind::failedToStart:
            return QStringLiteral("Couldn’t Start");
        case Kind::ended:
        case Kind::stopped:
            return QStringLiteral("Stopped");
        // A badge is asked for only when a session exists, so an idle phase here means one that
        // has not got going yet.
        case Kind::idle:
            return QStringLiteral("Starting");
        case Kind::recognizing:
            return QStringLiteral("Recognizing");
        case Kind::admitting:
            return QStringLiteral("Preparing");
        case Kind::reading:
            return QStringLiteral("Reading");
        case Kind::transitioning:
            return QStringLiteral("Turning Page");
        case Kind::recapturing:
            return QStringLiteral("Retrying Page");
        case Kind::paused:
            return QStringLiteral("Paused");
        }
        return QString();
    };
    return ReadNowOverlayBookBadge{QStringLiteral("book.fill"), text(), true};
}

// Takes the request by value and changes only the two sentence answers, -1 being the step back and
// 1 the step on; the other fields pass through as the caller set them.
ReadNowOverlayPresentationRequest withSentenceSteps(ReadNowOverlayPresentationRequest request,
                                                    const SentenceStepChecking& sentenceSteps)
{
    request.canStepToPreviousSentence = sentenceSteps.canStepSentence(-1);
    request.canStepToNextSentence = sentenceSteps.canStepSentence(1);
    return request;
}

ReadNowOverlayPresentationState
makeReadNowOverlayPresentationState(const ReadNowTransport& transport,
                                    const ReadNowOverlayPresentationRequest& request)
{
    const AppState& state = transport.state();
    const PlayerDisplay& display = state.display();
    const PlayerLook& look = state.look();
    const PlayerTexts& texts = state.player();
    const PlaybackFlags& flags = state.playback();
    // Null or empty when no scrub is shown; the detail and the elapsed time below fall back to the
    // live values then.
    const auto& preview = state.playerTransport().displayedOverlayScrubPreview();
    const auto& book = state.capture().activeBookReadingSession();
    const bool bookSuspended = book && book->isSuspended();

    ReadNowOverlayPresentationState s;
    s.presentation = request.presentation;
    s.presentationTransitionEffect = request.transitionEffect;
    s.presentationTransitionID = request.transitionID;
    // An override of false counts as an override; the look's preference is used only when the
    // request holds no value at all.
    s.readNowOverlayMiniStripInformationExpanded =
        request.miniStripInformationExpanded.value_or(look.readNowOverlayMiniStripInformationExpanded());
    s.readNowOverlayChromePressFeedbackEnabled = look.readNowOverlayChromePressFeedbackEnabled();
    // The test is for presence, so an empty string also replaces the state's text. The plain and
    // the attributed text are set from the same source in both branches, which keeps them from
    // showing different words.
    if (request.displayedText) {
        s.readNowOverlayDisplayedText = *request.displayedText;
        s.readNowOverlayDisplayedAttributedText = AttributedText(*request.displayedText);
    } else {
        s.readNowOverlayDisplayedText = display.readNowOverlayDisplayedText();
        s.readNowOverlayDisplayedAttributedText = display.readNowOverlayDisplayedAttributedText();
    }
    s.readNowOverlayDisplayedDetail = preview ? preview->previewDetail : texts.readNowOverlayDetail();
    s.readNowOverlayCurrentSourceTitle = display.readNowOverlayCurrentSourceTitle();
    s.readNowOverlayQueueNavigationPosition = display.readNowOverlayQueueNavigationPosition();
    // Built from the position set just above. Without one, the stored text is used, in which
    // refreshReadNowOverlayQueueState keeps the last known position after the queue has emptied.
    s.readNowOverlayDisplayedQueuePositionText =
        s.readNowOverlayQueueNavigationPosition
            ? displayText(s.readNowOverlayQueueNavigationPosition->index,
                          s.readNowOverlayQueueNavigationPosition->totalCount)
            : texts.readNowOverlayQueuePositionText();
    s.readNowOverlayDisplayedNextQueuedText = display.readNowOverlayDisplayedNextQueuedText();
    s.readNowOverlayDisplayedNextQueueStatusText = display.readNowOverlayDisplayedNextQueueStatusText();
    s.readNowOverlayCurrentElapsedText = display.readNowOverlayCurrentElapsedText();
    s.readNowOverlayCurrentRemainingLabelText = display.readNowOverlayCurrentRemainingLabelText();
    s.readNowOverlayQueueElapsedText = display.readNowOverlayQueueElapsedText();
    s.readNowOverlayQueueRemainingLabelText = display.readNowOverlayQueueRemainingLabelText();
    s.readNowOverlayCompactRemainingLabelText = display.readNowOverlayCompactRemainingLabelText();
    // When a Playlist estimate exists, it alone decides whether the compact time is marked
    // approximate, even if it says no; the current item is asked only when there is no estimate.
    const auto playlistRemaining = PlaylistRemainingTime::overlayPlaylistRemainingSeconds(state);
    s.readNowOverlayCompactRemainingIsApproximate =
        playlistRemaining ? playlistRemaining->approximate
                          : PronunciationMarks::currentItemRemainingIsApproximate(state);
    // During a scrub the two elapsed fields part: with the read at 30 seconds and the drag at 90,
    // the shown value is 90 and the actual one 30. Without a preview they are equal.
    const double elapsed = QueueViews::readNowElapsedSeconds(state);
    s.readNowOverlayCurrentMessageElapsedSeconds = preview ? preview->currentMessageElapsedSeconds : elapsed;
    s.readNowOverlayActualCurrentMessageElapsedSeconds = elapsed;
    s.readNowOverlayCurrentMessageDurationSeconds = display.displayedItemDurationSeconds();
    s.readNowOverlayActualQueueElapsedSeconds = display.readNowOverlayActualQueueElapsedSeconds();
    s.readNowOverlayPlaylistNavigator = display.readNowOverlayPlaylistNavigator();
    // One entry leaves nowhere to navigate to, so the controls need at least two.
    s.readNowOverlayShowsQueueNavigation = state.playlist().playlistItems().size() > 1;
    s.readNowOverlayCurrentPlaybackStateSymbolName = display.readNowOverlayCurrentPlaybackStateSymbolName();

    // toggleReadNowPlayPause asks this same question before it looks at a live read, so the symbol
    // and title match what a press will do.
    if (transport.canPlayIdleHugeReadingRequest()) {
        s.readNowOverlayPauseButtonSymbolName = QStringLiteral("play.fill");
        s.playPauseAccessibilityTitle = QStringLiteral("Resume Playlist Item");
    } else {
        s.readNowOverlayPauseButtonSymbolName = display.readNowOverlayPauseButtonSymbolName();
        // A suspended book is named first, because a press then continues the book instead of
        // toggling the pause. Otherwise the title follows the symbol set just above, which must
        // therefore be assigned before it.
        s.playPauseAccessibilityTitle = bookSuspended ? QStringLiteral("Continue Book / Document Reading")
                                        : s.readNowOverlayPauseButtonSymbolName == QStringLiteral("play.fill")
                                            ? QStringLiteral("Resume Reading")
                                            : QStringLiteral("Pause Reading");
    }
    // Without a session the badge keeps its default; with one, the icon pill still gets none.
    if (book)
        s.bookReadingBadge = readNowOverlayBookBadge(book->phase(), request.presentation);

    // The sentence answers are copied from the request, while the entry steps below are asked of
    // the Playlist operations at the moment of building.
    s.readNowOverlayCanStepToPreviousSentence = request.canStepToPreviousSentence;
    s.readNowOverlayCanStepToNextSentence = request.canStepToNextSentence;
    s.readNowOverlayCanStepToPreviousQueueItem = transport.playlistOperations().canStepPlaylistItem(-1);
    s.readNowOverlayCanStepToNextQueueItem = transport.playlistOperations().canStepPlaylistItem(1);
    // Follows the toggle's own conditions: it does nothing while an explicit stop finishes, and
    // otherwise needs a live session or an idle reading to play.
    s.canTogglePausePlayback =
        !flags.isExplicitPlaybackStopPending() &&
        (PlaybackActivity::hasLiveReadSession(state) || transport.canPlayIdleHugeReadingRequest());
    // Stopping has its own condition, active read work, so it can be offered when the pause is
    // not, and the other way round.
    s.canStopPlayback = PlaybackActivity::hasActiveReadWork(state);
    // The idle reading while one is set, else the live queue's (cached until the queue's text changes).
    const auto& idleReading = state.playerTransport().idleHugeReadingRequest();
    s.readNowOverlayReadingRequest = idleReading ? idleReading : liveTextInspectionRequest(transport.state());

    const auto& context = texts.readNowOverlayStopConfirmationContext();
    // Whether a context is set decides if the confirmation shows. The title and message are filled
    // either way, with the standard context standing in, so they are never left unset.
    s.isShowingStopConfirmation = context.has_value();
    s.stopConfirmationTitle = stopConfirmationTitle();
    s.stopConfirmationMessage =
        stopConfirmationMessage(context.value_or(ReadNowOverlayStopConfirmationContext::standard));

    // The huge reading is fully opaque whatever opacity the look asks for; the other presentations
    // follow the look.
    s.barBackgroundOpacity = request.presentation == ReadNowOverlayIdlePresentation::hugeReading
                                 ? 1.0
                                 : look.readNowOverlayBarBackgroundOpacity();
    s.edgeOutlineRecipe = ReadNowOverlayEdgeOutlineRecipe::forStyle(look.readNowOverlayBarOutlineStyle());
    s.applyTheme(look.readNowOverlayBarTheme());
    s.outerStyle = look.readNowOverlayOuterStyle();
    s.finishStrength = look.readNowOverlayFinishStrength();
    s.backgroundBlur = look.readNowOverlayBackgroundBlur();
    s.backdropBlendingMode = ReadNowBackdropBlendingMode::behindWindow;
    return s;
}

} // namespace vz
