#pragma once
// What the statistics window reads of the application state and asks of it. The state's own binding
// implements it; tests give a fake. `changed` fires after any of the values below changed.

#include "Vevozozu/statistics/PlaybackStatisticsCalendar.h"
#include "Vevozozu/statistics/PlaybackStatisticsRecords.h"
#include "Vevozozu/statistics/ReadNowBarAppearance.h"
#include "platform/async/Executor.h"
#include "platform/async/OwnedTasks.h"
#include "platform/async/Task.h"

#include <QObject>

#include <memory>
#include <optional>

namespace vz {

class PlaybackStatisticsViewHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool playbackStatisticsTrackingEnabled() const = 0;
    virtual std::shared_ptr<const PlaybackStatisticsSummary> playbackStatisticsSummary() const = 0;
    virtual bool hasPlaybackStatistics() const = 0;
    virtual bool isLoadingPlaybackStatistics() const = 0;
    virtual std::optional<QString> playbackStatisticsLoadError() const = 0;
    // The current player theme's colours; the chart takes its own from them.
    virtual ReadNowBarAppearance playerAppearance() const = 0;
    virtual PlaybackStatisticsCalendar calendar() const = 0;

    // Loads the period's summary into the values above; runs to its end even when its awaiter stops.
    virtual Task<void> loadPlaybackStatistics(PlaybackStatisticsPeriod period, QDateTime now) = 0;
    virtual void setPlaybackStatisticsTrackingEnabled(bool enabled) = 0;
    virtual Task<void> clearPlaybackStatistics() = 0;

    virtual Executor& executor() = 0;

    // Runs a load or a clear as a task of the host's own, which ends when the host goes: the view that
    // asked for it may go first.
    void start(Task<void> work)
    {
        if (!m_tasks)
            m_tasks = std::make_unique<OwnedTasks>(executor());
        m_tasks->spawn(std::move(work));
    }

signals:
    void changed();
    // Played time reached the store while the view is open: the view loads its period again.
    void playedTimeRecorded();

private:
    std::unique_ptr<OwnedTasks> m_tasks;
};

} // namespace vz
