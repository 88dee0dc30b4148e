// The real windows on a private X server of 1440x900 started here: their flags and
// EWMH properties read back through xcb, a compact frame saved and restored across two runs, and
// pictures of the three presentations for a person to look at.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/player-chrome/controls/ReadNowPlayerChromeInteractionRegions.h"
#include "Vevozozu/player-presenter/ReadNowOverlayApplication.h"
#include "Vevozozu/player-presenter/ReadNowOverlayQtWindow.h"
#include "Vevozozu/player-presenter/ReadNowThemeColorScheme.h"
#include "Vevozozu/player-presenter/detail/ReadNowOverlayCompactFrames.h"
#include "Vevozozu/player-presenter/tests/support/DesktopViews.h"
#include "Vevozozu/player-presenter/tests/support/QtWindowFixture.h"
#include "Vevozozu/player-presenter/tests/support/StandInPlayerHost.h"
#include "Vevozozu/player-views/ReadNowSymbols.h"
#include "Vevozozu/player-views/ReadNowThemeColors.h"
#include "Vevozozu/player-views/tests/ViewFixture.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"
#define VZ_TEST_HAS_QSTRING_PRINTER
#include "Printers.h"

#include "platform/async/ManualExecutor.h"
#include "platform/desktop-testing/XvfbServer.h"
#include "platform/preferences/InMemoryPreferenceStore.h"
#include "platform/preferences/JsonFilePreferenceStore.h"
#include "platform/windowing/WindowDesktopHints.h"

#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-testing/QuickItems.h"
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace vz;

