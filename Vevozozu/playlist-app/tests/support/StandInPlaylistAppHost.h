#pragma once
// Test support: the Playlist's neighbours over the state itself (the application's are
// LivePlaylistAppHost): a stop interrupts the coordinator and completes on the next turn, the timeline
// start marks the item as playing, a seek moves the playing mark, and the items' playback is forgotten from
// the state's tables. Each call is counted for tests.

#include "Vevozozu/playlist-app/PlaylistAppHost.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"

#include <QList>

namespace vz {

class AppState;

// The operations over the stores the state's services hold, with these neighbours.
PlaylistOperations::Dependencies playlistOperationsDependencies(AppState& state,
                                                                PlaylistAudioCacheCoordinator& cache,
                                                                std::shared_ptr<PlaylistAppHost> host);

class StandInPlaylistAppHost : public PlaylistAppHost {
public:
    explicit StandInPlaylistAppHost(AppState& state) : m_state(state) {}

    bool performExplicitReadNowStop(std::function<void()> completed) override;
    Task<void> waitForExplicitPlaybackStop() override;
    bool canPlayIdleHugeReadingRequest() const override { return false; }
    void clearTimelinePlaybackState() override;
    void cancelQueueLookahead() override { ++lookaheadCancels; }
    void startQueueLookahead() override { ++lookaheadStarts; }
    void seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause) override;
    void cancelTimelineNavigation() override { ++navigationCancels; }
    void forgetTimelinePlayback(const QSet<QUuid>& queueItemIDs) override;
    void startTimelinePlayback(const QueueItem& item, const ReadNowPlaybackLocation& startLocation,
                               bool keepsPlayerPresentation) override;

    // When false, every explicit stop is declined.
    bool acceptsStops = true;
    int stops = 0;
    int lookaheadCancels = 0;
    int navigationCancels = 0;
    int lookaheadStarts = 0;
    struct Seek {
        ReadNowPlaybackLocation location;
        bool preservesPause = false;
        bool operator==(const Seek&) const = default;
    };
    QList<Seek> seeks;
    QList<ReadNowPlaybackLocation> starts;

protected:
    AppState& m_state;
};

} // namespace vz
