#pragma once
// The Playlist view in the large view's side pane: its close button closes the pane, and it scrolls its
// current row into view when the window's reveal becomes due (as it comes on screen, or later when the
// window has finished growing to the large view).

#include "Vevozozu/playlist-app/views/PlaylistWindowModel.h"

namespace vz {

class HugeReadingSession;

PlaylistWindowModel* makePlaylistSidePaneModel(PlaylistOperations& operations, HugeReadingSession& session,
                                               QObject* parent);

} // namespace vz