namespace {

using P = ReadNowOverlayIdlePresentation;
using vz::testing::PresentedState;
using vz::testing::QtWindows;

// Each step lands on the same native window, so a test can call this again to turn one
// presentation into another. The assertion inside is fatal to this helper alone: if the window is
// not exposed in time, present() returns early and the calling test carries on to its own checks
// with the failure already recorded.
void present(ReadNowOverlayQtWindow& w, P presentation, const QRectF& frame, bool informationExpanded = false)
{
    // Configuration and size limits go in before the frame, so the frame is applied to a window
    // that already has the flags and limits of its new presentation. Going from the pill to the
    // large view, for instance, 1384x819 would not fit limits left over from a 272x64 panel.
    w.configure(readNowOverlayPanelConfiguration(presentation));
    w.setSizeLimits(readNowOverlaySizeLimits(presentation, informationExpanded));
    w.setFrame(frame, false);
    // Compact presentations pass false here and the large view passes true, matching the focus
    // behaviour the tests expect of each.
    w.orderFront(!isCompact(presentation));
    // Geometry, X properties and pictures are read straight after this helper returns, so it waits
    // for the window to be on screen and then drains the events that showing it queued.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window()));
    QCoreApplication::processEvents();
}

// One window goes through strip, pill and large view in turn, so the test covers the compact
// properties being set, kept from strip to pill, and the refusal of focus being withdrawn when the
// window becomes the large view.
TEST_F(QtWindows, CompactPanelIsAToolThatStaysOnTopTakesNoFocusAndShowsOnEveryDesktop)
{
    ReadNowOverlayQtWindow w;
    present(w, P::miniStrip, QRectF(240, 240, 504, 116));
    const Qt::WindowFlags flags = w.window()->flags();
    EXPECT_TRUE(flags.testFlag(Qt::Tool));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(w.window()->objectName(), "vevozozu.read-now-player-window");
    // Equal minimum and maximum sizes fix the strip at 504x116; a resize has to come through new
    // limits.
    EXPECT_EQ(w.window()->minimumSize(), QSize(504, 116));
    EXPECT_EQ(w.window()->maximumSize(), QSize(504, 116));

    // The bottom-left frame lands 240 points above the bottom of a 900-high screen.
    EXPECT_EQ(w.window()->geometry(), QRect(240, 900 - 240 - 116, 504, 116));
    // Frames count y from the bottom of the screen, Qt counts it from the top. The window sits at
    // Qt's y 544, and reading it back gives 900 - 544 - 116 = 240, so the conversion loses nothing
    // in either direction.
    EXPECT_EQ(w.frame(), QRectF(240, 240, 504, 116));
    // Nothing on this server reserves space for a panel or dock, so the visible frame is the whole
    // screen.
    EXPECT_EQ(w.screenVisibleFrame(), QRectF(0, 0, 1440, 900));

    EXPECT_EQ(windowCardinalProperty(*w.window(), "_NET_WM_DESKTOP"), allDesktops);
    EXPECT_EQ(windowAcceptsInputFocus(*w.window()), false);
    // Nor does it offer to take the focus when the desktop hands it over (XWayland's compositor then
    // focuses it as it maps).
    const auto protocols = windowAtomListProperty(*w.window(), "WM_PROTOCOLS");
    // Without the property list there would be nothing to dereference below, and a property that
    // could not be read must not count as one that lacks the atom.
    ASSERT_TRUE(protocols);
    EXPECT_FALSE(protocols->contains("WM_TAKE_FOCUS")) << protocols->join(' ').toStdString();
    const auto types = windowAtomListProperty(*w.window(), "_NET_WM_WINDOW_TYPE");
    ASSERT_TRUE(types);
    EXPECT_TRUE(types->contains("_NET_WM_WINDOW_TYPE_UTILITY")) << types->join(' ').toStdString();
    const auto states = windowAtomListProperty(*w.window(), "_NET_WM_STATE");
    ASSERT_TRUE(states);
    EXPECT_TRUE(states->contains("_NET_WM_STATE_ABOVE")) << states->join(' ').toStdString();

    // The pill keeps the panel and only changes its size.
    present(w, P::iconPill, QRectF(240, 292, 272, 64));
    EXPECT_EQ(w.window()->geometry(), QRect(240, 900 - 292 - 64, 272, 64));
    EXPECT_EQ(windowCardinalProperty(*w.window(), "_NET_WM_DESKTOP"), allDesktops);

    // The same window as the large view takes the focus again.
    present(w, P::hugeReading, QRectF(28, 28, 1384, 819));
    // Checked on the server as well as through Qt's flags: a no-focus hint left behind by the
    // compact panel would keep the keyboard away from the large view.
    EXPECT_EQ(windowAcceptsInputFocus(*w.window()), true);
}

TEST_F(QtWindows, LargeViewIsAnOrdinaryFramelessWindowThatTakesFocus)
{
    ReadNowOverlayQtWindow w;
    present(w, P::hugeReading, QRectF(28, 28, 1384, 819));
    const Qt::WindowFlags flags = w.window()->flags();
    EXPECT_FALSE(flags.testFlag(Qt::Tool) && !flags.testFlag(Qt::Window)
                     ? true
                     : flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_FALSE(flags.testFlag(Qt::WindowStaysOnTopHint));
    // Qt's window types share bits, and Qt::Tool contains the Qt::Window bit, so testing for
    // Qt::Window would also succeed on a tool window. Masking out the type and comparing it whole
    // tells the two apart.
    EXPECT_EQ(w.window()->flags() & Qt::WindowType_Mask, Qt::Window);
    EXPECT_EQ(w.window()->objectName(), "vevozozu.huge-reader-window");
    // The large view has a lower bound well under the frame used here, so unlike the strip it
    // leaves room for resizing.
    EXPECT_EQ(w.window()->minimumSize(), QSize(1200, 650));
    EXPECT_EQ(windowAcceptsInputFocus(*w.window()), true);
    EXPECT_NE(windowCardinalProperty(*w.window(), "_NET_WM_DESKTOP"), allDesktops);
    EXPECT_EQ(w.frame(), QRectF(28, 28, 1384, 819));
}

// The window is dropped as a pill but stored as a strip. The pill at Qt's (1168, 836) touches the
// right and bottom edges, and its 272x64 grows to 504x116 from that corner: x becomes 1440 - 504 =
// 936 and y, counted from the bottom, stays 0.
TEST_F(QtWindows, CompactFrameSavedInOneRunIsWhereTheNextRunPlacesTheStrip)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString domain = QStringLiteral("com.vevozozu.app");
    const QRectF dropped(936, 0, 504, 116); // the user dragged it into the bottom-right corner
    {
        // The first run lives in its own scope. Its store, frames and window are gone before the
        // second store opens the same directory, so the later run can learn the place from nothing
        // but what was written there.
        JsonFilePreferenceStore store(domain, dir.path());
        ReadNowOverlayCompactFrames frames(store);
        const QList<QRectF> screens = readNowOverlayQtVisibleFrames();
        ReadNowOverlayQtWindow w;
        // With nothing stored yet, this yields the built-in strip frame. It becomes the backing
        // frame from which the pill's first frame is worked out, so it has to be set before the
        // pill is placed.
        const QRectF first = frames.defaultMiniStripFrame(false, screens);
        frames.setBackingMiniStripFrame(first);
        present(w, P::iconPill, readNowOverlayFirstFrame(P::iconPill, first, false, screens));
        w.window()->setGeometry(QRect(1440 - 272, 900 - 64, 272, 64)); // as a drag would leave it
        // Lets the move reach the window before w.frame() is read for storing.
        QCoreApplication::processEvents();
        // The return value is the strip frame that was kept, which makes the conversion from pill
        // to strip visible here, before the second run relies on it.
        EXPECT_EQ(frames.storeCompactFrame(w.frame(), false, screens), dropped);
    }
    JsonFilePreferenceStore store(domain, dir.path());
    ReadNowOverlayCompactFrames frames(store);
    const QRectF restored = frames.defaultMiniStripFrame(false, readNowOverlayQtVisibleFrames());
    EXPECT_EQ(restored, dropped);
    ReadNowOverlayQtWindow w;
    present(w, P::miniStrip, restored);
    // The restored y of 0 is the bottom edge, which in Qt's space puts the strip's top at 900 -
    // 116 = 784.
    EXPECT_EQ(w.window()->geometry(), QRect(936, 900 - 116, 504, 116));
}

// This test drives the QML views with a hand-made model and no presenter, so a wrong picture here
// points at the views or the window and not at the presentation logic.
TEST_F(QtWindows, ScreenshotsOfTheThreePresentations)
{
    QQmlEngine engine;
    ReadNowSystemAppearance system;
    // Forces the light appearance, so the pictures do not change with the desktop's colour scheme.
    system.setDarkOverride(false);
    installReadNowPlayerViews(engine, &system);
    QDir().mkpath(vz::test::treePath(PRESENTER_SCREENSHOT_DIR));
    struct Shot {
        P presentation;
        const char* name;
        // The strip and the pill load the same QML file; the presentation set in the model's state
        // decides which of the two is drawn.
        const char* view;
        QRectF frame;
    };
    const Shot shots[] = {
        {P::miniStrip, "miniStrip", "ReadNowMiniStripView.qml", QRectF(240, 240, 504, 116)},
        {P::iconPill, "iconPill", "ReadNowMiniStripView.qml", QRectF(240, 292, 272, 64)},
        {P::hugeReading, "hugeReading", "ReadNowHugeReadingView.qml", QRectF(28, 28, 1384, 819)},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        // Model, view object and window are declared in this order so that they are destroyed in
        // reverse: the window goes first, and the view goes before the model its bindings read.
        ReadNowPlayerViewModel model(system);
        auto state = vz::testing::playingState(ReadNowBarTheme::hearth);
        state.presentation = shot.presentation;
        model.setState(state);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vevozozu/PlayerViews/qml/") +
                                              QLatin1String(shot.view)));
        // The model is passed as an initial property so that the view's bindings find a player on
        // their first evaluation. A plain create() would evaluate them before one could be set.
        std::unique_ptr<QObject> object(
            component.createWithInitialProperties({{"player", QVariant::fromValue<QObject*>(&model)}}));
        // A QML error leaves a null object, and the component's error text is then the one useful
        // clue in the failure.
        ASSERT_TRUE(object) << component.errorString().toStdString();
        ReadNowOverlayQtWindow w;
        w.setContent(qobject_cast<QQuickItem*>(object.get()));
        present(w, shot.presentation, shot.frame);
        // Exposure says the window is visible, not that the scene has finished drawing, so a short
        // wait comes before the picture.
        QTest::qWait(50);
        const QImage image = w.window()->grabWindow();
        ASSERT_FALSE(image.isNull());
        // The grabbed image is measured in device pixels and the frame in logical ones; dividing
        // by the ratio makes them comparable on a scaled screen too. The frame is rounded to whole
        // units first, as the window's size is.
        EXPECT_EQ(image.size() / image.devicePixelRatio(), readNowIntegralRect(shot.frame).size().toSize());
        EXPECT_TRUE(
            image.save(vz::test::treePath(PRESENTER_SCREENSHOT_DIR "/player-window-%1.png").arg(shot.name)));
        // The item belongs to the unique_ptr above, so it is taken out of the window before either
        // of them is destroyed.
        w.setContent(nullptr);
    }
}

