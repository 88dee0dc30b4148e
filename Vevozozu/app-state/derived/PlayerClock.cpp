#include "Vevozozu/app-state/derived/PlayerClock.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "platform/async/Executor.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace vz::PlayerClock {

namespace {

double secondsBetween(const QDateTime& from, const QDateTime& to)
{
    if (!from.isValid() || !to.isValid())
        return 0;
    return double(from.msecsTo(to)) / 1000.0;
}

qsizetype wordIndex(const OverlayPlaybackProgress& progress, double elapsed,
                    const std::optional<UTF16TextRange>& timedWordRange)
{
    const OverlayPlaybackChunk& chunk = progress.activeChunk;
    const qsizetype count = progress.words.size();
    if (timedWordRange) {
        for (qsizetype i = 0; i < chunk.wordRanges.size(); ++i)
            if (chunk.wordRanges[i].overlaps(*timedWordRange))
                return i;
    }
    if (chunk.wordTiming)
        return progress.currentWordIndex;
    const double share = std::clamp(elapsed / chunk.durationSeconds, 0.0, 0.999);
    // A share that is no number (elapsed NaN) estimates the first word.
    const double estimate = std::isfinite(share) ? std::floor(share * double(count)) : 0;
    return qsizetype(estimate);
}

} // namespace

QList<UTF16TextRange> overlayWordRanges(const QString& text)
{
    static const QRegularExpression word(QStringLiteral("\\S+"));
    QList<UTF16TextRange> ranges;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        ranges.append({match.capturedStart(), match.capturedLength()});
    }
    return ranges;
}

std::optional<OverlayPlaybackChunk> makeOverlayPlaybackChunk(const QString& text, qint64 chunkIndex,
                                                             qint64 totalChunks, double durationSeconds,
                                                             std::optional<WordTimingTimeline> wordTiming)
{
    OverlayPlaybackChunk chunk;
    chunk.wordRanges = overlayWordRanges(text);
    for (const auto& range : chunk.wordRanges)
        chunk.words.append(text.mid(range.location, range.length));
    if (chunk.wordRanges.isEmpty())
        return std::nullopt;
    chunk.text = text;
    chunk.wordTiming = std::move(wordTiming);
    chunk.chunkIndex = chunkIndex;
    chunk.totalChunks = totalChunks;
    chunk.durationSeconds = std::isfinite(durationSeconds)
                                ? std::max(durationSeconds, OverlayPlaybackChunk::minimumDurationSeconds)
                                : OverlayPlaybackChunk::minimumDurationSeconds;
    return chunk;
}

void recordOverlayChunkPlaying(std::optional<OverlayPlaybackProgress>& progress, OverlayPlaybackChunk chunk,
                               const QDateTime& now)
{
    if (progress) {
        progress->chunksByDisplayIndex.insert(chunk.chunkIndex, chunk);
        progress->queuedChunks.append(std::move(chunk));
        return;
    }
    OverlayPlaybackProgress created;
    created.chunksByDisplayIndex.insert(chunk.chunkIndex, chunk);
    created.words = chunk.words;
    created.displayChunkOffset = std::max<qint64>(chunk.chunkIndex - 1, 0);
    created.startedAt = now;
    created.activeChunk = std::move(chunk);
    progress = std::move(created);
}

void advanceOverlayPlaybackProgress(OverlayPlaybackProgress& progress, double elapsedInChunk,
                                    const std::optional<UTF16TextRange>& timedWordRange, const QDateTime& now)
{
    double x = elapsedInChunk;
    while (x >= progress.activeChunk.durationSeconds && !progress.queuedChunks.isEmpty()) {
        const double played = progress.activeChunk.durationSeconds;
        progress.completedChunkSeconds += played;
        progress.activeChunk = progress.queuedChunks.takeFirst();
        progress.words = progress.activeChunk.words;
        progress.currentWordIndex = 0;
        progress.elapsedBeforePause = 0;
        progress.startedAt = now;
        x -= played;
    }
    if (progress.words.isEmpty())
        return;
    progress.currentWordIndex =
        std::clamp<qsizetype>(wordIndex(progress, x, timedWordRange), 0, progress.words.size() - 1);
}

void pauseOverlayPlaybackClock(OverlayPlaybackProgress& progress, const QDateTime& now)
{
    progress.elapsedBeforePause += secondsBetween(progress.startedAt, now);
}

void resumeOverlayPlaybackClock(OverlayPlaybackProgress& progress, const QDateTime& now)
{
    progress.startedAt = now;
}

bool timelineSnapshotMatchesCurrentAttempt(const AppState& state,
                                           const StreamingPlaybackTimelineSnapshot& snapshot)
{
    const auto item = QueueViews::currentQueueItem(state);
    if (!item || !snapshot.playbackRequestID)
        return true;
    const auto attempt = state.timeline().playbackAttemptID(item->id);
    return !attempt || *attempt == *snapshot.playbackRequestID;
}

double overlayClockElapsedSeconds(const AppState& state)
{
    const auto& progress = state.playerProgress().overlayPlaybackProgress;
    if (!progress)
        return 0;
    if (const auto snapshot = state.services().ttsService->streamingPlaybackTimelineSnapshot();
        snapshot && timelineSnapshotMatchesCurrentAttempt(state, *snapshot))
        return std::clamp(snapshot->elapsedSeconds, 0.0, std::max(snapshot->durationSeconds, 0.0));
    if (progress->latestAudioElapsedSeconds)
        return *progress->latestAudioElapsedSeconds;
    double elapsed = progress->completedChunkSeconds + progress->elapsedBeforePause;
    // Until a pause's fade-out has ended the audio still runs, and the clock with it.
    if (!state.playback().isPlaybackPaused() || state.playerProgress().isPauseFadeInProgress())
        elapsed += secondsBetween(progress->startedAt, state.executor().wallClock());
    return elapsed;
}

} // namespace vz::PlayerClock
