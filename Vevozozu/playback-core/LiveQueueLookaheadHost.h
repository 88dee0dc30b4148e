#pragma once
// The lookahead's neighbours in the running application: the queue timeline applies prepared chunks,
// places and resolves items.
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

    void applyPreparedChunk(const QUuid& itemID, qint64 chunkIndex,
                            const PreparedAudioChunk& preparedChunk) override;
    void insertQueueItem(const QueueItem& item, qsizetype position) override;
    QueueItem queueItemResolvedForPlayback(const QueueItem& item, bool locksSettings) override;
    Task<bool> resolveInvalidatedVoice(QueueItem item) override;

private:
    Dependencies d;
};

} // namespace vz
