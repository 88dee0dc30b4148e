#include "Vevozozu/statistics/PlaybackStatisticsRecorder.h"

#include "platform/core/Identifiers.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <cmath>

namespace vz {

namespace {

bool audioIsAdvancing(StreamingPlaybackTimelineState state)
{
    return state == StreamingPlaybackTimelineState::playing ||
           state == StreamingPlaybackTimelineState::draining;
}

} // namespace

bool PlaybackStatisticsRecorder::trackingEnabled(const PreferenceStore& defaults)
{
    return defaults.boolValue(trackingEnabledKey).value_or(true);
}

PlaybackStatisticsRecorder::PlaybackStatisticsRecorder(std::shared_ptr<PlaybackStatisticsStoring> store)
    : m_store(std::move(store))
{
}

std::shared_ptr<PlaybackStatisticsRecorder>
PlaybackStatisticsRecorder::create(std::shared_ptr<PlaybackStatisticsStoring> store)
{
    return std::shared_ptr<PlaybackStatisticsRecorder>(new PlaybackStatisticsRecorder(std::move(store)));
}

Task<void> PlaybackStatisticsRecorder::observe(StreamingPlaybackTimelineSnapshot snapshot,
                                               std::optional<PlaybackIdentity> identity, bool trackingEnabled,
                                               QDateTime now, double sampledAtUptime)
{
    return observeIn(shared_from_this(), std::move(snapshot), std::move(identity), trackingEnabled,
                     std::move(now), sampledAtUptime);
}

Task<void> PlaybackStatisticsRecorder::flush(QDateTime now)
{
    return flushIn(shared_from_this(), std::move(now));
}

void PlaybackStatisticsRecorder::discardActiveSegment()
{
    m_activeSegment.reset();
}

void PlaybackStatisticsRecorder::discardUnwrittenRecords()
{
    m_unwrittenRecords.clear();
}

void PlaybackStatisticsRecorder::startSegment(const PlaybackIdentity& identity, double elapsedSeconds,
                                              double uptime)
{
    m_activeSegment = ActiveSegment{newUuid(), identity, elapsedSeconds, uptime, 0};
}

void PlaybackStatisticsRecorder::keepUnwritten(PlaybackStatisticsRecord record)
{
    if (m_unwrittenRecords.size() >= unwrittenRecordLimit) {
        const PlaybackStatisticsRecord& dropped = m_unwrittenRecords.front();
        logWarning(logCategory("tts.statistics"), u"playback statistics record dropped",
                   {{"reason", "unwrittenLimit"}, {"seconds", dropped.playedDurationSeconds}});
        m_unwrittenRecords.pop_front();
    }
    m_unwrittenRecords.push_back(std::move(record));
}

Task<void> PlaybackStatisticsRecorder::observeIn(std::shared_ptr<PlaybackStatisticsRecorder> self,
                                                 StreamingPlaybackTimelineSnapshot snapshot,
                                                 std::optional<PlaybackIdentity> identity,
                                                 bool trackingEnabled, QDateTime now, double sampledAtUptime)
{
    const bool counts =
        trackingEnabled && snapshot.isClockAuthoritative && audioIsAdvancing(snapshot.state) && identity;
    if (!counts) {
        co_await flushIn(self, now);
        self->m_activeSegment.reset();
        co_return;
    }
    auto& segment = self->m_activeSegment;
    if (!segment) {
        self->startSegment(*identity, snapshot.elapsedSeconds, sampledAtUptime);
        co_return;
    }
    if (segment->identity == *identity && snapshot.elapsedSeconds >= segment->lastElapsedSeconds) {
        const double clockStep = snapshot.elapsedSeconds - segment->lastElapsedSeconds;
        const double passed = std::max(0.0, sampledAtUptime - segment->lastSampleUptime);
        const double counted = clockStep <= passed + clockStepToleranceSeconds ? clockStep : passed;
        segment->playedDurationSeconds += counted;
        segment->lastElapsedSeconds = snapshot.elapsedSeconds;
        segment->lastSampleUptime = sampledAtUptime;
        if (segment->playedDurationSeconds >= flushThresholdSeconds)
            co_await flushIn(self, now);
        co_return;
    }
    co_await flushIn(self, now);
    self->startSegment(*identity, snapshot.elapsedSeconds, sampledAtUptime);
}

Task<void> PlaybackStatisticsRecorder::flushIn(std::shared_ptr<PlaybackStatisticsRecorder> self,
                                               QDateTime now)
{
    if (self->m_isFlushing)
        co_return;
    if (auto& segment = self->m_activeSegment; segment && segment->playedDurationSeconds > 0) {
        self->keepUnwritten({newUuid(), now, segment->playedDurationSeconds, segment->identity.backendID,
                             segment->identity.voiceID, segment->identity.backendDisplayName,
                             segment->identity.voiceDisplayName});
        // Seconds counted while the store writes stay in the segment for a later flush.
        segment->playedDurationSeconds = 0;
    }
    if (self->m_unwrittenRecords.empty())
        co_return;

    self->m_isFlushing = true;
    // Oldest first; the first refusal keeps it and everything after it for the next flush.
    while (!self->m_unwrittenRecords.empty()) {
        const PlaybackStatisticsRecord record = self->m_unwrittenRecords.front();
        bool written = true;
        try {
            co_await self->m_store->insert(record);
        } catch (const PlaybackStatisticsStoreFailure& failure) {
            written = failure.isDuplicateRecordID(); // already stored by an earlier try
        } catch (...) {
            written = false;
        }
        if (!written)
            break;
        ++self->m_writtenRecordCount;
        // Cleared or trimmed meanwhile: the front is another record, or there is none.
        if (!self->m_unwrittenRecords.empty() && self->m_unwrittenRecords.front().id == record.id)
            self->m_unwrittenRecords.pop_front();
    }
    self->m_isFlushing = false;
}

} // namespace vz
