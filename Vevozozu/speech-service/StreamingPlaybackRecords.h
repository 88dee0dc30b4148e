#pragma once
// The records of streaming playback: the scheduling ledger, timeline ranges and snapshots, startup
// metrics and the first-audible measurement. Plain values; the speech service owns the live copies.

#include "word-timing/WordTimingTimeline.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>
#include <vector>

namespace vz {

struct StreamingPlaybackSchedulingLedger {
    struct BufferToken {
        std::uint64_t generation = 0;
        std::uint64_t bufferID = 0;
        bool operator==(const BufferToken&) const = default;
    };

    std::uint64_t activeGeneration = 0;
    // The last identifier handed out; never reused, also across generations.
    std::uint64_t nextBufferID = 0;
    QSet<BufferToken> activeBufferTokens;
};

inline size_t qHash(const StreamingPlaybackSchedulingLedger::BufferToken& token, size_t seed = 0)
{
    return qHashMulti(seed, token.generation, token.bufferID);
}

enum class StreamingPlaybackTimelineState { playing, paused, starved, draining };

QString streamingPlaybackTimelineStateName(StreamingPlaybackTimelineState state);

struct StreamingPlaybackTimelineChunkRange {
    int chunkIndex = 0;
    double startSeconds = 0;
    double endSeconds = 0;
    double rawDurationSeconds = 0;
    double scheduledDurationSeconds = 0;
    std::int64_t rawStartFrame = 0;
    bool isFinalized = false;
    std::optional<WordTimingTimeline> wordTiming;
    bool operator==(const StreamingPlaybackTimelineChunkRange&) const = default;
};

struct StreamingPlaybackTimelineSnapshot {
    std::optional<QUuid> playbackRequestID;
    StreamingPlaybackTimelineState state = StreamingPlaybackTimelineState::playing;
    double elapsedSeconds = 0;
    double durationSeconds = 0;
    std::vector<StreamingPlaybackTimelineChunkRange> chunkRanges;
    bool isClockAuthoritative = false;
    bool operator==(const StreamingPlaybackTimelineSnapshot&) const = default;
};

struct InteractivePlaybackBufferSnapshot {
    std::optional<QUuid> playbackRequestID;
    double scheduledSeconds = 0;
    bool isClockAuthoritative = false;
    StreamingPlaybackTimelineState state = StreamingPlaybackTimelineState::playing;
    bool operator==(const InteractivePlaybackBufferSnapshot&) const = default;

    static const InteractivePlaybackBufferSnapshot& idle();
};

struct FirstAudibleOutputMeasurement {
    QUuid requestID;
    QDateTime detectedAt;
    double engineRelativeSeconds = 0;
    float peakAmplitude = 0;
    bool operator==(const FirstAudibleOutputMeasurement&) const = default;
};

struct StartupAudioMetrics {
    std::optional<double> audioEngineStartSeconds;
    std::optional<double> firstChunkDecodeSeconds;
    std::optional<double> firstChunkScheduleSeconds;
    std::optional<double> firstChunkScheduledSeconds;
    std::optional<double> firstAudibleOutputSeconds;
    std::optional<double> firstChunkAppResidentMBBeforeDecode;
    std::optional<double> firstChunkAppResidentMBAfterDecode;
    std::optional<double> firstChunkAppResidentMBAfterSchedule;
    std::optional<double> sessionMaxBackendMLXPeakMB;
    std::optional<int> sessionMaxBackendMLXPeakChunkIndex;
    std::optional<QString> sessionMaxBackendMLXPeakStage;
    std::optional<double> sessionMaxCacheHitBackendMLXPeakMB;
    std::optional<int> sessionMaxCacheHitBackendMLXPeakChunkIndex;
    std::optional<double> sessionMaxCacheMissBackendMLXPeakMB;
    std::optional<int> sessionMaxCacheMissBackendMLXPeakChunkIndex;
    std::optional<int> sessionFirstPreparedReferenceReuseChunkIndex;
    std::optional<int> sessionPreparedReferenceReuseHitCount;
    bool operator==(const StartupAudioMetrics&) const = default;
};

} // namespace vz