// The application's player end to end: a read starts in the state, the player appears; each presentation
// is photographed; the read ends and the player is gone.
TEST_F(QtWindows, ThePlayerFollowsTheReadThroughItsThreePresentations)
{
    // The references below alias members of this object, so it must stay alive for the whole test.
    PresentedState presented;
    const auto& defaults = presented.defaults;
    const auto& overlay = presented.overlay;
    AppState& state = *presented.state;
    state.look().setReadNowOverlayBarTheme(ReadNowBarTheme::hearth);
    state.player().setReadNowOverlayText(
        QStringLiteral("The quick brown fox jumps over the lazy dog while the strip "
                       "turns its pages along with the voice."));
    state.player().setReadNowOverlayActiveWordRange(UTF16TextRange{4, 5});
    state.player().setReadNowOverlayCurrentRemainingText(QStringLiteral("-1:24"));
    overlay->attach(state);
    // Attaching to a state with no read in progress shows nothing.
    EXPECT_EQ(overlay->panel(), nullptr);

    state.playback().setIsSynthesizing(true);
    state.playback().setIsPlayingAudio(true);
    // The panel exists as soon as the setters return, without running the executor. Dismissal at
    // the end of this test is different: it waits for the executor.
    ASSERT_NE(overlay->panel(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(overlay->panel()->window()));

    // The content sets no size of its own: the information row waits for the presenter's update, which
    // grows the strip by its anchored edges.
    state.look().setReadNowOverlayMiniStripInformationExpanded(true);
    QCoreApplication::processEvents();
    // Still 116 high after events have run, which shows that the expanded flag by itself leaves
    // the window alone.
    EXPECT_EQ(overlay->panel()->window()->geometry(), QRect(240, 544, 504, 116));
    overlay->update(state);
    // The row adds 30: the height goes from 116 to 146 while Qt's y stays at 544. The strip
    // therefore keeps its top edge and grows downwards, and its bottom-left y drops from 240 to
    // 210.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return overlay->panel()->window()->geometry() == QRect(240, 544, 504, 146); }));
    // The strip's own disclosure closes the row again through the state.
    auto* disclosure =
        overlay->panel()->contentItem()->findChild<QQuickItem*>("readNowMiniStripInformationDisclosure");
    ASSERT_NE(disclosure, nullptr);
    // The click is aimed at the centre of the item, mapped from its own coordinates to the scene,
    // which are the ones the window expects. Here the test makes no update() call: the click alone
    // has to lead to the smaller window.
    QTest::mouseClick(
        overlay->panel()->window(), Qt::LeftButton, {},
        disclosure->mapToScene(QPointF(disclosure->width() / 2, disclosure->height() / 2)).toPoint());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return overlay->panel()->window()->geometry() == QRect(240, 544, 504, 116); }));
    EXPECT_FALSE(state.look().readNowOverlayMiniStripInformationExpanded());
    QDir().mkpath(vz::test::treePath(PRESENTER_SCREENSHOT_DIR));
    struct Shot {
        P presentation;
        // The name serves three checks at once: the trace, the text the model reports as its
        // presentation, and the picture's file name. Renaming one here breaks the comparison with
        // the model.
        const char* name;
        // The strip and the pill share a top edge: 900 - 240 - 116 and 900 - 292 - 64 both give
        // 544. The large view leaves a margin of 28 on every side, as 1440 - 2 * 28 = 1384 and 900
        // - 2 * 28 = 844.
        QRect geometry; // in Qt's space on the 1440x900 server
        const char* view;
    };
    const Shot shots[] = {
        {P::miniStrip, "miniStrip", QRect(240, 900 - 240 - 116, 504, 116), "readNowMiniStrip"},
        {P::iconPill, "iconPill", QRect(240, 900 - 292 - 64, 272, 64), "readNowMiniStrip"},
        {P::hugeReading, "hugeReading", QRect(28, 28, 1384, 844), "readNowHugeReadingView"},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        overlay->presenter().requestPresentation(shot.presentation);
        // Fetched after the request on each pass, so the checks do not rest on a pointer taken
        // before the presentation changed.
        ReadNowOverlayQtPanel* panel = overlay->panel();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->window()));
        // The presentation change animates; the window ends where the presenter put it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel->window()->geometry() == shot.geometry; }))
            << panel->window()->geometry().x() << "," << panel->window()->geometry().y();
        QTest::qWait(50);
        EXPECT_EQ(panel->model().presentation(), QLatin1String(shot.name));
        EXPECT_NE(panel->contentItem()->findChild<QQuickItem*>(QLatin1String(shot.view)), nullptr);
        // The title row is dereferenced in every pass, so it has to exist in all three
        // presentations; what differs is whether it is visible.
        EXPECT_EQ(panel->contentItem()->findChild<QQuickItem*>("readNowOverlayTitleRow")->isVisible(),
                  shot.presentation == P::hugeReading);
        // The radius must arrive exactly at its final value. Waiting for it also keeps a
        // half-changed shell out of the picture.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return panel->shellCornerRadius() == readNowOverlayShellCornerRadius(shot.presentation);
        }));
        const QImage image = panel->window()->grabWindow();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(
            vz::test::treePath(PRESENTER_SCREENSHOT_DIR "/player-presenter-%1.png").arg(shot.name)));
    }

    // Between a short read's last chunk and its first sound the flags fall quiet while the session runs
    // on: the player stays.
    state.runtimeUnload().beginReadNowRuntimeActivity();
    state.playback().setIsPlayingAudio(false);
    state.playback().setIsSynthesizing(false);
    // Runs whatever the quiet flags have queued. Without this step the next check would pass even
    // if a dismissal were waiting in the executor.
    presented.executor.runUntilIdle();
    EXPECT_NE(overlay->panel(), nullptr);
    state.playback().setIsPlayingAudio(true);

    // The read ends: the player is dismissed and the compact place stays for the next one.
    state.playback().setIsPlayingAudio(false);
    state.runtimeUnload().endReadNowRuntimeActivity();
    // The end of the read queues the dismissal, so the panel is still there until the executor
    // runs. That delay is what lets a brief silence pass without the player vanishing.
    EXPECT_NE(overlay->panel(), nullptr);
    presented.executor.runUntilIdle();
    EXPECT_EQ(overlay->panel(), nullptr);
    // The last presentation was the large one, yet the compact key still holds the strip's frame:
    // the large view's place is not written over it.
    EXPECT_EQ(readNowOverlayFramePreference(ReadNowOverlayFrameKeys::compact(), *defaults),
              QRectF(240, 240, 504, 116));
}

