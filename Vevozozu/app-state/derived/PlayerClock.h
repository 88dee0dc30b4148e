#pragma once
// The player's model of the read that plays: chunks as playback reports them, the active chunk and its
// highlighted word as time passes, the clock that pauses and resumes, the seconds played, and the running
// real-time factor of synthesis. The tracking task and the event handling that drive these belong to the
// player and to read start.

#include "Vevozozu/app-state/records/OverlayPlaybackRecords.h"
#include "Vevozozu/speech-service/StreamingPlaybackRecords.h"

#include <QDateTime>
#include <optional>

namespace vz {

class AppState;

namespace PlayerClock {

// The words of a chunk as the player counts them: every run of non-whitespace, punctuation included, so
// that the ranges cover the text the engine's word cues point into.
QList<UTF16TextRange> overlayWordRanges(const QString& text);

// The chunk as the player shows it: its words as overlayWordRanges cuts them, and a duration of at least a
// quarter second (a duration that is no finite number counts as that minimum). None when the text has no
// words.
std::optional<OverlayPlaybackChunk> makeOverlayPlaybackChunk(const QString& text, qint64 chunkIndex,
                                                             qint64 totalChunks, double durationSeconds,
                                                             std::optional<WordTimingTimeline> wordTiming);

// The first chunk of a read starts the progress; later ones queue behind the active chunk.
void recordOverlayChunkPlaying(std::optional<OverlayPlaybackProgress>& progress, OverlayPlaybackChunk chunk,
                               const QDateTime& now);

// x seconds into the active chunk: move on through chunks that have played out, then pick the word: the
// first one meeting the timed word range, else (a chunk with word timing) the current one, else the
// proportional estimate.
void advanceOverlayPlaybackProgress(OverlayPlaybackProgress& progress, double elapsedInChunk,
                                    const std::optional<UTF16TextRange>& timedWordRange,
                                    const QDateTime& now);

void pauseOverlayPlaybackClock(OverlayPlaybackProgress& progress, const QDateTime& now);
void resumeOverlayPlaybackClock(OverlayPlaybackProgress& progress, const QDateTime& now);

// Whether the audio timeline's snapshot is the current attempt's (or nothing says otherwise).
bool timelineSnapshotMatchesCurrentAttempt(const AppState& state,
                                           const StreamingPlaybackTimelineSnapshot& snapshot);

// Seconds played within the current message: the audio timeline when it belongs to this playback, else
// the latest audio reading, else the progress's own wall clock (running until a pause's fade has ended);
// 0 without a progress.
double overlayClockElapsedSeconds(const AppState& state);

} // namespace PlayerClock
} // namespace vz
