#pragma once
// Follows the read that plays for the player: chunks as playback announces them, the tracking ticks (60 ms
// while the audible chunk has word timing, else 120 ms, labels at most every 120 ms) that read the audio
// engine's timeline or else the wall clock, the spoken word from word timing or by proportion, the
// Playlist position and the mini strip's live page that follow it, the freeze of the clock on pause with
// the text anchor where the audio stopped, and the reset between reads. Ticks are timers on the state's
// executor, so tests drive time.

#include "Vevozozu/app-state/records/OverlayPlaybackRecords.h"
#include "Vevozozu/speech-service/StreamingPlaybackRecords.h"
#include "platform/async/Executor.h"

#include <QObject>

#include <memory>
#include <optional>

namespace vz {

class AppState;
class MiniStripPaging;
class AppStatePlaybackStatistics;
class ReadNowOverlayPresenting;
class PlaylistOperations;
class QueueLookahead;
class SpeechSynthesizing;

// A QObject so the transport connects the status step's chunk and reset events to it directly.
class OverlayPlaybackTracker : public QObject {
public:
    static constexpr double wordTimingInterval = 0.06;
    static constexpr double coarseInterval = 0.12;

    // The overlay follows the clock of what `speech` plays.
    OverlayPlaybackTracker(AppState& state, QueueLookahead& lookahead, PlaylistOperations& playlist,
                           ReadNowOverlayPresenting& overlay, AppStatePlaybackStatistics& statistics,
                           MiniStripPaging& paging, std::shared_ptr<SpeechSynthesizing> speech);
    ~OverlayPlaybackTracker();
    OverlayPlaybackTracker(const OverlayPlaybackTracker&) = delete;
    OverlayPlaybackTracker& operator=(const OverlayPlaybackTracker&) = delete;

    void beginOverlayPlaybackChunk(const QString& text, qint64 chunkIndex, qint64 totalChunks,
                                   const std::optional<WordTimingTimeline>& wordTiming,
                                   double durationSeconds);
    void startOverlayTracking();
    void stopOverlayTracking();
    bool isTracking() const { return m_timer != 0; }
    void overlayTrackingTick(bool refreshesLabels);
    void advanceOverlayPlaybackProgress(double chunkElapsedSeconds);
    bool applyTimelineSnapshotToOverlay(const StreamingPlaybackTimelineSnapshot& snapshot);
    void pauseOverlayPlaybackProgress();
    void resumeOverlayPlaybackProgress();
    void resetOverlayPlaybackProgress(bool keepsTextState);
    void updateActiveReadRealTimeFactor(std::optional<double> synthesisSeconds, double audioSeconds);

    // The word position of a chunk (timed word or estimate), with the Playlist position and the live page.
    void updateOverlayWordPosition(const OverlayPlaybackChunk& chunk, bool usesWordTiming,
                                   const std::optional<WordTimingCue>& timedWord, double elapsedSeconds,
                                   double durationSeconds);
    std::optional<PausedPlaybackTextAnchor>
    pausedPlaybackTextAnchor(const StreamingPlaybackTimelineSnapshot& snapshot) const;
    void applyPausedPlaybackTextAnchor(const PausedPlaybackTextAnchor& anchor);
    void restorePausedWordHighlight(const std::optional<PlaybackTextHighlight>& highlight,
                                    const QString& text, const std::optional<UTF16TextRange>& wordRange);

    // Queue state, progress line as the detail, then the player: the order every mover refreshes in.
    void refreshPlayer();

private:
    void scheduleTick();
    void setChunkHighlight(const OverlayPlaybackChunk& chunk, PlaybackTextHighlightKind kind);

    AppState& m_state;
    QueueLookahead& m_lookahead;
    PlaylistOperations& m_playlist;
    ReadNowOverlayPresenting& m_overlay;
    AppStatePlaybackStatistics& m_statistics;
    MiniStripPaging& m_paging;
    std::shared_ptr<SpeechSynthesizing> m_speech;
    TimerId m_timer = 0;
    bool m_lastTickRefreshedLabels = false;
};

// The range of the snapshot at a time: the one holding the clamped time, else the last; none without ranges.
const StreamingPlaybackTimelineChunkRange*
overlayTimelineChunkRange(const StreamingPlaybackTimelineSnapshot& snapshot, double elapsedSeconds);

} // namespace vz
