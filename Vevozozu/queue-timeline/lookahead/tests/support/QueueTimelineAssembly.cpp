/*
 * Ties the queue timeline and its lookahead together although each needs the other. The forwarder
 * is made first and given to the host, the lookahead is then built over that host's timeline, and
 * only after that does the forwarder get its target.
 */
#include "Vevozozu/queue-timeline/lookahead/tests/support/QueueTimelineAssembly.h"

#include "Vevozozu/app-state/groups/Timeline.h"

namespace vz {

Task<Result<QueueItem, PlaylistStoreError>>
TimelineQueueLookaheadHost::queueItemResolvedForPlayback(QueueItem item, bool locksSettings)
{
    co_return m_timelineHost.queueItemResolvedForPlayback(item, locksSettings);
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
              // The raw pointer holds because m_host is declared before m_lookahead and so
              // outlives it.
              return host->hydratedLookaheadQueueItem(std::move(item));
          }))
{
    // Read start's host reaches the lookahead through the forwarder; the lookahead hears the timeline itself.
    m_forwarder->target = m_lookahead.get();
}

QueueTimelineAssembly::~QueueTimelineAssembly()
{
    // The target is cleared first, so a call from the host during teardown ends in the forwarder
    // instead of reaching a lookahead being destroyed.
    m_forwarder->target = nullptr;
    m_lookahead.reset();
}

} // namespace vz
