#include "Vevozozu/runtime-lifecycle/overlay/IdleRuntimeUnloadCountdownOverlayPresenter.h"

#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"
#include "Vevozozu/runtime-lifecycle/tests/FakeRuntimeUnloadHost.h"
#include "platform/async/ManualExecutor.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QSignalSpy>

#include "platform/core/tests/TreePaths.h"
#include <gtest/gtest.h>

using namespace vz;
using namespace vz::ModelUnloadOverlayGeometry;

namespace {

TEST(ModelUnloadOverlayGeometryTest, InitialFrameOnTheMainScreenAndFitting)
{
    const std::vector<Frame> screens{{0, 0, 1440, 875}};
    const Frame initial = initialPanelFrame(std::nullopt, screens[0], screens);
    EXPECT_EQ(initial, (Frame{896, 711, 520, 120}));
    // Fitting keeps the top edge at 831.
    EXPECT_EQ(fittedFrame(initial, 80, screens), (Frame{896, 731, 520, 100}));
    EXPECT_EQ(fittedFrame(initial, 140, screens), (Frame{896, 691, 520, 140}));
    EXPECT_FALSE(fittedFrame(Frame{896, 731, 520, 100}, 100.3, screens));
    EXPECT_EQ(initialPanelFrame(std::nullopt, std::nullopt, {}), (Frame{280, 280, 520, 120}));
}

TEST(ModelUnloadOverlayGeometryTest, ClampPicksTheScreenThatOverlapsMost)
{
    const std::vector<Frame> screens{{0, 0, 1000, 800}, {1000, 0, 1000, 800}};
    struct Case {
        Frame frame;
        Frame expected;
    } cases[] = {
        {{1400, 790, 520, 120}, {1400, 680, 520, 120}}, // on the second screen, off its top
        {{900, 100, 520, 120}, {1000, 100, 520, 120}},  // mostly on the second
        {{5000, 5000, 520, 120}, {480, 680, 520, 120}}, // off every screen: the first
        {{-600, 10, 520, 120}, {0, 10, 520, 120}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clampedToVisibleScreen(screens, c.frame), c.expected);
    EXPECT_EQ(clampedToVisibleScreen({}, Frame{5, 5, 1, 1}), (Frame{5, 5, 1, 1}));
}

TEST(ModelUnloadOverlayGeometryTest, QtConversionFlipsAgainstThePrimaryBottom)
{
    const Frame frame{896, 711, 520, 120};
    const QRectF qt = toQt(frame, 900);
    EXPECT_EQ(qt, QRectF(896, 69, 520, 120));
    EXPECT_EQ(fromQt(qt, 900), frame);
}

struct OverlayTest : ::testing::Test {
    static void SetUpTestSuite()
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        static int argc = 1;
        static char name[] = "overlay-tests";
        static char* argv[] = {name, nullptr};
        // Never destroyed: tearing Qt Quick down in exit handlers crashes in its theme clean-up.
        static QGuiApplication* app = new QGuiApplication(argc, argv);
        Q_UNUSED(app);
    }

    ManualExecutor executor{QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC)};
    vz::testing::FakeRuntimeUnloadHost host;
    InMemoryPreferenceStore defaults;
    std::shared_ptr<InteractiveRuntimeEpochClock> clock = std::make_shared<InteractiveRuntimeEpochClock>();
    ModelUnloadOverlayScreens screens{{{0, 0, 1440, 875}}, Frame{0, 0, 1440, 875}, 900};
    QQmlEngine engine;
    IdleRuntimeUnloadCountdownOverlayPresenter presenter{engine, [this] { return screens; }};
    std::unique_ptr<InteractiveRuntimeUnloadState> state;

    void SetUp() override
    {
        InteractiveRuntimeUnloadState::Dependencies deps;
        deps.executor = &executor;
        deps.host = &host;
        deps.coordinator = host.coordinator();
        deps.speech = host.speech();
        deps.defaults = &defaults;
        deps.epochClock = clock;
        deps.memoryPressure =
            InteractiveRuntimeMemoryPressureProvider::fixed(InteractiveRuntimeMemoryPressureLevel::normal);
        deps.presenter = &presenter;
        state = std::make_unique<InteractiveRuntimeUnloadState>(deps);
    }
    void TearDown() override
    {
        presenter.hide();
        state.reset();
    }
    void pump()
    {
        executor.runUntilIdle();
        QCoreApplication::processEvents();
    }
};

