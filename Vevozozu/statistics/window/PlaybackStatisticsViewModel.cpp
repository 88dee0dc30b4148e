/*
 * Turns the host's summary, load error and theme into the texts, colours and row maps that a Qt
 * Quick view binds to. The text and row getters read the host afresh at each call, while the
 * chart's title, bars and ticks are cached members that are refilled when the host changes or the
 * measured width moves. That refill has to come before the changed signal, because bindings read
 * the cached members in answer to it. Actions run the other way: loads and clears become tasks
 * handed to the host, and their results come back through the host's own signal.
 */
#include "Vevozozu/statistics/window/PlaybackStatisticsViewModel.h"

#include "Vevozozu/statistics/detail/PlaybackStatisticsChartPresentation.h"
#include "Vevozozu/statistics/detail/PlaybackStatisticsFormatting.h"

#include <QGuiApplication>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace vz {

namespace {

using Token = ReadNowBarColor::Token;

// Fill supplies the columns that differ between breakdowns, and the duration is added here so that
// all three tables format it alike. Rows keep the order of the entries.
template <class Entry, class Fill> QVariantList rows(const std::vector<Entry>& entries, Fill fill)
{
    QVariantList list;
    for (const auto& entry : entries) {
        QVariantMap row = fill(entry);
        row.insert(QStringLiteral("duration"), formattedPlaybackDuration(entry.playedDurationSeconds));
        list.append(row);
    }
    return list;
}

} // namespace

// Fixed colours and the red, yellow and teal tokens ignore the palette; the accent, the two text
// tokens and the surface follow it.
QColor displayColor(const ReadNowBarColor& color, const QPalette& palette)
{
    switch (color.token) {
    case Token::fixed:
        return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue));
    case Token::macOSAccent:
        return palette.color(QPalette::Highlight);
    case Token::systemPrimary:
        return palette.color(QPalette::WindowText);
    case Token::systemSecondary: {
        // Secondary text is the window text at 55% opacity, so what lies beneath shows through and
        // it works on light and dark palettes alike.
        QColor text = palette.color(QPalette::WindowText);
        text.setAlphaF(0.55f);
        return text;
    }
    case Token::systemRed:
        return QColor(255, 59, 48);
    case Token::systemYellow:
        return QColor(255, 204, 0);
    case Token::systemTeal:
        return QColor(48, 176, 199);
    // The surface shares the return after the switch, which also gives a colour for a value that
    // matches no case.
    case Token::systemSurface:
        break;
    }
    return palette.color(QPalette::Window);
}

// The host is kept by reference and must outlive the model.
PlaybackStatisticsViewModel::PlaybackStatisticsViewModel(PlaybackStatisticsViewHost& host,
                                                         std::function<void()> onClose, QObject* parent)
    : QObject(parent), m_host(host), m_onClose(std::move(onClose))
{
    // Passing this as the context object makes Qt drop the connection when the model is destroyed.
    connect(&m_host, &PlaybackStatisticsViewHost::changed, this, [this] {
        rebuildChart();
        emit changed();
    });
    // A read playing while the view is open shows its time as it is recorded.
    connect(&m_host, &PlaybackStatisticsViewHost::playedTimeRecorded, this,
            &PlaybackStatisticsViewModel::load);
    // The host may already hold a summary, and the first bindings are read before any signal
    // arrives, so the chart needs its title, bars and ticks now.
    rebuildChart();
}

// Positions in this list are the indexes that selectPeriod takes and periodIndex returns, so the
// order of the period array has to match the enum's values.
QStringList PlaybackStatisticsViewModel::periodTitles() const
{
    QStringList titles;
    for (auto period : allPlaybackStatisticsPeriods)
        titles.append(playbackStatisticsPeriodTitle(period));
    return titles;
}

// The host's loading flag is not consulted: with neither an error nor a summary the state is
// "loading", even if no load is running.
QString PlaybackStatisticsViewModel::contentState() const
{
    if (m_host.playbackStatisticsLoadError())
        return QStringLiteral("unavailable");
    // An older summary stays on screen while a new period loads.
    if (m_host.playbackStatisticsSummary())
        return QStringLiteral("summary");
    return QStringLiteral("loading");
}

// A missing summary counts as empty, and so does one whose total is zero.
bool PlaybackStatisticsViewModel::isEmpty() const
{
    const auto summary = m_host.playbackStatisticsSummary();
    return !summary || summary->totalPlayedDurationSeconds <= 0;
}

// The wording follows the period of the summary held, not the one just chosen, so it stays true of
// the figures on screen while another period loads.
QString PlaybackStatisticsViewModel::emptyTitle() const
{
    const auto summary = m_host.playbackStatisticsSummary();
    if (!summary || summary->period == PlaybackStatisticsPeriod::allTime)
        return QStringLiteral("No Playback Time Yet");
    return QStringLiteral("No Playback Time for %1").arg(playbackStatisticsPeriodTitle(summary->period));
}

