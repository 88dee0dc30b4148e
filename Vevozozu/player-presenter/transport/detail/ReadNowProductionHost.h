#pragma once
// What the player's views call, ending in the transport: the stop (a stop, not a close), the information
// row, the lane width, sentence and item steps, the scrubber and the Playlist navigator.

#include "Vevozozu/player-views/ReadNowOverlayProductionView.h"

namespace vz {

class ReadNowTransport;

class ReadNowTransportProductionHost final : public ReadNowOverlayProductionHost {
public:
    explicit ReadNowTransportProductionHost(ReadNowTransport& transport) : m_transport(transport) {}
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
};

} // namespace vz