TEST_F(OverlayTest, PanelIsAFocuslessToolWindowWithTheFourLines)
{
    state->setIdleRuntimeUnloadDebugOverlayEnabled(true);
    state->setIdleRuntimeUnloadDebugOverlayEnabled(true); // a second show leaves one panel
    pump();
    QQuickView* panel = presenter.panel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->rootObject()) << "the QML content loaded";
    EXPECT_TRUE(panel->flags() & Qt::Tool);
    EXPECT_TRUE(panel->flags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(panel->flags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(presenter.isRefreshing());

    const auto frame = presenter.panelFrame();
    EXPECT_EQ(frame->width, 520);
    EXPECT_GE(frame->height, 100);
    EXPECT_EQ(frame->maxY(), 831) << "fitting keeps the top edge";

    QQuickItem* root = panel->rootObject();
    struct Row {
        const char* text;
        const char* icon;
        QString line;
    } rows[] = {{"modelRowText", "memorychip", "Model: Loaded"},
                {"pressureRowText", "waveform.path.ecg", "Pressure: Normal"},
                {"automaticRowText", "gauge.with.dots.needle.33percent", "Automatic: Awaiting policy sample"},
                {"idleRowText", "timer", "Idle: Waiting for idle deadline"}};
    for (const auto& row : rows) {
        auto* text = root->findChild<QQuickItem*>(row.text);
        ASSERT_TRUE(text) << row.text;
        EXPECT_EQ(text->property("text").toString(), row.line) << row.text;
        EXPECT_TRUE(root->findChild<QQuickItem*>(row.icon)) << row.icon;
    }
    EXPECT_TRUE(root->findChild<QQuickItem*>("xmark"));

    const QImage shot = panel->grabWindow();
    ASSERT_FALSE(shot.isNull());
    shot.save(vz::test::treePath(OVERLAY_SCREENSHOT_DIR "/model-unload-overlay.png"));
}

TEST_F(OverlayTest, MovingSavesTheOriginAndReopeningRestoresIt)
{
    state->setIdleRuntimeUnloadDebugOverlayEnabled(true);
    pump();
    auto frame = *presenter.panelFrame();
    frame.x = 100;
    frame.y = 200;
    presenter.movePanel(frame);
    pump();
    EXPECT_EQ(defaults.doubleValue("idleRuntimeUnload.debugOverlay.originX"), 100);
    EXPECT_EQ(defaults.doubleValue("idleRuntimeUnload.debugOverlay.originY"), 200);
    state->setIdleRuntimeUnloadDebugOverlayEnabled(false);
    EXPECT_FALSE(presenter.panel());
    EXPECT_FALSE(presenter.isRefreshing());
    state->setIdleRuntimeUnloadDebugOverlayEnabled(true);
    pump();
    EXPECT_EQ(presenter.panelFrame()->x, 100);
}

TEST_F(OverlayTest, CloseButtonTurnsTheSwitchOff)
{
    state->setIdleRuntimeUnloadDebugOverlayEnabled(true);
    pump();
    QSignalSpy announced(state.get(), &InteractiveRuntimeUnloadState::interactionStatusAnnounced);
    presenter.closeFromContent();
    EXPECT_FALSE(state->idleRuntimeUnloadDebugOverlayEnabled());
    ASSERT_FALSE(announced.isEmpty());
    EXPECT_EQ(announced.last().at(0).toString(), "Model unload status overlay hidden.");
    EXPECT_FALSE(presenter.panel());
    EXPECT_EQ(defaults.boolValue("idleRuntimeUnload.debugOverlay.enabled"), false);
}

TEST_F(OverlayTest, AWindowCloseNotMadeByHideTurnsTheSwitchOff)
{
    state->setIdleRuntimeUnloadDebugOverlayEnabled(true);
    pump();
    presenter.panel()->close();
    pump();
    EXPECT_FALSE(state->idleRuntimeUnloadDebugOverlayEnabled());
    EXPECT_FALSE(presenter.panel());
}

} // namespace
