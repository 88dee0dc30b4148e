// The overlay presenter against fake windows: creating and re-presenting the player, every presentation
// change as a table, hiding and dismissing, the stop confirmation, the Playlist reveal, the window events
// and the chrome state.

#include "Vevozozu/player-presenter/tests/PresenterFixture.h"

using namespace vz;
using namespace vz::testing;

namespace {

using P = ReadNowOverlayIdlePresentation;
using D = ReadNowOverlayDefaultSize;
using O = ReadNowOverlayPresentationOrigin;

const QRectF strip(240, 240, 504, 116);
const QRectF pill(240, 292, 272, 64);
const QRectF huge(28, 53, 1384, 819);

TEST_F(PresenterTest, EveryPresentationChangeGoesToItsFrameKeepingOrReplacingThePanel)
{
    struct Case {
        P from, to;
        QRectF frame;
        bool replaced;
        std::vector<FakeOverlayWindow::CornerMorph> morphs;
        std::vector<std::string> ordersOfTheNewPanel; // after it was put on screen
    };
    const Case cases[] = {
        {P::miniStrip, P::iconPill, pill, false, {{18, 16, 0.25}}, {}},
        {P::iconPill, P::miniStrip, strip, false, {{16, 18, 0.25}}, {}},
        {P::miniStrip, P::hugeReading, huge, true, {}, {"front-activating"}},
        {P::iconPill, P::hugeReading, huge, true, {}, {"front-activating"}},
        {P::hugeReading, P::miniStrip, strip, true, {}, {"front"}},
        {P::hugeReading, P::iconPill, pill, true, {}, {"front"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.from) << " -> " << int(c.to));
        presenter->present(host, c.from, false);
        const std::size_t made = windows.size();
        host.events.clear();
        log.clear();

        presenter->requestPresentation(c.to);

        EXPECT_EQ(presenter->chromeState().presentation(), c.to);
        EXPECT_EQ(presenter->presentationOrigin(), O::manual);
        EXPECT_EQ(window().frame(), c.frame);
        EXPECT_EQ(windows.size() - made, c.replaced ? 1u : 0u);
        EXPECT_EQ(window().configuration, readNowOverlayPanelConfiguration(c.to));
        EXPECT_EQ(window().limits, readNowOverlaySizeLimits(c.to, false));
        EXPECT_EQ(window().cornerRadius, readNowOverlayShellCornerRadius(c.to));
        if (c.replaced) {
            // A new panel starts at the old frame and is then resized, animated.
            ASSERT_GE(window().frameSets.size(), 2u);
            EXPECT_EQ(window().frameSets.back(), (FakeOverlayWindow::FrameSet{c.frame, true}));
            EXPECT_EQ(window().orders, c.ordersOfTheNewPanel);
        } else {
            EXPECT_EQ(window().cornerMorphs, c.morphs);
        }
        EXPECT_EQ(logEvents(), std::vector<QString>{"presentation-transition"});
        EXPECT_EQ(host.events, (std::vector<FakePresenterHost::Event>{
                                   {"player_presentation_applied", readNowOverlayPresentationName(c.to)}}));
        // The compact place is remembered as the strip's, whichever way the change went.
        EXPECT_EQ(presenter->backingMiniStripFrame(), strip);
        EXPECT_EQ(readNowOverlayFramePreference(ReadNowOverlayFrameKeys::compact(), *defaults), strip);
        presenter->dismiss();
        // Each row starts without a saved large-window frame (that one is taken at once, unanimated).
        for (const QString& key : defaults->keys())
            if (key.startsWith("vevozozu.hugeReading."))
                defaults->remove(key);
    }
}

TEST_F(PresenterTest, CreatingThePlayerPlacesEachPresentationAndShowsItByItsKind)
{
    struct Case {
        P presentation;
        QRectF frame;
        std::vector<std::string> orders;
    };
    const Case cases[] = {{P::miniStrip, strip, {"front"}},
                          {P::iconPill, pill, {"front"}},
                          {P::hugeReading, huge, {"front-activating"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.presentation));
        host.events.clear();
        log.clear();
        presenter->present(host, c.presentation, false);
        EXPECT_EQ(window().frame(), c.frame);
        EXPECT_EQ(window().orders, c.orders);
        EXPECT_EQ(window().configuration, readNowOverlayPanelConfiguration(c.presentation));
        EXPECT_EQ(host.eventKinds(), std::vector<QString>{"player_presented"});
        EXPECT_EQ(logEvents(), std::vector<QString>{"present-created"});
        EXPECT_EQ(presenter->backingMiniStripFrame(), strip);
        EXPECT_EQ(presenter->lastKnownPlayerFrame(), c.frame);
        presenter->dismiss();
    }
    // Without a presentation the read opens in the start-up override, else the default size.
    host.values.defaultSize = D::iconPill;
    presenter->present(host, std::nullopt, false);
    EXPECT_EQ(presenter->chromeState().presentation(), P::iconPill);
    presenter->dismiss();
    host.values.startupPresentationOverride = P::miniStrip;
    presenter->present(host, std::nullopt, false);
    EXPECT_EQ(presenter->chromeState().presentation(), P::miniStrip);
    EXPECT_EQ(presenter->sessionDefaultSize(), D::iconPill);
}

TEST_F(PresenterTest, TheLargeWindowTakesItsSavedFrameAndDropsTheOlderKeys)
{
    for (const char* key : {"hugeReadingFrame.originX", "hugeReadingFrame.originY", "hugeReadingFrame.width",
                            "hugeReadingFrame.height"})
        defaults->setDouble(QString::fromLatin1(key), 10);
    // Saved partly off the screen: it comes back moved onto it.
    storeReadNowOverlayFrame(QRectF(500, -100, 1250, 700),
                             {"vevozozu.hugeReading.originX", "vevozozu.hugeReading.originY",
                              "vevozozu.hugeReading.width", "vevozozu.hugeReading.height"},
                             *defaults);
    presenter->present(host, P::hugeReading, false);
    EXPECT_EQ(window().frame(), QRectF(190, 25, 1250, 700));
    for (const QString& key : defaults->keys())
        EXPECT_FALSE(key.startsWith("hugeReadingFrame.")) << key.toStdString();

    // The user moves it; the next large window opens there.
    window().userMovedTo(QRectF(100, 100, 1300, 700));
    window().onDidMove();
    presenter->requestPresentation(P::miniStrip);
    log.clear();
    presenter->requestPresentation(P::hugeReading);
    EXPECT_EQ(window().frame(), QRectF(100, 100, 1300, 700));
    EXPECT_TRUE(logEvents().empty()); // taken at once, no transition to animate
    EXPECT_EQ(presenter->playlistRevealTargetFrame(), std::nullopt); // reached at once
}

TEST_F(PresenterTest, RePresentingBringsACompactPlayerForwardAndAHiddenOneBackOnlyForANewTimeline)
{
    const QUuid first = QUuid::createUuid();
    host.values.playbackTimelineID = first;
    presenter->present(host, P::miniStrip, false);
    window().orders.clear();
    host.events.clear();

    presenter->present(host, P::hugeReading, false); // the argument is not used when a panel exists
    EXPECT_EQ(presenter->chromeState().presentation(), P::miniStrip);
    EXPECT_EQ(window().orders, std::vector<std::string>{"front"});
    EXPECT_EQ(host.eventKinds(), std::vector<QString>{"player_represented"});

    // Hidden by the user: the same read keeps it hidden.
    EXPECT_FALSE(window().onShouldClose());
    EXPECT_FALSE(window().visible);
    EXPECT_FALSE(window().closed);
    presenter->present(host, std::nullopt, false);
    EXPECT_FALSE(window().visible);
    EXPECT_TRUE(presenter->isExplicitlyHidden());

    // A new read shows it again in the session default, without animation and without "player_represented".
    host.events.clear();
    host.values.defaultSize = D::iconPill;
    host.values.playbackTimelineID = QUuid::createUuid();
    presenter->present(host, std::nullopt, false);
    EXPECT_FALSE(presenter->isExplicitlyHidden());
    EXPECT_TRUE(window().visible);
    EXPECT_EQ(presenter->chromeState().presentation(), P::iconPill);
    EXPECT_EQ(window().frameSets.back(), (FakeOverlayWindow::FrameSet{pill, false}));
    EXPECT_EQ(host.eventKinds(), std::vector<QString>{"player_presentation_applied"});
    EXPECT_EQ(presenter->presentedTimelineID(), host.values.playbackTimelineID);

    // A large window is not reordered by a re-present.
    presenter->requestPresentation(P::hugeReading);
    window().orders.clear();
    presenter->present(host, std::nullopt, false);
    EXPECT_TRUE(window().orders.empty());
}

TEST_F(PresenterTest, ATimelineOnlyPresentCreatesNothingAndTheLaterPlayerAdoptsThatTimeline)
{
    host.values.playbackTimelineID = QUuid::createUuid();
    presenter->present(host, std::nullopt, true);
    EXPECT_EQ(presenter->panel(), nullptr);
    EXPECT_TRUE(windows.empty());
    presenter->present(host, std::nullopt, false);
    ASSERT_NE(presenter->panel(), nullptr);
    EXPECT_EQ(presenter->presentedTimelineID(), host.values.playbackTimelineID);
}

TEST_F(PresenterTest, ClosingWithNothingToResumeHidesWithoutTheReminder)
{
    presenter->present(host, P::hugeReading, false);
    executor.runUntilIdle();
    host.calls.clear();
    requests.back().callbacks.onClose();
    EXPECT_EQ(host.calls, std::vector<std::string>{"pauseForHiddenPlayer"});
    EXPECT_TRUE(presenter->isExplicitlyHidden());
    EXPECT_FALSE(window().visible);
}

TEST_F(PresenterTest, ClosingHidesAndPausesWhileDismissClosesAndForgetsTheRead)
{
    host.values.hasReadToResume = true;
    presenter->present(host, P::hugeReading, false);
    window().keyWindow = true;
    executor.runUntilIdle();
    EXPECT_EQ(presenter->chromeState().hugeReadingSession().focusRequest(), 1);
    presenter->chromeState().hugeReadingSession().showSidePane(HugeReadingSidePane::playbackStatistics);

    requests.back().callbacks.onClose();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"activateApplication", "pauseForHiddenPlayer",
                                                    "hiddenNotice-front"}));
    EXPECT_TRUE(presenter->isExplicitlyHidden());
    EXPECT_FALSE(window().visible);
    EXPECT_FALSE(window().closed);
    EXPECT_EQ(presenter->playerSnapshot().visibility, FlightRecorderPlayerSnapshot::Visibility::hidden);

    host.events.clear();
    log.clear();
    presenter->dismiss();
    EXPECT_EQ(presenter->panel(), nullptr);
    EXPECT_EQ(host.eventKinds(), std::vector<QString>{"player_dismissed"});
    EXPECT_EQ(logEvents(), std::vector<QString>{"dismiss"});
    EXPECT_EQ(presenter->chromeState().presentation(), P::miniStrip);
    EXPECT_EQ(presenter->backingMiniStripFrame(), std::nullopt);
    EXPECT_FALSE(presenter->isExplicitlyHidden());
    EXPECT_EQ(presenter->chromeState().hugeReadingSession().selectedSidePane(), std::nullopt);
    EXPECT_EQ(presenter->playerSnapshot(), FlightRecorderPlayerSnapshot{});
    // The large window's frame was kept for next time.
    EXPECT_EQ(readNowOverlayFramePreference({"vevozozu.hugeReading.originX", "vevozozu.hugeReading.originY",
                                             "vevozozu.hugeReading.width", "vevozozu.hugeReading.height"},
                                            *defaults),
              huge);

    // The next read starts from the preference, not from what showed before.
    presenter->present(host, std::nullopt, false);
    EXPECT_EQ(presenter->chromeState().presentation(), P::miniStrip);
    // With the state gone the close is refused and nothing happens.
    presenter->forgetHost();
    EXPECT_FALSE(presenter->hidePlayer(presenter->panel()));
    EXPECT_FALSE(presenter->isExplicitlyHidden());
}

