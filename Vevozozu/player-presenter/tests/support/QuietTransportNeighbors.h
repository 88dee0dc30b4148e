#pragma once
// Test and benchmark support: the transport's neighbours where no timeline, Playlist or reading window
// runs. Nothing is asked of them that changes what is measured or drawn; no panel, no steps.

#include "Vevozozu/player-presenter/transport/ReadNowTransportNeighbors.h"

namespace vz {

class QuietTransportNeighbors : public ReadNowTransportNeighbors {
public:
    bool hasPlayerPanel() const override { return false; }
    void playIdleHugeReadingRequest() override {}
    void settleReadNowOverlayAfterPlayback(bool, bool, bool, bool) override {}
};

} // namespace vz