// The window system's move report reaches the presenter, which keeps the large window's frame for the next
// run.
TEST_F(QtWindows, TheLargeWindowOpensWhereTheUserLeftItInTheRunBefore)
{
    // The directory outlives both passes of the loop and is the one thing they share. Pass 0
    // writes the frame and pass 1 has to find it there.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QRect moved(100, 60, 1250, 700);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ManualExecutor executor;
        AppStateEnvironment environment = AppStateEnvironment::inMemory(executor);
        ReadNowOverlayApplicationPresenter::Options options;
        // The options hold a plain pointer to the executor, so the executor is declared first and
        // outlives the presenter and the state.
        options.executor = &executor;
        options.frameDefaults =
            std::make_shared<JsonFilePreferenceStore>(QStringLiteral("com.vevozozu.app"), dir.path());
        vz::testing::useDesktopViews(options);
        auto overlay = std::make_shared<ReadNowOverlayApplicationPresenter>(options);
        // The presenter must be in the environment before the environment is moved into the state.
        // The local shared pointer keeps it reachable for the test afterwards.
        environment.services.readNowOverlayPresenter = overlay;
        AppState state(std::move(environment));
        useStandInPlayerHost(*overlay, state);
        overlay->present(state, P::hugeReading, false);
        QQuickWindow* window = overlay->panel()->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        if (run == 0) {
            // Nothing is stored on the first pass, so the window opens at its default place, 28 in
            // from each edge.
            EXPECT_EQ(window->geometry(), QRect(28, 28, 1384, 844));
            window->setGeometry(moved); // as the window manager leaves it after a drag
            // The remembered frame counts from the bottom: 900 - 60 - 700 = 140, so (100, 140,
            // 1250, 700) is expected. Waiting for it also ensures the move has been reported
            // before the player is dismissed below; otherwise the second pass might have nothing
            // to restore.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return overlay->presenter().lastKnownPlayerFrame() == readNowFlippedRect(QRectF(moved), 900);
            }));
        } else {
            EXPECT_EQ(window->geometry(), moved);
        }
        // Ends the run while its presenter, state and store still exist; the window pointer must
        // not be used after this.
        overlay->dismiss();
    }
}