TEST_F(PresenterTest, AStopConfirmationHoldsThePresentationAndItsCancelReturnsToTheSessionDefault)
{
    presenter->present(host, P::miniStrip, false);
    presenter->requestPresentation(P::iconPill);
    host.values.stopConfirmationPending = true;
    host.events.clear();

    requests.back().callbacks.onChangePresentation(P::hugeReading, "button");
    EXPECT_EQ(presenter->chromeState().presentation(), P::iconPill);
    EXPECT_EQ(host.events,
              (std::vector<FakePresenterHost::Event>{{"player_presentation_requested", "hugeReading"}}));
    presenter->showPlayer(P::hugeReading, host);
    EXPECT_EQ(presenter->chromeState().presentation(), P::iconPill);

    requests.back().callbacks.onCancelStopConfirmation();
    EXPECT_EQ(presenter->chromeState().presentation(), P::miniStrip);
    EXPECT_EQ(presenter->presentationOrigin(), O::sessionDefault);
    EXPECT_EQ(window().frame(), strip);

    // Requesting what already shows changes nothing, yet the request is recorded.
    const qint64 id = presenter->chromeState().presentationTransitionID();
    host.events.clear();
    requests.back().callbacks.onChangePresentation(P::miniStrip, "button");
    EXPECT_EQ(presenter->chromeState().presentationTransitionID(), id);
    EXPECT_EQ(host.eventKinds(), std::vector<QString>{"player_presentation_requested"});
}