// Makes the same split as emptyTitle, because pointing the reader to All Time helps only when a
// shorter period is shown.
QString PlaybackStatisticsViewModel::emptyDescription() const
{
    const auto summary = m_host.playbackStatisticsSummary();
    if (!summary || summary->period == PlaybackStatisticsPeriod::allTime)
        return QStringLiteral("Playback time will appear here after audio begins playing.");
    return QStringLiteral(
        "No recorded audio advanced during this period. Choose All Time to see your full local total.");
}

QString PlaybackStatisticsViewModel::summaryPeriodTitle() const
{
    const auto summary = m_host.playbackStatisticsSummary();
    return summary ? playbackStatisticsPeriodTitle(summary->period) : QString();
}

QString PlaybackStatisticsViewModel::totalText() const
{
    const auto summary = m_host.playbackStatisticsSummary();
    return formattedPlaybackDuration(summary ? summary->totalPlayedDurationSeconds : 0);
}

// The locale comes from the host's calendar rather than the application default. The cast picks
// one integer overload of toString for the size.
QString PlaybackStatisticsViewModel::voicesCountText() const
{
    const auto summary = m_host.playbackStatisticsSummary();
    return m_host.calendar().locale().toString(qlonglong(summary ? summary->voices.size() : 0));
}

// Decided by the held summary's period, so choosing Today leaves the older chart up until the new
// summary arrives.
bool PlaybackStatisticsViewModel::showsChart() const
{
    const auto summary = m_host.playbackStatisticsSummary();
    return summary && summary->period != PlaybackStatisticsPeriod::today;
}

// At the initial width of 720 the product is 158.4, which is raised to 220; 1200 gives 264, and
// 2000 gives 440, which is cut to 320.
double PlaybackStatisticsViewModel::chartHeight() const
{
    return std::min(std::max(m_availableChartWidth * 0.22, 220.0), 320.0);
}

PlaybackStatisticsChartAppearance PlaybackStatisticsViewModel::chartAppearance() const
{
    return PlaybackStatisticsChartAppearance(m_host.playerAppearance());
}

