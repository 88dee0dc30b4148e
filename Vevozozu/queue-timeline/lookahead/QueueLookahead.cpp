/*
 * Decides when a lookahead run may start, starts and cancels it, and keeps the queue items'
 * preparation states in step with the item being prepared. Signals from the timeline grant or
 * withdraw the allowance, cancel a run or ask for a schedule; scheduling checks eligibility, the
 * drain pause and the task under way before it spawns. Cancelling advances a generation counter,
 * by which a run can tell that it was replaced. Preparation states change through one rewrite that
 * stores the new list, emits queueChanged and then updates the player.
 */
#include "Vevozozu/queue-timeline/lookahead/QueueLookahead.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/PlayerClock.h"
#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/BackgroundPreparation.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"
#include "Vevozozu/read-policies/WarmIdleWorker.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"
#include "Vevozozu/speech-service/TTSService.h"

#include <algorithm>
#include <utility>

namespace vz {

namespace {

// The state of an item that no run is working on: its retained audio alone decides it, not the
// state it had before.
QueueItemPreparationState settledPreparationState(const QueueItem& item)
{
    return item.hasRetainedAudio() ? QueueItemPreparationState::preparedAhead
                                   : QueueItemPreparationState::idle;
}

// The id alone is not enough: an item that has started keeps its id but is no longer upNext, and
// its preparation state must then be left alone.
bool isWaiting(const QueueItem& item, const QUuid& id)
{
    return item.id == id && item.playbackState == PlaybackTimelineState::upNext;
}

} // namespace

QueueLookahead::Dependencies QueueLookahead::Dependencies::fromServices(
    const AppStateServices& services, AppState& state, PlaylistAudioCacheCoordinator& cache,
    QueueTimeline& timeline, std::shared_ptr<QueueLookaheadSpeech> speech,
    std::shared_ptr<QueueLookaheadHost> host, std::function<Task<QueueItem>(QueueItem)> restoreSavedAudio)
{
    // Filled by position, so the order here must follow the order of the fields in Dependencies.
    return {state,
            *services.speechSpeeds,
            cache,
            timeline,
            std::move(speech),
            std::move(host),
            std::move(restoreSavedAudio),
            services.pronunciationOverrideApplier,
            services.playlistAudioCacheStore,
            services.readNowOverlayPresenter};
}

QueueLookahead::QueueLookahead(Dependencies dependencies)
    : m_state(dependencies.state), m_speeds(dependencies.speeds), m_cache(dependencies.cache),
      m_timeline(dependencies.timeline), m_speech(std::move(dependencies.speech)),
      m_host(std::move(dependencies.host)), m_restoreSavedAudio(std::move(dependencies.restoreSavedAudio)),
      m_pronunciationOverrides(std::move(dependencies.pronunciationOverrides)),
      m_cacheStore(std::move(dependencies.cacheStore)), m_player(std::move(dependencies.player)),
      m_tasks(m_state.executor())
{
    m_state.backgroundPreparation().setQueueLookahead(this);
    connect(&m_timeline, &QueueTimeline::lookaheadCancelled, this, &QueueLookahead::cancelQueueLookahead);
    connect(&m_timeline, &QueueTimeline::playingItemPrepared, this,
            &QueueLookahead::scheduleQueueLookaheadIfNeeded);
    connect(&m_timeline, &QueueTimeline::lookaheadAllowedAfter, this,
            &QueueLookahead::allowQueueLookaheadAfter);
    connect(&m_timeline, &QueueTimeline::lookaheadAllowanceWithdrawn, this,
            &QueueLookahead::withdrawQueueLookaheadAllowance);
}

QueueLookahead::~QueueLookahead()
{
    BackgroundPreparation& work = m_state.backgroundPreparation();
    // Another lookahead may have registered since; without this comparison its registration would
    // be cleared.
    if (work.queueLookahead() == this)
        work.setQueueLookahead(nullptr);
}

bool QueueLookahead::isQueueLookaheadEligible() const
{
    if (m_state.runtimeUnload().memoryPressure().memoryPressureLookaheadSuspended())
        return false;
    if (m_state.playback().isExplicitPlaybackStopPending())
        return false;
    const auto& current = m_state.timeline().currentPlaybackItemID();
    const auto& eligible = m_eligibleItemID;
    // The allowance names an item instead of being a flag: one granted for A stops counting as
    // soon as B is current, even if nobody withdrew it.
    if (!current || !eligible || *eligible != *current)
        return false;
    const auto next = QueueViews::nextQueuedItem(m_state);
    return next && next->id != *current;
}

QueueLookaheadBufferedAhead QueueLookahead::queueLookaheadBufferedAhead() const
{
    // With a base offset of 30 s and 12 s on the player's clock the position is 42 s, and the
    // audio ready ahead is measured from there.
    const double position = m_state.timeline().currentPlaybackBaseOffsetSeconds() +
                            PlayerClock::overlayClockElapsedSeconds(m_state);
    return vz::queueLookaheadBufferedAhead(m_state.queue().queueItems(),
                                           m_state.timeline().currentPlaybackItemID(), position);
}

void QueueLookahead::scheduleQueueLookaheadIfNeeded(const std::optional<QUuid>& currentItemID)
{
    // A late signal for an item that is no longer current is dropped here. An empty id skips the
    // test, as startQueueLookahead needs after a queue change.
    if (currentItemID && m_state.timeline().currentPlaybackItemID() != currentItemID)
        return;
    if (!isQueueLookaheadEligible())
        return;
    // With 45 s ahead the pause still holds; with 44 s the run may start. The flag is only read
    // here, not cleared.
    if (m_waitingForResume &&
        queueLookaheadBufferedAhead().seconds >= QueueLookaheadLimits::resumeThresholdSeconds)
        return;
    if (m_task.isValid() && !m_task.isDone())
        return;
    // The loop has a single priority; the synthesis itself runs in the speech service, beside playback.
    const TaskHandle<> previous = m_newestRun;
    // The run before may still be unwinding after its cancel, so the new one gets its handle to
    // wait for. That handle comes from m_newestRun because a cancel empties m_task. The counter is
    // advanced before it is passed, so the new run carries the current generation.
    m_newestRun = m_tasks.spawn(runQueueLookahead(this, m_lifetime.weak(), ++m_generation, previous));
    m_task = m_newestRun;
}

void QueueLookahead::allowQueueLookaheadAfter(const QUuid& itemID)
{
    // Clearing the pause keeps a new item's run from waiting on a buffer measured for the item
    // before. Nothing is spawned here; that takes a schedule.
    m_eligibleItemID = itemID;
    m_waitingForResume = false;
}

void QueueLookahead::withdrawQueueLookaheadAllowance()
{
    // A run under way is not cancelled by this; later schedules stop at the eligibility check.
    m_eligibleItemID.reset();
    m_waitingForResume = false;
}

void QueueLookahead::cancelQueueLookahead()
{
    m_task.cancel();
    m_task = {};
    // Cancelled but kept, unlike m_task, so that the next run can wait for this one to end.
    m_newestRun.cancel();
    // A run started as generation 4 now meets 5, so isCurrentRun is false for it even before it
    // notices the cancel.
    ++m_generation;
    if (!m_itemID)
        return;
    // The field is emptied first, so whatever runs during the synchronising and publishing below
    // already reads no lookahead item.
    const QUuid id = *std::exchange(m_itemID, std::nullopt);
    synchronizeProtectedCacheEntries();
    // Whatever its state now: the chunks it was given stay with it.
    rewriteQueueItems([&](const QueueItem& item) {
        return item.id == id ? item.updatingPreparationState(settledPreparationState(item)) : item;
    });
}

void QueueLookahead::startQueueLookahead()
{
    const std::optional<QUuid>& itemID = m_itemID;
    if (!itemID) {
        scheduleQueueLookaheadIfNeeded(std::nullopt);
        return;
    }
    // A copy, because itemID refers to m_itemID itself, which a cancel empties while the id may
    // still be in use.
    const QUuid id = *itemID;
    const auto& items = m_state.queue().queueItems();
    if (std::none_of(items.cbegin(), items.cend(),
                     [&](const QueueItem& item) { return isWaiting(item, id); })) {
        cancelQueueLookahead();
        return;
    }
    rewriteQueueItems([&](const QueueItem& item) {
        if (!isWaiting(item, id))
            return item;
        return item.updatingPreparationState(item.hasRetainedAudio()
                                                 ? QueueItemPreparationState::preparedAhead
                                                 : QueueItemPreparationState::preparingNext);
    });
    scheduleQueueLookaheadIfNeeded(std::nullopt);
}

void QueueLookahead::setQueueLookaheadItemID(const std::optional<QUuid>& itemID)
{
    if (itemID == m_itemID)
        return;
    const std::optional<QUuid> old = std::exchange(m_itemID, itemID);
    synchronizeProtectedCacheEntries();
    // Both items change in one rewrite, so the queue is published once. When the lookahead moves
    // from A to B, A becomes preparedAhead or idle according to its audio and B becomes
    // preparingNext; either is skipped if it no longer waits.
    rewriteQueueItems([&](const QueueItem& item) {
        if (itemID && isWaiting(item, *itemID))
            return item.updatingPreparationState(QueueItemPreparationState::preparingNext);
        if (old && isWaiting(item, *old))
            return item.updatingPreparationState(settledPreparationState(item));
        return item;
    });
}

void QueueLookahead::settleQueueLookaheadPreparationState(const QUuid& itemID)
{
    rewriteQueueItems([&](const QueueItem& item) {
        return isWaiting(item, itemID) ? item.updatingPreparationState(settledPreparationState(item)) : item;
    });
}

void QueueLookahead::rewriteQueueItems(const std::function<QueueItem(const QueueItem&)>& rewrite)
{
    // Built as a separate list, since current refers to the state's own list, which publishing
    // replaces. It is published even when the rewrite changed no item.
    QList<QueueItem> items;
    const auto& current = m_state.queue().queueItems();
    items.reserve(current.size());
    for (const QueueItem& item : current)
        items.append(rewrite(item));
    publishQueueChange(std::move(items));
}

void QueueLookahead::publishQueueChange(QList<QueueItem> items)
{
    m_state.queue().setQueueItems(std::move(items));
    emit queueChanged();
    m_player->update(m_state);
}

void QueueLookahead::synchronizeProtectedCacheEntries()
{
    m_cache.synchronizeProtection();
}

void QueueLookahead::discardPreparedChunks(const QList<PreparedAudioChunk>& chunks) const
{
    for (const PreparedAudioChunk& chunk : chunks)
        discardGeneratedChunkAudio(m_cacheStore.get(), m_speech->generatedAudioFolder(), chunk.audioURL);
}

std::unique_ptr<QueueLookahead> makeQueueLookahead(
    const AppStateServices& services, AppState& state, PlaylistAudioCacheCoordinator& cache,
    QueueTimeline& timeline, std::shared_ptr<TTSService> service, std::shared_ptr<QueueLookaheadHost> host,
    std::function<Task<QueueItem>(QueueItem)> restoreSavedAudio, std::optional<QString> generatedAudioFolder)
{
    // Read while service still holds its pointer; the call below moves it into the speech object.
    if (!generatedAudioFolder)
        generatedAudioFolder = service->generatedAudioFolder();
    return std::make_unique<QueueLookahead>(QueueLookahead::Dependencies::fromServices(
        services, state, cache, timeline,
        std::make_shared<TTSServiceQueueLookaheadSpeech>(std::move(service), *generatedAudioFolder),
        std::move(host), std::move(restoreSavedAudio)));
}

} // namespace vz
