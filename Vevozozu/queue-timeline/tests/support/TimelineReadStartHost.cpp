#include "Vevozozu/queue-timeline/tests/support/TimelineReadStartHost.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Timeline.h"

namespace vz {

// The base comes first because the timeline's dependencies take its `cache`. The lookahead is
// declared before the timeline, so it is destroyed after it.
TimelineReadStartHost::TimelineReadStartHost(AppState& state,
                                             std::shared_ptr<QueueLookaheadScheduling> lookahead,
                                             std::shared_ptr<SupportCaptureRegistering> supportCapture)
    : StandInReadStartHost(state), m_lookahead(std::move(lookahead)),
      m_timeline(std::make_unique<QueueTimeline>(QueueTimeline::Dependencies::fromServices(
          state.services(), state, cache, *this, *this, std::move(supportCapture))))
{
    attachStatus(m_timeline->status());
    QueueTimeline* timeline = m_timeline.get();
    // Cancelling and finishing the read-action timing reach the clock through these two signals.
    // The timeline is also the context object, so the connections that capture `this` end with the
    // timeline it owns.
    QObject::connect(timeline, &QueueTimeline::pendingReadActionTimingCancelled, timeline,
                     [this] { cancelPendingReadActionTiming(); });
    QObject::connect(timeline, &QueueTimeline::readActionTimingFinished, timeline,
                     [this] { readActionTiming().finishReadActionTiming(); });
    QObject::connect(timeline, &QueueTimeline::playbackAttemptStarted, timeline,
                     [this](const QUuid& itemID, ContentSource entryPoint, const QString& backendID) {
                         recordDeveloperPlaybackAttemptStarted(itemID, entryPoint, backendID);
                     });
    QObject::connect(timeline, &QueueTimeline::playbackAttemptEnded, timeline,
                     [this](const std::optional<QUuid>& itemID, FlightRecorderAttemptOutcome outcome) {
                         recordDeveloperPlaybackAttemptEnded(itemID, outcome);
                     });
}

TimelineReadStartHost::~TimelineReadStartHost() = default;

void TimelineReadStartHost::clearTimelinePlaybackState()
{
    m_timeline->clearTimelinePlaybackState();
}

void TimelineReadStartHost::insertQueueItem(const QueueItem& item, qsizetype position)
{
    m_timeline->insertQueueItem(item, position);
}

void TimelineReadStartHost::startQueueLookahead()
{
    m_lookahead->startQueueLookahead();
}

void TimelineReadStartHost::scheduleQueueLookaheadIfNeeded(const std::optional<QUuid>& currentItemID)
{
    m_lookahead->scheduleQueueLookaheadIfNeeded(currentItemID);
}

void TimelineReadStartHost::playQueueItem(const QueueItem& item, bool appendsToQueue,
                                          const std::optional<ReadNowPlaybackLocation>& startingAt)
{
    m_timeline->playQueueItem(item, appendsToQueue, startingAt);
}

Task<void>
TimelineReadStartHost::repairHistoryDurations(const QHash<QUuid, double>& validatedTotalDurationByEntryID)
{
    // The hash is a reference held across the suspension, so the caller has to keep it alive until
    // the task is done.
    co_await m_timeline->repairHistoryDurations(validatedTotalDurationByEntryID);
}

Result<QueueItem, PlaylistStoreError>
TimelineReadStartHost::queueItemResolvedForPlayback(const QueueItem& item, bool locksSettings)
{
    return m_timeline->queueItemResolvedForPlayback(item, locksSettings);
}

Task<bool> TimelineReadStartHost::resolveInvalidatedVoice(QueueItem item)
{
    // The item is this coroutine's own parameter, so it can be moved on to the timeline.
    co_return co_await m_timeline->resolveInvalidatedVoice(std::move(item));
}

} // namespace vz