// The state can be attached, and a read start or a show asked for, before the host is given: the player
// shows once it is, in the presentation asked for.
TEST_F(QtWindows, APlayerAskedForBeforeItsHostShowsOnceTheHostIsGiven)
{
    // Each case names a way of asking for the player and the presentation that must come up once
    // the host arrives. The lambdas take both the presenter and the state, and each uses just the
    // one it needs.
    struct Case {
        const char* name;
        std::function<void(ReadNowOverlayApplicationPresenter&, AppState&)> ask;
        P shown;
    };
    const Case cases[] = {
        {"a read becomes active", [](auto&, AppState& s) { s.playback().setIsPlayingAudio(true); },
         P::miniStrip},
        {"the large view is asked for", [](auto& o, AppState& s) { o.showPlayer(P::hugeReading, s); },
         P::hugeReading},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualExecutor executor;
        AppStateEnvironment environment = AppStateEnvironment::inMemory(executor);
        ReadNowOverlayApplicationPresenter::Options options;
        options.executor = &executor;
        // A fresh store in memory for every case, so a frame kept by one cannot influence the
        // next.
        options.frameDefaults = std::make_shared<InMemoryPreferenceStore>();
        vz::testing::useDesktopViews(options);
        auto overlay = std::make_shared<ReadNowOverlayApplicationPresenter>(options);
        environment.services.readNowOverlayPresenter = overlay;
        AppState state(std::move(environment));
        overlay->attach(state);
        state.player().setReadNowOverlayText(QStringLiteral("Words before the host."));
        c.ask(*overlay, state);
        // The request has been made but there is no host, so no panel may exist yet.
        EXPECT_EQ(overlay->panel(), nullptr);

        // Handing over the host is the trigger: the test does not ask a second time, so the
        // earlier request must have been remembered.
        useStandInPlayerHost(*overlay, state);
        ASSERT_NE(overlay->panel(), nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(overlay->panel()->window()));
        EXPECT_EQ(overlay->presenter().chromeState().presentation(), c.shown);
        state.playback().setIsPlayingAudio(false);
        overlay->dismiss();
    }
}

