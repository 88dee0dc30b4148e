#pragma once
// What the queue timeline asks of the subsystems around it that are built apart from it: the idle
// reading view and the replay-audio cache's bookkeeping. What it tells them are QueueTimeline's signals.
// Also the lookahead's scheduling, which the parts above the timeline reach it through.

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>

namespace vz {

class PlaylistAudioCacheItems;
class PlaylistAudioCacheWriteGate;

class QueueTimelineHost {
public:
    virtual ~QueueTimelineHost() = default;

    // Text inspection: whether the idle player's reading request was rebuilt (the player's settling after
    // a read depends on it).
    virtual bool refreshIdleHugeReadingRequest() = 0;

    // What the cache coordinator keeps of each queue item: its write targets, replay settings and speed.
    virtual PlaylistAudioCacheItems& playlistAudioCacheItems() = 0;
    // Replay-audio cache: whether chunk audio may be kept now (the status is refreshed on the way).
    virtual bool refreshPlaylistAudioCachePersistenceAllowance() = 0;
    virtual QSet<QUuid> protectedPlaylistAudioCacheEntryIDs() = 0;
    // Asks the cache coordinator for a trim; one under way is followed by another.
    virtual void schedulePlaylistAudioCacheMaintenance() = 0;
    // The cache changes under a trim's scan under way: that scan counts for nothing and runs again.
    virtual void invalidatePlaylistAudioCacheMaintenanceScan() = 0;
    virtual void markPlaylistAudioCacheEntriesAccessed(const QSet<QUuid>& entryIDs, const QDateTime& at) = 0;
    virtual void releasePlaylistAudioCacheWriteTargets(const QUuid& itemID) = 0;
    // A read about to play reserves its targets' entries and its own id; trimming spares them.
    virtual void planPlaylistAudioCacheWrite(const QUuid& itemID) = 0;
    virtual void forgetPlannedPlaylistAudioCacheWrite(const QUuid& itemID) = 0;
    virtual void clearPlannedPlaylistAudioCacheEntries() = 0;
    // The write gate the speech service asks for each chunk's file while an item plays; none removes it.
    virtual std::shared_ptr<PlaylistAudioCacheWriteGate> playlistAudioCacheWriteGate(const QUuid& itemID) = 0;
    virtual void setPlaylistAudioCacheWriteGate(const QUuid& itemID,
                                                std::shared_ptr<PlaylistAudioCacheWriteGate> gate) = 0;
    virtual void clearPlaylistAudioCacheWriteGates() = 0;
    virtual void discardDisabledPlaylistAudioCache(const QUuid& itemID) = 0;
};

// The background preparation of the items after the playing one.
class QueueLookaheadScheduling {
public:
    virtual ~QueueLookaheadScheduling() = default;
    virtual void startQueueLookahead() = 0;
    virtual void cancelQueueLookahead() = 0;
    virtual void scheduleQueueLookaheadIfNeeded(const std::optional<QUuid>& currentItemID) = 0;
    // The playing item's own chunks are all prepared: the items after it may be prepared while it plays.
    virtual void allowQueueLookaheadAfter(const QUuid& itemID) = 0;
    // Its session ended or another starts: nothing may be prepared ahead until the next allowance.
    virtual void withdrawQueueLookaheadAllowance() = 0;
};

// The timeline and the lookahead refer to each other: the timeline is given this, which reaches the
// lookahead once it is set and nothing before or after.
class QueueLookaheadForwarder final : public QueueLookaheadScheduling {
public:
    QueueLookaheadScheduling* target = nullptr;
    void startQueueLookahead() override
    {
        if (target)
            target->startQueueLookahead();
    }
    void cancelQueueLookahead() override
    {
        if (target)
            target->cancelQueueLookahead();
    }
    void scheduleQueueLookaheadIfNeeded(const std::optional<QUuid>& currentItemID) override
    {
        if (target)
            target->scheduleQueueLookaheadIfNeeded(currentItemID);
    }
    void allowQueueLookaheadAfter(const QUuid& itemID) override
    {
        if (target)
            target->allowQueueLookaheadAfter(itemID);
    }
    void withdrawQueueLookaheadAllowance() override
    {
        if (target)
            target->withdrawQueueLookaheadAllowance();
    }
};

} // namespace vz
