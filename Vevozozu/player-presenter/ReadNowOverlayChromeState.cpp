#include "Vevozozu/player-presenter/ReadNowOverlayChromeState.h"

namespace vz {

void HugeReadingSession::showSidePane(HugeReadingSidePane pane)
{
    m_selectedSidePane = pane;
    if (pane == HugeReadingSidePane::playlist) {
        m_hasPendingPlaylistReveal = true;
        ++m_playlistRevealRequestVersion;
    }
    emit changed();
}

void HugeReadingSession::beginPlaylistOpen()
{
    m_selectedSidePane = HugeReadingSidePane::playlist;
    m_hasPendingPlaylistReveal = true;
    m_awaitsPlaylistOpenCompletion = true;
    emit changed();
}

void HugeReadingSession::completePlaylistOpen()
{
    if (!m_awaitsPlaylistOpenCompletion)
        return;
    m_awaitsPlaylistOpenCompletion = false;
    ++m_playlistRevealRequestVersion;
    emit changed();
}

void HugeReadingSession::closeSidePane()
{
    m_selectedSidePane.reset();
    m_hasPendingPlaylistReveal = false;
    m_awaitsPlaylistOpenCompletion = false;
    emit changed();
}

void HugeReadingSession::syncTimelineID(const std::optional<QUuid>& timelineID)
{
    if (m_timelineID == timelineID)
        return;
    m_timelineID = timelineID;
    emit changed();
}

void HugeReadingSession::prepareForPlaybackNavigation(bool followsPlayback)
{
    if (followsPlayback) {
        ++m_returnRequest;
        emit changed();
    }
}

void HugeReadingSession::requestFocus()
{
    ++m_focusRequest;
    emit changed();
}

void ReadNowOverlayChromeState::setPresentation(ReadNowOverlayIdlePresentation presentation)
{
    if (m_presentation == presentation)
        return;
    m_presentation = presentation;
    emit presentationChanged();
}

void ReadNowOverlayChromeState::setPresentationTransitionEffect(ReadNowOverlaySizeTransitionEffect effect)
{
    if (m_effect == effect)
        return;
    m_effect = effect;
    emit presentationTransitionEffectChanged();
}

void ReadNowOverlayChromeState::incrementPresentationTransitionID()
{
    ++m_transitionID;
    emit presentationTransitionIDChanged();
}

ReadNowOverlaySizeTransitionEffect readNowOverlayTransitionEffect(bool reduceMotion, bool appStateLives,
                                                                  ReadNowOverlaySizeTransitionEffect chosen)
{
    return reduceMotion || !appStateLives ? ReadNowOverlaySizeTransitionEffect::standard : chosen;
}

} // namespace vz