TEST_F(QtWindows, TheWindowSystemsCloseHidesThePlayerAndTheTitleRowMaximisesTheLargeView)
{
    ManualExecutor executor;
    AppStateEnvironment environment = AppStateEnvironment::inMemory(executor);
    ReadNowOverlayApplicationPresenter::Options options;
    options.executor = &executor;
    options.frameDefaults = std::make_shared<InMemoryPreferenceStore>();
    vz::testing::useDesktopViews(options);
    // The callback captures this counter by reference, so it is declared ahead of the presenter
    // that holds the callback.
    int pauses = 0;
    options.pauseForHiddenPlayer = [&](AppState&) { ++pauses; };
    auto overlay = std::make_shared<ReadNowOverlayApplicationPresenter>(options);
    environment.services.readNowOverlayPresenter = overlay;
    AppState state(std::move(environment));
    useStandInPlayerHost(*overlay, state);
    overlay->present(state, P::hugeReading, false);
    ReadNowOverlayQtPanel* panel = overlay->panel();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->window()));

    // False means the window refused the close event. The player hides itself instead and pauses
    // once, and the same panel object stays for the next show.
    EXPECT_FALSE(panel->window()->close());
    EXPECT_EQ(pauses, 1);
    EXPECT_FALSE(panel->window()->isVisible());
    EXPECT_EQ(overlay->panel(), panel);
    EXPECT_TRUE(overlay->presenter().isExplicitlyHidden());

    // No presentation is named here. The check that follows uses the earlier panel pointer, which
    // is still valid because hiding did not discard the panel.
    overlay->showPlayer(state, std::nullopt);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->window()));
    // A double-click on the title row maximises the large view; another one restores it.
    const QPoint titleRow(400, 12);
    QTest::mouseDClick(panel->window(), Qt::LeftButton, {}, titleRow);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return panel->window()->windowStates().testFlag(Qt::WindowMaximized); }));
    QTest::mouseDClick(panel->window(), Qt::LeftButton, {}, titleRow);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !panel->window()->windowStates().testFlag(Qt::WindowMaximized); }));
    // While a control reports hover, the title row's double-click stays with the controls.
    ReadNowPlayerChromeInteractionRegions::shared().setHovered(QStringLiteral("hugeReading.close"), true);
    QTest::mouseDClick(panel->window(), Qt::LeftButton, {}, titleRow);
    // There is no event to wait for when nothing should happen, so the test gives a wrong maximise
    // 300 ms to show up before it looks.
    QTest::qWait(300);
    EXPECT_FALSE(panel->window()->windowStates().testFlag(Qt::WindowMaximized));
    // The hover regions are shared across the process; a control left marked as hovered would
    // affect the tests that run after this one.
    ReadNowPlayerChromeInteractionRegions::shared().setHovered(QStringLiteral("hugeReading.close"), false);
    // Minimised by the player's own control, brought back by the app shell's reopen.
    EXPECT_FALSE(overlay->restoreMinimizedPanel());
    // Called on the panel directly. Pressing the strip's own button leads somewhere else on this
    // server, as the next test shows.
    panel->miniaturize();
    EXPECT_TRUE(panel->isMiniaturized());
    // The result tells whether there was a minimised panel to bring back: false just before the
    // call to miniaturize(), true now.
    EXPECT_TRUE(overlay->restoreMinimizedPanel());
    EXPECT_FALSE(panel->isMiniaturized());
    overlay->dismiss();
    EXPECT_EQ(overlay->panel(), nullptr);
}

