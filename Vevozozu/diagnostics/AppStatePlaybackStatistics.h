#pragma once
// The application state's side of the playback statistics: the tracking switch with its preference, the
// samples of the playback clock that playback code hands to the recorder, the engine and voice of what is
// playing, and loading or clearing the summaries the statistics window shows.
//
// Every operation returns at once or is a task of its own on the state's loop; failures never reach the
// caller: a load shows its error in the state, a clear and the switch report through the status line.
// When a sample of the playing read gets played time into the store it says so, so that an open
// statistics window can load its period again.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/statistics/PlaybackStatisticsRecorder.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace vz {

class AppStatePlaybackStatistics : public QObject {
    Q_OBJECT
public:
    using Identity = PlaybackStatisticsRecorder::PlaybackIdentity;
    // The name under which a voice of an engine is shown; the voice identifier where it has none.
    using VoiceNaming = std::function<QString(const QString& voiceID, const QString& backendID)>;

    static inline const QString trackingEnabledStatus =
        QStringLiteral("Playback statistics tracking enabled.");
    static inline const QString trackingDisabledStatus =
        QStringLiteral("Playback statistics tracking disabled. Existing totals stay available.");
    static inline const QString clearedStatus = QStringLiteral("Cleared playback statistics.");
    static inline const QString clearFailedStatusPrefix =
        QStringLiteral("Could not clear playback statistics: ");

    struct Dependencies {
        // What plays: a sample reads its clock. Required: construction stops without it.
        std::shared_ptr<SpeechSynthesizing> speech;
        // None: nothing is recorded, loaded or cleared.
        std::shared_ptr<PlaybackStatisticsRecorder> recorder;
        std::shared_ptr<PlaybackStatisticsStoring> store;
        VoiceNaming voiceDisplayName;
    };

    AppStatePlaybackStatistics(AppState& state, Dependencies dependencies);

    AppState& state() const { return *m_state; }

    void setPlaybackStatisticsTrackingEnabled(bool enabled);
    // The switch alone, for a settings pane that neither samples nor loads; no recorder: nothing to
    // write before it goes off.
    static void setPlaybackStatisticsTrackingEnabled(AppState& state,
                                                     std::shared_ptr<PlaybackStatisticsRecorder> recorder,
                                                     bool enabled);
    // Pause, the stop paths, the start of a seek and the end of a session: one more sample, then a flush.
    void samplePlaybackStatistics();
    // The progress tick, with the snapshot it already took.
    void observePlaybackStatistics(const StreamingPlaybackTimelineSnapshot& snapshot);
    std::optional<Identity> currentPlaybackStatisticsIdentity() const;
    Task<void> loadPlaybackStatistics(PlaybackStatisticsPeriod period, QDateTime now);
    Task<void> clearPlaybackStatistics();
    // The last step of the state's shutdown.
    Task<void> flushPlaybackStatistics();

signals:
    // A sample's record reached the store (not the write of switching tracking off or of shutdown).
    void playedTimeRecorded();

private:
    static Task<void> sampleIn(QPointer<AppStatePlaybackStatistics> self,
                               std::shared_ptr<PlaybackStatisticsRecorder> recorder, Executor* executor,
                               std::optional<StreamingPlaybackTimelineSnapshot> snapshot,
                               std::optional<Identity> identity, bool trackingEnabled, double sampledAtUptime,
                               bool thenFlush);
    static Task<void> switchOffIn(QPointer<AppState> state,
                                  std::shared_ptr<PlaybackStatisticsRecorder> recorder);
    static Task<void> loadIn(QPointer<AppState> state, std::shared_ptr<PlaybackStatisticsStoring> store,
                             PlaybackStatisticsPeriod period, QDateTime now);
    static Task<void> clearIn(QPointer<AppState> state, std::shared_ptr<PlaybackStatisticsRecorder> recorder,
                              std::shared_ptr<PlaybackStatisticsStoring> store);
    void sample(std::optional<StreamingPlaybackTimelineSnapshot> snapshot, bool thenFlush);

    QPointer<AppState> m_state;
    Dependencies d;
};

} // namespace vz
