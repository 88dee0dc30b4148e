#pragma once
// The Experiments pane's predictive-buffering section as its view draws it: whether it shows the live read,
// the most recent one or nothing yet, the developer rows of that read (or the empty state with the learned
// profile of the selected engine), and the reset of what has been learned with its confirmation. The rows
// are computed again whenever a field they read changes. Main thread only.

#include "Vevozozu/speech-service/StreamingPlaybackRecords.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

namespace vz {

class AppState;
class AdaptivePlaybackProfileStoring;
class CoordinatorPerformanceStoring;

class PredictiveBufferingSectionModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString explanation READ explanation CONSTANT)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString statusSymbol READ statusSymbol NOTIFY changed)
    Q_PROPERTY(bool showsRows READ showsRows NOTIFY changed)
    // [{label, primaryValue, secondaryValue, hasSecondaryValue, isWarning}]; in the empty state the one
    // learned-profile row.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(bool canReset READ canReset NOTIFY changed)
    Q_PROPERTY(bool isConfirmingReset READ isConfirmingReset NOTIFY changed)
    Q_PROPERTY(QString resetMessage READ resetMessage NOTIFY changed)

public:
    struct Dependencies {
        AppState* state = nullptr;
        // The engines' stored performance profiles, which go with a reset; none: nothing is stored.
        std::shared_ptr<CoordinatorPerformanceStoring> performanceProfiles;
        // The speech service's startup metrics of the live read, when there is one.
        std::function<std::optional<StartupAudioMetrics>()> startupAudioMetrics;
        // What the engines have learned; none: nothing yet.
        std::shared_ptr<AdaptivePlaybackProfileStoring> profiles;
    };
    explicit PredictiveBufferingSectionModel(Dependencies dependencies, QObject* parent = nullptr);

    static QString explanation();
    QString statusText() const;
    QString statusSymbol() const;
    bool showsRows() const;
    QVariantList rows() const;
    QString emptyTitle() const;
    bool canReset() const;
    bool isConfirmingReset() const { return m_isConfirmingReset; }
    QString resetMessage() const;

    Q_INVOKABLE void requestReset();
    Q_INVOKABLE void resetCurrentEngine();
    Q_INVOKABLE void resetAllEngines();
    Q_INVOKABLE void cancelReset();

signals:
    void changed();

private:
    Q_SLOT void sourceChanged() { emit changed(); }
    bool isLive() const;

    QPointer<AppState> m_state;
    std::shared_ptr<CoordinatorPerformanceStoring> m_performanceProfiles;
    std::function<std::optional<StartupAudioMetrics>()> m_startupAudioMetrics;
    std::shared_ptr<AdaptivePlaybackProfileStoring> m_profiles;
    bool m_isConfirmingReset = false;
};

} // namespace vz
