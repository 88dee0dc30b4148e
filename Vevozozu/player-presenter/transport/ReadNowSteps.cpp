// Playlist steps, the navigator, and showing the player.

#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/text-inspection/TextInspectionOperations.h"

namespace vz {

// The idle reading is prepared before the signal, so whoever opens the player on it finds the
// request in place. An existing request or panel is kept rather than rebuilt.
void ReadNowTransport::showReadNowPlayer(std::optional<HugeReadingSidePane> sidePane)
{
    if (!m_state.queue().queueTransportMetrics().hasActiveTimelinePlayback &&
        !m_state.playerTransport().idleHugeReadingRequest() && !m_neighbors->hasPlayerPanel())
        m_textInspection.showIdleHugeReadingForPlaylist(std::nullopt);
    emit playerOpened(sidePane);
}

// Follows the same preparation as the side pane overload, but passes on how the idle player is to
// be presented.
void ReadNowTransport::showReadNowPlayer(ReadNowOverlayIdlePresentation presentation)
{
    if (!m_state.queue().queueTransportMetrics().hasActiveTimelinePlayback &&
        !m_state.playerTransport().idleHugeReadingRequest() && !m_neighbors->hasPlayerPanel())
        m_textInspection.showIdleHugeReadingForPlaylist(std::nullopt);
    emit playerOpenedAs(presentation);
}

// Scrub presentations belong to the item being left, so they are dropped before either path, even
// if the step then turns out to be impossible.
void ReadNowTransport::stepReadNowQueueItem(qint64 offset)
{
    if (m_state.playback().isExplicitPlaybackStopPending())
        return;
    m_state.playerTransport().setOverlayScrubPreview(std::nullopt);
    m_state.playerTransport().setOverlayCommittedScrubPresentation(std::nullopt);
    if (m_state.queue().queueTransportMetrics().hasActiveTimelinePlayback) {
        m_playlist.stepPlaylistItem(offset);
        return;
    }
    if (!m_playlist.canStepPlaylistItem(offset))
        return;
    const Playlist& playlist = m_state.playlist();
    const auto& location = playlist.currentPlaylistLocation();
    // The recorded location takes precedence over the selection, so selecting another item does
    // not shift the base of a step while a location exists.
    const std::optional<QUuid> base =
        location ? std::optional(location->itemID) : playlist.selectedPlaylistItemID();
    const auto position = base ? playlist.playlistItemPosition(*base) : std::nullopt;
    if (!position)
        return;
    const qint64 target = *position + offset;
    if (target < 0 || target >= playlist.playlistItems().size())
        return;
    const PlaylistItem& item = playlist.playlistItems()[target];
    // Guards the front() call below, which needs at least one segment. An item without segments is
    // not skipped over: the step ends where it was.
    if (item.segments().isEmpty())
        return;
    // Records the very start of the target item, its first segment at offset 0. The idle reading
    // is built afterwards so that it starts from this location.
    m_playlist.recordPlaylistLocation(item.segments().front().id, 0, 0, std::nullopt, false);
    m_textInspection.showIdleHugeReadingForPlaylist(std::nullopt);
}

// Only stores the index for display; the location is untouched until the commit. An index outside
// the list leaves the earlier preview standing.
void ReadNowTransport::previewPlaylistNavigator(qsizetype index)
{
    if (m_state.playback().isExplicitPlaybackStopPending())
        return;
    if (index >= 0 && index < m_state.playlist().playlistItems().size())
        m_state.playerTransport().setPlaylistNavigatorPreviewIndex(index);
}

// Turns the previewed choice into a jump. During a pending explicit stop it returns at once and
// leaves the preview index as it is.
void ReadNowTransport::commitPlaylistNavigator(qsizetype index)
{
    if (m_state.playback().isExplicitPlaybackStopPending())
        return;
    m_state.playerTransport().setPlaylistNavigatorPreviewIndex(std::nullopt);
    const Playlist& playlist = m_state.playlist();
    if (index < 0 || index >= playlist.playlistItems().size())
        return;
    const auto& location = playlist.currentPlaylistLocation();
    const auto current = location ? playlist.playlistItemPosition(location->itemID) : std::nullopt;
    if (current != index)
        m_playlist.jumpToPlaylistItem(index);
}

} // namespace vz