TEST_F(PresenterTest, ShowingThePlaylistFromTheStripOpensItOnceTheLargeWindowHasItsFrame)
{
    presenter->present(host, P::miniStrip, false);
    HugeReadingSession& session = presenter->chromeState().hugeReadingSession();
    presenter->showPlayer(host, HugeReadingSidePane::playlist);
    EXPECT_EQ(presenter->chromeState().presentation(), P::hugeReading);
    EXPECT_EQ(session.selectedSidePane(), HugeReadingSidePane::playlist);
    EXPECT_FALSE(session.awaitsPlaylistOpenCompletion());
    EXPECT_EQ(session.playlistRevealRequestVersion(), 1);
    EXPECT_EQ(window().frame(), huge);

    // Without a panel the same command creates the large window.
    presenter->dismiss();
    presenter->showPlayer(host, std::nullopt);
    EXPECT_EQ(presenter->chromeState().presentation(), P::hugeReading);
}

TEST_F(PresenterTest, MovesLogOnlyWhenTheirGeometryChangesAndOwnMovesAreMarked)
{
    presenter->present(host, P::miniStrip, false);
    log.clear();
    pointer.buttons = 1;
    window().onWillMove();
    for (double x : {300.0, 400.0, 500.0}) { // along the bottom edge
        window().userMovedTo(QRectF(x, 25, 504, 116));
        window().onDidMove();
    }
    window().userMovedTo(QRectF(936, 25, 504, 116)); // into the corner: touches the right edge too
    window().onDidMove();
    EXPECT_EQ(logEvents(), (std::vector<QString>{"move-geometry-changed", "move-geometry-changed"}));
    EXPECT_TRUE(log.back().contains("edges=right=0.0 top=759.0 left=936.0 bottom=0.0"));
    EXPECT_TRUE(log.back().contains("exactRight=true"));
    EXPECT_EQ(presenter->backingMiniStripFrame(), QRectF(936, 25, 504, 116));

    // Released: the snap runs after its pause and finds nothing to do.
    pointer.buttons = 0;
    window().onDidMove();
    executor.advance(0.2);
    EXPECT_EQ(logEvents().back(), "snap-mini-finished-no-frame-change");

    // A change made by the presenter reports its move as its own.
    log.clear();
    window().onDidResize();
    presenter->requestPresentation(P::iconPill);
    EXPECT_EQ(window().frame(), QRectF(1168, 25, 272, 64)); // the corner is kept
    EXPECT_FALSE(presenter->hasPendingSnap());
}

