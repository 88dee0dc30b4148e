#pragma once
// What the application hands the coordinator (request, plan) and what comes back (the eighteen
// playback events, the stop result). Chunk numbers in events are display numbers:
// displayChunkOffset + local index + 1, out of displayTotalChunks; playbackLocationResolved's
// originalChunkIndex alone is a read index.

#include "Vevozozu/chunking/PendingPlaybackConflictRequest.h"
#include "Vevozozu/chunking/ReadNowAdaptiveDiagnostics.h"
#include "Vevozozu/chunking/ReadNowChunk.h"
#include "Vevozozu/playback-coordinator/CoordinatorRecordSources.h"
#include "Vevozozu/playback-coordinator/ReadNowPlaybackDiagnosticTrace.h"
#include "engine-contracts/PreparedAudioChunk.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <variant>

namespace vz {

struct ReadNowPlaybackRequest {
    QUuid id;
    QString text;
    ContentSource source = ContentSource::typedText;
    QString voiceID;
    QString backendID;
    std::optional<ReadSourceContext> sourceContext;
    std::optional<qint64> maxLiveWorkerCount; // below 1 counts as 1
    std::optional<QString> titleOverride;
    bool capturesDetailedDiagnostics = false;
    bool operator==(const ReadNowPlaybackRequest&) const = default;
};

struct ReadNowPlaybackPlan {
    ReadNowPlaybackRequest request;
    QList<ReadNowChunk> chunks; // chunks[i].index == i
    qint64 displayChunkOffset = 0;
    qint64 displayTotalChunks = 0;
    QList<PreparedAudioChunk> retainedChunks;           // at most one per local index
    std::optional<qint64> initialChunkSourceUTF16Index; // into chunks[0].text
    std::map<qint64, QUrl> outputURLsByChunkIndex;
    // The replay cache's files; its entry wins over outputURLsByChunkIndex while caching is allowed.
    std::shared_ptr<const CoordinatorAudioCacheWriteGate> outputURLGate;
    std::shared_ptr<const CoordinatorSynthesisSettingsPayload>
        synthesisSettingsOverride; // none: live settings
    std::optional<QUuid> supportCaptureReadID;
    bool operator==(const ReadNowPlaybackPlan&) const = default;

