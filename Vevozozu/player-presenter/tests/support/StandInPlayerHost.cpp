/*
 * Builds a complete presentation snapshot from the app state and installs it, with a small host,
 * in the application's player. The presenter calls the builder with the state and its chrome; the
 * builder turns the chrome's presentation and transition into a request, and the snapshot function
 * fills in the rest from the look, text and playback groups. The host writes the views' operations
 * back into the same state, which a later snapshot then reads.
 */
#include "Vevozozu/player-presenter/tests/support/StandInPlayerHost.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/app-state/records/PlayerStopRecords.h"
#include "Vevozozu/app-state/settings/AppearanceSettings.h"
#include "Vevozozu/player-presenter/ReadNowOverlayApplication.h"
#include "Vevozozu/player-presenter/ReadNowOverlayChromeState.h"

namespace vz {

// Where the request and the state both have a value, the request wins: its displayed text and
// expanded flag replace the state's when present. Everything else comes from the state at the
// moment of the call, so the result is a copy that goes stale when the state changes.
ReadNowOverlayPresentationState
standInPlayerPresentationState(AppState& state, const ReadNowOverlayPresentationRequest& request)
{
    ReadNowOverlayPresentationState s;
    const PlayerLook& look = state.look();
    const PlayerTexts& texts = state.player();
    const PlaybackFlags& flags = state.playback();
    s.presentation = request.presentation;
    s.presentationTransitionEffect = request.transitionEffect;
    s.presentationTransitionID = request.transitionID;
    s.applyTheme(look.readNowOverlayBarTheme());
    s.readNowOverlayMiniStripInformationExpanded =
        request.miniStripInformationExpanded.value_or(look.readNowOverlayMiniStripInformationExpanded());
    s.readNowOverlayChromePressFeedbackEnabled = look.readNowOverlayChromePressFeedbackEnabled();
    s.barBackgroundOpacity = look.readNowOverlayBarBackgroundOpacity();
    s.edgeOutlineRecipe = ReadNowOverlayEdgeOutlineRecipe::forStyle(look.readNowOverlayBarOutlineStyle());
    s.outerStyle = look.readNowOverlayOuterStyle();
    s.finishStrength = look.readNowOverlayFinishStrength();
    s.backgroundBlur = look.readNowOverlayBackgroundBlur();

    // A text given by the request is shown without a highlighted word, because the active word's
    // range counts positions in the state's own text and could fall on other characters here.
    if (request.displayedText) {
        s.readNowOverlayDisplayedText = *request.displayedText;
        s.readNowOverlayDisplayedAttributedText = AttributedText(*request.displayedText);
    } else {
        AttributedText text(texts.readNowOverlayText());
        if (const auto& word = texts.readNowOverlayActiveWordRange())
            text.setForegroundColor(*word, TextColor::systemBlue);
        s.readNowOverlayDisplayedText = texts.readNowOverlayText();
        s.readNowOverlayDisplayedAttributedText = text;
    }
    s.readNowOverlayDisplayedDetail = texts.readNowOverlayDetail();
    // Both remaining-time labels take the same current text; the compact one has no source of its
    // own.
    s.readNowOverlayCompactRemainingLabelText = texts.readNowOverlayCurrentRemainingText();
    s.readNowOverlayCurrentRemainingLabelText = texts.readNowOverlayCurrentRemainingText();
    s.readNowOverlayQueueNavigationPosition = texts.readNowOverlayLastKnownQueueNavigationPosition();

    // Audio that is flagged as playing and paused at once counts as not playing, so the button
    // then offers to resume.
    const bool playing = flags.isPlayingAudio() && !flags.isPlaybackPaused();
    s.readNowOverlayPauseButtonSymbolName =
        playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
    s.playPauseAccessibilityTitle =
        playing ? QStringLiteral("Pause Reading") : QStringLiteral("Resume Reading");
    // Synthesis alone enables stop but not the pause toggle: before audio starts there is
    // something to cancel but nothing to pause.
    s.canTogglePausePlayback = flags.isPlayingAudio() || flags.isPlaybackPaused();
    s.canStopPlayback = flags.isSynthesizing() || flags.isPlayingAudio() || flags.isPlaybackPaused();
    if (const auto& context = texts.readNowOverlayStopConfirmationContext()) {
        s.isShowingStopConfirmation = true;
        s.stopConfirmationTitle = stopConfirmationTitle();
        s.stopConfirmationMessage = stopConfirmationMessage(*context);
    }
    return s;
}

void StandInPlayerProductionHost::toggleReadNowOverlayMiniStripInformation()
{
    // The qualified name is needed: inside this class the plain name finds this member first, not
    // the settings' function.
    AppearanceSettings::toggleReadNowOverlayMiniStripInformation(m_state);
}

std::optional<qsizetype> StandInPlayerProductionHost::playlistNavigatorPreviewIndex() const
{
    return m_state.playerTransport().playlistNavigatorPreviewIndex();
}

// An empty index ends the preview. The host's commit passes one, so committing only clears the
// preview and moves nothing in the Playlist.
void StandInPlayerProductionHost::setPlaylistNavigatorPreviewIndex(std::optional<qsizetype> index)
{
    m_state.playerTransport().setPlaylistNavigatorPreviewIndex(index);
}

bool StandInPlayerProductionHost::textInspectionFollowPlaybackEnabled() const
{
    return m_state.textInspection().textInspectionFollowPlaybackEnabled();
}

// The host keeps a reference to the state, so the state must outlive the host's use by the player.
// The builder leaves the request's displayed text and expanded flag alone, so those follow the
// state.
void useStandInPlayerHost(ReadNowOverlayApplicationPresenter& player, AppState& state)
{
    player.useHost(std::make_unique<StandInPlayerProductionHost>(state),
                   [](AppState& s, ReadNowOverlayChromeState& chrome) {
                       ReadNowOverlayPresentationRequest request;
                       request.presentation = chrome.presentation();
                       request.transitionEffect = chrome.presentationTransitionEffect();
                       request.transitionID = chrome.presentationTransitionID();
                       return standInPlayerPresentationState(s, request);
                   });
}

} // namespace vz
