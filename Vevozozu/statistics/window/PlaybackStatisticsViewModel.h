#pragma once
// The Playback Statistics view's state, in the form its Qt Quick view draws: which of unavailable, loading
// or the summary it shows, the summary's texts, the chart's bars, ticks and colours, the breakdown rows,
// the chosen period and the clear confirmation. Created with the view and dropped with it; every number
// comes from the host, and every action goes to it. It loads its period when shown, when another period
// is chosen, after a clear and whenever played time is recorded while it is open.

#include "Vevozozu/statistics/detail/PlaybackStatisticsChartAppearance.h"
#include "Vevozozu/statistics/window/PlaybackStatisticsViewHost.h"

#include <QColor>
#include <QPalette>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace vz {

// A theme colour as drawn on this desktop: system tokens take the application palette's roles.
QColor displayColor(const ReadNowBarColor& color, const QPalette& palette);

class PlaybackStatisticsViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool compact READ compact CONSTANT)
    Q_PROPERTY(bool trackingEnabled READ trackingEnabled NOTIFY changed)
    Q_PROPERTY(bool clearEnabled READ clearEnabled NOTIFY changed)
    Q_PROPERTY(QStringList periodTitles READ periodTitles CONSTANT)
    Q_PROPERTY(int periodIndex READ periodIndex NOTIFY changed)
    Q_PROPERTY(bool isShowingClearConfirmation READ isShowingClearConfirmation NOTIFY changed)
    // "unavailable", "loading" or "summary".
    Q_PROPERTY(QString contentState READ contentState NOTIFY changed)
    Q_PROPERTY(QString loadErrorText READ loadErrorText NOTIFY changed)
    Q_PROPERTY(bool showsTrackingOffNotice READ showsTrackingOffNotice NOTIFY changed)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptyDescription READ emptyDescription NOTIFY changed)
    Q_PROPERTY(QString summaryPeriodTitle READ summaryPeriodTitle NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(QString voicesCountText READ voicesCountText NOTIFY changed)
    Q_PROPERTY(bool showsChart READ showsChart NOTIFY changed)
    Q_PROPERTY(QString chartTitle READ chartTitle NOTIFY changed)
    Q_PROPERTY(double availableChartWidth READ availableChartWidth NOTIFY changed)
    Q_PROPERTY(double chartHeight READ chartHeight NOTIFY changed)
    Q_PROPERTY(QVariantList chartBars READ chartBars NOTIFY changed)
    Q_PROPERTY(QVariantList valueTicks READ valueTicks NOTIFY changed)
    Q_PROPERTY(QColor chartSurface READ chartSurface NOTIFY changed)
    Q_PROPERTY(QColor chartPrimaryText READ chartPrimaryText NOTIFY changed)
    Q_PROPERTY(QColor chartSecondaryText READ chartSecondaryText NOTIFY changed)
    Q_PROPERTY(QColor chartSeries READ chartSeries NOTIFY changed)
    Q_PROPERTY(QColor chartGrid READ chartGrid NOTIFY changed)
    Q_PROPERTY(QColor chartOutline READ chartOutline NOTIFY changed)
    Q_PROPERTY(QColor destructiveColor READ destructiveColor CONSTANT)
    Q_PROPERTY(QVariantList engineRows READ engineRows NOTIFY changed)
    Q_PROPERTY(QVariantList voiceRows READ voiceRows NOTIFY changed)
    Q_PROPERTY(QVariantList engineVoiceRows READ engineVoiceRows NOTIFY changed)

public:
    static constexpr double initialChartWidth = 720;

    // With a close action the view takes its compact side-pane look and shows a close button.
    PlaybackStatisticsViewModel(PlaybackStatisticsViewHost& host, std::function<void()> onClose = {},
                                QObject* parent = nullptr);

    bool compact() const { return bool(m_onClose); }
    bool trackingEnabled() const { return m_host.playbackStatisticsTrackingEnabled(); }
    bool clearEnabled() const { return m_host.hasPlaybackStatistics(); }
    QStringList periodTitles() const;
    int periodIndex() const { return int(m_period); }
    PlaybackStatisticsPeriod period() const { return m_period; }
    bool isShowingClearConfirmation() const { return m_isShowingClearConfirmation; }
    QString contentState() const;
    QString loadErrorText() const { return m_host.playbackStatisticsLoadError().value_or(QString()); }
    bool showsTrackingOffNotice() const { return !trackingEnabled(); }
    bool isEmpty() const;
    QString emptyTitle() const;
    QString emptyDescription() const;
    QString summaryPeriodTitle() const;
    QString totalText() const;
    QString voicesCountText() const;
    bool showsChart() const;
    QString chartTitle() const { return m_chartTitle; }
    double availableChartWidth() const { return m_availableChartWidth; }
    // min(max(width × 0.22, 220), 320)
    double chartHeight() const;
    QVariantList chartBars() const { return m_chartBars; }
    QVariantList valueTicks() const { return m_valueTicks; }
    QColor chartSurface() const;
    QColor chartPrimaryText() const;
    QColor chartSecondaryText() const;
    QColor chartSeries() const;
    QColor chartGrid() const;
    QColor chartOutline() const;
    // The clear button's text: the system red.
    QColor destructiveColor() const;
    QVariantList engineRows() const;
    QVariantList voiceRows() const;
    QVariantList engineVoiceRows() const;

    // The view was shown: load its period.
    Q_INVOKABLE void start();
    Q_INVOKABLE void selectPeriod(int index);
    Q_INVOKABLE void setTrackingEnabled(bool enabled);
    Q_INVOKABLE void requestClear();
    // Clears, then loads the current period again.
    Q_INVOKABLE void confirmClear();
    Q_INVOKABLE void cancelClear();
    Q_INVOKABLE void close();
    // The chart's measured width; a change of 0.5 points or less is ignored.
    Q_INVOKABLE void reportChartWidth(double width);

signals:
    void changed();

private:
    void load();
    void rebuildChart();
    PlaybackStatisticsChartAppearance chartAppearance() const;
    QColor themed(ReadNowBarColor PlaybackStatisticsChartAppearance::*role, double opacity = 1) const;
    static Task<void> clearThenLoad(PlaybackStatisticsViewHost* host, PlaybackStatisticsPeriod period);

    PlaybackStatisticsViewHost& m_host;
    std::function<void()> m_onClose;
    PlaybackStatisticsPeriod m_period = PlaybackStatisticsPeriod::today;
    bool m_isShowingClearConfirmation = false;
    double m_availableChartWidth = initialChartWidth;
    QString m_chartTitle;
    QVariantList m_chartBars;
    QVariantList m_valueTicks;
};

} // namespace vz
