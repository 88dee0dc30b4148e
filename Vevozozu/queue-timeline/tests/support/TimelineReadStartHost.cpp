#include "Vevozozu/queue-timeline/tests/support/TimelineReadStartHost.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Timeline.h"

namespace vz {

TimelineReadStartHost::TimelineReadStartHost(AppState& state,
                                             std::shared_ptr<QueueLookaheadScheduling> lookahead,
                                             std::shared_ptr<SupportCaptureRegistering> supportCapture)
    : StandInReadStartHost(state), m_lookahead(std::move(lookahead)),
      m_timeline(std::make_unique<QueueTimeline>(QueueTimeline::Dependencies::fromServices(
          state.services(), state, *this, *this, *m_lookahead, std::move(supportCapture))))
{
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
    co_await m_timeline->repairHistoryDurations(validatedTotalDurationByEntryID);
}

QueueItem TimelineReadStartHost::queueItemResolvedForPlayback(const QueueItem& item, bool locksSettings)
{
    return m_timeline->queueItemResolvedForPlayback(item, locksSettings);
}

Task<bool> TimelineReadStartHost::resolveInvalidatedVoice(QueueItem item)
{
    co_return co_await m_timeline->resolveInvalidatedVoice(std::move(item));
}

double TimelineReadStartHost::retainedAudioDurationSeconds(const QUuid& itemID)
{
    return m_timeline->retainedAudioDurationSeconds(itemID);
}

void TimelineReadStartHost::addMeasuredPlaybackDuration(double seconds, const QUuid& itemID)
{
    m_timeline->addMeasuredPlaybackDuration(seconds, itemID);
}

void TimelineReadStartHost::interruptHistoryEntry(const std::optional<QUuid>& itemID)
{
    m_timeline->interruptHistoryEntry(itemID);
}

void TimelineReadStartHost::finishTimelineSeek(const std::optional<QUuid>& handoffID)
{
    m_timeline->finishTimelineSeek(handoffID);
}

void TimelineReadStartHost::releasePlaylistAudioCacheWriteTargets(const QUuid& itemID)
{
    cacheItems.forgetWriteTargets(itemID);
    writeGates.remove(itemID);
}

void TimelineReadStartHost::planPlaylistAudioCacheWrite(const QUuid& itemID)
{
    plannedEntryIDs.unite(writeEntryIDs(itemID));
}

void TimelineReadStartHost::forgetPlannedPlaylistAudioCacheWrite(const QUuid& itemID)
{
    plannedEntryIDs.subtract(writeEntryIDs(itemID));
}

QSet<QUuid> TimelineReadStartHost::writeEntryIDs(const QUuid& itemID) const
{
    QSet<QUuid> ids{itemID};
    if (const auto* targets = cacheItems.writeTargets(itemID))
        for (const auto& target : *targets)
            ids.insert(target.historyEntryID);
    return ids;
}

} // namespace vz
