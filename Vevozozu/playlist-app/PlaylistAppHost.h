#pragma once
// What the Playlist's operations ask of the subsystems around them that are built apart from it: the
// player's explicit stop and whether it can play the idle reading, and the queue timeline's start and seek.
// The rest of the timeline and the lookahead they call directly; what they only tell the others are
// signals of PlaylistOperations.
// The application's implementation is LivePlaylistAppHost; the tests' is StandInPlaylistAppHost.

#include "Vevozozu/app-state/records/ReplayCacheRecords.h"
#include "Vevozozu/chunking/ReadNowPlaybackLocation.h"
#include "Vevozozu/playlist/QueueItem.h"
#include "platform/async/Task.h"

#include <QSet>
#include <QUuid>
#include <functional>

namespace vz {

class PlaylistAppHost {
public:
    virtual ~PlaylistAppHost() = default;

    // Player transport: false when the stop is declined (then `completed` never runs); otherwise it runs
    // once the read that plays has stopped.
    virtual bool performExplicitReadNowStop(std::function<void()> completed) = 0;
    // Returns at once when no explicit stop is pending.
    virtual Task<void> waitForExplicitPlaybackStop() = 0;
    virtual bool canPlayIdleHugeReadingRequest() const = 0;

    // Queue timeline.
    virtual void seekTimeline(const ReadNowPlaybackLocation& location, bool preservesPause) = 0;
    // Starts the item (already in queueItems) at the location; the pending read-action start is its start.
    // It is the timeline's current item at once, before its voice is checked.
    virtual void startTimelinePlayback(const QueueItem& item, const ReadNowPlaybackLocation& startLocation,
                                       bool keepsPlayerPresentation) = 0;
};

} // namespace vz
