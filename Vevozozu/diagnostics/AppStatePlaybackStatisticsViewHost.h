#pragma once
// The statistics window's host in the application: the state's statistics values, the player theme's
// colours for the chart, and the state's statistics operations.

#include "Vevozozu/app-state/records/PlayerLookRecords.h"
#include "Vevozozu/diagnostics/AppStatePlaybackStatistics.h"
#include "Vevozozu/statistics/window/PlaybackStatisticsViewHost.h"

namespace vz {

class Statistics;

class AppStatePlaybackStatisticsViewHost final : public PlaybackStatisticsViewHost {
    Q_OBJECT
public:
    // The colours of a player theme (the player views' theme table).
    using ThemeAppearance = std::function<ReadNowBarAppearance(ReadNowBarTheme)>;

    AppStatePlaybackStatisticsViewHost(AppStatePlaybackStatistics& statistics,
                                       ThemeAppearance themeAppearance, QObject* parent = nullptr);

    bool playbackStatisticsTrackingEnabled() const override;
    std::shared_ptr<const PlaybackStatisticsSummary> playbackStatisticsSummary() const override;
    bool hasPlaybackStatistics() const override;
    bool isLoadingPlaybackStatistics() const override;
    std::optional<QString> playbackStatisticsLoadError() const override;
    ReadNowBarAppearance playerAppearance() const override;
    PlaybackStatisticsCalendar calendar() const override;
    Task<void> loadPlaybackStatistics(PlaybackStatisticsPeriod period, QDateTime now) override;
    void setPlaybackStatisticsTrackingEnabled(bool enabled) override;
    Task<void> clearPlaybackStatistics() override;
    Executor& executor() override;

private:
    const Statistics& values() const { return m_statistics.state().statistics(); }

    AppStatePlaybackStatistics& m_statistics;
    ThemeAppearance m_themeAppearance;
};

} // namespace vz
