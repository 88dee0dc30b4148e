#pragma once
// What the player's views call, ending in the transport: the stop (a stop, not a close), the information
// row, the lane width, sentence and item steps and the Playlist navigator; and in the scrubber.

#include "Vevozozu/player-views/ReadNowOverlayProductionView.h"

namespace vz {

class OverlayScrubbing;
class ReadNowTransport;

class ReadNowTransportProductionHost final : public ReadNowOverlayProductionHost {
public:
    ReadNowTransportProductionHost(ReadNowTransport& transport, OverlayScrubbing& scrubbing)
        : m_transport(transport), m_scrubbing(scrubbing)
    {
    }
    void requestReadNowStop() override;
    void toggleReadNowOverlayMiniStripInformation() override;
    void updateMiniStripTextLaneWidth(double width, bool refreshesOverlay) override;
    void applySentenceStep(int step) override;
    void stepReadNowQueueItem(int step) override;
    void beginOverlayScrub() override;
    void previewOverlayScrub(double seconds) override;
    void commitOverlayScrub(double seconds) override;
    std::optional<qsizetype> playlistNavigatorPreviewIndex() const override;
    void setPlaylistNavigatorPreviewIndex(std::optional<qsizetype> index) override;
    void previewPlaylistNavigator(qsizetype index) override;
    void commitPlaylistNavigator(qsizetype index) override;
    bool textInspectionFollowPlaybackEnabled() const override;

private:
    ReadNowTransport& m_transport;
    OverlayScrubbing& m_scrubbing;
};

} // namespace vz
