#include "Vevozozu/queue-timeline/tests/support/StandInTimelineHost.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Timeline.h"

namespace vz {

// The base is built first, so `cache` and the clock exist when the timeline's dependencies take
// them.
StandInTimelineHost::StandInTimelineHost(AppState& state, std::shared_ptr<QueueLookaheadScheduling> lookahead,
                                         std::shared_ptr<SupportCaptureRegistering> supportCapture)
    : StandInTimelineNeighbors(state), m_lookahead(std::move(lookahead)),
      m_timeline(std::make_unique<QueueTimeline>(QueueTimeline::Dependencies::fromServices(
          state.services(), state, cache, *this, *this, readActionTiming(), std::move(supportCapture))))
{
    attachStatus(m_timeline->status());
    QueueTimeline* timeline = m_timeline.get();
    // The timeline is sender and context at once, so the connections end with it; `this` owns the
    // timeline and therefore outlives them.
    QObject::connect(timeline, &QueueTimeline::playbackAttemptStarted, timeline,
                     [this](const QUuid& itemID, ContentSource entryPoint, const QString& backendID) {
                         recordDeveloperPlaybackAttemptStarted(itemID, entryPoint, backendID);
                     });
    QObject::connect(timeline, &QueueTimeline::attemptAbandoned, timeline,
                     [this](const std::optional<QUuid>& itemID, FlightRecorderAttemptOutcome outcome) {
                         recordDeveloperPlaybackAttemptEnded(itemID, outcome);
                     });
}

StandInTimelineHost::~StandInTimelineHost() = default;

Result<QueueItem, PlaylistStoreError> StandInTimelineHost::queueItemResolvedForPlayback(const QueueItem& item,
                                                                                        bool locksSettings)
{
    return m_timeline->resolution().queueItemResolvedForPlayback(item, locksSettings);
}

Task<bool> StandInTimelineHost::resolveInvalidatedVoice(QueueItem item)
{
    co_return co_await m_timeline->resolution().resolveInvalidatedVoice(std::move(item));
}

} // namespace vz
