#pragma once
// The Playback & Storage section: how much replay audio stays on disk, whether played time is counted,
// when the speech model unloads (after idle minutes, never, under memory pressure) and the diagnostic
// unload overlay. A smaller replay-audio limit than what is stored is not applied here: the request
// leaves it pending, and the window asks before saved audio is deleted.

#include "Vevozozu/settings/detail/SettingsPaneModel.h"

#include <QPointer>
#include <memory>

namespace vz {

class AppState;
class PlaybackStatisticsRecorder;

class PlaybackStoragePaneModel final : public SettingsPaneModel {
    Q_OBJECT
    Q_PROPERTY(QString replayAudioPolicy READ replayAudioPolicy NOTIFY changed)
    Q_PROPERTY(QVariantList replayAudioPolicyOptions READ replayAudioPolicyOptions CONSTANT)
    Q_PROPERTY(QString usageSummary READ usageSummary NOTIFY changed)
    Q_PROPERTY(QString freeSpaceLine READ freeSpaceLine NOTIFY changed)
    Q_PROPERTY(QString temporaryOutputNote READ temporaryOutputNote NOTIFY changed)
    Q_PROPERTY(bool showsLowDiskWarning READ showsLowDiskWarning NOTIFY changed)
    Q_PROPERTY(bool statisticsTracking READ statisticsTracking NOTIFY changed)
    Q_PROPERTY(QString idleUnloadMode READ idleUnloadMode NOTIFY changed)
    Q_PROPERTY(QVariantList idleUnloadModeOptions READ idleUnloadModeOptions CONSTANT)
    Q_PROPERTY(bool showsIdleMinutes READ showsIdleMinutes NOTIFY changed)
    Q_PROPERTY(int idleMinutes READ idleMinutes NOTIFY changed)
    Q_PROPERTY(QString idleMinutesCaption READ idleMinutesCaption NOTIFY changed)
    Q_PROPERTY(QString memoryPressureMode READ memoryPressureMode NOTIFY changed)
    Q_PROPERTY(QVariantList memoryPressureModeOptions READ memoryPressureModeOptions CONSTANT)
    Q_PROPERTY(bool unloadOverlay READ unloadOverlay NOTIFY changed)
public:
    // The tracking switch writes what the recorder holds before it goes off; none: nothing to write.
    PlaybackStoragePaneModel(AppState& state, std::shared_ptr<PlaybackStatisticsRecorder> recorder,
                             QObject* parent = nullptr);
    ~PlaybackStoragePaneModel() override;

    QString replayAudioPolicy() const;
    static QVariantList replayAudioPolicyOptions();
    QString usageSummary() const;
    // Empty when the library volume's free space is not known.
    QString freeSpaceLine() const;
    // Empty unless replay audio is off.
    QString temporaryOutputNote() const;
    // Low disk space, and replay audio not off.
    bool showsLowDiskWarning() const;
    bool statisticsTracking() const;
    QString idleUnloadMode() const; // "never" or "afterMinutes"
    static QVariantList idleUnloadModeOptions();
    bool showsIdleMinutes() const;
    // The stored minutes (15 while the preference is never), never below 0.
    int idleMinutes() const;
    QString idleMinutesCaption() const;
    QString memoryPressureMode() const; // "off" or "automatic"
    static QVariantList memoryPressureModeOptions();
    bool unloadOverlay() const;

    Q_INVOKABLE void requestReplayAudioPolicy(const QString& policy);
    Q_INVOKABLE void setStatisticsTracking(bool enabled);
    // Never: 0 minutes and never; after: the stored minutes, or 15 coming from never.
    Q_INVOKABLE void setIdleUnloadMode(const QString& mode);
    Q_INVOKABLE void setIdleMinutes(int minutes);
    Q_INVOKABLE void setMemoryPressureMode(const QString& mode);
    Q_INVOKABLE void setUnloadOverlay(bool shown);

private:
    QPointer<AppState> m_state;
    std::shared_ptr<PlaybackStatisticsRecorder> m_recorder;
};

} // namespace vz