TEST_F(PresenterTest, TheLargeWindowsOwnResizesAndClosesKeepItsFrameAndMinimisingStopsTheTimers)
{
    const ReadNowOverlayFrameKeys autosave{"vevozozu.hugeReading.originX", "vevozozu.hugeReading.originY",
                                           "vevozozu.hugeReading.width", "vevozozu.hugeReading.height"};
    presenter->present(host, P::hugeReading, false);
    struct Case {
        const char* event;
        std::function<void()> report;
        QRectF frame;
        QRectF lastKnown; // the end of a live resize follows a resize report, which already noted it
    };
    const Case cases[] = {
        {"resize", [this] { window().onDidResize(); }, QRectF(20, 30, 1250, 700), QRectF(20, 30, 1250, 700)},
        {"end of live resize", [this] { window().onDidEndLiveResize(); }, QRectF(40, 30, 1250, 700),
         QRectF(20, 30, 1250, 700)},
        {"close", [this] { window().onWillClose(); }, QRectF(60, 30, 1250, 700), QRectF(60, 30, 1250, 700)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        window().userMovedTo(c.frame);
        c.report();
        EXPECT_EQ(readNowOverlayFramePreference(autosave, *defaults), c.frame);
        EXPECT_EQ(presenter->lastKnownPlayerFrame(), c.lastKnown);
    }

    // A minimised strip arms nothing; restored, it decides again.
    host.values.autoMiniEnabled = true;
    presenter->requestPresentation(P::miniStrip);
    EXPECT_TRUE(presenter->idleTimers().isAutoMiniArmed());
    requests.back().callbacks.onMinimize();
    EXPECT_FALSE(presenter->idleTimers().isAutoMiniArmed());
    presenter->update(host);
    EXPECT_FALSE(presenter->idleTimers().isAutoMiniArmed());
    window().deminiaturize();
    EXPECT_TRUE(presenter->idleTimers().isAutoMiniArmed());
}

// Where the desktop cannot minimise a window the strip's and the large view's Minimize make the player
// the pill instead of doing nothing; the pill stays as it is.
TEST_F(PresenterTest, MinimizeOnADesktopWithoutMinimisedWindowsMakesThePlayerThePill)
{
    presenter->present(host, P::miniStrip, false);
    for (P from : {P::miniStrip, P::hugeReading, P::iconPill}) {
        SCOPED_TRACE(readNowOverlayPresentationName(from).toStdString());
        presenter->requestPresentation(from);
        ASSERT_EQ(presenter->chromeState().presentation(), from);
        window().miniaturizable = false;
        requests.back().callbacks.onMinimize();
        presenter->update(host);
        EXPECT_FALSE(window().isMiniaturized());
        EXPECT_EQ(presenter->chromeState().presentation(), P::iconPill);
    }
}

TEST_F(PresenterTest, TheStripShrinksToThePillWhenLeftAndHoverBringsItBack)
{
    host.values.autoMiniEnabled = true;
    host.values.autoMiniDelaySeconds = 10;
    presenter->present(host, P::miniStrip, false);
    // The pointer was not on the strip when it appeared.
    executor.advance(9.9);
    EXPECT_EQ(presenter->chromeState().presentation(), P::miniStrip);
    executor.advance(0.2);
    EXPECT_EQ(presenter->chromeState().presentation(), P::iconPill);
    EXPECT_EQ(presenter->presentationOrigin(), O::idle);

    pointer.location = pill.center();
    window().onPointerInsideChanged(true);
    executor.advance(0.1);
    EXPECT_EQ(presenter->chromeState().presentation(), P::miniStrip);
    EXPECT_EQ(presenter->presentationOrigin(), O::sessionDefault);
    EXPECT_EQ(window().frame(), strip);

    // Hidden, nothing runs.
    pointer.location = QPointF(-100, -100);
    window().onPointerInsideChanged(false);
    EXPECT_FALSE(window().onShouldClose());
    executor.advance(30);
    EXPECT_EQ(presenter->chromeState().presentation(), P::miniStrip);
}

TEST_F(PresenterTest, TheChromeStateNotifiesOnlyRealChangesAndReduceMotionWritesTheStandardEffect)
{
    ReadNowOverlayChromeState& chrome = presenter->chromeState();
    int presentations = 0;
    QObject::connect(&chrome, &ReadNowOverlayChromeState::presentationChanged, [&] { ++presentations; });
    chrome.setPresentation(P::miniStrip);
    EXPECT_EQ(presentations, 0);

    host.values.sizeTransitionEffect = ReadNowOverlaySizeTransitionEffect::accentPulse;
    presenter->present(host, P::miniStrip, false);
    presenter->requestPresentation(P::iconPill);
    EXPECT_EQ(chrome.presentationTransitionEffect(), ReadNowOverlaySizeTransitionEffect::accentPulse);
    reduceMotion = true;
    presenter->requestPresentation(P::miniStrip);
    EXPECT_EQ(chrome.presentationTransitionEffect(), ReadNowOverlaySizeTransitionEffect::standard);
    EXPECT_EQ(chrome.presentationTransitionID(), 2);
    EXPECT_EQ(presentations, 2);

    // Dismissed: the presentation is the strip again, effect and identifier stay.
    presenter->requestPresentation(P::iconPill);
    presenter->dismiss();
    EXPECT_EQ(chrome.presentation(), P::miniStrip);
    EXPECT_EQ(chrome.presentationTransitionID(), 3);
}

TEST_F(PresenterTest, TheOrderingPolicyDecidesHowThePanelIsShown)
{
    using Policy = ReadNowOverlayWindowOrderingPolicy;
    struct Case {
        Policy policy;
        std::vector<std::string> compactOrders, largeOrders;
        int level;
    };
    const Case cases[] = {{Policy::foreground, {"front"}, {"front-activating"}, 3},
                          {Policy::background, {"back"}, {"back"}, 0},
                          {Policy::suppressed, {}, {}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.policy));
        makePresenter(c.policy);
        presenter->present(host, P::miniStrip, false);
        EXPECT_EQ(window().orders, c.compactOrders);
        EXPECT_EQ(window().configuration.windowLevel, c.level);
        presenter->requestPresentation(P::hugeReading);
        EXPECT_EQ(window().orders, c.largeOrders);
        EXPECT_EQ(host.calls.empty(), c.policy != Policy::foreground); // only the foreground activates
        presenter->dismiss();
        host.calls.clear();
    }
}

TEST_F(PresenterTest, UpdatesFollowTheThemeAndTheInformationRow)
{
    presenter->present(host, P::miniStrip, false);
    host.values.themePinsLightColorScheme = true;
    host.values.informationExpanded = true;
    const int refreshes = window().refreshes;
    presenter->update(host);
    EXPECT_TRUE(window().lightPinned);
    EXPECT_EQ(window().refreshes, refreshes + 1);
    // Growing from 116 to 146 keeps the strip's top where it was (it touches no edge).
    EXPECT_EQ(window().frame(), QRectF(240, 210, 504, 146));
    EXPECT_EQ(window().limits, readNowOverlaySizeLimits(P::miniStrip, true));
    host.values.themePinsLightColorScheme = false;
    presenter->update(host);
    EXPECT_FALSE(window().lightPinned);
}

} // namespace
