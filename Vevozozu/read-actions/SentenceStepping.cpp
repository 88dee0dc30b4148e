/*
 * Moves reading forward or back by whole sentences, both during playback and when idle. A press
 * arrives by signal, the current place is found, and the target is picked from the item's cached
 * sentence stops. During playback the step becomes a timeline seek, and its target is remembered
 * so that further presses count from it while the seek settles. When idle it moves the playlist
 * cursor and the highlight instead. Both paths then refresh the overlay and the player.
 */
#include "Vevozozu/read-actions/SentenceStepping.h"

#include "Vevozozu/app-state/derived/PlayerClock.h"
#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/player-presenter/transport/IdleTransport.h"
#include "Vevozozu/player-presenter/transport/OverlayTexts.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "Vevozozu/playlist-app/PlaylistOperations.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/text-inspection/TextInspectionHighlight.h"

#include <cmath>

namespace vz {

namespace {

// A Previous press this soon after a sentence's start goes to the sentence before it.
constexpr double previousSentenceThresholdSeconds = 1.0;
// At a stop and no later than this after its time, Previous cannot move.
constexpr double restartToleranceSeconds = 0.25;

} // namespace

SentenceStepping::SentenceStepping(Dependencies dependencies)
    : m_state(&dependencies.state), m_timeline(dependencies.timeline), m_playlist(dependencies.playlist),
      m_transport(dependencies.transport)
{
    connect(&m_transport, &ReadNowTransport::sentenceStepPressed, this, &SentenceStepping::stepSentence);
}

QList<SentenceStopChunk> SentenceStepping::stopChunks(const QueueItem& item)
{
    QList<SentenceStopChunk> chunks;
    chunks.reserve(item.playbackChunks.size());
    for (const auto& chunk : item.playbackChunks)
        chunks.push_back({chunk.text, chunk.estimatedDurationSeconds, chunk.actualDurationSeconds,
                          chunk.retainedWordTiming});
    return chunks;
}

// Turns a place in the text into seconds from the item's start: the chunks before it plus the
// offset within its own chunk. With chunks of 10 and 8 seconds, a place 3 seconds into chunk 1
// gives 13. An index below the range gives the start, one past it the full length.
double SentenceStepping::elapsedSeconds(const QList<SentenceStopChunk>& chunks, const Location& location)
{
    const qint64 count = chunks.size();
    if (location.chunkIndex < 0 || location.chunkIndex >= count)
        return playbackDurationSeconds(std::min(std::max<qint64>(location.chunkIndex, 0), count), chunks);
    return playbackDurationSeconds(location.chunkIndex, chunks) +
           chunks[location.chunkIndex].secondsOffset(location.sourceUTF16Offset);
}

bool SentenceStepping::hasActiveTimelinePlayback() const
{
    return m_state->queue().queueTransportMetrics().hasActiveTimelinePlayback;
}

// The idle transport's item is preferred while that transport is active; otherwise, or if it has
// not been built, the queue's current item is used.
std::optional<QueueItem> SentenceStepping::steppedItem() const
{
    if (QueueViews::isIdleReadNowTransportActive(*m_state)) {
        const auto& transport = m_state->playerTransport().idleReadNowTransport();
        if (!transport)
            return QueueViews::currentQueueItem(*m_state);
        return transport->currentItem();
    }
    return QueueViews::currentQueueItem(*m_state);
}

// Returns a reference into the cache, not a copy. The chunks are passed along with the id.
const ReadNowSentenceStops& SentenceStepping::stops(const QueueItem& item) const
{
    return m_stopsCache.stops(item.id, stopChunks(item));
}

// Gives the remembered step only while it still describes where playback is heading: same item,
// timeline playing, and either its own seek handoff still active or, with no handoff active, its
// session started. A different active handoff means another seek has taken over.
std::optional<PendingSentenceStepTarget>
SentenceStepping::pendingSentenceStepTarget(const QUuid& itemID) const
{
    const auto target = m_timeline.seek().pendingSentenceStepTarget();
    if (!hasActiveTimelinePlayback() || !target || target->itemID != itemID)
        return std::nullopt;
    const auto handoff = m_timeline.seek().activeTimelineSeekHandoffID();
    if (handoff ? *handoff == target->seekHandoffID : target->sessionStarted)
        return target;
    return std::nullopt;
}

// Finds where a step starts, as a text place and a time. In order of preference: a pending step,
// the playing clock, the playlist cursor for this item, the item's start.
std::optional<SentenceStepping::Origin>
SentenceStepping::sentenceStepOrigin(const QueueItem& item, const ReadNowSentenceStops& itemStops) const
{
    if (item.playbackChunks.isEmpty())
        return std::nullopt;
    const auto chunks = stopChunks(item);
    if (hasActiveTimelinePlayback()) {
        // Until the seek settles the clock may not show the new place, so a quick second press
        // counts from the first one's target.
        if (const auto target = pendingSentenceStepTarget(item.id))
            return Origin{
                {target->location.originalChunkIndex, target->location.sourceUTF16Index.value_or(0)},
                target->elapsedSeconds};
        const qint64 c = m_timeline.positions().currentPlaybackChunkIndex(item);
        const double elapsed = m_state->timeline().currentPlaybackBaseOffsetSeconds() +
                               PlayerClock::overlayClockElapsedSeconds(*m_state);
        // Time within the current chunk: at 13 seconds elapsed with 10 seconds of chunks before
        // it, 3 remain to be turned into a text offset.
        const double intoChunk =
            elapsed -
            playbackDurationSeconds(std::min<qint64>(std::max<qint64>(c, 0), chunks.size()), chunks);
        return Origin{utf16Offset(c, chunks, itemStops, intoChunk), elapsed};
    }
    const auto& cursor = m_state->playlist().currentPlaylistLocation();
    // The saved cursor may not fit the present chunks, so both values are clamped. An offset equal
    // to the text's length is allowed.
    if (cursor && cursor->segmentID == item.id) {
        const qint64 chunk = std::clamp<qint64>(cursor->chunkIndex, 0, chunks.size() - 1);
        const qint64 offset = std::clamp<qint64>(cursor->sourceUTF16Index, 0, chunks[chunk].text.size());
        return Origin{{chunk, offset}, QueueViews::readNowElapsedSeconds(*m_state)};
    }
    return Origin{{0, 0}, 0};
}

// Walks one stop at a time, positive counts forward and negative back, and returns nothing if no
// step could be made. The scan relies on the stops being in ascending order.
std::optional<SentenceStepping::Location> SentenceStepping::sentenceStepTarget(const QueueItem& item,
                                                                               qint64 count) const
{
    if (count == 0 || item.playbackChunks.isEmpty())
        return std::nullopt;
    const ReadNowSentenceStops& itemStops = stops(item);
    const auto origin = sentenceStepOrigin(item, itemStops);
    if (!origin)
        return std::nullopt;
    const auto chunks = stopChunks(item);
    Location current = origin->location;
    double time = origin->elapsedSeconds;
    bool moved = false;
    for (qint64 step = 0; step < std::abs(count); ++step) {
        std::optional<Location> target;
        if (count > 0) {
            for (const auto& stop : itemStops.stops) {
                if (stop > current) {
                    target = stop;
                    break;
                }
            }
            if (!target)
                break;
        } else {
            // Finds the last stop at or before the current place, which is the start of the
            // sentence being read.
            qsizetype index = -1;
            for (qsizetype i = 0; i < itemStops.stops.size(); ++i)
                if (itemStops.stops[i] <= current)
                    index = i;
            if (index < 0)
                break;
            // With sentences starting at 4 and 9 seconds, Previous at 9.5 goes to 4, as only 0.5
            // has passed, while at 11 it returns to 9. At the first sentence the index stays 0.
            const double startOfSentence = elapsedSeconds(chunks, itemStops.stops[index]);
            const qsizetype candidate = time - startOfSentence < previousSentenceThresholdSeconds
                                            ? std::max<qsizetype>(index - 1, 0)
                                            : index;
            target = itemStops.stops[candidate];
            if (*target == current && time - elapsedSeconds(chunks, *target) <= restartToleranceSeconds)
                break;
        }
        current = *target;
        // The time moves with the place, so the next round of a multiple step measures from the
        // new stop.
        time = elapsedSeconds(chunks, current);
        moved = true;
    }
    // A partial move counts: asking for three sentences with one left still moves by one.
    if (!moved)
        return std::nullopt;
    return current;
}

// Runs the same search as stepSentence without acting on it, so a count of 0 or an item without
// chunks gives false.
bool SentenceStepping::canStepSentence(qint64 count) const
{
    if (m_state->playback().isExplicitPlaybackStopPending())
        return false;
    const auto item = steppedItem();
    return item && sentenceStepTarget(*item, count).has_value();
}

void SentenceStepping::stepSentence(qint64 count)
{
    if (m_state->playback().isExplicitPlaybackStopPending() || count == 0)
        return;
    const auto item = steppedItem();
    if (!item)
        return;
    const auto target = sentenceStepTarget(*item, count);
    if (!target)
        return;
    const auto chunks = stopChunks(*item);
    const double w = elapsedSeconds(chunks, *target);
    const qint64 chunkID = item->playbackChunks[target->chunkIndex].id;
    const qint64 u = target->sourceUTF16Offset;
    PlayerTransport& transport = m_state->playerTransport();
    // A leftover scrub preview or committed scrub would otherwise still be presented over the new
    // place.
    transport.setOverlayScrubPreview(std::nullopt);
    transport.setOverlayCommittedScrubPresentation(std::nullopt);

    if (hasActiveTimelinePlayback()) {
        const ReadNowPlaybackLocation seek{item->id, chunkID,
                                           u > 0 ? std::optional<qint64>(u) : std::nullopt};
        // A seek is taken to have started only if it leaves a new handoff id. If not, nothing is
        // remembered and the overlay is not refreshed.
        const auto before = m_timeline.seek().activeTimelineSeekHandoffID();
        m_timeline.seekTimeline(seek, m_state->playback().isPlaybackPaused());
        const auto handoff = m_timeline.seek().activeTimelineSeekHandoffID();
        if (!handoff || handoff == before)
            return;
        // The remembered location holds the chunk's index, whereas the seek above used the chunk's
        // id, because sentenceStepOrigin reads it back as an index.
        m_timeline.seek().rememberSentenceStep(PendingSentenceStepTarget{
            item->id, ReadNowPlaybackLocation{item->id, target->chunkIndex, u}, w, *handoff, false});
    } else {
        const ReadNowPlaybackLocation idle{item->id, chunkID, u};
        // The cursor is recorded before the transport is refreshed, and it is what the next idle
        // step starts from.
        m_playlist.recordPlaylistLocation(item->id, u, chunkID, w, false);
        IdleTransport::refreshIdleReadNowTransport(*m_state);
        applyWordHighlight(*m_state, idle);
        m_transport.paging().syncMiniStripLiveLocation(idle);
    }
    // Queue state, then the progress labels, whose line becomes the player's detail, then the player.
    OverlayTexts::refreshReadNowOverlayQueueState(*m_state);
    const QString detail = OverlayTexts::refreshReadNowOverlayProgressLabels(*m_state);
    m_transport.updatePlayer();
    m_state->player().setReadNowOverlayDetail(detail);
}

// Acts only when the given id is both the active handoff and the remembered step's own, so a late
// report from an earlier seek changes nothing.
void SentenceStepping::markPendingSentenceStepSessionStarted(const std::optional<QUuid>& seekHandoffID)
{
    const auto target = m_timeline.seek().pendingSentenceStepTarget();
    if (!seekHandoffID || seekHandoffID != m_timeline.seek().activeTimelineSeekHandoffID() || !target ||
        target->seekHandoffID != *seekHandoffID)
        return;
    m_timeline.seek().markSentenceStepSessionStarted(seekHandoffID);
}

// Without an item id the remembered step is dropped whatever it belongs to; with one, only if it
// matches.
void SentenceStepping::clearPendingSentenceStepTarget(const std::optional<QUuid>& itemID)
{
    const auto target = m_timeline.seek().pendingSentenceStepTarget();
    if (target && (!itemID || *itemID == target->itemID))
        m_timeline.seek().forgetSentenceStep();
}

} // namespace vz
