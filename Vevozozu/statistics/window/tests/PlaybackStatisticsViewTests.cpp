/*
 * Checks the view model on its own and then the real QML view, both over a fake host that logs
 * requests and returns prepared summaries. Tasks advance when the test drives its ManualExecutor,
 * so a request is followed by a run of the loop before its effects are checked. The view tests
 * look items up by name, click them with synthetic mouse events and read their properties back,
 * which makes those names part of what is tested. Two of them also save pictures when Qt runs on
 * the xcb platform.
 */
#include "Vevozozu/statistics/tests/StatisticsTestSupport.h"
#include "Vevozozu/statistics/window/PlaybackStatisticsViewModel.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-testing/QuickItems.h"
#include <gtest/gtest.h>

using namespace vz;
using namespace vz::testing;
using Period = PlaybackStatisticsPeriod;

namespace {

// The player theme with a dark brown surface, white and grey texts, a green accent and a blue progress.
ReadNowBarAppearance brownTheme()
{
    using C = ReadNowBarColor;
    // The colours are matched by position, so their order matters. The chart tests expect the
    // first one back as the surface and the blue as the series colour.
    return {C::rgb(28, 19, 12),  C::rgb(28, 19, 12),   C::rgb(255, 255, 255), C::rgb(174, 174, 178),
            C::rgb(52, 199, 89), C::rgb(10, 132, 255), C::rgb(10, 132, 255),  C::rgb(52, 199, 89),
            C::rgb(255, 69, 58), C::rgb(255, 214, 10), C::rgb(0, 199, 190)};
}

// The application state as the window sees it, with every call it receives.
class FakeHost final : public PlaybackStatisticsViewHost {
public:
    // The loop is held by reference, so fixtures declare it ahead of the host.
    explicit FakeHost(ManualExecutor& loop) : m_loop(loop) {}

    // These fields can be written directly before a model exists. Afterwards go through set(),
    // because a plain assignment emits no signal and leaves the model's cached chart stale.
    bool tracking = true;
    std::shared_ptr<const PlaybackStatisticsSummary> summary;
    bool hasStatistics = false;
    bool loading = false;
    std::optional<QString> loadError;
    // What a load delivers: the summary of the period asked for.
    std::function<PlaybackStatisticsSummary(Period)> answer;
    // Requests in the order they arrived, as short texts such as "load Today", "tracking 0" or
    // "clear", so that one comparison checks both content and order.
    QStringList calls;

    // Makes every edit first and signals once, so the model does not see a half-changed state.
    void set(std::function<void(FakeHost&)> change)
    {
        change(*this);
        emit changed();
    }

