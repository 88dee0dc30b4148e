#pragma once
// What the player's transport asks in the running application: playing the idle reading, the player's
// settling after a read, and whether the floating player has its panel (hooks the shell sets once it
// exists). The reading window's hooks are the timeline host's, so each has one implementation. Main
// thread only; every collaborator outlives this.

#include "Vevozozu/player-presenter/transport/ReadNowTransportNeighbors.h"

#include <functional>
#include <memory>

namespace vz {

class AppState;
class LiveTimelineHost;
class PlaylistOperations;

// What the floating player answers, filled in by the shell.
struct ReadNowPlayerHooks {
    std::function<bool()> hasPanel = [] { return false; };
    std::function<bool()> showsHugeReading = [] { return false; };
    std::function<bool()> isExplicitlyHidden = [] { return false; };
};

class LiveTransportNeighbors final : public ReadNowTransportNeighbors {
public:
    struct Dependencies {
        AppState& state;
        LiveTimelineHost& timelineHost;
        PlaylistOperations& playlist;
    };
    explicit LiveTransportNeighbors(Dependencies dependencies) : d(dependencies) {}

    ReadNowPlayerHooks player;

    bool hasPlayerPanel() const override { return player.hasPanel(); }

    void playIdleHugeReadingRequest() override;
    void settleReadNowOverlayAfterPlayback(bool showsHugeReading, bool mayShowIdlePlaylist,
                                           bool keepsPlayerOpen, bool rewoundPlaylist) override;

private:
    Dependencies d;
};

} // namespace vz
