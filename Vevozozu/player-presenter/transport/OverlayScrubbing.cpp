/*
 * Carries a scrub from press to release through two records in the player's transport state: the
 * preview, replaced while the drag moves, and the committed presentation, which takes its place at
 * the release. The begin step has to come first, because it sets m_wasPaused, which the commit
 * reads to decide whether playback goes on. A release ends in a timeline seek when a timeline
 * plays, and otherwise in a move of the Playlist's cursor.
 */
#include "Vevozozu/player-presenter/transport/OverlayScrubbing.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/ClockText.h"
#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/derived/ScrubPreview.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/player-presenter/transport/IdleTransport.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/text-inspection/TextInspectionHighlight.h"
#include "Vevozozu/text-inspection/TextInspectionOperations.h"

#include <cmath>

namespace vz {

OverlayScrubbing::OverlayScrubbing(Parts parts)
    : m_state(parts.transport.state()), m_transport(parts.transport), m_timeline(parts.timeline),
      m_playlist(parts.transport.playlistOperations()), m_textInspection(parts.textInspection),
      m_paging(parts.transport.paging())
{
}

void OverlayScrubbing::setPreviewClockPair(const OverlayScrubPreview& preview)
{
    PlayerTexts& texts = m_state.player();
    const double position = preview.currentMessageElapsedSeconds;
    texts.setReadNowOverlayPreviewElapsedText(overlayClockText(wholeSeconds(position)));
    const auto item = QueueViews::displayedQueueItem(m_state);
    // With 200 seconds in all and a position of 75.4, 124.6 are left and 124 are shown. Without an
    // item, past its end or with a duration that is not finite, the label counts 0; the finite
    // check also matters because converting such a double to an integer is undefined.
    const double left = item ? item->resolvedDurationSeconds() - position : 0;
    texts.setReadNowOverlayPreviewRemainingText(
        QStringLiteral("-") +
        overlayClockText(std::isfinite(left) && left > 0 ? qint64(std::trunc(left)) : 0));
}

void OverlayScrubbing::clearScrubPreviews()
{
    // Both records go before the two refreshes, so neither the mini strip nor the player is
    // redrawn with one of them still set.
    m_state.playerTransport().setOverlayScrubPreview(std::nullopt);
    m_state.playerTransport().setOverlayCommittedScrubPresentation(std::nullopt);
    m_paging.refreshMiniStripScrubPresentation();
    m_transport.updatePlayer();
}

void OverlayScrubbing::beginOverlayScrub()
{
    if (m_state.playback().isExplicitPlaybackStopPending() || !QueueViews::displayedQueueItem(m_state))
        return;
    PlayerTransport& transport = m_state.playerTransport();
    transport.setOverlayCommittedScrubPresentation(std::nullopt);
    m_state.playerProgress().clearPausedPlaybackTextAnchor();
    const bool timelinePlays = m_state.queue().queueTransportMetrics().hasActiveTimelinePlayback;
    // Read before the toggle below, which sets the paused flag itself: read later, the drag's own
    // pause would look like one that was there before. With no timeline playing this is false
    // whatever the flag says.
    m_wasPaused = timelinePlays && m_state.playback().isPlaybackPaused();
    if (timelinePlays && !m_state.playback().isPlaybackPaused())
        m_transport.toggleReadNowPlayPause(ControlOrigin::scrubber);
    // The first preview sits at the present position, so a press and release without movement
    // already has a place to commit.
    previewOverlayScrub(QueueViews::readNowElapsedSeconds(m_state));
}

void OverlayScrubbing::previewOverlayScrub(double seconds)
{
    if (m_state.playback().isExplicitPlaybackStopPending())
        return;
    const auto preview = ScrubPreview::overlayScrubPreview(m_state, seconds);
    if (!preview) {
        clearScrubPreviews();
        return;
    }
    m_state.playerTransport().setOverlayScrubPreview(preview);
    m_paging.refreshMiniStripScrubPresentation();
    setPreviewClockPair(*preview);
    m_transport.updatePlayer();
}

void OverlayScrubbing::commitOverlayScrub(double seconds)
{
    if (m_state.playback().isExplicitPlaybackStopPending())
        return;
    m_state.playerProgress().clearPausedPlaybackTextAnchor();
    PlayerTransport& transport = m_state.playerTransport();
    // The stored preview wins over the argument, so the release lands on the place last drawn; the
    // seconds count only when no preview is stored. This is a copy, which stays valid when the
    // state's preview is cleared below.
    std::optional<OverlayScrubPreview> preview = transport.overlayScrubPreview();
    if (!preview)
        preview = ScrubPreview::overlayScrubPreview(m_state, seconds);
    if (!preview) {
        clearScrubPreviews();
        // The drag paused playback and there is nothing to seek to: playback goes on where it was.
        if (m_state.playback().isPlaybackPaused() && !m_wasPaused)
            m_transport.toggleReadNowPlayPause(ControlOrigin::scrubber);
        return;
    }
    transport.setOverlayCommittedScrubPresentation(preview);
    transport.setOverlayScrubPreview(std::nullopt);
    m_paging.refreshMiniStripScrubPresentation();
    setPreviewClockPair(*preview);
    m_transport.updatePlayer();
    // The seek is told whether the read was paused before the drag, not whether it is paused now,
    // since the drag itself has paused it.
    if (m_state.queue().queueTransportMetrics().hasActiveTimelinePlayback)
        m_timeline.seekTimeline(preview->playbackLocation, m_wasPaused);
    else
        commitIdleOverlayScrub(*preview);
}

void OverlayScrubbing::commitIdleOverlayScrub(const OverlayScrubPreview& preview)
{
    const auto itemBefore = m_state.playlist().currentPlaylistLocation();
    const ReadNowPlaybackLocation& location = preview.playbackLocation;
    // A place without a source index is recorded at the start of the text, index 0.
    m_playlist.recordPlaylistLocation(location.itemID, location.sourceUTF16Index.value_or(0),
                                      location.originalChunkIndex, preview.currentMessageElapsedSeconds,
                                      false);
    PlayerTransport& transport = m_state.playerTransport();
    // No seek follows an idle release, so the committed presentation set a moment ago is dropped
    // here and the recorded cursor takes over.
    transport.setOverlayScrubPreview(std::nullopt);
    transport.setOverlayCommittedScrubPresentation(std::nullopt);
    const auto itemAfter = m_state.playlist().currentPlaylistLocation();
    // Only the entries' IDs are compared. The same entry, or none before and after, needs its idle
    // transport refreshed; a different entry needs its own reading shown.
    if ((itemBefore ? std::optional(itemBefore->itemID) : std::nullopt) ==
        (itemAfter ? std::optional(itemAfter->itemID) : std::nullopt))
        IdleTransport::refreshIdleReadNowTransport(m_state);
    else
        m_textInspection.showIdleHugeReadingForPlaylist(std::nullopt);
    applyWordHighlight(m_state, location);
    m_paging.syncMiniStripLiveLocation(location);
    m_transport.refreshPlayer();
}

} // namespace vz