// On this X server no window manager runs, so nothing minimises a window: the strip's own Minimize makes
// the player the pill rather than doing nothing (a picture of it for a person to look at).
TEST_F(QtWindows, TheStripsMinimizeWhereNothingMinimisesMakesThePlayerThePill)
{
    PresentedState presented;
    const auto& overlay = presented.overlay;
    AppState& state = *presented.state;
    state.player().setReadNowOverlayText(QStringLiteral("The quick brown fox jumps over the lazy dog."));
    overlay->attach(state);
    state.playback().setIsSynthesizing(true);
    state.playback().setIsPlayingAudio(true);
    ASSERT_NE(overlay->panel(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(overlay->panel()->window()));
    // This is the condition the test depends on. If the panel could be minimised here, the click
    // below would not have to produce the pill.
    EXPECT_FALSE(overlay->panel()->canMiniaturize());
    QQuickItem* minimize =
        vz::testing::findItem(overlay->panel()->contentItem(), QStringLiteral("readNowPlayerMinimizeButton"));
    ASSERT_NE(minimize, nullptr);
    QTest::mouseClick(overlay->panel()->window(), Qt::LeftButton, {},
                      minimize->mapToScene(QPointF(minimize->width() / 2, minimize->height() / 2)).toPoint());
    // The panel is fetched and tested for null on every poll, because the change to the pill may
    // be under way while this waits. Exposure is part of the condition so that the pill is really
    // on screen and not merely recorded as the presentation.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return overlay->panel() && overlay->panel()->window()->isExposed() &&
               overlay->presenter().chromeState().presentation() == P::iconPill;
    }));
    ASSERT_TRUE(overlay->panel());
    // The pill takes the place of minimising, so the panel must not count as minimised as well.
    EXPECT_FALSE(overlay->panel()->isMiniaturized());
    // Gives the change of presentation time to settle before the picture is taken.
    QTest::qWait(400);
    QDir().mkpath(vz::test::treePath(PRESENTER_SCREENSHOT_DIR));
    EXPECT_TRUE(overlay->panel()->window()->grabWindow().save(
        vz::test::treePath(PRESENTER_SCREENSHOT_DIR "/minimize-without-window-manager.png")));
    overlay->dismiss();
}

// What the player asks of its reminder.
struct RecordingHiddenNotice final : ReadNowPlayerHiddenNoticePresenting {
    // Writes each call as one line of text, such as "show 1384 front", so a test can compare the
    // whole sequence of calls. Of the rectangle, only the width is logged.
    void show(const QRectF& near, std::shared_ptr<PreferenceStore> store, bool ordersFront) override
    {
        log << QStringLiteral("show %1 %2").arg(near.width()).arg(ordersFront ? u"front" : u"kept");
        defaults = store;
    }
    void dismiss() override { log << QStringLiteral("dismiss"); }
    QStringList log;
    // The store from the latest show(), kept so that a test can check which store was handed over.
    std::shared_ptr<PreferenceStore> defaults;
};

