#pragma once
// Test support: the Playlist's neighbours over the state itself (the application's are
// LivePlaylistAppHost): a stop interrupts the coordinator and completes on the next turn, the timeline
// start marks the item as playing and a seek moves the playing mark. Each call is counted for tests. Below
// the operations, the real queue timeline and a counted lookahead (PlaylistPartsBelow).

#include "Vevozozu/playlist-app/PlaylistAppHost.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/queue-timeline/tests/support/StandInTimelineHost.h"
#include "Vevozozu/read-policies/tests/support/QuietReadActionTiming.h"
#include "platform/async/Lifetime.h"

#include <QList>

namespace vz {

class AppState;

// The lookahead as the Playlist's operations start and cancel it, counted; it prepares nothing.
class CountingQueueLookahead final : public QueueLookaheadScheduling {
public:
    void startQueueLookahead() override { ++starts; }
    void cancelQueueLookahead() override { ++cancels; }
    void scheduleQueueLookaheadIfNeeded(const std::optional<QUuid>&) override {}
    void allowQueueLookaheadAfter(const QUuid&) override {}
    void withdrawQueueLookaheadAllowance() override {}
    int starts = 0;
    int cancels = 0;
};

// The clock as the Playlist's operations start and cancel it, counted; it measures nothing.
class CountingReadActionTiming final : public QuietReadActionTiming {
public:
    void beginReadActionTiming() override { ++begins; }
    void cancelPendingReadActionTiming() override { ++pendingCancels; }
    int begins = 0;
    int pendingCancels = 0;
};

// What the operations hold below them: the real queue timeline over read start's test host (whose
// replay-audio cache is the operations' too), the counted lookahead and the counted clock.
struct PlaylistPartsBelow {
    explicit PlaylistPartsBelow(AppState& state)
        : lookahead(std::make_shared<CountingQueueLookahead>()), timelineHost(state, lookahead)
    {
    }
    std::shared_ptr<CountingQueueLookahead> lookahead;
    StandInTimelineHost timelineHost;
    CountingReadActionTiming readActionTiming;
    Lifetime alive;
};

// The operations over the stores the state's services hold, the parts below and these neighbours.
PlaylistOperations::Dependencies playlistOperationsDependencies(AppState& state, PlaylistPartsBelow& below,
                                                                std::shared_ptr<PlaylistAppHost> host);

class StandInPlaylistAppHost : public PlaylistAppHost {
public:
    explicit StandInPlaylistAppHost(AppState& state) : m_state(state) {}

    bool performExplicitReadNowStop(std::function<void()> completed) override;
    Task<void> waitForExplicitPlaybackStop() override;
    bool canPlayIdleHugeReadingRequest() const override { return false; }
    void seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause) override;
    void startTimelinePlayback(const QueueItem& item, const ReadNowPlaybackLocation& startLocation,
                               bool keepsPlayerPresentation) override;

    // When false, every explicit stop is declined.
    bool acceptsStops = true;
    int stops = 0;
    struct Seek {
        ReadNowPlaybackLocation location;
        bool preservesPause = false;
        bool operator==(const Seek&) const = default;
    };
    QList<Seek> seeks;
    QList<ReadNowPlaybackLocation> starts;

protected:
    // What the stop leaves: no queue, nothing playing, not paused.
    void clearTimelinePlaybackState();
    AppState& m_state;
};

} // namespace vz
