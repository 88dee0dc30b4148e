/*
 * Passes the conflict chooser's three answers on to read start through a weak pointer, so a
 * chooser still open neither keeps read start alive nor reaches it once it is gone.
 */
#pragma once
// The chooser's choices as read start makes them.

#include "Vevozozu/player-chrome/ReadNowPlaybackConflictPresenter.h"

#include <memory>

namespace vz {

class ReadStart;

class ReadStartPlaybackConflictChoices final : public ReadNowPlaybackConflictChoices {
public:
    explicit ReadStartPlaybackConflictChoices(std::weak_ptr<ReadStart> readStart)
        : m_readStart(std::move(readStart))
    {
    }
    void addPendingConflictReadToPlaylist() override;
    void playPendingConflictReadNow() override;
    void discardPendingConflictRead() override;

private:
    std::weak_ptr<ReadStart> m_readStart;
};

} // namespace vz
