// Scrubbing (begin, move, release and the idle commit), Playlist steps, the navigator, and showing the
// player.

#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"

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
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/text-inspection/TextInspectionHighlight.h"
#include "Vevozozu/text-inspection/TextInspectionOperations.h"

#include <cmath>

namespace vz {

// Writes the elapsed and remaining clock texts for a scrub position, with the remaining time taken
// from the displayed queue item's resolved duration. At position 60 in an item of 125.5 seconds,
// 65.5 seconds are left, which is cut to 65 and shown behind a minus sign. Without a displayed
// item the remaining time is 0.
void ReadNowTransport::setPreviewClockPair(const OverlayScrubPreview& preview)
{
    PlayerTexts& texts = m_state.player();
    const double position = preview.currentMessageElapsedSeconds;
    texts.setReadNowOverlayPreviewElapsedText(overlayClockText(wholeSeconds(position)));
    const auto item = QueueViews::displayedQueueItem(m_state);
    const double left = item ? item->resolvedDurationSeconds() - position : 0;
    // The finite test must come before the cast, because turning NaN or infinity into a qint64 is
    // undefined in C++. A position at or past the item's end falls to 0, so the text never gets a
    // second minus sign.
    texts.setReadNowOverlayPreviewRemainingText(
        QStringLiteral("-") +
        overlayClockText(std::isfinite(left) && left > 0 ? qint64(std::trunc(left)) : 0));
}

// Ends scrubbing without choosing a position. The strip and the player are refreshed only after
// both presentations are gone, so neither is drawn from half-cleared state.
void ReadNowTransport::clearScrubPreviews()
{
    m_state.playerTransport().setOverlayScrubPreview(std::nullopt);
    m_state.playerTransport().setOverlayCommittedScrubPresentation(std::nullopt);
    m_paging.refreshMiniStripScrubPresentation();
    updatePlayer();
}

// Starts a drag by pausing a playing timeline and showing a preview at the present position. While
// an explicit stop is pending, or with no displayed item, nothing changes, not even the remembered
// pause state.
void ReadNowTransport::beginOverlayScrub()
{
    if (m_state.playback().isExplicitPlaybackStopPending() || !QueueViews::displayedQueueItem(m_state))
        return;
    PlayerTransport& transport = m_state.playerTransport();
    transport.setOverlayCommittedScrubPresentation(std::nullopt);
    m_state.playerProgress().clearPausedPlaybackTextAnchor();
    const bool timelinePlays = m_state.queue().queueTransportMetrics().hasActiveTimelinePlayback;
    // Read before the toggle below, which pauses playback and would make the answer true in both
    // cases. The commit uses it to decide whether playback stays paused: a drag begun while
    // playing stores false, one begun on a paused timeline stores true. An idle player stores
    // false.
    m_overlayScrubWasPaused = timelinePlays && m_state.playback().isPlaybackPaused();
    if (timelinePlays && !m_state.playback().isPlaybackPaused())
        toggleReadNowPlayPause(ControlOrigin::scrubber);
    // Seeds the preview with the current elapsed time, so a release without a move commits the
    // place where the drag began.
    previewOverlayScrub(QueueViews::readNowElapsedSeconds(m_state));
}

// Runs for the drag's moves and for its start. The preview is stored first, since the strip
// refresh and updatePlayer work from the shared state. When no preview can be made for the
// position, the scrub presentations are cleared, but playback stays paused until the commit.
void ReadNowTransport::previewOverlayScrub(double seconds)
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
    updatePlayer();
}

// Ends the drag. A stored preview wins over the seconds passed in, which are used only when no
// preview exists. The result then goes to the timeline as a seek, or to the idle commit when
// nothing is active there.
void ReadNowTransport::commitOverlayScrub(double seconds)
{
    if (m_state.playback().isExplicitPlaybackStopPending())
        return;
    m_state.playerProgress().clearPausedPlaybackTextAnchor();
    PlayerTransport& transport = m_state.playerTransport();
    std::optional<OverlayScrubPreview> preview = transport.overlayScrubPreview();
    if (!preview)
        preview = ScrubPreview::overlayScrubPreview(m_state, seconds);
    if (!preview) {
        clearScrubPreviews();
        // The drag paused playback and there is nothing to seek to: playback goes on where it was.
        if (m_state.playback().isPlaybackPaused() && !m_overlayScrubWasPaused)
            toggleReadNowPlayPause(ControlOrigin::scrubber);
        return;
    }
    // The committed presentation takes over from the live preview, and both are written before the
    // strip and the player are refreshed. On the seek path it is left standing here; the idle
    // commit clears it itself.
    transport.setOverlayCommittedScrubPresentation(preview);
    transport.setOverlayScrubPreview(std::nullopt);
    m_paging.refreshMiniStripScrubPresentation();
    setPreviewClockPair(*preview);
    updatePlayer();
    if (m_state.queue().queueTransportMetrics().hasActiveTimelinePlayback)
        m_timeline.seekTimeline(preview->playbackLocation, m_overlayScrubWasPaused);
    else
        commitIdleOverlayScrub(*preview);
}

