#include "Vevozozu/queue-timeline/lookahead/tests/support/QueueTimelineAssembly.h"

#include "Vevozozu/app-state/groups/Timeline.h"

namespace vz {

Result<QueueItem, PlaylistStoreError>
TimelineQueueLookaheadHost::queueItemResolvedForPlayback(const QueueItem& item, bool locksSettings)
{
    return m_timelineHost.queueItemResolvedForPlayback(item, locksSettings);
}

Task<bool> TimelineQueueLookaheadHost::resolveInvalidatedVoice(QueueItem item)
{
    return m_timelineHost.resolveInvalidatedVoice(std::move(item));
}

QueueTimelineAssembly::QueueTimelineAssembly(AppState& state, std::shared_ptr<TTSService> service,
                                             std::shared_ptr<SupportCaptureRegistering> supportCapture,
                                             const HostFactory& makeHost)
    : m_forwarder(std::make_shared<QueueLookaheadForwarder>()),
      m_host(makeHost ? makeHost(m_forwarder)
                      : std::make_shared<StandInTimelineHost>(state, m_forwarder, std::move(supportCapture))),
      m_lookahead(makeQueueLookahead(
          state.services(), state, m_host->cache, m_host->timeline(), std::move(service),
          std::make_shared<TimelineQueueLookaheadHost>(state, m_host), [host = m_host.get()](QueueItem item) {
              return host->hydratedLookaheadQueueItem(std::move(item));
          }))
{
    // Read start's host reaches the lookahead through the forwarder; the timeline tells it by signals.
    m_forwarder->target = m_lookahead.get();
    QueueTimeline* timeline = &m_host->timeline();
    QueueLookahead* lookahead = m_lookahead.get();
    m_connections = {
        QObject::connect(timeline, &QueueTimeline::lookaheadCancelled, timeline,
                         [lookahead] { lookahead->cancelQueueLookahead(); }),
        QObject::connect(timeline, &QueueTimeline::lookaheadDue, timeline,
                         [lookahead](const std::optional<QUuid>& itemID) {
                             lookahead->scheduleQueueLookaheadIfNeeded(itemID);
                         }),
        QObject::connect(timeline, &QueueTimeline::lookaheadAllowedAfter, timeline,
                         [lookahead](const QUuid& itemID) { lookahead->allowQueueLookaheadAfter(itemID); }),
        QObject::connect(timeline, &QueueTimeline::lookaheadAllowanceWithdrawn, timeline,
                         [lookahead] { lookahead->withdrawQueueLookaheadAllowance(); })};
}

QueueTimelineAssembly::~QueueTimelineAssembly()
{
    m_forwarder->target = nullptr;
    for (const auto& connection : m_connections)
        QObject::disconnect(connection);
    m_lookahead.reset();
}

} // namespace vz
