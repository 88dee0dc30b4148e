#pragma once
// One synthesised chunk ready for playback. It only names its audio file: whoever holds the chunk
// (the speech service for a playing session, the replay cache for saved reads) keeps or deletes it.

#include "engine-contracts/BackendChunkDiagnostics.h"
#include "word-timing/WordTimingAnomalyDiagnostic.h"
#include "word-timing/WordTimingTimeline.h"

#include <QUrl>
#include <QUuid>
#include <QtGlobal>
#include <optional>

namespace vz {

struct PreparedAudioChunk {
    QUuid requestID; // the operationID of the request that produced it
    qint64 chunkIndex = 0;
    QUrl audioURL; // a mono WAVE file
    double sampleRate = 0;
    double durationSeconds = 0;
    std::optional<BackendChunkDiagnostics> backendDiagnostics;
    std::optional<WordTimingTimeline> wordTiming; // ranges refer to the user's text
    std::optional<WordTimingAnomalyDiagnostic> wordTimingDiagnostic;

    bool operator==(const PreparedAudioChunk&) const = default;
};

size_t qHash(const PreparedAudioChunk& chunk, size_t seed = 0);

} // namespace vz
