#pragma once
// Test support: the Playlist's neighbours over the state itself (the application's are
// LivePlaylistAppHost): a stop interrupts the coordinator and completes on the next turn, the timeline
// start marks the item as playing, a seek moves the playing mark, the items' playback is forgotten from
// the state's tables, and the views, the Book reading session and the clock are left
// alone. Each call is counted for tests.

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
    void toggleReadNowPlayPause() override;
    bool canPlayIdleHugeReadingRequest() const override { return false; }
    bool hasLiveReadSession() const override;
    void clearTimelinePlaybackState() override;
    void cancelQueueLookahead() override { ++lookaheadCancels; }
    void startQueueLookahead() override { ++lookaheadStarts; }
    void seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause) override;
    void cancelTimelineNavigation() override { ++navigationCancels; }
    void forgetTimelinePlayback(const QSet<QUuid>& queueItemIDs) override;
    void startTimelinePlayback(const QueueItem& item, const ReadNowPlaybackLocation& startLocation,
                               bool keepsPlayerPresentation) override;
    void refreshPlayerQueueState() override { ++playerRefreshes; }
    void showIdleHugeReadingForPlaylist(const std::optional<QUuid>&) override { ++idleReadingRefreshes; }
    void stopActiveBookReadingSession() override;
    void beginReadActionTiming() override { ++readActionTimings; }
    void cancelPendingReadActionTiming() override { --readActionTimings; }

    // When false, every explicit stop is declined.
    bool acceptsStops = true;
    int stops = 0;
    int lookaheadCancels = 0;
    int navigationCancels = 0;
    int lookaheadStarts = 0;
    int playerRefreshes = 0;
    int idleReadingRefreshes = 0;
    int readActionTimings = 0; // begun and not cancelled
    int playPauseToggles = 0;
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
