#pragma once
// Where synthesised chunk audio goes when it is written straight into a History entry's replay-audio
// cache, the plan of replaying a History read from its saved audio, and the chunks of the next queue item
// synthesised ahead of playback. Plain values without equality, made and read on the main thread.

#include "Vevozozu/playlist/PlaylistSynthesisSettingsPayload.h"
#include "Vevozozu/playlist/QueueItem.h"
#include "word-timing/SynthesisTextProjection.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <optional>

namespace vz {

struct PlaylistAudioCacheChunkWriteTarget {
    QUuid historyEntryID;
    qint64 chunkIndex = 0; // the chunk's slot in that entry's cache
    QUrl outputURL;
};

// Per chunk index (the chunk's id in its queue item).
using PlaylistAudioCacheChunkWriteTargets = QHash<qint64, PlaylistAudioCacheChunkWriteTarget>;

struct OriginalReplayCachePlan {
    // Never empty; ids run 0, 1, 2 ... across all entries of the plan.
    QList<QueueItemPlaybackChunk> playbackChunks;
    // An entry whose saved total is no finite, non-negative number has no value.
    QHash<QUuid, double> validatedTotalDurationByEntryID;
    // Keyed by plan position; each target's chunkIndex restarts within its entry.
    PlaylistAudioCacheChunkWriteTargets writeTargetsByChunkIndex;
    PlaylistSynthesisSettingsPayload synthesisSettingsPayload;
    QString backendID;
    QString voiceID;
    QString backendName;
};

struct QueueLookaheadChunkWork {
    QUuid itemID;
    qint64 chunkIndex = 0;
    SynthesisTextProjection projection = SynthesisTextProjection::identity({});
    qint64 workerIndex = 0;
    std::optional<QUrl> outputURL; // absent: a file of the speech service's choosing
};

struct QueueLookaheadBatch {
    QUuid itemID;
    QString backendID;
    QString voiceID;
    std::optional<PlaylistSynthesisSettingsPayload> synthesisSettingsPayload; // an original replay's
    qint64 preferredWorkerCount = 1;
    QList<QueueLookaheadChunkWork> chunks; // never empty
};

} // namespace vz
