/*
 * Starts the Playlist's current item for the idle reading and passes the settling after a read on
 * to the timeline host.
 */
#include "Vevozozu/playback-core/LiveTransportNeighbors.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/playback-core/LiveTimelineHost.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"

namespace vz {

void LiveTransportNeighbors::playIdleHugeReadingRequest()
{
    // Without a current location nothing plays. The arguments resume the saved location, do not
    // start when paused, give no explicit start and keep the player's presentation.
    if (const auto& location = d.state.playlist().currentPlaylistLocation())
        d.playlist.playPlaylistItem(location->itemID, true, false, std::nullopt, true);
}

void LiveTransportNeighbors::settleReadNowOverlayAfterPlayback(bool showsHugeReading,
                                                               bool mayShowIdlePlaylist, bool keepsPlayerOpen,
                                                               bool rewoundPlaylist)
{
    d.timelineHost.settleReadNowOverlayAfterPlayback(showsHugeReading, mayShowIdlePlaylist, keepsPlayerOpen,
                                                     rewoundPlaylist);
}

} // namespace vz
