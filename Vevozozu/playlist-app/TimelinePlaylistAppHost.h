#pragma once
// The Playlist's neighbours with the application's queue timeline and lookahead behind the timeline calls;
// the player, Book reading and the read-action clock keep the stand-in's behaviour until they arrive.
// Attached once the timeline exists (the timeline's host needs the Playlist first); before that, and after
// detach, the stand-in answers. The same holds for the player's transport and its calls.

#include "Vevozozu/playlist-app/StandInPlaylistAppHost.h"

#include <functional>
#include <optional>

namespace vz {

class QueueTimelineAssembly;

class TimelinePlaylistAppHost final : public StandInPlaylistAppHost {
public:
    using StandInPlaylistAppHost::StandInPlaylistAppHost;
    void attach(QueueTimelineAssembly* timeline) { m_timeline = timeline; }

    struct PlayerTransportCalls {
        std::function<bool(std::function<void()>)> performExplicitReadNowStop;
        std::function<Task<void>()> waitForExplicitPlaybackStop;
        std::function<void()> toggleReadNowPlayPause;
        std::function<bool()> canPlayIdleHugeReadingRequest;
        std::function<void()> refreshPlayerQueueState;
    };
    void attachPlayerTransport(std::optional<PlayerTransportCalls> calls) { m_player = std::move(calls); }

    bool performExplicitReadNowStop(std::function<void()> completed) override;
    Task<void> waitForExplicitPlaybackStop() override;
    void toggleReadNowPlayPause() override;
    bool canPlayIdleHugeReadingRequest() const override;
    void refreshPlayerQueueState() override;

    void clearTimelinePlaybackState() override;
    void cancelQueueLookahead() override;
    void startQueueLookahead() override;
    void seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause) override;
    void startTimelinePlayback(const QueueItem& item, const ReadNowPlaybackLocation& startLocation,
                               bool keepsPlayerPresentation) override;
    void showIdleHugeReadingForPlaylist(const std::optional<QUuid>& presentationID) override;

private:
    QueueTimelineAssembly* m_timeline = nullptr;
    std::optional<PlayerTransportCalls> m_player;
};

} // namespace vz
