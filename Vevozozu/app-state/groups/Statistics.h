#pragma once
// What the statistics window shows: whether played time is recorded, the loaded summary of the chosen
// period (held as the statistics hand it over), and the state of its load.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/app-state/records/DeveloperDiagnosticsRecords.h"

#include <memory>
#include <optional>

namespace vz {

class PreferenceStore;

using PlaybackStatisticsSummaryHandle = std::shared_ptr<const PlaybackStatisticsSummary>;

class Statistics : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(bool, playbackStatisticsTrackingEnabled, setPlaybackStatisticsTrackingEnabled)
    VZ_OBSERVABLE(PlaybackStatisticsSummaryHandle, playbackStatisticsSummary, setPlaybackStatisticsSummary)
    VZ_OBSERVABLE(bool, hasPlaybackStatistics, setHasPlaybackStatistics)
    VZ_OBSERVABLE(bool, isLoadingPlaybackStatistics, setIsLoadingPlaybackStatistics)
    VZ_OBSERVABLE(std::optional<QString>, playbackStatisticsLoadError, setPlaybackStatisticsLoadError)

public:
    explicit Statistics(const PreferenceStore& defaults, QObject* parent = nullptr);

    static inline const QString trackingEnabledKey = QStringLiteral("playbackStatistics.trackingEnabled");
};

} // namespace vz
