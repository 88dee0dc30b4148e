#include "Vevozozu/queue-timeline/tests/support/TimelineReadStartHost.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/queue-timeline/PlaybackPositions.h"

namespace vz {

TimelineReadStartHost::TimelineReadStartHost(AppState& state,
                                             std::shared_ptr<QueueLookaheadScheduling> lookahead,
                                             std::shared_ptr<SupportCaptureRegistering> supportCapture)
    : StandInReadStartHost(state), m_lookahead(std::move(lookahead)),
      m_timeline(std::make_unique<QueueTimeline>(QueueTimeline::Dependencies::fromServices(
          state.services(), state, cache, *this, *this, *m_lookahead, std::move(supportCapture))))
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

std::optional<qint64> TimelineReadStartHost::resumeChunkIndex(const QList<HistoryEntry>& group)
{
    return PlaybackPositions::resumeChunkIndex(group);
}

std::optional<double> TimelineReadStartHost::elapsedSeconds(const QList<HistoryEntry>& group)
{
    return PlaybackPositions::elapsedSeconds(group);
}

std::optional<qint64> TimelineReadStartHost::playbackChunkID(double elapsedSeconds,
                                                             const QList<QueueItemPlaybackChunk>& chunks)
{
    return PlaybackPositions::playbackChunkID(elapsedSeconds, chunks);
}

std::optional<double> TimelineReadStartHost::validatedResumeElapsedSeconds(const HistoryEntry& entry)
{
    return PlaybackPositions::validatedResumeElapsedSeconds(entry);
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

} // namespace vz
