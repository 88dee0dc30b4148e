/*
 * Keeps the overlay's chunk, word, highlight and labels in step with speech playback. A timer that
 * re-arms itself asks the speech service for a timeline snapshot; one that matches the current
 * attempt and names a known chunk sets the position, otherwise wall-clock time moves it on. Both
 * routes end in updateOverlayWordPosition, which records the playlist location and offers the
 * position to the mini strip's paging. They share the optional overlayPlaybackProgress in the
 * application state, which a neighbour may reset during a call, so it is tested again after such
 * calls. Pausing stops the timer and, where word timing allows, pins the last spoken word.
 */
#include "Vevozozu/player-presenter/detail/transport/OverlayPlaybackTracker.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/PlayerClock.h"
#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/app-state/services/ReadNowOverlayPresenting.h"
#include "Vevozozu/diagnostics/AppStatePlaybackStatistics.h"
#include "Vevozozu/player-presenter/transport/MiniStripPaging.h"
#include "Vevozozu/player-presenter/transport/OverlayTexts.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/queue-timeline/lookahead/QueueLookahead.h"

#include <algorithm>
#include <cmath>

namespace vz {

namespace {

// An invalid time on either side counts as no time passed. The result is negative if the wall
// clock was set back; the word estimate clamps that to the chunk's start.
double secondsSince(const QDateTime& from, const QDateTime& now)
{
    return from.isValid() && now.isValid() ? double(from.msecsTo(now)) / 1000.0 : 0;
}

// Display chunks count from 1, highlights and locations from 0: chunk 3 becomes 2, and 0 stays 0.
qint64 zeroBasedChunk(qint64 chunkIndex)
{
    return std::max<qint64>(chunkIndex - 1, 0);
}

// The timing that describes this chunk's text: the range's own, else the chunk's.
const WordTimingTimeline* fittingTiming(const StreamingPlaybackTimelineChunkRange& range,
                                        const OverlayPlaybackChunk& chunk)
{
    // Cue ranges are UTF-16 offsets into the text, the unit QString::size() counts, so a timing
    // made for a text of another length would mark the wrong words.
    const qint64 length = chunk.text.size();
    if (range.wordTiming && range.wordTiming->sourceUTF16Length() == length)
        return &*range.wordTiming;
    if (chunk.wordTiming && chunk.wordTiming->sourceUTF16Length() == length)
        return &*chunk.wordTiming;
    return nullptr;
}

} // namespace

// The returned pointer leads into the snapshot and lives no longer than it. Ranges include their
// start and exclude their end: with 0 to 2 and 2 to 5 seconds, 2.0 selects the second. A time that
// no range holds, such as the very end at 5.0 or a gap, gets the last range.
const StreamingPlaybackTimelineChunkRange*
overlayTimelineChunkRange(const StreamingPlaybackTimelineSnapshot& snapshot, double elapsedSeconds)
{
    if (snapshot.chunkRanges.empty())
        return nullptr;
    const double t = std::clamp(elapsedSeconds, 0.0, std::max(snapshot.durationSeconds, 0.0));
    for (const auto& range : snapshot.chunkRanges)
        if (range.startSeconds <= t && t < range.endSeconds)
            return &range;
    return &snapshot.chunkRanges.back();
}

OverlayPlaybackTracker::OverlayPlaybackTracker(AppState& state, QueueLookahead& lookahead,
                                               PlaylistOperations& playlist,
                                               ReadNowOverlayPresenting& overlay,
                                               AppStatePlaybackStatistics& statistics,
                                               MiniStripPaging& paging,
                                               std::shared_ptr<SpeechSynthesizing> speech)
    : m_state(state), m_lookahead(lookahead), m_playlist(playlist), m_overlay(overlay),
      m_statistics(statistics), m_paging(paging), m_speech(std::move(speech))
{
}

OverlayPlaybackTracker::~OverlayPlaybackTracker()
{
    // The pending callback holds a bare this, so it must be cancelled before the object goes.
    stopOverlayTracking();
}

void OverlayPlaybackTracker::refreshPlayer()
{
    // Queue state and labels are written first, so the overlay is handed a state that already
    // holds them.
    OverlayTexts::refreshReadNowOverlayQueueState(m_state);
    m_state.player().setReadNowOverlayDetail(OverlayTexts::refreshReadNowOverlayProgressLabels(m_state));
    m_overlay.update(m_state);
}

void OverlayPlaybackTracker::setChunkHighlight(const OverlayPlaybackChunk& chunk,
                                               PlaybackTextHighlightKind kind)
{
    const auto item = QueueViews::currentQueueItem(m_state);
    if (!item)
        return;
    m_state.playerProgress().setPlaybackTextHighlight(
        PlaybackTextHighlight{item->id, zeroBasedChunk(chunk.chunkIndex), kind});
}

// The first chunk creates the progress, shows itself at once and starts the timer. Later chunks
// are only recorded, because the tracking that is already under way moves on to them.
void OverlayPlaybackTracker::beginOverlayPlaybackChunk(const QString& text, qint64 chunkIndex,
                                                       qint64 totalChunks,
                                                       const std::optional<WordTimingTimeline>& wordTiming,
                                                       double durationSeconds)
{
    PlayerProgress& player = m_state.playerProgress();
    player.endPauseFade();
    auto chunk =
        PlayerClock::makeOverlayPlaybackChunk(text, chunkIndex, totalChunks, durationSeconds, wordTiming);
    // When no chunk can be made of the text, the text alone is shown and the progress stays as it
    // was.
    if (!chunk) {
        m_state.player().setReadNowOverlayText(text);
        return;
    }
    // Must be read before the recording below, which can fill the progress. The copy is needed
    // because the chunk itself is moved away.
    const bool existed = player.overlayPlaybackProgress.has_value();
    const OverlayPlaybackChunk announced = *chunk;
    PlayerClock::recordOverlayChunkPlaying(player.overlayPlaybackProgress, std::move(*chunk),
                                           m_state.executor().wallClock());
    if (existed)
        return;
    // On resuming with a pinned word, the highlight and position are left alone; starting at 0
    // would throw the reader back to the chunk's beginning.
    if (player.isResumingPausedMiniStripPresentation() && player.pausedPlaybackTextAnchor()) {
        refreshPlayer();
    } else {
        // A chunk with word timing starts as silence, since no word is known to sound yet; without
        // timing the whole chunk is highlighted.
        setChunkHighlight(announced, announced.wordTiming ? PlaybackTextHighlightKind::silence()
                                                          : PlaybackTextHighlightKind::chunk());
        refreshPlayer();
        advanceOverlayPlaybackProgress(0);
    }
    // A chunk that begins while paused gets no timer; resumeOverlayPlaybackProgress starts it.
    if (!m_state.playback().isPlaybackPaused())
        startOverlayTracking();
}

void OverlayPlaybackTracker::startOverlayTracking()
{
    // Cancelling first keeps a single timer alive. Clearing the flag makes the first tick refresh
    // the labels, whatever its interval.
    stopOverlayTracking();
    m_lastTickRefreshedLabels = false;
    scheduleTick();
}

void OverlayPlaybackTracker::stopOverlayTracking()
{
    if (m_timer)
        m_state.executor().cancel(m_timer);
    // Zero stands for no armed timer, here and in scheduleTick.
    m_timer = 0;
}

void OverlayPlaybackTracker::scheduleTick()
{
    const auto& progress = m_state.playerProgress().overlayPlaybackProgress;
    // The interval is chosen anew for each tick, so the pace changes when the active chunk goes
    // from timed to untimed or back.
    const bool coarse = !(progress && progress->activeChunk.wordTiming);
    m_timer = m_state.executor().postAfter(coarse ? coarseInterval : wordTimingInterval, [this, coarse] {
        // Cleared before the tick runs, so a non-zero value afterwards means the tick armed a
        // timer of its own and a second one must not be added.
        m_timer = 0;
        // At the word-timing pace labels are refreshed on every other tick: yes, no, yes. Coarse
        // ticks refresh each time.
        const bool refreshes = coarse || !m_lastTickRefreshedLabels;
        overlayTrackingTick(refreshes);
        m_lastTickRefreshedLabels = refreshes;
        if (m_timer == 0) // the tick may have restarted or stopped the tracking itself
            scheduleTick();
    });
}

// One step of the tracking. The position moves on each tick; the labels, the clock revision and
// the queue lookahead follow only when refreshesLabels is set.
void OverlayPlaybackTracker::overlayTrackingTick(bool refreshesLabels)
{
    PlayerProgress& player = m_state.playerProgress();
    if (!player.overlayPlaybackProgress)
        return;
    // During a pause fade the ticks still count, so the position keeps moving until the fade ends.
    if (m_state.playback().isPlaybackPaused() && !player.isPauseFadeInProgress())
        return;
    const auto refreshSet = [&] {
        player.setOverlayPlaybackClockRevision(player.overlayPlaybackClockRevision() + 1);
        refreshPlayer();
        m_lookahead.scheduleQueueLookaheadIfNeeded(std::nullopt);
    };
    if (const auto snapshot = m_speech->streamingPlaybackTimelineSnapshot();
        snapshot && PlayerClock::timelineSnapshotMatchesCurrentAttempt(m_state, *snapshot)) {
        // Statistics take each matching snapshot, even one whose chunk the overlay cannot place.
        m_statistics.observePlaybackStatistics(*snapshot);
        if (applyTimelineSnapshotToOverlay(*snapshot)) {
            if (refreshesLabels)
                refreshSet();
            return;
        }
    }
    // Fallback on the wall clock: with 1.5 s elapsed before the pause and startedAt 2 s ago, the
    // chunk is 3.5 s in.
    const auto& progress = *player.overlayPlaybackProgress;
    advanceOverlayPlaybackProgress(progress.elapsedBeforePause +
                                   secondsSince(progress.startedAt, m_state.executor().wallClock()));
    if (refreshesLabels)
        refreshSet();
}

void OverlayPlaybackTracker::advanceOverlayPlaybackProgress(double chunkElapsedSeconds)
{
    auto& stored = m_state.playerProgress().overlayPlaybackProgress;
    if (!stored)
        return;
    double x = chunkElapsedSeconds;
    for (;;) {
        // Taken afresh in each round, because the refresh at the end of a round may have reset the
        // progress.
        OverlayPlaybackProgress& progress = *stored;
        const double d = progress.activeChunk.durationSeconds;
        // Written as a negation so that a NaN on either side ends the loop too.
        if (!(x >= d) || progress.queuedChunks.isEmpty())
            break;
        progress.completedChunkSeconds += d;
        progress.activeChunk = progress.queuedChunks.takeFirst();
        progress.words = progress.activeChunk.words;
        progress.currentWordIndex = 0;
        progress.elapsedBeforePause = 0;
        progress.startedAt = m_state.executor().wallClock();
        refreshPlayer();
        x -= d;
        if (!stored) // a neighbour reset the progress while refreshing
            return;
    }
    // A copy, since updateOverlayWordPosition calls neighbours while it still uses the chunk.
    const OverlayPlaybackChunk chunk = stored->activeChunk;
    const bool timed = chunk.wordTiming.has_value();
    updateOverlayWordPosition(chunk, timed, std::nullopt, x, chunk.durationSeconds);
    const auto item = QueueViews::currentQueueItem(m_state);
    if (!item)
        return;
    const PlaybackTextHighlight highlight{item->id, zeroBasedChunk(chunk.chunkIndex),
                                          timed ? PlaybackTextHighlightKind::silence()
                                                : PlaybackTextHighlightKind::chunk()};
    // The wall clock never claims a word, only silence or the whole chunk, so comparing the kind's
    // case is enough. An equal highlight is not written again.
    const auto& current = m_state.playerProgress().playbackTextHighlight();
    if (!current || current->itemID != highlight.itemID || current->chunkIndex != highlight.chunkIndex ||
        current->kind.kind() != highlight.kind.kind())
        m_state.playerProgress().setPlaybackTextHighlight(highlight);
}

// Places the overlay by the audio timeline. False means the snapshot could not be used and nothing
// was changed, so the caller may fall back on the wall clock; true means the snapshot has decided,
// even if a pinned word kept everything in place.
bool OverlayPlaybackTracker::applyTimelineSnapshotToOverlay(const StreamingPlaybackTimelineSnapshot& snapshot)
{
    PlayerProgress& player = m_state.playerProgress();
    if (!PlayerClock::timelineSnapshotMatchesCurrentAttempt(m_state, snapshot) ||
        !player.overlayPlaybackProgress)
        return false;
    const double elapsed = snapshot.elapsedSeconds;
    const auto* range = overlayTimelineChunkRange(snapshot, elapsed);
    if (!range)
        return false;
    OverlayPlaybackProgress& progress = *player.overlayPlaybackProgress;
    // Range indices count from 0 within the snapshot, display indices from 1 across the item:
    // range 2 with offset 3 is display chunk 6, highlighted as 5.
    const qint64 key = range->chunkIndex + progress.displayChunkOffset + 1;
    const auto found = progress.chunksByDisplayIndex.constFind(key);
    if (found == progress.chunksByDisplayIndex.constEnd())
        return false;
    const OverlayPlaybackChunk chunk = *found;
    const double inChunk = std::max(elapsed - range->startSeconds, 0.0);

    const WordTimingTimeline* timing = fittingTiming(*range, chunk);
    std::optional<WordTimingCue> timedWord;
    bool untimed = false;
    // Words are looked up only by an authoritative clock. At 24000 frames per second, 0.5 s into a
    // range whose rawStartFrame is 1200 is frame 13200.
    if (timing && snapshot.isClockAuthoritative) {
        const qint64 frame = qint64(std::floor(inChunk * timing->sampleRate())) + range->rawStartFrame;
        const auto resolution = timing->resolution(frame, chunk.text);
        if (resolution.kind == WordTimingFrameResolution::Kind::word)
            timedWord = resolution.cue;
        untimed = resolution.kind == WordTimingFrameResolution::Kind::untimedText ||
                  resolution.kind == WordTimingFrameResolution::Kind::invalid;
    }
    // No usable timing, or a frame in untimed text, highlights the chunk. Timing without a current
    // word is silence, which also covers a clock that is not authoritative.
    const PlaybackTextHighlightKind kind = !timing || untimed ? PlaybackTextHighlightKind::chunk()
                                           : !timedWord
                                               ? PlaybackTextHighlightKind::silence()
                                               : PlaybackTextHighlightKind::word(timedWord->sourceRange);
    const bool usesWordTiming = timing && !untimed;

    const bool paused = m_state.playback().isPlaybackPaused();
    // A pinned word holds until playback runs and an authoritative clock names a word. Returning
    // true before then keeps the wall-clock fallback from moving the position away from it.
    if (player.pausedPlaybackTextAnchor()) {
        if (paused || !timedWord || !snapshot.isClockAuthoritative)
            return true;
        player.clearPausedPlaybackTextAnchor();
    }

    // The word index belongs to the old chunk's words. Within the same chunk it is kept, because
    // silence goes on showing the last word.
    if (progress.activeChunk.chunkIndex != chunk.chunkIndex)
        progress.currentWordIndex = 0;
    progress.activeChunk = chunk;
    // Chunks the audio has reached or passed leave the queue, so the wall clock cannot play them
    // again: key 6 drops 5 and 6 and keeps 7.
    progress.queuedChunks.removeIf(
        [key](const OverlayPlaybackChunk& queued) { return queued.chunkIndex <= key; });
    progress.words = chunk.words;
    // Set from the timeline rather than added up, so errors from estimated durations do not
    // accumulate.
    progress.completedChunkSeconds = range->startSeconds;
    progress.elapsedBeforePause = 0;
    progress.startedAt = m_state.executor().wallClock();
    progress.latestAudioElapsedSeconds = elapsed;

    if (const auto item = QueueViews::currentQueueItem(m_state)) {
        const PlaybackTextHighlight highlight{item->id, zeroBasedChunk(key), kind};
        if (player.playbackTextHighlight() != highlight)
            player.setPlaybackTextHighlight(highlight);
    }
    const double scheduled = range->scheduledDurationSeconds;
    // Until a range is finalized its scheduled length may still grow, so the longer value counts:
    // 1.2 s scheduled of a 4 s chunk gives 4. The floor keeps the later division away from zero.
    const double duration =
        std::max(range->isFinalized ? scheduled : std::max(scheduled, chunk.durationSeconds), 0.001);
    updateOverlayWordPosition(chunk, usesWordTiming, timedWord, inChunk, duration);
    // A committed scrub position stays on show until an authoritative clock is running unpaused.
    if (snapshot.isClockAuthoritative && !paused)
        m_state.playerTransport().setOverlayCommittedScrubPresentation(std::nullopt);
    return true;
}

// Finds the word for a position and passes it on. A timed word is matched by its text range,
// silence keeps the previous word, and without timing the word is estimated from the share of the
// duration that has passed.
void OverlayPlaybackTracker::updateOverlayWordPosition(const OverlayPlaybackChunk& chunk, bool usesWordTiming,
                                                       const std::optional<WordTimingCue>& timedWord,
                                                       double elapsedSeconds, double durationSeconds)
{
    const qsizetype n = chunk.words.size();
    if (n == 0)
        return;
    auto& progress = m_state.playerProgress().overlayPlaybackProgress;
    // Three seconds into a 4 s chunk of 10 words gives 0.75 and word index 7. The cap of 0.999
    // keeps a finished chunk on its last word, and 0 divided by 0 falls back to index 0.
    const double ratio = std::clamp(elapsedSeconds / durationSeconds, 0.0, 0.999);
    const qsizetype estimate =
        std::isfinite(ratio) ? std::min<qsizetype>(n - 1, qsizetype(ratio * double(n))) : 0;

    std::optional<qsizetype> index;
    if (timedWord) {
        const UTF16TextRange& cue = timedWord->sourceRange;
        // The first word sharing at least one UTF-16 unit with the cue wins. A word at 4 to 9
        // matches a cue at 6 to 8, but not one at 9 to 12, which only touches it.
        for (qsizetype i = 0; i < chunk.wordRanges.size() && !index; ++i) {
            const UTF16TextRange& word = chunk.wordRanges[i];
            if (std::min(word.upperBound(), cue.upperBound()) - std::max(word.location, cue.location) >= 1)
                index = i;
        }
    }
    if (!index)
        index = usesWordTiming && progress ? progress->currentWordIndex : estimate;
    const qsizetype wordIndex = std::clamp<qsizetype>(*index, 0, n - 1);
    // Guards against storing an index that counts in another chunk's words.
    if (progress && progress->words == chunk.words)
        progress->currentWordIndex = wordIndex;

    const auto item = QueueViews::currentQueueItem(m_state);
    // wordRanges may be shorter than words; without a range there is no text offset to record or
    // to page by.
    const bool inRange = wordIndex < chunk.wordRanges.size();
    if (item && inRange) {
        const qint64 chunkIndex = zeroBasedChunk(chunk.chunkIndex);
        const UTF16TextRange& word = chunk.wordRanges[wordIndex];
        m_playlist.recordPlaylistLocation(item->id, word.location, chunkIndex,
                                          m_state.timeline().currentPlaybackBaseOffsetSeconds() +
                                              PlayerClock::overlayClockElapsedSeconds(m_state),
                                          false);
        // Paging gets the cue's start for a timed word, no offset in silence, and the estimated
        // word's start otherwise; only that last case passes true.
        bool taken;
        if (timedWord)
            taken = m_paging.updateMiniStripLivePage({item->id, chunkIndex, timedWord->sourceRange.location},
                                                     PlaybackTextHighlightKind::word(timedWord->sourceRange),
                                                     false);
        else if (usesWordTiming)
            taken = m_paging.updateMiniStripLivePage({item->id, chunkIndex, std::nullopt},
                                                     PlaybackTextHighlightKind::silence(), false);
        else
            taken = m_paging.updateMiniStripLivePage({item->id, chunkIndex, word.location},
                                                     PlaybackTextHighlightKind::chunk(), true);
        // Once paging has taken the position, the plain texts below must not overwrite its result.
        if (taken)
            return;
    }
    PlayerTexts& texts = m_state.player();
    texts.setReadNowOverlayText(chunk.text);
    texts.setReadNowOverlayActiveWordRange(std::nullopt);
    texts.setReadNowOverlayUsesWordTiming(usesWordTiming);
}

// Looks for the word to pin on pausing: the one sounding now, else the last one finished, if need
// be in an earlier chunk. It needs an authoritative clock and a range that really holds the
// elapsed time; unlike overlayTimelineChunkRange it does not fall back on the last range.
std::optional<PausedPlaybackTextAnchor>
OverlayPlaybackTracker::pausedPlaybackTextAnchor(const StreamingPlaybackTimelineSnapshot& snapshot) const
{
    const auto& progress = m_state.playerProgress().overlayPlaybackProgress;
    const auto item = QueueViews::currentQueueItem(m_state);
    if (!snapshot.isClockAuthoritative || !progress || !item)
        return std::nullopt;
    const auto& ranges = snapshot.chunkRanges;
    const double elapsed = snapshot.elapsedSeconds;
    std::optional<size_t> holding;
    for (size_t i = 0; i < ranges.size() && !holding; ++i)
        if (ranges[i].startSeconds <= elapsed && elapsed < ranges[i].endSeconds)
            holding = i;
    if (!holding)
        return std::nullopt;
    // Counts down to 0 without wrapping the unsigned index: from holding 2 it visits 2, 1, 0.
    for (size_t i = *holding + 1; i-- > 0;) {
        const auto& range = ranges[i];
        // An untimed chunk ends the search. Skipping it would pin a word from before text that has
        // already been passed.
        if (!range.wordTiming)
            return std::nullopt;
        const WordTimingTimeline& timing = *range.wordTiming;
        // In the holding range the frame is the current one; in an earlier range it is the end of
        // the audio, so that range's last cue is found.
        const qint64 frame =
            i == *holding
                ? range.rawStartFrame +
                      qint64(std::floor(timing.sampleRate() * std::max(elapsed - range.startSeconds, 0.0)))
                : timing.audioFrameCount();
        std::optional<WordTimingCue> cue = timing.activeCue(frame);
        if (!cue) {
            // Between words the latest cue that has ended counts: with cues ending at 4800 and
            // 9600, frame 10000 yields the second.
            const auto& cues = timing.cues();
            for (auto it = cues.rbegin(); it != cues.rend() && !cue; ++it)
                if (it->endFrame <= frame)
                    cue = *it;
        }
        // The chunk index counts from 0 here, hence no + 1; it equals the one
        // applyTimelineSnapshotToOverlay puts in its highlight.
        if (cue)
            return PausedPlaybackTextAnchor{
                {item->id, std::max<qint64>(range.chunkIndex + progress->displayChunkOffset, 0),
                 cue->sourceRange.location},
                cue->sourceRange};
    }
    return std::nullopt;
}

void OverlayPlaybackTracker::applyPausedPlaybackTextAnchor(const PausedPlaybackTextAnchor& anchor)
{
    PlayerProgress& player = m_state.playerProgress();
    // While this anchor is set, applyTimelineSnapshotToOverlay leaves the highlight below
    // untouched.
    player.setPausedPlaybackTextAnchor(anchor);
    const auto kind = PlaybackTextHighlightKind::word(anchor.sourceRange);
    player.setPlaybackTextHighlight(
        PlaybackTextHighlight{anchor.location.itemID, anchor.location.originalChunkIndex, kind});
    m_paging.updateMiniStripLivePage(anchor.location, kind, false);
}

// Brings back the word that was lit before the pause when the final snapshot fell into silence and
// no anchor was found. It acts only if that silence is in the same item and chunk, so a word from
// a chunk already left does not return.
void OverlayPlaybackTracker::restorePausedWordHighlight(const std::optional<PlaybackTextHighlight>& highlight,
                                                        const QString& text,
                                                        const std::optional<UTF16TextRange>& wordRange)
{
    PlayerProgress& player = m_state.playerProgress();
    const auto& current = player.playbackTextHighlight();
    if (!highlight || highlight->kind.kind() != PlaybackTextHighlightKind::Case::word || !current)
        return;
    if (current->kind.kind() != PlaybackTextHighlightKind::Case::silence ||
        current->itemID != highlight->itemID || current->chunkIndex != highlight->chunkIndex)
        return;
    player.setPlaybackTextHighlight(highlight);
    PlayerTexts& texts = m_state.player();
    // The range is valid only for the text it was taken from, so both the text and the upper bound
    // are checked.
    if (wordRange && texts.readNowOverlayText() == text && wordRange->upperBound() <= text.size())
        texts.setReadNowOverlayActiveWordRange(wordRange);
}

void OverlayPlaybackTracker::pauseOverlayPlaybackProgress()
{
    stopOverlayTracking();
    PlayerProgress& player = m_state.playerProgress();
    if (!player.overlayPlaybackProgress)
        return;
    // Copies are taken before the snapshot is applied, because applying it can overwrite all
    // three.
    const auto highlight = player.playbackTextHighlight();
    const QString text = m_state.player().readNowOverlayText();
    const auto wordRange = m_state.player().readNowOverlayActiveWordRange();
    // The progress is tested again at the end, since applying the snapshot calls neighbours that
    // may reset it.
    if (const auto snapshot = m_speech->streamingPlaybackTimelineSnapshot();
        snapshot && PlayerClock::timelineSnapshotMatchesCurrentAttempt(m_state, *snapshot) &&
        applyTimelineSnapshotToOverlay(*snapshot) && player.overlayPlaybackProgress) {
        // Needed when a pinned word was already held: applying the snapshot then returns before it
        // stores this value.
        player.overlayPlaybackProgress->latestAudioElapsedSeconds = snapshot->elapsedSeconds;
        if (const auto anchor = pausedPlaybackTextAnchor(*snapshot))
            applyPausedPlaybackTextAnchor(*anchor);
        else
            restorePausedWordHighlight(highlight, text, wordRange);
        refreshPlayer();
        return;
    }
    // No usable snapshot, so the wall clock is stopped at its current reading and no word is
    // pinned.
    PlayerClock::pauseOverlayPlaybackClock(*player.overlayPlaybackProgress, m_state.executor().wallClock());
    refreshPlayer();
}

// Leaves a pinned word in place; the tracking started here releases it once a timed word is heard.
void OverlayPlaybackTracker::resumeOverlayPlaybackProgress()
{
    auto& progress = m_state.playerProgress().overlayPlaybackProgress;
    if (!progress)
        return;
    PlayerClock::resumeOverlayPlaybackClock(*progress, m_state.executor().wallClock());
    refreshPlayer();
    startOverlayTracking();
}

// Ends tracking for the current playback. With keepsTextState the highlight, the pinned word, the
// active word range and the mini strip's page survive; progress, chunk counts, scrub preview,
// queue texts and time labels are cleared either way.
void OverlayPlaybackTracker::resetOverlayPlaybackProgress(bool keepsTextState)
{
    // Stopped first, so no tick is left armed for the progress dropped below.
    stopOverlayTracking();
    PlayerProgress& player = m_state.playerProgress();
    PlayerTexts& texts = m_state.player();
    player.overlayPlaybackProgress.reset();
    player.endPauseFade();
    if (!keepsTextState) {
        player.clearPausedPlaybackTextAnchor();
        player.setPlaybackTextHighlight(std::nullopt);
        texts.setReadNowOverlayActiveWordRange(std::nullopt);
        texts.setReadNowOverlayUsesWordTiming(false);
    }
    player.clearOverlayChunkCounts();
    PlayerTransport& transport = m_state.playerTransport();
    transport.setOverlayScrubPreview(std::nullopt);
    // Paging is told whether a committed scrub is still on show, which this reset does not clear.
    if (!keepsTextState)
        m_paging.resetMiniStripPaging(transport.overlayCommittedScrubPresentation().has_value());
    texts.setReadNowOverlayQueuedMessageCount(std::nullopt);
    texts.setReadNowOverlayQueuePositionText({});
    texts.setReadNowOverlayLastKnownQueueNavigationPosition(std::nullopt);
    texts.setReadNowOverlayNextQueuedText({});
    texts.setReadNowOverlayCurrentRemainingText({});
    texts.setReadNowOverlayTotalRemainingText({});
    texts.setReadNowOverlayPreviewElapsedText(QStringLiteral("0:00"));
    texts.setReadNowOverlayPreviewRemainingText(QStringLiteral("-0:00"));
}

void OverlayPlaybackTracker::updateActiveReadRealTimeFactor(std::optional<double> synthesisSeconds,
                                                            double audioSeconds)
{
    m_state.playerProgress().addToActiveReadRealTimeFactor(synthesisSeconds, audioSeconds);
}

} // namespace vz
