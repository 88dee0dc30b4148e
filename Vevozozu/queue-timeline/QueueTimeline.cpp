/*
 * Keeps the queue, the current item and the per-item playback records in step as reads are
 * inserted, started, played and cleared. Queue edits take a copy of the item list, change it and
 * store it back whole, then end in refreshPlayer, so the player is drawn from the stored state.
 * Starting an item also sets the offset its playback time counts from and sorts its neighbours
 * into past and up next. Prepared chunks go into the queued item first and then to the
 * replay-cache recording.
 */
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/read-policies/SupportCaptureWriter.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/BackgroundPreparation.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/History.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/queue-timeline/PlaybackEventStatus.h"
#include "Vevozozu/read-policies/PlaybackPositions.h"
#include "Vevozozu/replay-cache/PlaylistAudioCacheItems.h"

#include <algorithm>
#include <cmath>

namespace vz {

QueueTimeline::Dependencies QueueTimeline::Dependencies::fromServices(
    const AppStateServices& services, AppState& state, PlaylistAudioCacheCoordinator& cache,
    QueueTimelineHost& host, PlaybackEventStatusHost& statusHost, ReadActionTimingRecording& readActionTiming,
    std::shared_ptr<SupportCaptureRegistering> supportCapture)
{
    // Aggregate initialisation goes by position, so these values must stay in the order in which
    // Dependencies declares its fields. speechSpeeds is dereferenced here and must not be null.
    return {state,
            *services.speechSpeeds,
            cache,
            host,
            statusHost,
            readActionTiming,
            std::move(supportCapture),
            services.readNowPlaybackCoordinator,
            services.historyStore,
            services.playlistAudioCachePresentationStore,
            services.storeLane,
            services.playlistAudioCacheStore,
            services.ttsService,
            services.readNowOverlayPresenter};
}

// Members are built in declaration order, and the parts take references to earlier ones:
// m_chunkRecording needs m_history, m_resolution needs m_chunkRecording. Reordering the fields in
// the class would hand out parts not yet constructed. The initialisers read from d because the
// parameter has already been moved from.
QueueTimeline::QueueTimeline(Dependencies dependencies)
    : d(std::move(dependencies)), m_positions({d.state, d.speech}),
      m_history({d.state, d.historyStore, m_positions}),
      m_chunkRecording({d.state, d.cache, m_history, d.cachePresentation, d.storeLane, d.cacheStore}),
      m_resolution({d.state, d.speeds, d.cache, d.cacheStore, m_chunkRecording, d.storeLane}),
      m_seek(d.state.timeline()),
      m_status(std::make_unique<PlaybackEventStatus>(PlaybackEventStatus::Dependencies{
          d.state, d.statusHost, d.readActionTiming, d.coordinator, m_positions, m_history, m_seek})),
      m_supportCaptureWriter(
          d.supportCapture ? std::make_shared<SupportCaptureWriter>(d.state.executor(), d.supportCapture)
                           : nullptr),
      m_tasks(d.state.executor())
{
    // A read that ended for good leaves nothing in the timeline.
    connect(m_status.get(), &PlaybackEventStatus::readEnded, this,
            &QueueTimeline::clearTimelinePlaybackState);
}

// Defined here because the header only forward-declares PlaybackEventStatus, and destroying the
// unique_ptr needs the complete type.
QueueTimeline::~QueueTimeline() = default;

void QueueTimeline::refreshPlayer()
{
    // The progress line reads the queue texts, so they are announced first, and the view is
    // updated after both.
    Q_EMIT playerQueueTextsOutdated();
    Q_EMIT playerProgressLineOutdated();
    d.player->update(d.state);
}

// Model --------------------------------------------------------------------------------------------

void QueueTimeline::insertQueueItem(const QueueItem& item, qsizetype index)
{
    auto& queue = d.state.queue();
    // Read before the removal below, so replacing the only queued item does not count as a first
    // item and keeps the timeline identity.
    const bool wasEmpty = queue.queueItems().isEmpty();
    auto items = queue.queueItems();
    items.removeIf([&](const QueueItem& queued) { return queued.id == item.id; });
    queue.setQueueItems(items);
    // The index refers to the list without the old copy. With A, B, C queued, inserting A at 2
    // first leaves B, C and then gives B, C, A; an index of 9 would be clamped to the same place.
    items.insert(std::clamp<qsizetype>(index, 0, items.size()), item);
    queue.setQueueItems(std::move(items));
    if (wasEmpty)
        d.state.textInspection().renewTextInspectionPlaybackTimelineID();
    refreshPlayer();
}

void QueueTimeline::clearTimelinePlaybackState()
{
    auto& timeline = d.state.timeline();
    auto& inspection = d.state.textInspection();

    m_seek.cancelTimelineNavigation();
    Q_EMIT lookaheadCancelled();

    timeline.forgetPlaybackAttempts();
    m_history.forgetMeasuredPlaybackDurations();
    m_positions.forgetInitialPlaybackLocations();
    inspection.clearActiveChunkIDMaps();
    d.state.diagnostics().forgetDetailedDiagnosticsCaptures();

    // The reads leave with their sessions silenced, so no end event will tell the flight recorder.
    QSet<QUuid> itemIDs;
    // Runs while the queue still holds its items: the identifiers collected here drive the
    // per-item cleanup below, and after the queue is emptied they could no longer be read from it.
    for (const QueueItem& item : d.state.queue().queueItems()) {
        itemIDs.insert(item.id);
        Q_EMIT attemptAbandoned(item.id, FlightRecorderAttemptOutcome::stopped);
    }
    d.cache.items().forgetOwnEntryWriters(itemIDs);
    d.cache.clearPlannedPlaylistAudioCacheEntries();
    d.cache.clearPlaylistAudioCacheWriteGates();
    m_resolution.forgetVoiceInvalidations(itemIDs);
    d.cache.forgetItems(itemIDs);

    d.state.queue().setQueueItems({});

    inspection.clearTextInspectionPlaybackTimelineID();
    timeline.setCurrentPlaybackItemID(std::nullopt);
    d.state.history().clearActiveHistorySession();
    Q_EMIT lookaheadAllowanceWithdrawn();
    timeline.setCurrentPlaybackBaseOffsetSeconds(0);
    m_seek.forgetSentenceStep();
    d.state.playerTransport().setOverlayScrubPreview(std::nullopt);
    d.state.playerTransport().setOverlayCommittedScrubPresentation(std::nullopt);
    d.state.playerProgress().clearPausedPlaybackTextAnchor();

    // Comes after the queue and the current item are cleared, so the protected entries are worked
    // out from the empty timeline.
    m_chunkRecording.synchronizeProtectedEntries();

    if (m_restoresIdlePlaylistPlayer) {
        // Lowered before the signal, so the request is served once even if a connected slot clears
        // the timeline again.
        m_restoresIdlePlaylistPlayer = false;
        const auto& request = d.state.playerTransport().idleHugeReadingRequest();
        Q_EMIT cleanedUpForIdleReading(request ? std::optional(request->presentationID) : std::nullopt);
    }
    refreshPlayer();
}

// Drops only the records kept beside the queue; the item itself stays queued, and the player is
// not refreshed.
void QueueTimeline::forgetItemPlayback(const QUuid& itemID)
{
    d.state.timeline().forgetPlaybackAttempt(itemID);
    m_positions.setInitialPlaybackLocation(itemID, std::nullopt);
    m_history.forgetMeasuredPlaybackDurations({itemID});
}

// Prepared chunks ----------------------------------------------------------------------------------

void QueueTimeline::applyPreparedChunk(const QUuid& itemID, qint64 chunkIndex,
                                       const PreparedAudioChunk& preparedChunk)
{
    PreparedAudioChunk chunk = preparedChunk;
    // The index passed in wins over whatever index the chunk carried.
    chunk.chunkIndex = chunkIndex;
    auto items = d.state.queue().queueItems();
    std::optional<QueueItem> updated;
    for (QueueItem& item : items)
        if (item.id == itemID) {
            item = item.updatingChunk(chunkIndex, chunk);
            if (!updated)
                updated = item;
        }
    // Stored before the signals below, so a receiver that looks at the queue finds the new chunk.
    d.state.queue().setQueueItems(std::move(items));
    if (updated)
        Q_EMIT playlistSegmentMeasured(*updated);
    if (chunk.wordTimingDiagnostic) {
        // Stays empty when the item has left the queue or has no chunk with this index; the
        // anomaly is reported all the same.
        QString text;
        if (updated)
            if (const auto it =
                    std::ranges::find(updated->playbackChunks, chunkIndex, &QueueItemPlaybackChunk::id);
                it != updated->playbackChunks.end())
                text = it->text;
        Q_EMIT wordTimingAnomalyFound(*chunk.wordTimingDiagnostic, itemID, chunkIndex, text);
    }

    // Also called for an item no longer queued, with updated empty.
    m_chunkRecording.recordPreparedChunk(itemID, chunk, updated);
    refreshPlayer();
}

// Item progress ------------------------------------------------------------------------------------

void QueueTimeline::beginTimelineItem(const QueueItem& item, const ReadNowPlaybackLocation& location)
{
    auto& timeline = d.state.timeline();
    timeline.setCurrentPlaybackItemID(item.id);
    m_chunkRecording.synchronizeProtectedEntries();
    m_positions.setInitialPlaybackLocation(item.id, std::nullopt);
    const auto& byID = d.state.queue().queueItemsByID();
    const auto live = byID.constFind(item.id);
    // The offset is the length of the chunks before the starting one, taken from the queued copy
    // rather than the item passed in. Starting at chunk 2 after chunks of 4 and 5 seconds gives 9.
    // A negative index counts as 0, and so does an item that is not queued.
    timeline.setCurrentPlaybackBaseOffsetSeconds(
        live == byID.cend() ? 0
                            : durationOfFirstChunks(*live, std::max<qint64>(location.originalChunkIndex, 0)));

    auto items = d.state.queue().queueItems();
    const qsizetype started = indexOfID(items, item.id);
    const std::optional<QUuid> lookaheadItemID = d.state.backgroundPreparation().queueLookaheadItemID();
    // With four items and the third starting, the first two become past, the third plays and the
    // fourth is up next. If the item is not queued, started is negative and every item becomes up
    // next.
    for (qsizetype i = 0; i < items.size(); ++i) {
        QueueItem& queued = items[i];
        if (i == started) {
            // From here on a later resolution keeps the engine and voice this item started with.
            queued.playbackSettingsLocked = true;
            queued.preparationState = QueueItemPreparationState::idle;
            queued.playbackState = PlaybackTimelineState::playing;
            queued.activeChunkIndex = location.originalChunkIndex;
        } else if (started >= 0 && i < started) {
            queued.playbackState = PlaybackTimelineState::past;
            queued.preparationState = QueueItemPreparationState::idle;
            releasePlayedText(queued);
        } else {
            queued.playbackState = PlaybackTimelineState::upNext;
            queued.activeChunkIndex.reset();
            // Audio already held takes precedence over a lookahead still working on the item.
            queued.preparationState = queued.hasRetainedAudio() ? QueueItemPreparationState::preparedAhead
                                      : lookaheadItemID == queued.id
                                          ? QueueItemPreparationState::preparingNext
                                          : QueueItemPreparationState::idle;
        }
    }
    d.state.queue().setQueueItems(std::move(items));
    m_history.markHistoryEntryInProgress(item.id);
    refreshPlayer();
}

// Moves only this item; the past and up next marks of its neighbours stay as beginTimelineItem
// left them.
void QueueTimeline::markTimelineChunkPlaying(const QUuid& itemID, qint64 chunkIndex)
{
    auto items = d.state.queue().queueItems();
    for (QueueItem& item : items)
        if (item.id == itemID) {
            item.preparationState = QueueItemPreparationState::idle;
            item.playbackState = PlaybackTimelineState::playing;
            item.activeChunkIndex = chunkIndex;
        }
    d.state.queue().setQueueItems(std::move(items));
    refreshPlayer();
}

// A Playlist read behind the one that plays goes back to referring to its stored text, so a session of
// many long reads holds only the one that plays and the next; it is read back and cut again if it plays
// again. Its measured length stays as its estimate, so the timeline keeps its positions.
void QueueTimeline::releasePlayedText(QueueItem& item) const
{
    // A text already released, or one no longer than the preview, has nothing worth giving up.
    if (!item.fullText.isHeldWhole() || item.fullText.size() <= PlaylistText::previewLength)
        return;
    const auto segment = d.state.playlist().playlistSegment(item.id);
    // The Playlist's copy can take over only if it is itself a reference to stored text and has
    // the same length as the text that was read. Otherwise the item keeps its whole text.
    if (!segment || segment->fullText.isHeldWhole() || segment->fullText.size() != item.fullText.size())
        return;
    // Taken before the chunks are cleared, while their measured durations still count, and rounded
    // to whole seconds: 61.5 becomes 62.
    item.estimatedDurationSeconds = std::llround(item.resolvedDurationSeconds());
    item.fullText = segment->fullText;
    item.originalSourceText = segment->originalSourceText;
    // Having no chunks is part of what marks the item as released, so it is cut again although its
    // settings are locked. The active index goes too, since it would point into the cleared list.
    item.playbackChunks.clear();
    item.activeChunkIndex.reset();
}

void QueueTimeline::markQueueItemPlayed(const QUuid& itemID)
{
    auto items = d.state.queue().queueItems();
    for (QueueItem& item : items)
        if (item.id == itemID) {
            item.playbackState = PlaybackTimelineState::past;
            item.preparationState = QueueItemPreparationState::idle;
            // Rests on the last chunk: 4 for an item of five chunks, and 0 rather than -1 for one
            // without chunks.
            item.activeChunkIndex = std::max<qint64>(item.playbackChunks.size() - 1, 0);
        }
    d.state.queue().setQueueItems(std::move(items));
    refreshPlayer();
}

} // namespace vz
