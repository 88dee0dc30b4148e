/*
 * Passes what the player's views ask on to three places: the transport's own methods, its
 * mini-strip paging or the application state it exposes, and the scrubber. It keeps nothing but
 * two references, so the transport and the scrubber must outlive it. Stops, steps and navigator
 * moves go through the transport and its guards, while the preview index and the follow-playback
 * flag are read from the state directly.
 */
#include "Vevozozu/player-presenter/transport/detail/ReadNowProductionHost.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/app-state/settings/AppearanceSettings.h"
#include "Vevozozu/player-presenter/transport/OverlayScrubbing.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"

namespace vz {

void ReadNowTransportProductionHost::requestReadNowStop()
{
    // The fixed origin marks the request as coming from the player rather than from another
    // control.
    m_transport.requestReadNowStop(true, ControlOrigin::player);
}

void ReadNowTransportProductionHost::toggleReadNowOverlayMiniStripInformation()
{
    AppearanceSettings::toggleReadNowOverlayMiniStripInformation(m_transport.state());
}

void ReadNowTransportProductionHost::updateMiniStripTextLaneWidth(double width, bool refreshesOverlay)
{
    m_transport.paging().updateMiniStripTextLaneWidth(width, refreshesOverlay);
}

void ReadNowTransportProductionHost::applySentenceStep(int step)
{
    // A negative step goes back. The transport ignores the step while an explicit stop is
    // finishing.
    m_transport.stepSentence(step);
}

void ReadNowTransportProductionHost::stepReadNowQueueItem(int step)
{
    m_transport.stepReadNowQueueItem(step);
}

void ReadNowTransportProductionHost::beginOverlayScrub()
{
    m_scrubbing.beginOverlayScrub();
}

void ReadNowTransportProductionHost::previewOverlayScrub(double seconds)
{
    m_scrubbing.previewOverlayScrub(seconds);
}

void ReadNowTransportProductionHost::commitOverlayScrub(double seconds)
{
    m_scrubbing.commitOverlayScrub(seconds);
}

std::optional<qsizetype> ReadNowTransportProductionHost::playlistNavigatorPreviewIndex() const
{
    return m_transport.state().playerTransport().playlistNavigatorPreviewIndex();
}

void ReadNowTransportProductionHost::setPlaylistNavigatorPreviewIndex(std::optional<qsizetype> index)
{
    // Writes the state group only, with nullopt meaning no preview; previewPlaylistNavigator is
    // the call that goes through the transport.
    m_transport.state().playerTransport().setPlaylistNavigatorPreviewIndex(index);
}

void ReadNowTransportProductionHost::previewPlaylistNavigator(qsizetype index)
{
    m_transport.previewPlaylistNavigator(index);
}

void ReadNowTransportProductionHost::commitPlaylistNavigator(qsizetype index)
{
    m_transport.commitPlaylistNavigator(index);
}

bool ReadNowTransportProductionHost::textInspectionFollowPlaybackEnabled() const
{
    return m_transport.state().textInspection().textInspectionFollowPlaybackEnabled();
}

} // namespace vz