QColor PlaybackStatisticsViewModel::themed(ReadNowBarColor PlaybackStatisticsChartAppearance::*role,
                                           double opacity) const
{
    QColor color = displayColor(chartAppearance().*role, QGuiApplication::palette());
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QColor PlaybackStatisticsViewModel::chartSurface() const
{
    return themed(&PlaybackStatisticsChartAppearance::surface);
}
QColor PlaybackStatisticsViewModel::chartPrimaryText() const
{
    return themed(&PlaybackStatisticsChartAppearance::primaryText);
}
QColor PlaybackStatisticsViewModel::chartSecondaryText() const
{
    return themed(&PlaybackStatisticsChartAppearance::secondaryText);
}
QColor PlaybackStatisticsViewModel::chartSeries() const
{
    return themed(&PlaybackStatisticsChartAppearance::series);
}
QColor PlaybackStatisticsViewModel::chartGrid() const
{
    return themed(&PlaybackStatisticsChartAppearance::grid, PlaybackStatisticsChartAppearance::gridOpacity);
}
QColor PlaybackStatisticsViewModel::chartOutline() const
{
    return themed(&PlaybackStatisticsChartAppearance::outline,
                  PlaybackStatisticsChartAppearance::outlineOpacity);
}

// Bypasses the player theme, so the value does not vary and can be a constant property.
QColor PlaybackStatisticsViewModel::destructiveColor() const
{
    return displayColor(ReadNowBarColor::system(Token::systemRed), QGuiApplication::palette());
}

// The local shared pointer keeps the summary alive while its entries are walked. The detail is
// left empty, not left out, so that rows of the three tables have the same keys.
QVariantList PlaybackStatisticsViewModel::engineRows() const
{
    const auto summary = m_host.playbackStatisticsSummary();
    if (!summary)
        return {};
    return rows(summary->engines, [](const PlaybackStatisticsEngineBreakdown& e) {
        return QVariantMap{{"id", e.backendID}, {"name", e.backendDisplayName}, {"detail", QString()}};
    });
}

QVariantList PlaybackStatisticsViewModel::voiceRows() const
{
    const auto summary = m_host.playbackStatisticsSummary();
    if (!summary)
        return {};
    return rows(summary->voices, [](const PlaybackStatisticsVoiceBreakdown& v) {
        return QVariantMap{{"id", v.voiceID}, {"name", v.voiceDisplayName}, {"detail", QString()}};
    });
}

QVariantList PlaybackStatisticsViewModel::engineVoiceRows() const
{
    const auto summary = m_host.playbackStatisticsSummary();
    if (!summary)
        return {};
    return rows(summary->engineVoices, [](const PlaybackStatisticsEngineVoiceBreakdown& e) {
        // Both identifiers make the row's identity: one voice under two engines is two rows.
        return QVariantMap{{"id", e.backendID + u'\n' + e.voiceID},
                           {"name", e.voiceDisplayName},
                           {"detail", e.backendDisplayName}};
    });
}

// Refills the cached chart from the held summary and the current width. It emits nothing; callers
// signal once it has returned.
void PlaybackStatisticsViewModel::rebuildChart()
{
    m_chartBars.clear();
    m_valueTicks.clear();
    const auto summary = m_host.playbackStatisticsSummary();
    // A named vector lets the conditional below yield a reference without a copy, and it lives as
    // long as the presentation built from it.
    const std::vector<PlaybackStatisticsDailyTotal> none;
    const PlaybackStatisticsChartPresentation presentation(summary ? summary->dailyTotals : none,
                                                           m_host.calendar(), m_availableChartWidth);
    m_chartTitle = QStringLiteral("Playback by %1")
                       .arg(playbackStatisticsChartGranularityWord(presentation.granularity()));

    // Taken over buckets, not days, since a weekly bar can be taller than any single day.
    double maximum = 0;
    for (const auto& bucket : presentation.buckets())
        maximum = std::max(maximum, bucket.playedDurationSeconds);
    // The code below relies on at least one tick and on a last tick above zero, also when the
    // maximum is 0: back() needs an element, and top is the divisor for ticks and bars.
    const std::vector<double> ticks = playbackStatisticsValueAxisTicks(maximum);
    const double top = ticks.back();
    for (double tick : ticks)
        m_valueTicks.append(
            QVariantMap{{"fraction", tick / top}, {"label", formattedPlaybackDuration(tick)}});
    for (const auto& slot : presentation.displaySlots()) {
        // With a stride of 3, slots 0, 3 and 6 carry a label; the others get an empty string and
        // keep their bar.
        const bool labelled = slot.index % presentation.axisLabelStride() == 0;
        m_chartBars.append(QVariantMap{
            {"id", slot.id()},
            {"axisLabel", labelled ? presentation.axisLabel(slot.bucket) : QString()},
            {"fraction", slot.bucket.playedDurationSeconds / top},
            {"accessibilityLabel", presentation.accessibilityLabel(slot.bucket)},
            {"accessibilityValue", formattedPlaybackDuration(slot.bucket.playedDurationSeconds)},
        });
    }
}

void PlaybackStatisticsViewModel::start()
{
    load();
}

// Reads the clock at each call, so a reload after midnight asks with the new day's time. It
// returns without waiting for the load.
void PlaybackStatisticsViewModel::load()
{
    m_host.start(m_host.loadPlaybackStatistics(m_period, m_host.executor().wallClock()));
}

void PlaybackStatisticsViewModel::selectPeriod(int index)
{
    // The range check has to precede the array access; choosing the current period again is
    // dropped without a load.
    if (index < 0 || index >= int(allPlaybackStatisticsPeriods.size()) || index == int(m_period))
        return;
    m_period = allPlaybackStatisticsPeriods[std::size_t(index)];
    // Signalled before the load so that the picker moves at once.
    emit changed();
    load();
}

// Keeps no copy and emits nothing here: the switch shows what the host reports, whether or not the
// request took effect.
void PlaybackStatisticsViewModel::setTrackingEnabled(bool enabled)
{
    m_host.setPlaybackStatisticsTrackingEnabled(enabled);
}

// Opens the confirmation and deletes nothing.
void PlaybackStatisticsViewModel::requestClear()
{
    if (!clearEnabled() || m_isShowingClearConfirmation)
        return;
    m_isShowingClearConfirmation = true;
    emit changed();
}

void PlaybackStatisticsViewModel::confirmClear()
{
    // The flag doubles as a guard: a second confirmation finds it false, so one request leads to
    // at most one clear.
    if (!m_isShowingClearConfirmation)
        return;
    m_isShowingClearConfirmation = false;
    emit changed();
    // Runs to its end even if the view goes away meanwhile.
    m_host.start(clearThenLoad(&m_host, m_period));
}

// Static, with the host and period passed in, so the suspended coroutine holds nothing of a model
// that may be gone by then. The period is the one current at confirmation; a later choice does not
// alter this reload. If the clear throws, the load is skipped.
Task<void> PlaybackStatisticsViewModel::clearThenLoad(PlaybackStatisticsViewHost* host,
                                                      PlaybackStatisticsPeriod period)
{
    co_await host->clearPlaybackStatistics();
    co_await host->loadPlaybackStatistics(period, host->executor().wallClock());
}

void PlaybackStatisticsViewModel::cancelClear()
{
    if (!m_isShowingClearConfirmation)
        return;
    m_isShowingClearConfirmation = false;
    emit changed();
}

void PlaybackStatisticsViewModel::close()
{
    // Calling an empty std::function would throw, and a model made without a close action has one.
    if (m_onClose)
        m_onClose();
}

void PlaybackStatisticsViewModel::reportChartWidth(double width)
{
    // The distance is measured from the last accepted width, so small steps add up until they pass
    // half a point. The finite check is needed because a comparison with NaN is false and would
    // let it through.
    if (!std::isfinite(width) || std::abs(width - m_availableChartWidth) <= 0.5)
        return;
    m_availableChartWidth = width;
    rebuildChart();
    emit changed();
}

} // namespace vz
