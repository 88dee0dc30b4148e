#pragma once
// The lookahead's neighbours in the running application: the queue timeline resolves items.
// Main thread only; every collaborator outlives this.

#include "Vevozozu/queue-timeline/lookahead/QueueLookaheadHost.h"

#include <memory>

namespace vz {

class QueueTimeline;

class LiveQueueLookaheadHost final : public QueueLookaheadHost {
public:
    struct Dependencies {
        QueueTimeline& timeline;
    };
    explicit LiveQueueLookaheadHost(Dependencies dependencies) : d(std::move(dependencies)) {}

    Task<Result<QueueItem, PlaylistStoreError>> queueItemResolvedForPlayback(QueueItem item,
                                                                             bool locksSettings) override;
    Task<bool> resolveInvalidatedVoice(QueueItem item) override;

private:
    Dependencies d;
};

} // namespace vz
