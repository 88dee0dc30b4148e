// The lookahead task: check, measure, refresh, plan, prepare the engine or adapt the workers, re-plan,
// synthesise, apply, and again, until a minute lies ready ahead, nothing is left, or it may not go on.

#include "Vevozozu/app-state/groups/BackgroundPreparation.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/queue-timeline/lookahead/QueueLookahead.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/queue-timeline/QueueTimeline.h"

#include <algorithm>

namespace vz {

// True for a waiting item that still lacks audio somewhere: with three chunks of which two have a
// file it holds, with all three it does not. The test for an empty list is needed by itself, since
// any_of finds nothing in one and would pass an item that has no chunks yet as finished.
bool QueueLookahead::queueItemNeedsLookaheadRefresh(const QueueItem& item) const
{
    if (item.id == m_state.timeline().currentPlaybackItemID())
        return false;
    if (item.playbackState != PlaybackTimelineState::upNext)
        return false;
    return item.playbackChunks.isEmpty() ||
           std::any_of(item.playbackChunks.cbegin(), item.playbackChunks.cend(),
                       [](const QueueItemPlaybackChunk& chunk) { return !chunk.retainedAudioURL; });
}

void QueueLookahead::reportUnpreparedNextItem(const QString& reason)
{
    m_state.status().setPlaybackStatus(QStringLiteral("Could not prepare the next Playlist item."));
    m_state.status().setInteractionStatus(QStringLiteral("Playlist lookahead preparation failed: ") + reason);
}

// Looks at the first waiting item that lacks audio and at no other, so a locked one in front ends
// the search even if later items lack audio too. The result steers the pass in runPasses:
// unchanged goes on to planning, replaced starts the pass over, stop ends the run.
Task<QueueLookaheadRefreshResult> QueueLookahead::refreshNextLookaheadItem()
{
    const WeakLifetime alive = m_lifetime.weak();
    const QList<QueueItem> items = m_state.queue().queueItems();
    const auto next = std::find_if(items.cbegin(), items.cend(), [&](const QueueItem& item) {
        return queueItemNeedsLookaheadRefresh(item);
    });
    if (next == items.cend())
        co_return QueueLookaheadRefreshResult::unchanged;
    // Both the index and the item come from a snapshot of the queue, which stays as it was through
    // the waits below while the queue itself may move on.
    const qsizetype index = next - items.cbegin();
    // A locked item was brought up to date already; an item outside the Playlist has nothing to restore.
    if (next->playbackSettingsLocked || !m_state.playlist().playlistSegment(next->id))
        co_return QueueLookaheadRefreshResult::unchanged;
    auto resolving = m_host->queueItemResolvedForPlayback(*next, true);
    auto resolvedText = co_await std::move(resolving);
    if (!alive)
        co_return QueueLookaheadRefreshResult::stop;
    if (!resolvedText) {
        reportUnpreparedNextItem(resolvedText.error().description());
        co_return QueueLookaheadRefreshResult::stop;
    }
    const QueueItem resolved = std::move(resolvedText).value();
    const bool voiceResolved = co_await m_host->resolveInvalidatedVoice(resolved);
    // Nothing is reported here for an unresolved voice; the host has done so by then.
    if (!alive || !voiceResolved)
        co_return QueueLookaheadRefreshResult::stop;

    std::optional<QueueItem> restored;
    std::optional<QString> failure;
    try {
        restored = co_await m_restoreSavedAudio(resolved);
    } catch (const CancellationError&) {
        // A cancellation is no failure of the item, so it must not reach the status texts. It
        // leaves through runPasses, and runQueueLookahead turns it into a plain end.
        throw;
    } catch (const DomainError& error) {
        failure = error.message();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // Checked before the failure is looked at, because reporting already goes through members of
    // this object.
    if (!alive)
        co_return QueueLookaheadRefreshResult::stop;
    if (failure) {
        reportUnpreparedNextItem(*failure);
        co_return QueueLookaheadRefreshResult::stop;
    }
    // The snapshot's index counts only if the same item still waits there. If the item was at 3
    // and one before it has been removed, position 3 now holds another item or none, and inserting
    // would disturb a queue that someone else has changed.
    const auto& now = m_state.queue().queueItems();
    if (index < now.size() && now[index].id == resolved.id &&
        now[index].playbackState == PlaybackTimelineState::upNext) {
        m_timeline.insertQueueItem(*restored, index);
        co_return QueueLookaheadRefreshResult::replaced;
    }
    co_return QueueLookaheadRefreshResult::stop;
}

// Takes the object as a pointer with a lifetime beside it, both kept in the coroutine's frame, so
// that after each wait it can tell whether self may still be used. No exception gets out of here:
// whatever the passes throw becomes an ordinary end, and finishRun still gets to clear the run's
// fields.
Task<void> QueueLookahead::runQueueLookahead(QueueLookahead* self, WeakLifetime alive, quint64 generation,
                                             TaskHandle<> previousRun)
{
    // A cancelled run may still be finishing a synthesis: it ends before this one plans anything.
    if (previousRun.isValid() && !previousRun.isDone()) {
        // Only the end of the earlier run matters; how it ended, by an error or by cancellation,
        // is of no interest to this one.
        try {
            co_await previousRun;
        } catch (...) {
        }
    }
    if (!alive)
        co_return;
    Run run;
    run.generation = generation;
    RunEnding ending = RunEnding::end;
    try {
        ending = co_await self->runPasses(run, alive);
    } catch (...) {
        ending = RunEnding::end;
    }
    if (!alive)
        co_return;
    try {
        co_await self->finishRun(run, ending, alive);
    } catch (...) {
    }
}

// Each trip round the loop makes and applies one batch at most, then measures afresh. It returns
// pause when enough audio lies ahead, nothingLeft when no batch can be planned, and end for
// everything else, failures included.
Task<QueueLookahead::RunEnding> QueueLookahead::runPasses(Run& run, WeakLifetime alive)
{
    using namespace QueueLookaheadLimits;
    // In the test below, alive has to come first: isCurrentRun belongs to the object and may not
    // be called once that is gone.
    const std::stop_token stop = co_await currentStopToken();
    // After every await: the object may be gone, or the run cancelled and replaced.
    const auto superseded = [&] { return !alive || stop.stop_requested() || !isCurrentRun(run.generation); };
    for (;;) {
        if (superseded() || !isQueueLookaheadEligible())
            co_return RunEnding::end;
        // Measured once a pass: the same figure decides about the pause here and about the worker
        // count further down. At 60 s the run pauses; at 59 s it plans another batch.
        const QueueLookaheadBufferedAhead ahead = queueLookaheadBufferedAhead();
        if (ahead.seconds >= pauseThresholdSeconds)
            co_return RunEnding::pause;

        const QueueLookaheadRefreshResult refreshed = co_await refreshNextLookaheadItem();
        if (superseded() || refreshed == QueueLookaheadRefreshResult::stop)
            co_return RunEnding::end;
        // The restored item may have brought its audio along, so the buffer is measured again
        // before anything is synthesised.
        if (refreshed == QueueLookaheadRefreshResult::replaced)
            continue;

        // This first plan mainly tells which engine and voice come next and how many workers suit
        // them. The batch that gets synthesised is planned again below, once the worker count is
        // settled.
        const std::optional<QueueLookaheadBatch> planned =
            co_await makeQueueLookaheadBatch(run.workers.workerCount);
        if (superseded())
            co_return RunEnding::end;
        if (!planned)
            co_return RunEnding::nothingLeft;
        if (!isQueueLookaheadEligible())
            co_return RunEnding::end;

        const int preferred = int(planned->preferredWorkerCount);
        bool failed = false;
        if (run.activeBackendID != planned->backendID || run.activeVoiceID != planned->voiceID) {
            // Every run prepares the engine for its first batch, and again when the engine or voice changes.
            run.workers.lastWorkerCountChange.reset();
            try {
                co_await m_speech->prepareBackend(planned->backendID, planned->voiceID, preferred);
            } catch (...) {
                // Only noted here, because the object may be gone or the run replaced by the time
                // the error arrives. The item's state is settled after superseded() has ruled that
                // out.
                failed = true;
            }
            if (superseded())
                co_return RunEnding::end;
            if (failed) {
                settleQueueLookaheadPreparationState(planned->itemID);
                co_return RunEnding::end;
            }
            run.activeBackendID = planned->backendID;
            run.activeVoiceID = planned->voiceID;
            // A fresh state has no change time and no streaks, so the cool-down does not hold back
            // the first adaptation after a preparation.
            run.workers = LookaheadWorkerState{preferred};
        } else if (const auto count = adaptedLookaheadWorkerCount(run.workers, preferred, ahead,
                                                                  m_state.executor().uptime())) {
            try {
                co_await m_speech->setNativeWorkerCount(*count, planned->backendID);
            } catch (...) {
                failed = true;
            }
            if (superseded())
                co_return RunEnding::end;
            if (failed) {
                settleQueueLookaheadPreparationState(planned->itemID);
                co_return RunEnding::end;
            }
            // Stores the new count with the time of the change, which starts the cool-down, and
            // begins both streaks at zero.
            run.workers = LookaheadWorkerState{*count, m_state.executor().uptime()};
        }

        // Planned anew because the count may have changed: a plan made for one worker holds a
        // single chunk, while three workers can take three at once.
        std::optional<QueueLookaheadBatch> batch = co_await makeQueueLookaheadBatch(run.workers.workerCount);
        if (superseded())
            co_return RunEnding::end;
        if (!batch)
            batch = planned;
        if (!isQueueLookaheadEligible())
            co_return RunEnding::end;

        QList<PreparedAudioChunk> prepared;
        try {
            prepared = co_await runQueueLookaheadBatch(*batch);
        } catch (...) {
            failed = true;
        }
        if (!alive)
            co_return RunEnding::end;
        // A replaced run may still have received finished audio. Nobody will apply it, so it is
        // discarded here instead of being left behind.
        if (superseded()) {
            discardPreparedChunks(prepared);
            co_return RunEnding::end;
        }
        if (failed) {
            settleQueueLookaheadPreparationState(batch->itemID);
            co_return RunEnding::end;
        }
        // All chunks go to the item the batch was planned for, whatever has become the next item
        // meanwhile. The next pass then counts them in its measure.
        for (const PreparedAudioChunk& chunk : prepared)
            applyQueueLookaheadPreparedChunk(chunk, batch->itemID);
    }
}

Task<void> QueueLookahead::finishRun(Run& run, RunEnding ending, WeakLifetime alive)
{
    // A replaced run leaves the fields to the run that replaced it.
    if (!isCurrentRun(run.generation))
        co_return;
    // A run that pauses or has nothing left takes the engine down to one worker; one that merely
    // ended leaves the count alone. An error here is swallowed so that the fields below are still
    // cleared.
    if (ending != RunEnding::end && run.activeBackendID && run.activeVoiceID &&
        run.workers.workerCount >= 2) {
        try {
            co_await m_speech->setNativeWorkerCount(1, *run.activeBackendID);
        } catch (...) {
        }
        if (!alive || !isCurrentRun(run.generation))
            co_return;
    }
    if (ending == RunEnding::pause) {
        setQueueLookaheadItemID(std::nullopt);
        waitForBufferToDrain();
        m_task = {};
        co_return;
    }
    // With nothing left there is no reason to wait for the buffer to drain. A plain end keeps the
    // flag as it was.
    if (ending == RunEnding::nothingLeft)
        m_waitingForResume = false;
    m_task = {};
    setQueueLookaheadItemID(std::nullopt);
}

} // namespace vz
