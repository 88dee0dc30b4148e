/*
 * Adapts the application state to the interface that the statistics window reads. The getters look
 * up the present value at each call and cache nothing, while the constructor turns the state's
 * separate change signals into the single one the window listens to. Operations are passed on to
 * the statistics object, which is held by reference and must therefore outlive this host.
 */
#include "Vevozozu/diagnostics/AppStatePlaybackStatisticsViewHost.h"

#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/Statistics.h"

namespace vz {

AppStatePlaybackStatisticsViewHost::AppStatePlaybackStatisticsViewHost(AppStatePlaybackStatistics& statistics,
                                                                       ThemeAppearance themeAppearance,
                                                                       QObject* parent)
    : PlaybackStatisticsViewHost(parent), m_statistics(statistics),
      m_themeAppearance(std::move(themeAppearance))
{
    const Statistics* group = &m_statistics.state().statistics();
    // The list compiles only while all these signals share one pointer type; a signal of
    // Statistics with other arguments needs a connect of its own.
    for (auto signal :
         {&Statistics::playbackStatisticsTrackingEnabledChanged,
          &Statistics::playbackStatisticsSummaryChanged, &Statistics::hasPlaybackStatisticsChanged,
          &Statistics::isLoadingPlaybackStatisticsChanged, &Statistics::playbackStatisticsLoadErrorChanged})
        connect(group, signal, this, &PlaybackStatisticsViewHost::changed);
    // The chart's colours come from the player theme, so a theme change has to refresh the window
    // although no statistic moved.
    connect(&m_statistics.state().look(), &PlayerLook::readNowOverlayBarThemeChanged, this,
            &PlaybackStatisticsViewHost::changed);
    // Kept apart from changed: a stored record alters none of the values above until a load
    // fetches it.
    connect(&m_statistics, &AppStatePlaybackStatistics::playedTimeRecorded, this,
            &PlaybackStatisticsViewHost::playedTimeRecorded);
}

bool AppStatePlaybackStatisticsViewHost::playbackStatisticsTrackingEnabled() const
{
    return values().playbackStatisticsTrackingEnabled();
}

std::shared_ptr<const PlaybackStatisticsSummary>
AppStatePlaybackStatisticsViewHost::playbackStatisticsSummary() const
{
    // Null after a clear or a failed load, so callers must test it.
    return values().playbackStatisticsSummary();
}

bool AppStatePlaybackStatisticsViewHost::hasPlaybackStatistics() const
{
    return values().hasPlaybackStatistics();
}

bool AppStatePlaybackStatisticsViewHost::isLoadingPlaybackStatistics() const
{
    return values().isLoadingPlaybackStatistics();
}

std::optional<QString> AppStatePlaybackStatisticsViewHost::playbackStatisticsLoadError() const
{
    return values().playbackStatisticsLoadError();
}

ReadNowBarAppearance AppStatePlaybackStatisticsViewHost::playerAppearance() const
{
    // The theme function has to be set: calling an empty std::function throws.
    return m_themeAppearance(m_statistics.state().look().readNowOverlayBarTheme());
}

PlaybackStatisticsCalendar AppStatePlaybackStatisticsViewHost::calendar() const
{
    // The same source as the load uses, so the window and the summary divide time alike.
    return PlaybackStatisticsCalendar::current();
}

Task<void> AppStatePlaybackStatisticsViewHost::loadPlaybackStatistics(PlaybackStatisticsPeriod period,
                                                                      QDateTime now)
{
    // The task carries no result; the summary or the error arrives through the state's values.
    return m_statistics.loadPlaybackStatistics(period, std::move(now));
}

void AppStatePlaybackStatisticsViewHost::setPlaybackStatisticsTrackingEnabled(bool enabled)
{
    // After switching off, the getter goes on reading true until the recorder's flush has
    // finished.
    m_statistics.setPlaybackStatisticsTrackingEnabled(enabled);
}

Task<void> AppStatePlaybackStatisticsViewHost::clearPlaybackStatistics()
{
    return m_statistics.clearPlaybackStatistics();
}

Executor& AppStatePlaybackStatisticsViewHost::executor()
{
    return m_statistics.state().executor();
}

} // namespace vz
