#pragma once
// The player without a transport, for tests of its windows and of views that show its strip: a snapshot
// of the state's own texts and look, and the views' operations that are the state's own (the information
// row, the navigator's preview, follow playback); the transport's steps, scrubs and stop do nothing.

#include "Vevozozu/player-presenter/transport/PresentationStateBuilder.h"
#include "Vevozozu/player-views/ReadNowOverlayPresentationState.h"
#include "Vevozozu/player-views/ReadNowOverlayProductionView.h"

namespace vz {

class AppState;
class ReadNowOverlayApplicationPresenter;

ReadNowOverlayPresentationState
standInPlayerPresentationState(AppState& state, const ReadNowOverlayPresentationRequest& request);

class StandInPlayerProductionHost final : public ReadNowOverlayProductionHost {
public:
    explicit StandInPlayerProductionHost(AppState& state) : m_state(state) {}
    void requestReadNowStop() override {}
    void toggleReadNowOverlayMiniStripInformation() override;
    void updateMiniStripTextLaneWidth(double, bool) override {}
    void applySentenceStep(int) override {}
    void stepReadNowQueueItem(int) override {}
    void beginOverlayScrub() override {}
    void previewOverlayScrub(double) override {}
    void commitOverlayScrub(double) override {}
    std::optional<qsizetype> playlistNavigatorPreviewIndex() const override;
    void setPlaylistNavigatorPreviewIndex(std::optional<qsizetype> index) override;
    void previewPlaylistNavigator(qsizetype index) override { setPlaylistNavigatorPreviewIndex(index); }
    void commitPlaylistNavigator(qsizetype) override { setPlaylistNavigatorPreviewIndex(std::nullopt); }
    bool textInspectionFollowPlaybackEnabled() const override;

private:
    AppState& m_state;
};

// The application's player drawing `state` through the host above.
void useStandInPlayerHost(ReadNowOverlayApplicationPresenter& player, AppState& state);

} // namespace vz