// With no timeline to seek, the chosen position is simply recorded as the Playlist location. The
// idle transport is then refreshed, or the idle reading is rebuilt if the current item changed.
void ReadNowTransport::commitIdleOverlayScrub(const OverlayScrubPreview& preview)
{
    // A copy, not a reference, because recording the location below changes what the Playlist
    // returns and the two must be compared afterwards.
    const auto itemBefore = m_state.playlist().currentPlaylistLocation();
    const ReadNowPlaybackLocation& location = preview.playbackLocation;
    m_playlist.recordPlaylistLocation(location.itemID, location.sourceUTF16Index.value_or(0),
                                      location.originalChunkIndex, preview.currentMessageElapsedSeconds,
                                      false);
    PlayerTransport& transport = m_state.playerTransport();
    // From here the recorded location stands for the chosen position, so the scrub state goes
    // before the idle transport is refreshed.
    transport.setOverlayScrubPreview(std::nullopt);
    transport.setOverlayCommittedScrubPresentation(std::nullopt);
    const auto itemAfter = m_state.playlist().currentPlaylistLocation();
    // Compares only the item IDs, as optionals: another position in the same item counts as equal,
    // as does no location both before and after, while going from none to some item counts as a
    // change.
    if ((itemBefore ? std::optional(itemBefore->itemID) : std::nullopt) ==
        (itemAfter ? std::optional(itemAfter->itemID) : std::nullopt))
        IdleTransport::refreshIdleReadNowTransport(m_state);
    else
        m_textInspection.showIdleHugeReadingForPlaylist(std::nullopt);
    applyWordHighlight(m_state, location);
    m_paging.syncMiniStripLiveLocation(location);
    refreshPlayer();
}

// Builds an idle reading first if there is nothing to show: no active timeline, no idle request
// yet and no player panel. The signal goes out whether or not one was built.
void ReadNowTransport::showReadNowPlayer(std::optional<HugeReadingSidePane> sidePane)
{
    if (!m_state.queue().queueTransportMetrics().hasActiveTimelinePlayback &&
        !m_state.playerTransport().idleHugeReadingRequest() && !m_neighbors->hasPlayerPanel())
        m_textInspection.showIdleHugeReadingForPlaylist(std::nullopt);
    emit playerOpened(sidePane);
}

void ReadNowTransport::showReadNowPlayer(ReadNowOverlayIdlePresentation presentation)
{
    if (!m_state.queue().queueTransportMetrics().hasActiveTimelinePlayback &&
        !m_state.playerTransport().idleHugeReadingRequest() && !m_neighbors->hasPlayerPanel())
        m_textInspection.showIdleHugeReadingForPlaylist(std::nullopt);
    emit playerOpenedAs(presentation);
}

// Moves by whole Playlist items. An active timeline leaves the step to the Playlist operations;
// otherwise only the recorded location moves, and the idle reading is rebuilt from it.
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
    // Without a recorded location the step counts from the selected item; with neither, there is
    // no base and nothing moves.
    const std::optional<QUuid> base =
        location ? std::optional(location->itemID) : playlist.selectedPlaylistItemID();
    const auto position = base ? playlist.playlistItemPosition(*base) : std::nullopt;
    if (!position)
        return;
    // The range is checked again here because target indexes the list directly. From position 0 an
    // offset of -1 gives -1 and returns; from position 2 it gives 1.
    const qint64 target = *position + offset;
    if (target < 0 || target >= playlist.playlistItems().size())
        return;
    const PlaylistItem& item = playlist.playlistItems()[target];
    if (item.segments().isEmpty())
        return;
    m_playlist.recordPlaylistLocation(item.segments().front().id, 0, 0, std::nullopt, false);
    m_textInspection.showIdleHugeReadingForPlaylist(std::nullopt);
}

void ReadNowTransport::previewPlaylistNavigator(qsizetype index)
{
    if (m_state.playback().isExplicitPlaybackStopPending())
        return;
    if (index >= 0 && index < m_state.playlist().playlistItems().size())
        m_state.playerTransport().setPlaylistNavigatorPreviewIndex(index);
}

// The preview index is dropped before the range check, so a release outside the list still ends
// the preview.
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
    // An empty optional is unequal to every index, so with no current item the jump is made.
    // Choosing the item that is already current leaves its position alone.
    if (current != index)
        m_playlist.jumpToPlaylistItem(index);
}

} // namespace vz
