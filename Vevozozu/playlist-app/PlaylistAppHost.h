#pragma once
// What the Playlist's operations ask of the subsystems around them that are built apart from it: the
// player's explicit stop and play/pause, the queue timeline (its start, seek and look-ahead),
// the idle reading view of text inspection, the Book reading session and the read-action clock.
// The application's implementation is LivePlaylistAppHost; the tests' is StandInPlaylistAppHost.

#include "Vevozozu/app-state/records/ReplayCacheRecords.h"
#include "Vevozozu/chunking/ReadNowPlaybackLocation.h"
#include "Vevozozu/playlist/QueueItem.h"
#include "platform/async/Task.h"

#include <QSet>
#include <QUuid>
#include <functional>
#include <optional>

namespace vz {

class PlaylistAppHost {
public:
    virtual ~PlaylistAppHost() = default;

    // Player transport: false when the stop is declined (then `completed` never runs); otherwise it runs
    // once the read that plays has stopped.
    virtual bool performExplicitReadNowStop(std::function<void()> completed) = 0;
    // Returns at once when no explicit stop is pending.
    virtual Task<void> waitForExplicitPlaybackStop() = 0;
    virtual void toggleReadNowPlayPause() = 0;
    virtual bool canPlayIdleHugeReadingRequest() const = 0;
    virtual bool hasLiveReadSession() const = 0;

    // Queue timeline.
    virtual void clearTimelinePlaybackState() = 0;
    virtual void cancelQueueLookahead() = 0;
    virtual void startQueueLookahead() = 0;
    virtual void seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause) = 0;
    // The settling seek's navigation is dropped; the seek itself stays in flight.
    virtual void cancelTimelineNavigation() = 0;
    // The items' attempts, start locations and measured durations go; their late events are dropped.
    virtual void forgetTimelinePlayback(const QSet<QUuid>& queueItemIDs) = 0;
    // Starts the item (already in queueItems) at the location; the pending read-action start is its start.
    // It is the timeline's current item at once, before its voice is checked.
    virtual void startTimelinePlayback(const QueueItem& item, const ReadNowPlaybackLocation& startLocation,
                                       bool keepsPlayerPresentation) = 0;
    // The player's queue state, progress labels and panel brought up to date with the live queue.
    virtual void refreshPlayerQueueState() = 0;

    // Text inspection: the idle reading view of the Playlist around the cursor.
    virtual void showIdleHugeReadingForPlaylist(const std::optional<QUuid>& presentationID) = 0;

    // Book reading: stops the active session, if any.
    virtual void stopActiveBookReadingSession() = 0;

    // Read actions' clock.
    virtual void beginReadActionTiming() = 0;
    virtual void cancelPendingReadActionTiming() = 0;
};

} // namespace vz
