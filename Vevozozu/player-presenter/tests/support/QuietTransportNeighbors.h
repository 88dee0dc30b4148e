#pragma once
// Test and benchmark support: the transport's neighbours where no timeline, Playlist or reading window
// runs. Nothing is asked of them that changes what is measured or drawn; no panel, no steps.

#include "Vevozozu/player-presenter/transport/ReadNowTransportNeighbors.h"

namespace vz {

class QuietTransportNeighbors : public ReadNowTransportNeighbors {
public:
    bool hasPlayerPanel() const override { return false; }
    bool canStepSentence(qint64) const override { return false; }
    void seekTimeline(const ReadNowPlaybackLocation&, bool) override {}
    void cancelQueueLookahead() override {}
    void scheduleQueueLookahead() override {}
    void interruptCurrentHistoryEntry() override {}
    void clearTimelinePlaybackState() override {}
    void cancelTimelineNavigation() override {}
    void setTimelineSeekPreservesPause(bool) override {}
    void abandonTimelinePlaybackAttempts() override {}
    void playIdleHugeReadingRequest() override {}
    bool refreshIdleHugeReadingRequest() override { return false; }
    void settleReadNowOverlayAfterPlayback(bool, bool, bool, bool) override {}
    void showIdleHugeReadingForPlaylist() override {}
    void recordPlaylistLocation(const QUuid&, qint64, qint64, std::optional<double>, bool) override {}
    Task<void> flushPlaylistCursorPersistence() override { co_return; }
    void cancelIdlePlaylistReaderHydration() override {}
    void stepPlaylistPlayback(qint64) override {}
    bool canStepPlaylistItem(qint64) const override { return false; }
    void moveToPlaylistItem(qsizetype) override {}
};

} // namespace vz