    bool playbackStatisticsTrackingEnabled() const override { return tracking; }
    std::shared_ptr<const PlaybackStatisticsSummary> playbackStatisticsSummary() const override
    {
        return summary;
    }
    bool hasPlaybackStatistics() const override { return hasStatistics; }
    bool isLoadingPlaybackStatistics() const override { return loading; }
    std::optional<QString> playbackStatisticsLoadError() const override { return loadError; }
    ReadNowBarAppearance playerAppearance() const override { return brownTheme(); }
    // A fixed zone and locale keep texts such as "Mar 4" independent of the machine that runs the
    // tests.
    PlaybackStatisticsCalendar calendar() const override
    {
        return PlaybackStatisticsCalendar(QTimeZone("UTC"), QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // Logs the period, then delivers the prepared answer through set(). With no answer given, the
    // held summary and error stay as they were and nothing is signalled.
    Task<void> loadPlaybackStatistics(Period period, QDateTime now) override
    {
        calls << QStringLiteral("load %1").arg(playbackStatisticsPeriodTitle(period));
        if (answer)
            set([&](FakeHost& h) {
                h.summary = std::make_shared<PlaybackStatisticsSummary>(answer(period));
            });
        // Makes the function a coroutine, which its Task return type needs; as nothing is awaited,
        // the body finishes in one go.
        co_return;
    }
    // Logs the request but leaves the tracking field alone, which lets a test tell a switch that
    // follows the host from one that follows the click.
    void setPlaybackStatisticsTrackingEnabled(bool enabled) override
    {
        calls << QStringLiteral("tracking %1").arg(enabled);
    }
    // Removes the summary and the clearable state in one change, so the view goes back to loading
    // with its clear button disabled.
    Task<void> clearPlaybackStatistics() override
    {
        calls << QStringLiteral("clear");
        set([](FakeHost& h) {
            h.summary.reset();
            h.hasStatistics = false;
        });
        co_return;
    }
    Executor& executor() override { return m_loop; }

private:
    ManualExecutor& m_loop;
};

// A week of listening with three voices under two engines.
PlaybackStatisticsSummary weekSummary(Period period = Period::last7Days)
{
    // The period changes only the label: the figures stay those of the week, so a summary marked
    // as today still has seven daily totals.
    PlaybackStatisticsSummary s;
    s.period = period;
    // Each breakdown and the daily totals add up to this number: 3300 + 600 by engine, 2400 + 900
    // + 600 by voice. Change them together; 3900 seconds reads as "1:05:00".
    s.totalPlayedDurationSeconds = 3900;
    s.engines = {{kokoroID, "Kokoro", 3300}, {"other", "Other Engine", 600}};
    s.voices = {{"af_heart", "Heart", 2400}, {"af_bella", "Bella", 900}, {"am_adam", "Adam", 600}};
    s.engineVoices = {{kokoroID, "af_heart", "Kokoro", "Heart", 2400},
                      {kokoroID, "af_bella", "Kokoro", "Bella", 900},
                      {"other", "am_adam", "Other Engine", "Adam", 600}};
    // The days run from March 9 to 15, so index 2 is March 11 with 1200 seconds. The zeros at 1
    // and 4 stand for days without listening.
    const double perDay[] = {300, 0, 1200, 450, 0, 1350, 600};
    for (int i = 0; i < 7; ++i)
        s.dailyTotals.push_back({QDate(2025, 3, 9 + i).startOfDay(QTimeZone("UTC")), perDay[i]});
    return s;
}

// Members are built in this order and destroyed in reverse, so the model goes before the host it
// refers to, and the host before its loop. The close action makes this model compact.
struct ViewModelTest : ::testing::Test {
    ManualExecutor loop;
    FakeHost host{loop};
    int closes = 0;
    PlaybackStatisticsViewModel model{host, [this] { ++closes; }};
};

// An error beats a summary, and a summary beats loading. The last two cases repeat the two before
// them with the loading flag off and expect the same states, which shows that the flag decides
// nothing.
TEST_F(ViewModelTest, TheContentShowsTheErrorFirstThenAnyHeldSummary)
{
    struct Case {
        bool error;
        bool loading;
        bool summary;
        const char* state;
    } cases[] = {
        {true, true, true, "unavailable"}, {false, true, true, "summary"},  {false, true, false, "loading"},
        {false, false, false, "loading"},  {false, false, true, "summary"},
    };
    for (const auto& c : cases) {
        host.set([&](FakeHost& h) {
            h.loadError =
                c.error ? std::optional<QString>("The operation couldn’t be completed.") : std::nullopt;
            h.loading = c.loading;
            h.summary = c.summary ? std::make_shared<PlaybackStatisticsSummary>(weekSummary()) : nullptr;
        });
        EXPECT_EQ(model.contentState(), c.state) << c.error << c.loading << c.summary;
    }
}

TEST_F(ViewModelTest, AnEmptyPeriodSaysWhereToLook)
{
    host.set([](FakeHost& h) {
        // Only the period is given; the other members take their defaults, so the total counts as
        // no playback time.
        h.summary = std::make_shared<PlaybackStatisticsSummary>(PlaybackStatisticsSummary{Period::thisMonth});
    });
    EXPECT_TRUE(model.isEmpty());
    EXPECT_EQ(model.emptyTitle(), "No Playback Time for This Month");
    EXPECT_EQ(model.emptyDescription(),
              "No recorded audio advanced during this period. Choose All Time to see your full local total.");
    host.set([](FakeHost& h) {
        h.summary = std::make_shared<PlaybackStatisticsSummary>(PlaybackStatisticsSummary{Period::allTime});
    });
    EXPECT_EQ(model.emptyTitle(), "No Playback Time Yet");
    EXPECT_EQ(model.emptyDescription(), "Playback time will appear here after audio begins playing.");
}

TEST_F(ViewModelTest, TheSummaryIsTitledByItsOwnPeriodAndTodayHasNoChart)
{
    // No answer is set and the loop is not run in this test, so choosing another period cannot
    // replace this summary.
    host.set([](FakeHost& h) { h.summary = std::make_shared<PlaybackStatisticsSummary>(weekSummary()); });
    model.selectPeriod(int(Period::allTime)); // the older summary stays, with its own title
    EXPECT_EQ(model.summaryPeriodTitle(), "Last 7 Days");
    EXPECT_EQ(model.totalText(), "1:05:00");
    EXPECT_EQ(model.voicesCountText(), "3");
    EXPECT_TRUE(model.showsChart());
    // The same figures marked as today: the chart goes away because of the period, not for want of
    // data.
    host.set([](FakeHost& h) {
        h.summary = std::make_shared<PlaybackStatisticsSummary>(weekSummary(Period::today));
    });
    EXPECT_FALSE(model.showsChart());

    const auto rows = model.engineVoiceRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toMap()["name"], "Heart");
    EXPECT_EQ(rows[0].toMap()["detail"], "Kokoro");
    EXPECT_EQ(rows[0].toMap()["duration"], "40:00");
    // Both rows belong to one engine, so it is the voice half of the identity that has to tell
    // them apart.
    EXPECT_NE(rows[0].toMap()["id"], rows[1].toMap()["id"]);
    EXPECT_EQ(model.engineRows()[0].toMap()["detail"], "");
}

TEST_F(ViewModelTest, TheChartFollowsItsMeasuredWidth)
{
    auto month = weekSummary(Period::thisMonth);
    month.dailyTotals.clear();
    // Day i gets i minutes: March 1 has none, March 4 has 180 seconds and March 31 has 1800, the
    // month's maximum.
    for (int i = 0; i < 31; ++i)
        month.dailyTotals.push_back({QDate(2025, 3, 1 + i).startOfDay(QTimeZone("UTC")), 60.0 * i});
    host.set([&](FakeHost& h) { h.summary = std::make_shared<PlaybackStatisticsSummary>(month); });
    // No width has been reported yet, so this is the floor applied to the initial 720.
    EXPECT_EQ(model.chartHeight(), 220);
    // March 1, 2025 is a Saturday, so with weeks from Sunday the month touches six: 1, 2–8, 9–15,
    // 16–22, 23–29 and 30–31.
    EXPECT_EQ(model.chartTitle(), "Playback by Week")
        << "at 720 points 12 day bars fit, or the month's 6 weeks";
    // Exactly half a point, a value binary floating point holds without rounding, so the edge of
    // the ignored range itself is tested. The next width is then compared with 720, not with this
    // rejected one.
    model.reportChartWidth(720.5);
    EXPECT_EQ(model.availableChartWidth(), 720) << "half a point is no change";
    model.reportChartWidth(720.51);
    EXPECT_EQ(model.availableChartWidth(), 720.51);
    // One width where the product just meets the floor, one between the limits and one beyond the
    // ceiling. The last, 2000, stays in force for the checks that follow and is wide enough for
    // daily bars.
    const std::pair<double, double> heights[] = {{1000, 220}, {1200, 264}, {2000, 320}};
    for (auto [width, height] : heights) {
        model.reportChartWidth(width);
        EXPECT_DOUBLE_EQ(model.chartHeight(), height) << width;
    }
    EXPECT_EQ(model.chartTitle(), "Playback by Day") << "the title names the bars shown";
    const auto bars = model.chartBars();
    ASSERT_EQ(bars.size(), 31);
    // The longest day equals the top tick of 1800 seconds, so its bar fills the whole height.
    EXPECT_EQ(bars[30].toMap()["fraction"].toDouble(), 1800.0 / 1800.0);
    EXPECT_EQ(bars[3].toMap()["accessibilityLabel"], "March 4, 2025");
    EXPECT_EQ(bars[3].toMap()["accessibilityValue"], "3:00");
    EXPECT_EQ(bars[3].toMap()["axisLabel"], "Mar 4");
    EXPECT_EQ(model.valueTicks().last().toMap()["label"], "30:00");
    EXPECT_EQ(model.chartSeries(), QColor(10, 132, 255))
        << "the theme's progress stands out from its surface";
    EXPECT_EQ(model.chartSurface(), QColor(28, 19, 12));
}

// Walks through the actions and compares the whole log at the end, so an extra request fails the
// test as surely as a missing one.
TEST_F(ViewModelTest, ActionsReachTheHostInOrder)
{
    model.start();
    loop.runUntilIdle();
    model.selectPeriod(int(Period::last3Months));
    model.selectPeriod(int(Period::last3Months)); // the same period loads nothing more
    // Beyond the last period, so it must be dropped before it is used as an index.
    model.selectPeriod(99);
    loop.runUntilIdle();
    model.setTrackingEnabled(false);
    model.requestClear(); // nothing to clear yet
    EXPECT_FALSE(model.isShowingClearConfirmation());
    // Clearing is enabled by the host's word that statistics exist, not by a summary being held.
    host.set([](FakeHost& h) { h.hasStatistics = true; });
    model.requestClear();
    EXPECT_TRUE(model.isShowingClearConfirmation());
    model.cancelClear();
    model.requestClear();
    model.confirmClear();
    EXPECT_FALSE(model.isShowingClearConfirmation());
    loop.runUntilIdle();
    // The repeated period, the index 99, the refused request and the cancelled one leave no entry.
    // The reload after the clear uses the period chosen last, not the initial Today.
    EXPECT_EQ(host.calls,
              QStringList({"load Today", "load Last 3 Months", "tracking 0", "clear", "load Last 3 Months"}));
    EXPECT_EQ(closes, 0);
    model.close();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(model.compact());
    // A second model on the same host, made without a close action; it lives for this statement
    // only.
    EXPECT_FALSE(PlaybackStatisticsViewModel(host).compact());
}

// The view itself, offscreen, through its object tree.
struct ViewTest : ::testing::Test {
    // Runs once before the view tests. The platform variable is read when the application object
    // is created, and the renderer has to be chosen before the first Quick window starts drawing,
    // so both come ahead of what depends on them.
    static void SetUpTestSuite()
    {
        // The software renderer needs no GPU, so windows can be drawn and grabbed on the offscreen
        // platform too.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        qputenv("QT_QUICK_CONTROLS_STYLE", "Fusion");
        // A platform chosen from outside is kept, which is how the screenshot tests get to run on
        // xcb.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // QGuiApplication keeps referring to argc and argv for as long as it lives, so they have
        // to be static.
        static int argc = 1;
        static char name[] = "statistics-view-tests";
        static char* argv[] = {name, nullptr};
        // Never destroyed: tearing Qt Quick down in exit handlers crashes in its theme clean-up.
        static QGuiApplication* app = new QGuiApplication(argc, argv);
        // A named font and size keep text widths comparable between machines, which the tests of
        // fitting text depend on.
        QGuiApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        Q_UNUSED(app);
    }

