/*
 * Connects playback with the statistics recorder and store, and copies what they answer into the
 * state's statistics values and status line. The public methods gather what they need from the
 * state and the dependencies; the work that loads, clears, samples or switches off runs in static
 * coroutines that get those as arguments. These hold the recorder or store by shared pointer and
 * this object or the state by QPointer, so they can outlast their caller, and they test the
 * QPointer again after waiting before they use it. A sample goes from the playback clock to the
 * recorder, and a rise in its written count is announced by a signal.
 */
#include "Vevozozu/diagnostics/AppStatePlaybackStatistics.h"

#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/Statistics.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/services/NoService.h"
#include "platform/async/Errors.h"

namespace vz {

AppStatePlaybackStatistics::AppStatePlaybackStatistics(AppState& state, Dependencies dependencies)
    : m_state(&state), d(std::move(dependencies))
{
    // Sampling dereferences speech without a test, so it is demanded here. The recorder, the store
    // and the naming function may be empty and are tested where they are used.
    requireCollaborators("AppStatePlaybackStatistics::Dependencies", {{"speech", bool(d.speech)}});
}

std::optional<AppStatePlaybackStatistics::Identity>
AppStatePlaybackStatistics::currentPlaybackStatisticsIdentity() const
{
    const auto item = QueueViews::currentQueueItem(*m_state);
    // Nothing current in the queue means no identity; a sample is still taken and passes the empty
    // value on to the recorder.
    if (!item)
        return std::nullopt;
    const QString voiceName =
        d.voiceDisplayName ? d.voiceDisplayName(item->voiceID, item->backendID) : item->voiceID;
    return Identity{item->backendID, item->voiceID, m_state->engines().backendDisplayName(item->backendID),
                    voiceName};
}

void AppStatePlaybackStatistics::samplePlaybackStatistics()
{
    // Asks for a flush after the observation, so what was heard up to a pause or stop does not
    // wait for a later tick.
    sample(d.speech->streamingPlaybackTimelineSnapshot(), true);
}

void AppStatePlaybackStatistics::observePlaybackStatistics(const StreamingPlaybackTimelineSnapshot& snapshot)
{
    sample(snapshot, false);
}

// The snapshot, identity, switch and clock reading are those of the call; the date is taken when the task
// runs.
void AppStatePlaybackStatistics::sample(std::optional<StreamingPlaybackTimelineSnapshot> snapshot,
                                        bool thenFlush)
{
    const auto& recorder = d.recorder;
    // Without a recorder no task is started, and so playedTimeRecorded is never emitted.
    if (!recorder)
        return;
    Executor& executor = m_state->executor();
    // The arguments are evaluated before the task can wait, so a queue that moves on meanwhile
    // does not credit this sample to the next item's voice.
    spawn(executor,
          sampleIn(this, recorder, &executor, std::move(snapshot), currentPlaybackStatisticsIdentity(),
                   m_state->statistics().playbackStatisticsTrackingEnabled(), executor.uptime(), thenFlush));
}

Task<void> AppStatePlaybackStatistics::sampleIn(QPointer<AppStatePlaybackStatistics> self,
                                                std::shared_ptr<PlaybackStatisticsRecorder> recorder,
                                                Executor* executor,
                                                std::optional<StreamingPlaybackTimelineSnapshot> snapshot,
                                                std::optional<Identity> identity, bool trackingEnabled,
                                                double sampledAtUptime, bool thenFlush)
{
    // Taken before the first wait, to be compared at the end. With 4 records before and 5 after,
    // the signal goes out; with 4 and 4, the sample only extended what the recorder holds and
    // nobody needs to reload.
    const std::uint64_t written = recorder->writtenRecordCount();
    const QDateTime now = executor->wallClock();
    // No snapshot means nothing new to observe, but seconds observed earlier are still written.
    // This branch flushes whatever thenFlush says.
    if (!snapshot) {
        co_await recorder->flush(now);
    } else {
        co_await recorder->observe(std::move(*snapshot), std::move(identity), trackingEnabled, now,
                                   sampledAtUptime);
        if (thenFlush) {
            // The observation may have suspended for a while, so the clock is read again rather
            // than flushing with the earlier date.
            const QDateTime later = executor->wallClock();
            co_await recorder->flush(later);
        }
    }
    // The recorder is kept alive by the argument, but the object that emits may be gone by now;
    // then the records stay written and only the signal is dropped.
    if (self && recorder->writtenRecordCount() != written)
        emit self->playedTimeRecorded();
}

void AppStatePlaybackStatistics::setPlaybackStatisticsTrackingEnabled(bool enabled)
{
    setPlaybackStatisticsTrackingEnabled(*m_state, d.recorder, enabled);
}

void AppStatePlaybackStatistics::setPlaybackStatisticsTrackingEnabled(
    AppState& state, std::shared_ptr<PlaybackStatisticsRecorder> recorder, bool enabled)
{
    Statistics& statistics = state.statistics();
    // Setting the present value again writes no preference and leaves the status line alone.
    if (statistics.playbackStatisticsTrackingEnabled() == enabled)
        return;
    // Switching on has nothing to write first, so it takes effect before the call returns, unlike
    // switching off.
    if (enabled) {
        statistics.setPlaybackStatisticsTrackingEnabled(true);
        state.preferences().playbackStatisticsDefaults->setBool(Statistics::trackingEnabledKey, true);
        state.status().setInteractionStatus(trackingEnabledStatus);
        return;
    }
    // The switch reads on until the seconds heard so far are written.
    spawn(state.executor(), switchOffIn(&state, std::move(recorder)));
}

Task<void> AppStatePlaybackStatistics::switchOffIn(QPointer<AppState> state,
                                                   std::shared_ptr<PlaybackStatisticsRecorder> recorder)
{
    if (!state)
        co_return;
    if (recorder) {
        const QDateTime now = state->executor().wallClock();
        co_await recorder->flush(now);
        // Must follow the flush: discarding first would lose the seconds that the flush is there
        // to save.
        recorder->discardActiveSegment();
    }
    // State may have changed during the flush. If two switch-off tasks were started, the second
    // finds the switch already off and ends here, without a second preference write or status
    // message.
    if (!state || !state->statistics().playbackStatisticsTrackingEnabled())
        co_return;
    state->statistics().setPlaybackStatisticsTrackingEnabled(false);
    state->preferences().playbackStatisticsDefaults->setBool(Statistics::trackingEnabledKey, false);
    state->status().setInteractionStatus(trackingDisabledStatus);
}

Task<void> AppStatePlaybackStatistics::loadPlaybackStatistics(PlaybackStatisticsPeriod period, QDateTime now)
{
    return loadIn(m_state, d.store, period, std::move(now));
}

Task<void> AppStatePlaybackStatistics::loadIn(QPointer<AppState> state,
                                              std::shared_ptr<PlaybackStatisticsStoring> store,
                                              PlaybackStatisticsPeriod period, QDateTime now)
{
    if (!state)
        co_return;
    // Points into the state, so after a wait it may be used only once the state has been tested
    // again.
    Statistics* statistics = &state->statistics();
    // The previous summary is left in place while loading; only the old error is cleared.
    statistics->setIsLoadingPlaybackStatistics(true);
    statistics->setPlaybackStatisticsLoadError(std::nullopt);
    const PlaybackStatisticsCalendar calendar = PlaybackStatisticsCalendar::current();
    std::optional<PlaybackStatisticsSummary> summary;
    bool hasRecords = false;
    QString failure;
    try {
        // Thrown inside the try, so a missing store takes the same path as a store that fails and
        // ends up as a load error.
        if (!store)
            throw DomainError(PlaybackStatisticsStoreFailure::storeDomain, -1,
                              QStringLiteral("The operation couldn’t be completed. (No statistics store.)"));
        // A load runs to its end even when the window that asked for it is gone.
        summary = co_await withoutCancellation(store->summary(period, now, calendar));
        // Asked separately because the summary covers one period only: it can be empty while other
        // periods have records. If this call throws, the summary already fetched is dropped too,
        // so the two values are published together or not at all.
        hasRecords = co_await withoutCancellation(store->hasRecords());
    } catch (...) {
        failure = errorDescription(std::current_exception());
        summary.reset();
    }
    if (!state)
        co_return;
    if (summary) {
        // Published as a shared pointer to const, so a reader still holding the previous summary
        // keeps it unchanged when this one replaces it.
        statistics->setPlaybackStatisticsSummary(
            std::make_shared<const PlaybackStatisticsSummary>(std::move(*summary)));
        statistics->setHasPlaybackStatistics(hasRecords);
    } else {
        statistics->setPlaybackStatisticsSummary(nullptr);
        statistics->setHasPlaybackStatistics(false);
        statistics->setPlaybackStatisticsLoadError(failure);
    }
    // Comes last, on success and failure alike, so whoever reacts to the end of loading finds the
    // summary, the flag and the error already set.
    statistics->setIsLoadingPlaybackStatistics(false);
}

Task<void> AppStatePlaybackStatistics::clearPlaybackStatistics()
{
    return clearIn(m_state, d.recorder, d.store);
}

Task<void> AppStatePlaybackStatistics::clearIn(QPointer<AppState> state,
                                               std::shared_ptr<PlaybackStatisticsRecorder> recorder,
                                               std::shared_ptr<PlaybackStatisticsStoring> store)
{
    // The open segment and whatever the store refused earlier go with the records: nothing comes back later.
    if (recorder) {
        recorder->discardActiveSegment();
        recorder->discardUnwrittenRecords();
    }
    // Optional rather than a plain string, so that a failure with an empty description still
    // counts as a failure.
    std::optional<QString> failure;
    try {
        if (store)
            co_await withoutCancellation(store->deleteAllRecords());
    } catch (...) {
        failure = errorDescription(std::current_exception());
    }
    if (!state)
        co_return;
    // The summary and the flag stay as they were, since the store did not confirm the deletion.
    // The recorder's unwritten data is already dropped by then and is not restored.
    if (failure) {
        state->status().setInteractionStatus(clearFailedStatusPrefix + *failure);
        co_return;
    }
    // The values are reset directly, without a new load. The tracking switch and its preference
    // are not touched.
    state->statistics().setPlaybackStatisticsSummary(nullptr);
    state->statistics().setHasPlaybackStatistics(false);
    state->status().setInteractionStatus(clearedStatus);
}

Task<void> AppStatePlaybackStatistics::flushPlaybackStatistics()
{
    // Own copy of the shared pointer, which keeps the recorder alive across the wait. No snapshot
    // is taken here: only what the recorder already holds is written.
    const auto recorder = d.recorder;
    const QDateTime now = m_state->executor().wallClock();
    if (recorder)
        co_await recorder->flush(now);
}

} // namespace vz
