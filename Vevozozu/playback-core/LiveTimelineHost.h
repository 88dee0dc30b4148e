#pragma once
// What the queue timeline and its status step still ask of text inspection in the running application:
// whether it rebuilt the idle reading request, and the player's settling after a read, which the
// transport's neighbours ask too. Main thread only; text inspection outlives this.

#include "Vevozozu/queue-timeline/PlaybackEventStatus.h"
#include "Vevozozu/queue-timeline/QueueTimelineHost.h"

namespace vz {

class TextInspectionOperations;

class LiveTimelineHost final : public QueueTimelineHost, public PlaybackEventStatusHost {
public:
    struct Dependencies {
        TextInspectionOperations& textInspection;
    };
    explicit LiveTimelineHost(Dependencies dependencies) : d(dependencies) {}

    bool refreshIdleHugeReadingRequest() override;
    void settleReadNowOverlayAfterPlayback(bool showsHugeReading, bool mayShowIdlePlaylist,
                                           bool keepsPlayerOpen, bool rewoundPlaylist);

private:
    Dependencies d;
};

} // namespace vz
