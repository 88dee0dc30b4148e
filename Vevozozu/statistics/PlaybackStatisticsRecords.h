#pragma once
// The values every part of the playback statistics exchanges: one stretch of played audio, the six
// periods, and what a period's query returns (total, three breakdowns and one total per calendar day).

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <array>
#include <vector>

namespace vz {

struct PlaybackStatisticsRecord {
    QUuid id;
    // When the seconds were written: the end of the stretch. Decides the record's period and day.
    QDateTime occurredAt;
    double playedDurationSeconds = 0;
    QString backendID;
    QString voiceID;
    QString backendDisplayName;
    QString voiceDisplayName;
    bool operator==(const PlaybackStatisticsRecord&) const = default;
};

enum class PlaybackStatisticsPeriod { today, last7Days, thisMonth, last3Months, last6Months, allTime };

inline constexpr std::array<PlaybackStatisticsPeriod, 6> allPlaybackStatisticsPeriods{
    PlaybackStatisticsPeriod::today,       PlaybackStatisticsPeriod::last7Days,
    PlaybackStatisticsPeriod::thisMonth,   PlaybackStatisticsPeriod::last3Months,
    PlaybackStatisticsPeriod::last6Months, PlaybackStatisticsPeriod::allTime,
};

// The text every place that names a period shows ("Today", "Last 7 Days", …).
QString playbackStatisticsPeriodTitle(PlaybackStatisticsPeriod period);

struct PlaybackStatisticsEngineBreakdown {
    QString backendID;
    QString backendDisplayName;
    double playedDurationSeconds = 0;
    bool operator==(const PlaybackStatisticsEngineBreakdown&) const = default;
};

// Keyed by the voice identifier alone: one voice identifier under two engines is one entry.
struct PlaybackStatisticsVoiceBreakdown {
    QString voiceID;
    QString voiceDisplayName;
    double playedDurationSeconds = 0;
    bool operator==(const PlaybackStatisticsVoiceBreakdown&) const = default;
};

struct PlaybackStatisticsEngineVoiceID {
    QString backendID;
    QString voiceID;
    bool operator==(const PlaybackStatisticsEngineVoiceID&) const = default;
};

struct PlaybackStatisticsEngineVoiceBreakdown {
    QString backendID;
    QString voiceID;
    QString backendDisplayName;
    QString voiceDisplayName;
    double playedDurationSeconds = 0;
    PlaybackStatisticsEngineVoiceID id() const { return {backendID, voiceID}; }
    bool operator==(const PlaybackStatisticsEngineVoiceBreakdown&) const = default;
};

struct PlaybackStatisticsDailyTotal {
    QDateTime date; // the start of a calendar day
    double playedDurationSeconds = 0;
    bool operator==(const PlaybackStatisticsDailyTotal&) const = default;
};

struct PlaybackStatisticsSummary {
    PlaybackStatisticsPeriod period = PlaybackStatisticsPeriod::today;
    double totalPlayedDurationSeconds = 0;
    std::vector<PlaybackStatisticsEngineBreakdown> engines;
    std::vector<PlaybackStatisticsVoiceBreakdown> voices;
    std::vector<PlaybackStatisticsEngineVoiceBreakdown> engineVoices;
    // One entry per calendar day of the period's day range, days without playback at 0; none at all when
    // the period holds no record.
    std::vector<PlaybackStatisticsDailyTotal> dailyTotals;
    bool operator==(const PlaybackStatisticsSummary&) const = default;
};

} // namespace vz
