/*
 * Forwards the timeline's two requests to text inspection unchanged, keeping no state between
 * calls.
 */
#include "Vevozozu/playback-core/LiveTimelineHost.h"

#include "Vevozozu/text-inspection/TextInspectionOperations.h"

namespace vz {

bool LiveTimelineHost::refreshIdleHugeReadingRequest()
{
    return d.textInspection.refreshIdleHugeReadingRequest();
}

// Four bools in a row: keep their order the same through each forwarding layer, as a swap still
// compiles.
void LiveTimelineHost::settleReadNowOverlayAfterPlayback(bool showsHugeReading, bool mayShowIdlePlaylist,
                                                         bool keepsPlayerOpen, bool rewoundPlaylist)
{
    d.textInspection.settleReadNowOverlayAfterPlayback(showsHugeReading, mayShowIdlePlaylist, keepsPlayerOpen,
                                                       rewoundPlaylist);
}

} // namespace vz
