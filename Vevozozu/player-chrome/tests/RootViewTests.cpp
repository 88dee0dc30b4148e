// The player's root view: its rules as tables, the side-panels control against a real reading session,
// and the view offscreen in each presentation through its object tree.

#include "Vevozozu/player-chrome/HugeReadingPanelsControl.h"
#include "Vevozozu/player-chrome/HugeReadingPanelsPopoverWindow.h"
#include "Vevozozu/player-chrome/ReadNowOverlayViewModel.h"
#include "Vevozozu/player-presenter/ReadNowOverlayChromeState.h"
#include "Vevozozu/player-presenter/ReadNowOverlayPresenter.h"
#include "Vevozozu/player-views/tests/ViewFixture.h"
#include "platform/desktop-testing/QuickItems.h"
#include "shared-identity/ProductIdentity.h"

#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace vz;
using namespace vz::testing;

namespace {

using P = ReadNowOverlayIdlePresentation;
using Effect = ReadNowOverlaySizeTransitionEffect;

// Input depends on both the presentation and the stop confirmation, while dragging and the corner
// radius depend on the presentation alone. The large view keeps taking input while confirming
// because it disables its header controls itself; the two compact views give up input as a whole.
TEST(OverlayRootRules, WhatEachPresentationDoesWithInputDragAndCorners)
{
    struct Case {
        P presentation;
        bool confirming;
        bool takesInput;
        bool drags;
        double radius;
    };
    // Each presentation comes as a pair, not confirming and then confirming, so the six rows cover
    // every combination used here. Within a pair takesInput is the one expectation that may
    // differ, and it differs for miniStrip and iconPill.
    for (const Case& c :
         {Case{P::hugeReading, false, true, false, 22}, Case{P::hugeReading, true, true, false, 22},
          Case{P::miniStrip, false, true, true, 18}, Case{P::miniStrip, true, false, true, 18},
          Case{P::iconPill, false, true, true, 16}, Case{P::iconPill, true, false, true, 16}}) {
        ReadNowOverlayPresentationState state;
        state.presentation = c.presentation;
        state.isShowingStopConfirmation = c.confirming;
        // The trace packs both inputs into one number: the tens carry the presentation's enum
        // value and the units the flag. A presentation with value 2 would read 21 while confirming
        // and 20 otherwise.
        SCOPED_TRACE(int(c.presentation) * 10 + c.confirming);
        EXPECT_EQ(readNowOverlayViewTakesInput(state), c.takesInput);
        EXPECT_EQ(readNowOverlayViewDragsWindow(c.presentation), c.drags);
        EXPECT_EQ(readNowOverlayShellCornerRadius(c.presentation), c.radius);
    }
}

// The second argument is the reduced-motion setting. A pulse needs accentPulse together with false
// there, so one of the four combinations gives true.
TEST(OverlayRootRules, OnlyTheAccentEffectPulsesAndOnlyWithMotionAllowed)
{
    EXPECT_TRUE(readNowOverlayShowsSizePulse(Effect::accentPulse, false));
    EXPECT_FALSE(readNowOverlayShowsSizePulse(Effect::accentPulse, true));
    EXPECT_FALSE(readNowOverlayShowsSizePulse(Effect::standard, false));
    EXPECT_FALSE(readNowOverlayShowsSizePulse(Effect::standard, true));
    // The offset goes by the exact symbol name: "play.fill" moves by 1, while "pause.fill" and
    // even the plain "play" stay at 0. The icon pill test below meets the same value as the
    // symbol's x.
    EXPECT_EQ(readNowPlayPauseSymbolOffset(QStringLiteral("play.fill")), 1);
    EXPECT_EQ(readNowPlayPauseSymbolOffset(QStringLiteral("pause.fill")), 0);
    EXPECT_EQ(readNowPlayPauseSymbolOffset(QStringLiteral("play")), 0);
}

TEST(OverlayRootRules, PlaylistLaneContextText)
{
    using N = ReadNowOverlayPlaylistNavigatorPresentation;
    // The position and next texts are passed in ready made. The function either builds a "Go to"
    // text from the navigator or falls back on these two.
    struct Case {
        N navigator;
        QString position, next, expected;
    };
    const QString pos = QStringLiteral("Now 3 of 12"), next = QStringLiteral("Next: Morning notes");
    // A target index in the navigator wins over both ready-made texts. It counts from zero, so
    // {12, 1, 2} reads "Go to 3 of 12". A missing title and an empty one both drop the bullet and
    // what follows it. Without a target the two texts are joined by a bullet, or the one that is
    // not empty stands alone, and with neither the result is empty.
    const Case cases[] = {
        {N{12, 1, 2, QStringLiteral("Morning notes")}, pos, next,
         QStringLiteral("Go to 3 of 12 \u2022 Morning notes")},
        {N{1, 0, 0, std::nullopt}, pos, next, QStringLiteral("Go to 1 of 1")},
        {N{4, 0, 3, QString()}, pos, next, QStringLiteral("Go to 4 of 4")},
        {N{12, 2, std::nullopt, std::nullopt}, pos, next,
         QStringLiteral("Now 3 of 12 \u2022 Next: Morning notes")},
        {N{12, 2, std::nullopt, std::nullopt}, QString(), next, next},
        {N{12, 2, std::nullopt, std::nullopt}, pos, QString(), pos},
        {N{}, QString(), QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readNowPlaylistLaneContextText(c.navigator, c.position, c.next), c.expected)
            << c.expected.toStdString();
}

// A name of three or more words lights its middle words; a one-word name such as the product's has no
// middle to light and is one plain run.
TEST(OverlayRootRules, CompactTitleLightsOnlyTheMiddleWordsOfALongerName)
{
    struct Case {
        QString name, leading, middle, trailing, label;
    };
    // Two words count as too short to have a middle, so "Zero Zov" stays whole in leading. With "A
    // B C D" the double space must not yield an empty word: the parts are "A", "B C" and "D", and
    // the label joins them with single spaces.
    const Case cases[] = {
        {QStringLiteral("Vevozozu"), QStringLiteral("Vevozozu"), {}, {}, QStringLiteral("Vevozozu")},
        {QStringLiteral("Zero Zov"), QStringLiteral("Zero Zov"), {}, {}, QStringLiteral("Zero Zov")},
        {QStringLiteral("Speak Zero Zov"), QStringLiteral("Speak"), QStringLiteral("Zero"),
         QStringLiteral("Zov"), QStringLiteral("Speak Zero Zov")},
        {QStringLiteral("A  B C D"), QStringLiteral("A"), QStringLiteral("B C"), QStringLiteral("D"),
         QStringLiteral("A B C D")},
    };
    for (const Case& c : cases) {
        const auto title = ReadNowOverlayCompactProductTitle::of(c.name);
        EXPECT_EQ(title.leading, c.leading) << c.name.toStdString();
        EXPECT_EQ(title.middle, c.middle) << c.name.toStdString();
        EXPECT_EQ(title.trailing, c.trailing) << c.name.toStdString();
        // The label is checked apart from the parts because it must read as one name, whichever
        // way the title was split for drawing.
        EXPECT_EQ(title.accessibilityLabel(), c.label) << c.name.toStdString();
    }
}

TEST(OverlayRootModel, LaneGesturesBracketThePlayerInteraction)
{
    // This test creates no ViewFixture, so it asks for the GUI application itself before it builds
    // the models.
    ensureGuiApplication();
    ReadNowSystemAppearance system;
    ReadNowPlayerViewModel player(system);
    ActionRecorder recorder;
    player.setActions(recorder.actions());
    HugeReadingSession session;
    // The model gets the session by pointer and shares it with the test, which is how the focus
    // requests further down can be read from outside.
    ReadNowOverlayViewModel chrome(player, &session, true);

    // The recorded order is the rule here. The scrub opens the interaction before beginScrub and
    // closes it after commitScrub has gone out, so the player hears the new position while the
    // interaction is still open. Previewing a Playlist item reports just the preview; commit and
    // cancel each report their own action first and interactionEnded last.
    chrome.beginScrub();
    chrome.commitScrub(12.5);
    chrome.previewPlaylistItem(3);
    chrome.commitPlaylistItem(3);
    chrome.cancelPlaylistNavigation();
    EXPECT_EQ(recorder.calls, (QStringList{"interactionBegan", "beginScrub", "commitScrub 12.5",
                                           "interactionEnded", "navigatorPreview 3", "navigatorCommit 3",
                                           "interactionEnded", "navigatorCancel", "interactionEnded"}));

    // Closing the voice picker asks the reading text to take the keyboard back.
    const qint64 before = session.focusRequest();
    // The count is compared with the value read just before, so the check holds whatever the
    // session started from.
    chrome.voicePickerDismissed();
    EXPECT_EQ(session.focusRequest(), before + 1);

    // Without the window's session the model keeps one of its own.
    ReadNowOverlayViewModel preview(player, nullptr, false);
    // The model's own session starts at zero, so one dismissal makes it 1. The shared session must
    // stay at before + 1, which shows that the two models do not touch each other's session.
    preview.voicePickerDismissed();
    EXPECT_EQ(preview.session().focusRequest(), 1);
    EXPECT_EQ(session.focusRequest(), before + 1);
}

// ----- side-panels control

struct RecordingPopover final : HugeReadingPanelsPopoverPresenting {
    // No window is opened, and nothing is reported back to the control model. Whatever isPresented
    // says in these tests therefore comes from the model's own bookkeeping.
    void present(HugeReadingPanelsControlModel&, const QRectF& anchor) override
    {
        calls << QStringLiteral("present");
        anchors << anchor;
    }
    void dismiss() override { calls << QStringLiteral("dismiss"); }
    // Both lists only grow. Since anchors gets an entry from present alone, its first element is
    // the rectangle of the first opening, however many dismissals follow.
    QStringList calls;
    QList<QRectF> anchors;
};

TEST(HugeReadingPanels, LabelAndMenuRowsFollowTheSelectedPane)
{
    using Pane = HugeReadingSidePane;
    struct Case {
        std::optional<Pane> selected;
        HugeReadingPanelsControlLabel label;
    };
    // With no pane selected the title and the value differ, "Panels" against "Hidden". For a
    // selected pane both are the pane's name.
    const Case cases[] = {
        {std::nullopt, {"Panels", "sidebar.right", "Hidden"}},
        {Pane::playlist, {"Playlist", "text.line.first.and.arrowtriangle.forward", "Playlist"}},
        {Pane::playbackStatistics, {"Playback Statistics", "chart.bar.xaxis", "Playback Statistics"}},
        {Pane::experiments, {"Experiments", "flask", "Experiments"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label.title.toStdString());
        EXPECT_EQ(hugeReadingPanelsControlLabel(c.selected), c.label);
        const auto rows = hugeReadingPanelsMenuRows(c.selected);
        // This has to be an ASSERT, because the lines below index into rows and a shorter list
        // would be read past its end.
        ASSERT_EQ(rows.size(), c.selected ? 4u : 3u);
        // The first three rows keep this order whichever pane is selected. The model picks a row
        // by its index, so a new order here changes what choose(0) to choose(2) mean.
        EXPECT_EQ(rows[0], (HugeReadingPanelsMenuRow{"Playlist", "text.line.first.and.arrowtriangle.forward",
                                                     Pane::playlist}));
        EXPECT_EQ(rows[1], (HugeReadingPanelsMenuRow{"Playback Statistics", "chart.bar.xaxis",
                                                     Pane::playbackStatistics}));
        EXPECT_EQ(rows[2], (HugeReadingPanelsMenuRow{"Experiments", "flask", Pane::experiments}));
        // The extra row carries no pane. Choosing it thus selects nothing, which hides the panel.
        if (c.selected)
            EXPECT_EQ(rows[3], (HugeReadingPanelsMenuRow{"Hide Panel", "xmark", std::nullopt}));
    }
    // The offscreen tests find the button in the object tree by this same string, so a new
    // identifier has to be changed there as well.
    EXPECT_EQ(hugeReadingPanelsButtonIdentifier(), QStringLiteral("vevozozu.huge-reader-panels-button"));
}

TEST(HugeReadingPanels, RowsGoThroughTheSessionAndCloseTheMenu)
{
    HugeReadingSession session;
    RecordingPopover popover;
    HugeReadingPanelsControlModel control(session, &popover);

    // The rectangle is handed on to the popover as its anchor and is compared at the end of the
    // test.
    control.toggle(QRectF(10, 20, 90, 26));
    EXPECT_TRUE(control.isPresented());
    control.choose(0); // Playlist
    EXPECT_FALSE(control.isPresented());
    EXPECT_EQ(session.selectedSidePane(), HugeReadingSidePane::playlist);
    // Choosing the Playlist does more than select the pane: it also leaves a request to reveal the
    // current place in it. The version counts such requests, so the first choice gives 1.
    EXPECT_TRUE(session.hasPendingPlaylistReveal());
    EXPECT_EQ(session.playlistRevealRequestVersion(), 1);
    EXPECT_EQ(control.title(), QStringLiteral("Playlist"));
    // A selection adds the Hide Panel row, so index 3 becomes valid now and is not valid while
    // nothing is selected.
    EXPECT_EQ(control.rows().size(), 4);

    // The pane already shown stays shown.
    control.toggle({});
    // A row is not a switch: choosing the selected pane again must not clear it. Hiding has its
    // own row.
    control.choose(0);
    EXPECT_EQ(session.selectedSidePane(), HugeReadingSidePane::playlist);

    control.toggle({});
    control.choose(2);
    EXPECT_EQ(session.selectedSidePane(), HugeReadingSidePane::experiments);
    control.toggle({});
    control.choose(3); // Hide Panel
    EXPECT_EQ(session.selectedSidePane(), std::nullopt);
    EXPECT_EQ(control.accessibilityValue(), QStringLiteral("Hidden"));

    // Out of range: nothing changes and the menu stays.
    control.toggle({});
    // The panel has just been hidden, so there are three rows again and the valid indexes are 0 to
    // 2. Index 3, which meant Hide Panel a moment ago, is now one past the end, and -1 lies before
    // the start.
    control.choose(3);
    control.choose(-1);
    EXPECT_TRUE(control.isPresented());
    // The button again closes it, and a close by itself is only noted.
    control.toggle({});
    EXPECT_FALSE(control.isPresented());
    // There are five openings and five closings. The first four closings come from chosen rows and
    // the fifth from the second press of the button. The two choices out of range add nothing, and
    // neither opens nor closes the menu.
    EXPECT_EQ(popover.calls, (QStringList{"present", "dismiss", "present", "dismiss", "present", "dismiss",
                                          "present", "dismiss", "present", "dismiss"}));
    EXPECT_EQ(popover.anchors.first(), QRectF(10, 20, 90, 26));
    control.toggle({});
    // A popover that went away by itself reports it here. The model has to drop isPresented then,
    // or the next press of the button would count as a closing one.
    control.popoverClosed();
    EXPECT_FALSE(control.isPresented());
}

// ----- the view offscreen

struct RootViewHarness {
    // Tests name the QML file without a path, so the module's folder has to be set before load is
    // called.
    RootViewHarness() { view.moduleRoot = QStringLiteral("qrc:/qt/qml/Vevozozu/PlayerChrome/qml/"); }
    // The view goes before the models it binds to.
    ~RootViewHarness()
    {
        // C++ destroys members in reverse order of declaration, so chrome and panels would go
        // first and view last. Taking down the root and its window here keeps bindings from
        // reading models that are gone. The pointer is cleared so that nothing uses the deleted
        // root afterwards.
        delete view.root;
        view.root = nullptr;
        view.window.reset();
    }

    bool load(P presentation, bool hasAppState = true, QSize size = {})
    {
        // The order matters: the state goes to the player model first, then the two models are
        // built on it, and the QML comes last, so its first bindings already see the final values.
        // A test therefore sets its fields in state before it calls load.
        state.presentation = presentation;
        view.model.setState(state);
        // A second load would replace the models under a view that is already bound to them. A
        // test that needs another presentation from the start makes a new harness instead.
        chrome = std::make_unique<ReadNowOverlayViewModel>(view.model, &session, hasAppState);
        panels = std::make_unique<HugeReadingPanelsControlModel>(session, &popover);
        // A default QSize is -1 by -1 and so not valid, which stands for "use the presentation's
        // own size". The last branch, 504 by 116, is the mini strip.
        if (!size.isValid())
            size = presentation == P::hugeReading ? QSize(900, 600)
                   : presentation == P::iconPill  ? QSize(272, 64)
                                                  : QSize(504, 116);
        // The models are passed as plain QObject pointers and stay owned by the unique_ptrs below.
        // The title bar height is 28 for the large view and 0 for the compact ones; the title row
        // test measures against that 28.
        return view.load(QStringLiteral("ReadNowOverlayView.qml"),
                         {{"chrome", QVariant::fromValue<QObject*>(chrome.get())},
                          {"panels", QVariant::fromValue<QObject*>(panels.get())},
                          {"titleBarHeight", presentation == P::hugeReading ? 28 : 0}},
                         size);
    }
    // A missing item and a hidden one both give false. Where a test means that the item must not
    // exist at all, it compares view.item with nullptr instead.
    bool visible(const char* name)
    {
        QQuickItem* found = view.item(name);
        return found && found->isVisible();
    }
    // Enabled here and in every ancestor.
    bool usable(const char* name)
    {
        // A missing item counts as not usable, so a true result also proves that the item was
        // found.
        QQuickItem* found = view.item(name);
        return found && found->isEnabled();
    }

    ViewFixture view;
    // This is the test's own copy. Changing a field has no effect on a loaded view until the whole
    // state is handed over again through view.setState or view.model.setState.
    ReadNowOverlayPresentationState state = playingState(ReadNowBarTheme::hearth);
    // The chrome model and the panels model share this one session. That is how a choice in the
    // menu reaches the view, and how the view's close button shows up in selectedSidePane.
    HugeReadingSession session;
    RecordingPopover popover;
    std::unique_ptr<ReadNowOverlayViewModel> chrome;
    std::unique_ptr<HugeReadingPanelsControlModel> panels;
};

// Google Test builds a new fixture object for each TEST_F, so state changed before load in one
// test does not carry over to the next.
class OverlayRootView : public ::testing::Test, public RootViewHarness {};

TEST_F(OverlayRootView, EachPresentationShowsItsOwnContent)
{
    struct Case {
        P presentation;
        const char* shown;
        std::vector<const char*> absent;
    };
    for (const Case& c :
         {Case{P::hugeReading, "readNowHugeReadingShell", {"readNowMiniStrip", "readNowIconPill"}},
          Case{P::miniStrip, "readNowMiniStrip", {"readNowHugeReadingShell", "readNowIconPill"}},
          Case{P::iconPill, "readNowIconPill", {"readNowHugeReadingShell", "readNowMiniStrip"}}}) {
        // Each row gets its own harness, as one harness is meant for one load. The fixture's own
        // view stays unloaded in this test.
        RootViewHarness fresh;
        ASSERT_TRUE(fresh.load(c.presentation));
        EXPECT_TRUE(fresh.visible(c.shown)) << c.shown;
        // Comparing with nullptr is stricter than asking for visibility: the other two
        // presentations must not have been created at all.
        for (const char* name : c.absent)
            EXPECT_EQ(fresh.view.item(name), nullptr) << name;
    }
}

TEST_F(OverlayRootView, PresentationChangesSwapTheContentInPlace)
{
    ASSERT_TRUE(load(P::miniStrip));
    state.presentation = P::iconPill;
    // Nothing is loaded again here. The running view has to drop the strip and build the pill from
    // the state change alone.
    view.setState(state);
    EXPECT_TRUE(visible("readNowIconPill"));
    EXPECT_EQ(view.item("readNowMiniStrip"), nullptr);
}

TEST_F(OverlayRootView, IconPillRowsReachTheirActions)
{
    // With the queue position gone the pill has to work out its position from the navigator. One
    // item there gives the "1/1" checked below.
    state.readNowOverlayQueueNavigationPosition.reset();
    state.readNowOverlayPlaylistNavigator.itemCount = 1;
    // The approximate flag changes the spoken label and not the drawn text, which stays "-1:24"
    // below.
    state.readNowOverlayCompactRemainingIsApproximate = true;
    state.readNowOverlayPauseButtonSymbolName = QStringLiteral("play.fill");
    ASSERT_TRUE(load(P::iconPill));

    QQuickItem* title = view.item("readNowOverlayCompactProductTitle");
    ASSERT_TRUE(title);
    // The one-word name reads as written, no part of it in the accent colour.
    EXPECT_EQ(title->property("text").toString().remove(QRegularExpression(QStringLiteral("<[^>]*>"))),
              QString(ProductIdentity::displayName));
    // The accent could appear in the markup in two spellings, as #rrggbb or with the alpha in
    // front as #aarrggbb. Both are looked for, without regard to upper or lower case.
    const QColor accent = title->property("middleColor").value<QColor>();
    for (const QString& spelled : {accent.name(QColor::HexRgb), accent.name(QColor::HexArgb)})
        EXPECT_FALSE(title->property("text").toString().contains(spelled, Qt::CaseInsensitive));
    // No queue position and a one-item Playlist: item 1 of 1.
    QQuickItem* position = view.item("readNowPlaylistPosition");
    ASSERT_TRUE(position && position->isVisible());
    EXPECT_EQ(position->property("positionText").toString(), QStringLiteral("1/1"));
    EXPECT_EQ(view.item("readNowIconPillTimeLeft")->property("text").toString(), QStringLiteral("-1:24"));
    EXPECT_EQ(view.model.remainingAccessibilityLabel(),
              QStringLiteral("Approximate time left in current Playlist item"));
    // The state asks for "play.fill", whose offset is 1, and here that offset has arrived as the
    // item's position.
    EXPECT_EQ(view.item("readNowPlayPauseSymbol")->x(), 1);

    view.click(view.item("readNowIconPillPlayPause"));
    view.click(view.item("readNowIconPillStop"));
    view.click(view.item("readNowIconPillPreviousSentence"));
    view.click(view.item("readNowPreviousPlaylistItem"));
    view.click(position);
    // The two step buttons wrap their action in interactionBegan and interactionEnded, and both go
    // back, hence -1. Pause, stop and opening the Playlist go out bare. A click on the position
    // text is what opens the Playlist.
    EXPECT_EQ(view.recorder.calls,
              (QStringList{"togglePause", "stop", "interactionBegan", "stepSentence -1", "interactionEnded",
                           "interactionBegan", "stepQueue -1", "interactionEnded", "openPlaylist"}));
}

TEST_F(OverlayRootView, StopConfirmationStillsCompactViewsButOnlyTheLargeViewsHeader)
{
    state.isShowingStopConfirmation = true;
    ASSERT_TRUE(load(P::iconPill));
    // The pill is disabled at its root, which takes every control inside it along. The click that
    // follows must leave the recorder empty.
    EXPECT_FALSE(view.root->isEnabled());
    view.click(view.item("readNowIconPillPlayPause"));
    EXPECT_TRUE(view.recorder.calls.isEmpty());

    // The large view needs its own harness, with the confirmation set before it loads.
    RootViewHarness large;
    large.state.isShowingStopConfirmation = true;
    ASSERT_TRUE(large.load(P::hugeReading));
    // The root stays enabled here, so the header's controls must be switched off further down the
    // tree. Reading on and changing panels remain possible while the confirmation is open.
    EXPECT_TRUE(large.view.root->isEnabled());
    EXPECT_FALSE(large.usable("readNowHugeReadingPlayPause"));
    EXPECT_FALSE(large.usable("readNowSentenceLane"));
    EXPECT_TRUE(large.usable("vevozozu.huge-reader-panels-button"));
    EXPECT_TRUE(large.usable("readNowHugeReadingText"));
}

TEST_F(OverlayRootView, LargeViewLanesAndToolbarRow)
{
    state.readNowOverlayShowsQueueNavigation = true;
    state.readNowOverlayQueueElapsedText = QStringLiteral("4:10");
    // The target index 2 is the third of twelve items, which gives the "Go to 3 of 12" text below.
    // The lane also gets the raw numbers, 12 and 2, through its itemCount and targetIndex.
    state.readNowOverlayPlaylistNavigator = {12, 1, 2, QStringLiteral("Morning notes")};
    state.readNowOverlayCurrentSourceTitle = QStringLiteral("The Fox Article");
    ASSERT_TRUE(load(P::hugeReading));

    QQuickItem* sentence = view.item("readNowSentenceLane");
    QQuickItem* playlist = view.item("readNowPlaylistLane");
    ASSERT_TRUE(sentence && playlist && playlist->isVisible());
    EXPECT_EQ(sentence->property("contextText").toString(), QStringLiteral("The Fox Article"));
    EXPECT_EQ(sentence->property("stepBackwardHelpText").toString(), QStringLiteral("Previous Sentence"));
    EXPECT_EQ(playlist->property("contextText").toString(),
              QStringLiteral("Go to 3 of 12 \u2022 Morning notes"));
    EXPECT_EQ(playlist->property("elapsedText").toString(), QStringLiteral("4:10"));
    EXPECT_EQ(view.item("readNowNextPlaylistItem")->property("helpText").toString(),
              QStringLiteral("Next Playlist item"));
    EXPECT_EQ(playlist->property("itemCount").toInt(), 12);
    EXPECT_EQ(playlist->property("targetIndex").toInt(), 2);
    EXPECT_TRUE(visible("readNowHugeReadingToolbarRow"));

    view.click(view.item("readNowHugeReadingPlayPause"));
    // The lane's stepBackward is invoked directly, without a search for its button. What is
    // checked is that the large view wires it to the same bracketed queue step that the pill uses.
    QMetaObject::invokeMethod(playlist, "stepBackward");
    EXPECT_EQ(view.recorder.calls,
              (QStringList{"togglePause", "interactionBegan", "stepQueue -1", "interactionEnded"}));

    // Hiding the Playlist lane.
    state.readNowOverlayShowsQueueNavigation = false;
    // The lane must go away on a state change while the view is running, and not just be left out
    // when the view loads.
    view.setState(state);
    EXPECT_FALSE(visible("readNowDualLaneQueue"));
}

TEST_F(OverlayRootView, PanelsButtonOpensTheMenuBelowItselfAndNamesThePane)
{
    ASSERT_TRUE(load(P::hugeReading));
    QQuickItem* button = view.item("vevozozu.huge-reader-panels-button");
    ASSERT_TRUE(button && button->isVisible());
    QQuickItem* label = view.item("hugeReadingPanelsControlLabel");
    EXPECT_EQ(label->property("title").toString(), QStringLiteral("Panels"));

    view.click(button);
    // An ASSERT is needed because anchors.first() below requires at least one recorded opening.
    ASSERT_EQ(popover.calls, QStringList{"present"});
    // The anchor is in screen coordinates, since the menu is a window of its own and not an item
    // in this scene. It covers the whole button, so the popover can place itself below the bottom
    // edge.
    const QPointF origin = button->mapToGlobal(QPointF(0, 0));
    EXPECT_EQ(popover.anchors.first(), QRectF(origin, QSizeF(button->width(), button->height())));

    // Index 1 is the Playback Statistics row. The choice goes into the shared session, and settle
    // gives the label time to follow it.
    panels->choose(1);
    view.settle();
    EXPECT_EQ(label->property("title").toString(), QStringLiteral("Playback Statistics"));
    EXPECT_TRUE(label->property("isSelected").toBool());
}

TEST_F(OverlayRootView, TheTitleRowHoldsTheWindowButtonsTheBookBadgeAndTheNameInTheMiddle)
{
    ASSERT_TRUE(load(P::hugeReading));
    QQuickItem* title = view.item("readNowHugeReadingTitle");
    ASSERT_TRUE(title && title->isVisible());
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Vevozozu"));
    // Half the title's width is mapped into the scene, so this is the centre of the text item and
    // not its left edge. It may miss the middle of the window by one pixel.
    const QPointF centre = title->mapToScene({title->width() / 2, 0});
    EXPECT_NEAR(centre.x(), view.window->width() / 2.0, 1);
    // The lower edge is held against the 28 passed to the view as titleBarHeight, with two pixels
    // of slack.
    EXPECT_LE(title->mapToScene({0, title->height()}).y(), 28 + 2) << "inside the title row";
    EXPECT_TRUE(visible("readNowHugeReadingControlCluster"));
    EXPECT_FALSE(visible("readNowHugeReadingBookBadge")) << "no book is read";

    state.bookReadingBadge =
        ReadNowOverlayBookBadge{QStringLiteral("book.fill"), QStringLiteral("Page 3"), true};
    view.model.setState(state);
    view.settle();
    QQuickItem* badge = view.item("readNowHugeReadingBookBadge");
    ASSERT_TRUE(badge && badge->isVisible());
    QQuickItem* cluster = view.item("readNowHugeReadingControlCluster");
    // The gap is measured from the right edge of the button cluster, with half a pixel for
    // rounding. If the cluster ended at 80, the badge would have to start at 91.5 or later.
    EXPECT_GE(badge->mapToScene({0, 0}).x(), cluster->mapToScene({cluster->width(), 0}).x() + 12 - 0.5)
        << "12 points right of the buttons";
}

TEST_F(OverlayRootView, ASelectedPaneShowsBesideTheTextAndItsCloseHidesIt)
{
    ASSERT_TRUE(load(P::hugeReading));
    // No pane is created until one is selected, so the lookup finds nothing at first.
    EXPECT_EQ(view.item("hugeReadingSidePane"), nullptr);

    session.showSidePane(HugeReadingSidePane::experiments);
    view.settle();
    ASSERT_TRUE(visible("hugeReadingSidePane"));
    EXPECT_EQ(view.item("hugeReadingSidePaneTitle")->property("text").toString(),
              QStringLiteral("Experiments"));
    // No Playlist view was given: every pane is its placeholder.
    EXPECT_TRUE(visible("hugeReadingSidePanePlaceholder"));
    QQuickItem* text = view.item("readNowHugeReadingContent");
    QQuickItem* pane = view.item("readNowHugeReadingSidePane");
    // The right edge of the text may touch the left edge of the pane but not pass it, so the pane
    // takes room from the text and does not cover it.
    EXPECT_LE(text->mapToScene(QPointF(text->width(), 0)).x(), pane->mapToScene(QPointF(0, 0)).x());

    // The close button has to write back to the session. Were the pane merely hidden, the panels
    // button would go on naming it as selected.
    view.click(view.item("hugeReadingSidePaneClose"));
    EXPECT_EQ(session.selectedSidePane(), std::nullopt);
    EXPECT_EQ(view.item("hugeReadingSidePane"), nullptr);
}

TEST_F(OverlayRootView, ThePlaylistAndStatisticsPanesAreTheViewsTheHostGives)
{
    // Stand-ins for the Playlist and the statistics views: any component, named apart.
    ASSERT_TRUE(load(P::hugeReading));
    const auto standIn = [this](const char* name) {
        return QVariantMap{{"source", QUrl(QStringLiteral("qrc:/qt/qml/Vevozozu/PlayerChrome/qml/"
                                                          "ReadNowOverlayCompactProductTitle.qml"))},
                           {"properties", QVariantMap{{"chrome", QVariant::fromValue<QObject*>(chrome.get())},
                                                      {"objectName", name}}}};
    };
    view.root->setProperty("playlistPane", standIn("playlistStandIn"));
    session.showSidePane(HugeReadingSidePane::playlist);
    view.settle();
    EXPECT_TRUE(visible("playlistStandIn"));
    EXPECT_FALSE(visible("hugeReadingSidePanePlaceholder"));
    // Without a statistics view its pane is the placeholder.
    session.showSidePane(HugeReadingSidePane::playbackStatistics);
    view.settle();
    // Changing panes has to unload the earlier view, not just cover it with the placeholder.
    EXPECT_EQ(view.item("playlistStandIn"), nullptr);
    EXPECT_TRUE(visible("hugeReadingSidePanePlaceholder"));
    // Going straight from one view to the other loads the other.
    view.root->setProperty("statisticsPane", standIn("statisticsStandIn"));
    // The Playlist is shown again first, so that the next step goes from one given view to
    // another. The settle between them lets the Playlist view load before the selection moves on.
    session.showSidePane(HugeReadingSidePane::playlist);
    view.settle();
    session.showSidePane(HugeReadingSidePane::playbackStatistics);
    view.settle();
    EXPECT_TRUE(visible("statisticsStandIn"));
    EXPECT_EQ(view.item("playlistStandIn"), nullptr);
    EXPECT_FALSE(visible("hugeReadingSidePanePlaceholder"));
}

TEST_F(OverlayRootView, TheExperimentsPaneFillsItsSidePaneInTheViewsColours)
{
    ASSERT_TRUE(load(P::hugeReading));
    view.root->setProperty(
        "experimentsPane",
        QVariantMap{
            {"source", QUrl(QStringLiteral("qrc:/qt/qml/Vevozozu/PlayerViews/qml/ReadNowBookBadge.qml"))},
            {"properties", QVariantMap{{"objectName", "experimentsStandIn"}}}});
    session.showSidePane(HugeReadingSidePane::experiments);
    view.settle();
    ASSERT_TRUE(visible("experimentsStandIn"));
    EXPECT_FALSE(visible("hugeReadingSidePanePlaceholder"));
    // The pane has its own title and close button: the side pane's header gives way.
    EXPECT_FALSE(visible("hugeReadingSidePaneTitle"));
    QQuickItem* standIn = view.item("experimentsStandIn");
    QQuickItem* pane = view.item("hugeReadingSidePane");
    // A y of 0 within the pane shows that the hidden header leaves no empty strip above the
    // content.
    EXPECT_EQ(standIn->mapToItem(pane, QPointF()).y(), 0);
    EXPECT_NE(standIn->property("colors").value<QObject*>(), nullptr);

    // Another pane keeps its header.
    session.showSidePane(HugeReadingSidePane::playbackStatistics);
    view.settle();
    EXPECT_TRUE(visible("hugeReadingSidePaneTitle"));
}

TEST_F(OverlayRootView, WithoutTheApplicationStateOnlyADividerSeparatesHeaderAndText)
{
    ASSERT_TRUE(load(P::hugeReading, false));
    EXPECT_FALSE(visible("readNowHugeReadingToolbarRow"));
    EXPECT_FALSE(visible("vevozozu.huge-reader-panels-button"));
    // All items with this name are counted, because a lookup of one would not notice a second
    // divider.
    EXPECT_EQ(view.items(QStringLiteral("readNowHugeReadingDivider")).size(), 1);
}

TEST_F(OverlayRootView, AccentPulseLightsTheShellOnlyOnAChangeAndNotUnderReducedMotion)
{
    // The effect is already accentPulse when the view loads, so the first check shows that the
    // effect alone starts nothing.
    state.presentationTransitionEffect = Effect::accentPulse;
    ASSERT_TRUE(load(P::iconPill));
    EXPECT_FALSE(view.root->property("isPulsingSizeTransition").toBool()); // not on first appearance
    // A pulse is set off by a new transition ID. The effect only decides whether that change is
    // shown as a pulse.
    state.presentationTransitionID += 1;
    view.setState(state);
    EXPECT_TRUE(view.root->property("isPulsingSizeTransition").toBool());
    // The pulse has to end by itself within a second. Waiting for that also keeps the first pulse
    // from being mistaken for a new one in the checks that follow.
    QTRY_VERIFY_WITH_TIMEOUT(!view.root->property("isPulsingSizeTransition").toBool(), 1000);

    view.root->setProperty("reduceMotion", true);
    state.presentationTransitionID += 1;
    view.setState(state);
    EXPECT_FALSE(view.root->property("isPulsingSizeTransition").toBool());

    // Motion is allowed again before the effect changes to standard, so the missing pulse can be
    // put down to the effect alone.
    view.root->setProperty("reduceMotion", false);
    state.presentationTransitionEffect = Effect::standard;
    state.presentationTransitionID += 1;
    view.setState(state);
    EXPECT_FALSE(view.root->property("isPulsingSizeTransition").toBool());
}

TEST(HugeReadingPanelsWindow, MenuIsItsOwnWindowAndARowClosesIt)
{
    // The fixture lends its engine and model here and loads no view. The popover under test is the
    // real window, not the recording one.
    ViewFixture fixture;
    HugeReadingSession session;
    HugeReadingPanelsPopoverWindow popover(fixture.engine, fixture.model, nullptr);
    HugeReadingPanelsControlModel control(session, &popover);

    control.toggle(QRectF(300, 200, 100, 26));
    QQuickWindow* window = popover.window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->flags().testFlag(Qt::Popup));
    // The anchor's lower edge lies at 200 + 26 = 226, and the menu must not start above it.
    EXPECT_GE(window->y(), 226);
    const QList<QQuickItem*> rows =
        vz::testing::findItems(window->contentItem(), QStringLiteral("readNowThemedActionTitle"));
    // No pane is selected, so there are the three pane rows and no Hide Panel.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1]->property("text").toString(), QStringLiteral("Playback Statistics"));

    // A press outside it closes it by itself.
    QPointer<QQuickWindow> closing = window;
    // The point lies outside the window, up and to the left. The QPointer becomes null once the
    // window is destroyed, so the wait asks for more than hiding. The model must then have heard
    // of the close as well.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(-20, -20));
    QTRY_VERIFY(closing.isNull());
    EXPECT_FALSE(control.isPresented());

    control.toggle(QRectF(300, 200, 100, 26));
    // The earlier window is gone, so the pointer has to be fetched again before it is used.
    window = popover.window();
    ASSERT_TRUE(window);
    // Rows are named by their index from zero, so this is the third one, Experiments.
    const QList<QQuickItem*> items =
        vz::testing::findItems(window->contentItem(), QStringLiteral("readNowThemedAction.2"));
    ASSERT_EQ(items.size(), 1);
    // The new window has to be on screen before it is sent a click.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    closing = window;
    // The point 20, 10 inside the row is turned into window coordinates. The popover closes itself
    // in this case too, and the choice has to reach the session.
    QTest::mouseClick(window, Qt::LeftButton, {}, items.first()->mapToScene(QPointF(20, 10)).toPoint());
    QTRY_VERIFY(closing.isNull());
    EXPECT_EQ(session.selectedSidePane(), HugeReadingSidePane::experiments);
    EXPECT_FALSE(control.isPresented());
}

} // namespace
