#pragma once
// Turns samples of the speech service's playback clock into stored listening time. Only the seconds by
// which the clock advanced while audio played are counted, in one open segment per engine and voice; a
// record goes to the store whenever 30 counted seconds have collected, counting stops, the identity
// changes or the clock goes back, and whenever a caller flushes.
//
// A successful flush takes out only what it wrote and leaves the segment open at its clock position, so
// the time up to the next sample is still counted and no second is counted twice. A forward step of the
// clock counts no more than the time that really passed since the previous sample (monotonic, so a wall
// clock set back or forward changes nothing), so a seek or a resume never counts skipped audio. Records
// the store refused stay in memory, in order, and go out first with the next flush.
//
// Lives on the loop thread; flushes suspend while the store writes, and other calls run meanwhile.

#include "Vevozozu/speech-service/StreamingPlaybackRecords.h"
#include "Vevozozu/statistics/PlaybackStatisticsStoring.h"
#include "platform/preferences/PreferenceStore.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

namespace vz {

class PlaybackStatisticsRecorder : public std::enable_shared_from_this<PlaybackStatisticsRecorder> {
public:
    struct PlaybackIdentity {
        QString backendID;
        QString voiceID;
        QString backendDisplayName;
        QString voiceDisplayName;
        bool operator==(const PlaybackIdentity&) const = default;
    };

    static inline const QString trackingEnabledKey = QStringLiteral("playbackStatistics.trackingEnabled");
    static constexpr double flushThresholdSeconds = 30.0;
    // A clock step up to this much longer than the time that passed is the audio clock's coarse stepping
    // and counts in full; a longer one is a jump and counts only the time that passed.
    static constexpr double clockStepToleranceSeconds = 0.25;
    // Refused records kept for a later write; beyond this the oldest is dropped.
    static constexpr std::size_t unwrittenRecordLimit = 10000;

    // Absent means on.
    static bool trackingEnabled(const PreferenceStore& defaults);

    static std::shared_ptr<PlaybackStatisticsRecorder>
    create(std::shared_ptr<PlaybackStatisticsStoring> store);

    // One clock sample: `now` stamps what a flush writes, `sampledAtUptime` (monotonic seconds) is when
    // the snapshot was taken. Never fails.
    Task<void> observe(StreamingPlaybackTimelineSnapshot snapshot, std::optional<PlaybackIdentity> identity,
                       bool trackingEnabled, QDateTime now, double sampledAtUptime);
    // Writes what was counted, stamped `now`, unless a flush is already waiting for the store. Store errors
    // are absorbed: the record stays in memory for the next flush.
    Task<void> flush(QDateTime now);
    // Ends the segment without writing it; a write already under way still lands.
    void discardActiveSegment();
    // Forgets the records the store refused (clearing the statistics must not bring them back).
    void discardUnwrittenRecords();

    // For the state's diagnostics and the tests.
    struct ActiveSegment {
        QUuid id;
        PlaybackIdentity identity;
        double lastElapsedSeconds = 0;
        double lastSampleUptime = 0;
        double playedDurationSeconds = 0;
    };
    const std::optional<ActiveSegment>& activeSegment() const { return m_activeSegment; }
    bool isFlushing() const { return m_isFlushing; }
    const std::deque<PlaybackStatisticsRecord>& unwrittenRecords() const { return m_unwrittenRecords; }
    // Records the store took since creation; a caller compares it around a call to learn of a write.
    std::uint64_t writtenRecordCount() const { return m_writtenRecordCount; }
    const std::shared_ptr<PlaybackStatisticsStoring>& store() const { return m_store; }

private:
    explicit PlaybackStatisticsRecorder(std::shared_ptr<PlaybackStatisticsStoring> store);
    static Task<void> observeIn(std::shared_ptr<PlaybackStatisticsRecorder> self,
                                StreamingPlaybackTimelineSnapshot snapshot,
                                std::optional<PlaybackIdentity> identity, bool trackingEnabled, QDateTime now,
                                double sampledAtUptime);
    static Task<void> flushIn(std::shared_ptr<PlaybackStatisticsRecorder> self, QDateTime now);
    void startSegment(const PlaybackIdentity& identity, double elapsedSeconds, double uptime);
    void keepUnwritten(PlaybackStatisticsRecord record);

    std::shared_ptr<PlaybackStatisticsStoring> m_store;
    std::optional<ActiveSegment> m_activeSegment;
    bool m_isFlushing = false;
    std::deque<PlaybackStatisticsRecord> m_unwrittenRecords;
    std::uint64_t m_writtenRecordCount = 0;
};

} // namespace vz