// The reminder depends on whether a read is live. The same close is made twice, first with nothing
// playing and then with playback paused, and just the second may bring it up.
TEST_F(QtWindows, ClosingThePlayerOfALiveReadShowsTheReminderWithThePlayersPreferencesAndShowingItRemovesIt)
{
    PresentedState s;
    auto notice = std::make_shared<RecordingHiddenNotice>();
    s.overlay->setHiddenNotice(notice);
    s.overlay->present(*s.state, P::hugeReading, false);
    ReadNowOverlayQtPanel* panel = s.overlay->panel();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->window()));
    const int width = panel->window()->width();
    // Presenting the player may already have logged calls; clearing them lets the next comparison
    // be with an exact list.
    notice->log.clear();

    // Nothing plays: closing hides the player and reminds of nothing.
    EXPECT_FALSE(panel->window()->close());
    // The list must be empty, so closing an idle player may not even send a dismiss.
    EXPECT_EQ(notice->log, QStringList());
    s.overlay->showPlayer(*s.state, std::nullopt);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->window()));
    notice->log.clear();

    // A paused read still counts as live, although no sound is playing.
    s.state->playback().setIsPlaybackPaused(true);
    EXPECT_FALSE(panel->window()->close());
    // One entry and no more, carrying the player's own width, which shows that the rectangle
    // passed on is that of the player being closed.
    ASSERT_EQ(notice->log, QStringList{QStringLiteral("show %1 front").arg(width)});
    // Comparing shared pointers checks identity: the notice must receive the very store the state
    // uses, not another one with equal contents.
    EXPECT_EQ(notice->defaults, s.state->preferences().readNowOverlayPreferenceDefaults);

    s.overlay->showPlayer(*s.state, std::nullopt);
    EXPECT_EQ(notice->log.last(), "dismiss");
    s.overlay->dismiss();
    EXPECT_EQ(notice->log.last(), "dismiss");
}

} // namespace

namespace {

// Covers the rule twice, first as a function of the theme and then through a window. It does not
// use the window fixture, so it makes sure of a GUI application itself before it creates the
// window.
TEST(ThemeColorScheme, FixedColourThemesPinTheWindowLightOthersFollowTheDesktop)
{
    using vz::ReadNowBarTheme;
    namespace theme = vz::readNowBarTheme;
    struct Case {
        ReadNowBarTheme theme;
        bool pins;
    };
    // Dark fixed colours still pin light: the theme draws its own dark surface over light controls.
    const Case cases[] = {{ReadNowBarTheme::macOSPlain, false},
                          {ReadNowBarTheme::macDark, true},
                          {ReadNowBarTheme::minimalBlack, true},
                          {ReadNowBarTheme::paper, true}};
    // The enum is streamed as an integer so that a failure tells which theme it was.
    for (const Case& c : cases)
        EXPECT_EQ(readNowThemePinsLightColorScheme(theme::presentation(c.theme)), c.pins) << int(c.theme);
    // The appearance comes from a named theme while the colours are declared as system-matched.
    // The result must be unpinned, since such colours need the desktop's scheme to follow.
    const auto matched = vz::ReadNowThemePresentation::custom(theme::appearance(ReadNowBarTheme::hearth),
                                                              vz::ReadNowBarThemeColorSource::systemMatched);
    EXPECT_FALSE(readNowThemePinsLightColorScheme(matched));

    // The window form: pinned, its content draws light in a dark session; unpinned it follows again.
    vz::testing::ensureGuiApplication();
    // The window keeps a pointer to this object, so it is declared first and destroyed last.
    vz::ReadNowSystemAppearance appearance;
    appearance.setDarkOverride(true);
    vz::ReadNowOverlayQtWindow w;
    w.setSystemAppearance(&appearance);
    w.setLightColorSchemePinned(
        readNowThemePinsLightColorScheme(theme::presentation(ReadNowBarTheme::macDark)));
    // The override still says dark, so a light result shows that the pin takes precedence over it
    // and reaches the appearance through the window.
    EXPECT_FALSE(appearance.isDark());
    w.setLightColorSchemePinned(
        readNowThemePinsLightColorScheme(theme::presentation(ReadNowBarTheme::macOSPlain)));
    EXPECT_FALSE(w.lightColorSchemePinned());
}

} // namespace

// The server object lives on the stack of main, so it lasts until all tests have run. It has to be
// exported before the first GUI application is created, because Qt chooses its display at that
// point and does not look again.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Our own server: its size is what the placements below are worked out for.
    vz::testing::XvfbServer display(QStringLiteral("1440x900x24"));
    display.exportToQt();
    return RUN_ALL_TESTS();
}