    // The display number of a local index.
    qint64 displayNumber(qint64 localIndex) const { return displayChunkOffset + localIndex + 1; }
};

// The progress of one read, in the case order of the type. No equality: consumers switch on the case.
namespace ReadNowPlaybackEvents {
struct Queued {
    qint64 position = 0;
};
struct SessionStarting {
    qint64 totalChunks = 0;
};
struct StartupBuffering {
    qint64 readyChunks = 0;
    double bufferedSeconds = 0;
    qint64 totalChunks = 0;
};
struct ChunkSynthesizing {
    qint64 index = 0;
    qint64 totalChunks = 0;
};
struct ChunkReady {
    qint64 index = 0;
    qint64 totalChunks = 0;
    QString text;
    PreparedAudioChunk preparedChunk;
    std::optional<double> synthesisDurationSeconds;
};
struct AllChunksPrepared {
    qint64 totalChunks = 0;
};
struct ChunkPlaying {
    qint64 index = 0;
    qint64 totalChunks = 0;
    QString text;
    double durationSeconds = 0;
    std::optional<WordTimingTimeline> wordTiming;
};
struct PlaybackLocationResolved {
    qint64 originalChunkIndex = 0;
    double sourceOffsetSeconds = 0;
    qint64 appliedFrame = 0;
    bool usedPreciseTiming = false;
};
struct FirstAudibleOutput {
    QDateTime detectedAt;
};
struct BufferingNextChunk {
    qint64 nextIndex = 0;
    qint64 totalChunks = 0;
};
struct PlaybackLagging {
    qint64 nextIndex = 0;
    qint64 totalChunks = 0;
};
struct PlaybackStarved {
    qint64 nextIndex = 0;
    qint64 totalChunks = 0;
};
struct AdaptiveDiagnosticsUpdated {
    ReadNowAdaptivePlaybackSnapshot snapshot;
};
struct DetailedTraceUpdated {
    ReadNowPlaybackDiagnosticTrace trace;
};
struct SessionCompleted {
    qint64 totalChunks = 0;
};
struct SessionFailed {
    QString message;
};
struct SessionInterrupted {};
struct SessionStopped {};
} // namespace ReadNowPlaybackEvents

using ReadNowPlaybackEvent =
    std::variant<ReadNowPlaybackEvents::Queued, ReadNowPlaybackEvents::SessionStarting,
                 ReadNowPlaybackEvents::StartupBuffering, ReadNowPlaybackEvents::ChunkSynthesizing,
                 ReadNowPlaybackEvents::ChunkReady, ReadNowPlaybackEvents::AllChunksPrepared,
                 ReadNowPlaybackEvents::ChunkPlaying, ReadNowPlaybackEvents::PlaybackLocationResolved,
                 ReadNowPlaybackEvents::FirstAudibleOutput, ReadNowPlaybackEvents::BufferingNextChunk,
                 ReadNowPlaybackEvents::PlaybackLagging, ReadNowPlaybackEvents::PlaybackStarved,
                 ReadNowPlaybackEvents::AdaptiveDiagnosticsUpdated,
                 ReadNowPlaybackEvents::DetailedTraceUpdated, ReadNowPlaybackEvents::SessionCompleted,
                 ReadNowPlaybackEvents::SessionFailed, ReadNowPlaybackEvents::SessionInterrupted,
                 ReadNowPlaybackEvents::SessionStopped>;
static_assert(std::variant_size_v<ReadNowPlaybackEvent> == 18);

// The name an event is recorded under (the flight recorder, the playback log); none for the adaptive
// and trace updates, which go elsewhere.
inline const char* readNowPlaybackEventKind(const ReadNowPlaybackEvent& event)
{
    static constexpr const char* kinds[] = {"request_admitted_queued",
                                            "playback_session_starting",
                                            "state_startup_buffering",
                                            "state_synthesizing",
                                            "chunk_ready",
                                            "all_chunks_prepared",
                                            "state_playing",
                                            "inside_chunk_seek_resolved",
                                            "first_audible_output",
                                            "state_buffering_next_chunk",
                                            "state_playback_lagging",
                                            "state_playback_starved",
                                            nullptr,
                                            nullptr,
                                            "playback_completed",
                                            "playback_failed",
                                            "playback_interrupted",
                                            "playback_stopped"};
    static_assert(std::size(kinds) == std::variant_size_v<ReadNowPlaybackEvent>);
    return kinds[event.index()];
}

// Main-thread callbacks: one handler per request, one completion per accepted stop.
using ReadNowPlaybackEventHandler = std::function<void(const ReadNowPlaybackEvent&)>;

enum class ReadNowStopResult { stopped, interrupted };
using ReadNowStopCompletion = std::function<void(ReadNowStopResult)>;

// Why a session is ended early; a session that ends on its own has none.
enum class SessionTerminationReason { stopped, interrupted };

inline ReadNowStopResult stopResult(SessionTerminationReason reason)
{
    return reason == SessionTerminationReason::stopped ? ReadNowStopResult::stopped
                                                       : ReadNowStopResult::interrupted;
}
inline ReadNowPlaybackDiagnosticTrace::TerminalOutcome terminalOutcome(SessionTerminationReason reason)
{
    return reason == SessionTerminationReason::stopped
               ? ReadNowPlaybackDiagnosticTrace::TerminalOutcome::stopped
               : ReadNowPlaybackDiagnosticTrace::TerminalOutcome::interrupted;
}
inline ReadNowPlaybackEvent stopEvent(ReadNowStopResult result)
{
    if (result == ReadNowStopResult::interrupted)
        return ReadNowPlaybackEvents::SessionInterrupted{};
    return ReadNowPlaybackEvents::SessionStopped{};
}
// The fade-out of a stop: 12 ms to make way for something else, the pause fade for a user's stop.
inline std::uint64_t stopFadeOutNanoseconds(SessionTerminationReason reason,
                                            std::uint64_t pauseResumeFadeNanoseconds)
{
    return reason == SessionTerminationReason::interrupted ? 12'000'000ull : pauseResumeFadeNanoseconds;
}

// The messages of sessionFailed that the coordinator writes itself.
namespace ReadNowPlaybackMessages {
inline const QString emptyPlan = QStringLiteral("Add or capture some text before starting playback.");
inline const QString cancelledUnexpectedly =
    QStringLiteral("Playback was canceled unexpectedly before completion.");
inline const QString preparedAudioCouldNotStart =
    QStringLiteral("Prepared audio could not initialize playback.");
} // namespace ReadNowPlaybackMessages

} // namespace vz
