#pragma once
// Test support: the queue timeline with its lookahead over the test host of read start, the lookahead
// preparing the next items through that same timeline (the application's own assembly is PlaybackCore).
// Main thread only; the state and the speech service outlive it.

#include "Vevozozu/queue-timeline/lookahead/QueueLookahead.h"
#include "Vevozozu/queue-timeline/lookahead/tests/support/StateQueueLookaheadHost.h"
#include "Vevozozu/queue-timeline/tests/support/StandInTimelineHost.h"

#include <QList>
#include <QMetaObject>

#include <functional>
#include <memory>

namespace vz {

class SupportCaptureRegistering;
class TTSService;

// The lookahead's neighbours: the timeline applies chunks, places and resolves items, and read start's host
// restores saved Playlist audio; the player steps keep the state's stand-ins until their owners replace them.
class TimelineQueueLookaheadHost : public StateQueueLookaheadHost {
public:
    TimelineQueueLookaheadHost(AppState& state, std::shared_ptr<StandInTimelineHost> timelineHost)
        : StateQueueLookaheadHost(state, timelineHost), m_timelineHost(*timelineHost)
    {
    }
    Task<Result<QueueItem, PlaylistStoreError>> queueItemResolvedForPlayback(QueueItem item,
                                                                             bool locksSettings) override;
    Task<bool> resolveInvalidatedVoice(QueueItem item) override;

private:
    StandInTimelineHost& m_timelineHost;
};

// Read start's host is made before the lookahead and reaches it through this, once it is set and
// nothing before or after.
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

class QueueTimelineAssembly {
public:
    // makeHost builds read start's host around the lookahead it is given (a plain StandInTimelineHost
    // when absent), so that a host with more neighbours of its own can take its place.
    using HostFactory = std::function<std::shared_ptr<StandInTimelineHost>(
        std::shared_ptr<QueueLookaheadScheduling> lookahead)>;
    QueueTimelineAssembly(AppState& state, std::shared_ptr<TTSService> service,
                          std::shared_ptr<SupportCaptureRegistering> supportCapture,
                          const HostFactory& makeHost = {});
    ~QueueTimelineAssembly();
    QueueTimelineAssembly(const QueueTimelineAssembly&) = delete;
    QueueTimelineAssembly& operator=(const QueueTimelineAssembly&) = delete;

    // Read start's host; its timeline() is the application's queue timeline.
    const std::shared_ptr<StandInTimelineHost>& host() const { return m_host; }
    QueueLookahead& lookahead() const { return *m_lookahead; }

private:
    std::shared_ptr<QueueLookaheadForwarder> m_forwarder;
    std::shared_ptr<StandInTimelineHost> m_host;
    std::unique_ptr<QueueLookahead> m_lookahead;
};

} // namespace vz