    ManualExecutor loop;
    FakeHost host{loop};
    int closes = 0;
    // Declared before the view, so the view and its bindings are destroyed while the model still
    // exists.
    std::unique_ptr<PlaybackStatisticsViewModel> model;
    std::unique_ptr<QQuickView> view;

    // Builds the model and loads the QML. Set the host's fields and answer beforehand, because
    // showing the view already triggers the first load.
    void show(bool compact = true, QSize size = QSize(760, 1100))
    {
        model = std::make_unique<PlaybackStatisticsViewModel>(
            host, compact ? std::function<void()>([this] { ++closes; }) : std::function<void()>());
        view = std::make_unique<QQuickView>();
        // Initial properties take effect when the root object is created, so they have to be set
        // before the source.
        view->setInitialProperties({{"statistics", QVariant::fromValue<QObject*>(model.get())}});
        // The root item follows the window's size, so the size passed in is the one the layout
        // reacts to.
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setSource(QUrl(QStringLiteral("qrc:/statistics/PlaybackStatisticsView.qml")));
        ASSERT_TRUE(view->rootObject()) << view->errors().value(0).toString().toStdString();
        view->resize(size);
        view->show();
        pump();
    }
    // A Qt event can start a task, and a task's result can post new Qt events, so the two loops
    // are run in turn. Three rounds are a fixed allowance, not a wait until both are idle.
    void pump()
    {
        for (int i = 0; i < 3; ++i) {
            loop.runUntilIdle();
            QCoreApplication::processEvents();
        }
    }
    // Gives null when no item has the name, so callers that dereference the result expect the item
    // to exist.
    QQuickItem* item(const char* name) const
    {
        return vz::testing::findItem(view->contentItem(), QString::fromLatin1(name));
    }
    // False for a missing item as well as a hidden one. Visibility in Qt Quick includes the
    // ancestors', so an item inside a hidden section counts as not shown.
    bool shown(const char* name) const
    {
        QQuickItem* i = item(name);
        return i && i->isVisible();
    }
    // A missing item reads as an empty text, so a comparison with real wording fails without a
    // crash.
    QString text(const char* name) const
    {
        return item(name) ? item(name)->property("text").toString() : QString();
    }
    // Sends a real mouse click to the item's centre in window coordinates, so the item must lie
    // inside the window and not be covered. It pumps afterwards, so checks can follow directly.
    void click(const char* name)
    {
        QQuickItem* i = item(name);
        ASSERT_TRUE(i) << name;
        const QPointF centre = i->mapToScene(QPointF(i->width() / 2, i->height() / 2));
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre.toPoint());
        pump();
    }
};

TEST_F(ViewTest, AWeekOfListeningShowsItsTotalsChartAndBreakdowns)
{
    host.hasStatistics = true;
    // Today stays today, and every other choice is answered with the last seven days.
    host.answer = [](Period period) {
        return weekSummary(period == Period::today ? Period::today : Period::last7Days);
    };
    show();
    // A single entry: showing the view loads its period once, without any click.
    EXPECT_EQ(host.calls, QStringList({"load Today"}));
    EXPECT_FALSE(shown("playbackStatisticsChart")) << "today has no chart";
    click("periodOption_1");
    EXPECT_EQ(host.calls.last(), "load Last 7 Days");

    EXPECT_EQ(text("playbackStatisticsTitle"), "Playback Statistics");
    EXPECT_EQ(item("playbackStatisticsTitle")->property("font").value<QFont>().pixelSize(), 22);
    EXPECT_TRUE(shown("closePlaybackStatisticsButton"));
    EXPECT_TRUE(shown("periodSegmentedPicker"));
    EXPECT_FALSE(shown("periodMenuPicker"));
    EXPECT_TRUE(shown("playbackStatisticsSummaryContent"));
    EXPECT_FALSE(shown("playbackStatisticsLoading"));
    EXPECT_FALSE(shown("trackingOffNotice"));
    EXPECT_FALSE(shown("playbackStatisticsEmptyState"));
    EXPECT_EQ(text("summaryPeriodTitle"), "Last 7 Days");
    EXPECT_EQ(text("totalPlaybackTime"), "1:05:00");
    EXPECT_EQ(text("voicesUsedCount"), "3");
    ASSERT_TRUE(shown("playbackStatisticsChart"));
    EXPECT_EQ(text("chartTitle"), "Playback by Day");
    EXPECT_EQ(text("chartPeriodTitle"), "Last 7 Days");
    QQuickItem* bar = item("chartBar_0002");
    // Bar 2 stands for 1200 seconds and bar 0 for 300, so their heights must differ in that
    // direction.
    ASSERT_TRUE(bar);
    EXPECT_GT(bar->height(), item("chartBar_0000")->height());
    EXPECT_EQ(item("chartBar_0001")->height(), 0) << "a day without listening";
    EXPECT_EQ(bar->property("color").value<QColor>(), QColor(10, 132, 255));
    EXPECT_EQ(text("chartAxisLabel_0002"), "Mar 11");

    // The three sections, a divider between rows and none after the last.
    EXPECT_EQ(vz::testing::findItem(item("enginesRow_0"), "breakdownName")->property("text").toString(),
              "Kokoro");
    // Engine rows carry an empty detail, which the view hides; rows by engine and voice use it for
    // the engine's name.
    EXPECT_FALSE(vz::testing::findItem(item("enginesRow_0"), "breakdownDetail")->isVisible());
    EXPECT_EQ(
        vz::testing::findItem(item("engineVoicesRow_2"), "breakdownDetail")->property("text").toString(),
        "Other Engine");
    EXPECT_TRUE(shown("voicesDivider_1"));
    EXPECT_FALSE(shown("voicesDivider_2"));
    EXPECT_TRUE(shown("playbackStatisticsExplanation"));

    // A bar's centre is drawn in the series colour.
    const QImage shot = view->grabWindow();
    // The scene position is used directly as a pixel position, which fits a device pixel ratio of
    // 1.
    const QPointF centre = bar->mapToScene(QPointF(bar->width() / 2, bar->height() / 2));
    EXPECT_EQ(QColor(shot.pixel(centre.toPoint())), QColor(10, 132, 255));
}

// Without a close action the title is drawn at 34 pixels instead of 22 and the close button is
// absent. Clearing is disabled because the fake reports no statistics by default.
TEST_F(ViewTest, NoRecordsShowTheEmptyStateAndDisableClearing)
{
    host.answer = [](Period period) { return PlaybackStatisticsSummary{period}; };
    show(false);
    // Index 5 is All Time, which is why the general title is expected below and not one that names
    // a period.
    click("periodOption_5");
    EXPECT_EQ(item("playbackStatisticsTitle")->property("font").value<QFont>().pixelSize(), 34);
    EXPECT_FALSE(shown("closePlaybackStatisticsButton"));
    EXPECT_FALSE(item("clearPlaybackStatisticsButton")->isEnabled());
    EXPECT_TRUE(shown("playbackStatisticsEmptyState"));
    EXPECT_EQ(text("emptyTitle"), "No Playback Time Yet");
    EXPECT_FALSE(shown("summaryCard"));
    EXPECT_FALSE(shown("enginesSection"));
    EXPECT_TRUE(shown("playbackStatisticsExplanation"));
}

TEST_F(ViewTest, ALoadErrorWinsOverAHeldSummary)
{
    // Written without set(), as no model is listening yet. With no answer prepared, the load on
    // showing leaves both the summary and the error in place.
    host.summary = std::make_shared<PlaybackStatisticsSummary>(weekSummary());
    host.loadError = "The operation couldn’t be completed. (SQLitePlaybackStatisticsStoreError.stepFailed: "
                     "database is locked)";
    show();
    EXPECT_TRUE(shown("playbackStatisticsUnavailable"));
    EXPECT_EQ(text("unavailableTitle"), "Playback Statistics Unavailable");
    EXPECT_EQ(text("unavailableDescription"), *host.loadError);
    EXPECT_FALSE(shown("playbackStatisticsSummaryContent"));
    EXPECT_TRUE(item("exclamationmark.triangle"));
}

TEST_F(ViewTest, TheSwitchTheClearAndTheCloseButtonAskTheHost)
{
    host.hasStatistics = true;
    host.tracking = false;
    host.answer = [](Period period) { return weekSummary(period); };
    show();
    EXPECT_TRUE(shown("trackingOffNotice")) << "tracking off keeps the totals and says so";
    EXPECT_TRUE(shown("summaryCard"));
    click("trackPlaybackStatisticsSwitch");
    // The click asks for tracking to be turned on, but the fake does not change its state, so the
    // switch has to show off again.
    EXPECT_EQ(host.calls.last(), "tracking 1");
    EXPECT_FALSE(item("trackPlaybackStatisticsSwitch")->property("checked").toBool()) << "the state decides";

    click("clearPlaybackStatisticsButton");
    EXPECT_TRUE(model->isShowingClearConfirmation());
    click("cancelClearPlaybackStatisticsButton");
    EXPECT_FALSE(model->isShowingClearConfirmation());
    EXPECT_FALSE(host.calls.contains("clear"));
    click("clearPlaybackStatisticsButton");
    click("confirmClearPlaybackStatisticsButton");
    // The last two entries show that the reload follows the clear and asks for the unchanged
    // period.
    EXPECT_EQ(host.calls.mid(host.calls.size() - 2), QStringList({"clear", "load Today"}));
    // The reload brings a summary back but not the flag for existing statistics, so the button
    // stays disabled.
    EXPECT_FALSE(item("clearPlaybackStatisticsButton")->isEnabled());

    click("closePlaybackStatisticsButton");
    EXPECT_EQ(closes, 1);
}

// At 330 wide the segmented picker gives way to the menu, and the controls fall into one column.
TEST_F(ViewTest, ANarrowPaneStacksTheControlsAndUsesAPeriodMenu)
{
    host.answer = [](Period period) { return weekSummary(period); };
    show(true, QSize(330, 900));
    EXPECT_FALSE(shown("periodSegmentedPicker"));
    EXPECT_TRUE(shown("periodMenuPicker"));
    EXPECT_EQ(item("playbackStatisticsControls")->property("columns").toInt(), 1);
}

// Every shown text whole and inside the view: none cut short, none running past the right edge.
QStringList statisticsTextsThatDoNotFit(QQuickItem* from, qreal viewWidth)
{
    QStringList cut;
    // A hidden item hides its children too, so the whole branch is skipped.
    if (!from->isVisible())
        return cut;
    // Reading a property an item lacks gives an invalid variant, so only items with both a
    // truncated and a text property are treated as texts.
    const QVariant truncated = from->property("truncated");
    if (truncated.isValid() && from->property("text").isValid()) {
        const QString text = from->property("text").toString();
        const qreal right = from->mapToScene(QPointF(from->width(), 0)).x();
        // Half a point is allowed for rounding: in a view 340 wide, a right edge at 340.5 passes
        // and one at 341 is reported.
        if (!text.isEmpty() && (truncated.toBool() || right > viewWidth + 0.5))
            cut << text;
    }
    for (QQuickItem* child : from->childItems())
        cut << statisticsTextsThatDoNotFit(child, viewWidth);
    return cut;
}

// The large view's side pane is 340 wide and gives the view no close action.
TEST_F(ViewTest, SidePaneScreenshotShowsEveryTextWholeInTheLargeViewsPane)
{
    host.hasStatistics = true;
    host.answer = [](Period period) {
        return weekSummary(period == Period::today ? Period::today : Period::last7Days);
    };
    show(false, QSize(340, 1300));
    model->selectPeriod(1);
    // The model is called directly here, so the pump that click() would have done has to be
    // explicit.
    pump();
    ASSERT_TRUE(shown("playbackStatisticsChart"));
    EXPECT_EQ(statisticsTextsThatDoNotFit(view->contentItem(), 340), QStringList());
    // Both titles are mapped to scene coordinates, because positions relative to different parents
    // cannot be compared.
    auto sceneRect = [](QQuickItem* i) { return QRectF(i->mapToScene(QPointF(0, 0)), i->size()); };
    EXPECT_FALSE(sceneRect(item("chartTitle")).intersects(sceneRect(item("chartPeriodTitle"))))
        << "the chart's two titles apart";
    // The layout checks above run on any platform; only the saved picture needs the X server.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QTest::qWait(200);
        QDir().mkpath(vz::test::treePath(STATISTICS_SCREENSHOT_DIR));
        ASSERT_TRUE(view->grabWindow().save(
            vz::test::treePath(STATISTICS_SCREENSHOT_DIR "/playback-statistics-pane.png")));
    }
}

// For a person to look at: the pane with a week of listening, on a real X server.
TEST_F(ViewTest, Screenshot)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "taken under Xvfb by the screenshot test";
    host.hasStatistics = true;
    host.answer = [](Period period) {
        return weekSummary(period == Period::today ? Period::today : Period::last7Days);
    };
    show(true, QSize(760, 1240));
    click("periodOption_1");
    // qWait keeps handling events while it waits, which gives the window time to be shown and
    // painted before it is grabbed.
    QTest::qWait(200);
    pump();
    const QImage shot = view->grabWindow();
    ASSERT_FALSE(shot.isNull());
    QDir().mkpath(vz::test::treePath(STATISTICS_SCREENSHOT_DIR));
    ASSERT_TRUE(shot.save(vz::test::treePath(STATISTICS_SCREENSHOT_DIR "/playback-statistics.png")));
}

} // namespace
