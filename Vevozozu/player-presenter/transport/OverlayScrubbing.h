#pragma once
// The player's scrubber: a drag pauses the read that plays (through the transport, as its play/pause
// control would) and previews the place under it; the release seeks the timeline there and resumes only
// what the drag paused, or, with nothing playing, moves the Playlist's cursor and the idle reading there.
// Every step is inert while an explicit stop finishes. Main thread only; the parts outlive it.

#include "Vevozozu/app-state/records/OverlayPlaybackRecords.h"

namespace vz {

class AppState;
class MiniStripPaging;
class PlaylistOperations;
class QueueTimeline;
class ReadNowTransport;
class TextInspectionOperations;

class OverlayScrubbing {
public:
    struct Parts {
        // Paused for the drag, and the player it refreshes.
        ReadNowTransport& transport;
        // Seeks to the released place of a read that plays.
        QueueTimeline& timeline;
        // Shows the idle reading of the entry an idle release moved to.
        TextInspectionOperations& textInspection;
    };
    explicit OverlayScrubbing(Parts parts);
    OverlayScrubbing(const OverlayScrubbing&) = delete;
    OverlayScrubbing& operator=(const OverlayScrubbing&) = delete;

    void beginOverlayScrub();
    void previewOverlayScrub(double seconds);
    void commitOverlayScrub(double seconds);

private:
    void commitIdleOverlayScrub(const OverlayScrubPreview& preview);
    void setPreviewClockPair(const OverlayScrubPreview& preview);
    void clearScrubPreviews();

    AppState& m_state;
    ReadNowTransport& m_transport;
    QueueTimeline& m_timeline;
    PlaylistOperations& m_playlist;
    TextInspectionOperations& m_textInspection;
    MiniStripPaging& m_paging;
    // Whether the read was paused when the scrub began: the scrub's end resumes it only if not.
    bool m_wasPaused = false;
};

} // namespace vz
