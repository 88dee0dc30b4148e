// The chooser and the notice views offscreen, through their object tree: what they show of their model,
// the list's height, the buttons reaching the choices and the acknowledgement, and the surfaces of the
// views that are a window of their own without a compositing manager.

#include "Vevozozu/player-chrome/ReadNowPlayerChromeViews.h"
#include "Vevozozu/player-chrome/detail/ReadNowActionNotice.h"
#include "Vevozozu/player-chrome/detail/ReadNowPlayerHiddenNotice.h"
#include "Vevozozu/player-chrome/tests/ChromeFixture.h"
#include "Vevozozu/player-views/ReadNowThemeColors.h"
#include "Vevozozu/player-views/ReadNowThemes.h"
#include "Vevozozu/player-views/tests/ViewFixture.h"

#include "Vevozozu/app-state/groups/PlaybackConflicts.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace vz;
using namespace vz::testing;

namespace {

// Loads one QML view at a time through a ViewFixture. root and window are borrowed from that
// fixture, so they dangle once a test deletes the root or resets the window, and stay that way
// until the next successful load.
class ChromeViews : public ChromeTest {
protected:
    ChromeViews()
    {
        // Set in the constructor, together with the module registration, so that they are in place
        // before a test's first load.
        view.providesPlayer = false;
        view.moduleRoot = QStringLiteral("qrc:/qt/qml/Vevozozu/PlayerChrome/qml/");
        registerReadNowPlayerChromeQmlModule();
    }
    bool load(const QString& file, const QVariantMap& properties)
    {
        // A failed load leaves root and window at their former values, null on the first load. The
        // tests therefore wrap load in ASSERT_TRUE and stop before they use either.
        if (!view.load(file, properties))
            return false;
        root = view.root;
        window = view.window.get();
        return true;
    }
    void settle() { view.settle(); }
    QQuickItem* item(const char* name) { return view.item(name); }
    void click(QQuickItem* target) { view.click(target); }

    ViewFixture view;
    // Declared after view because members are initialised in declaration order and this reference
    // is bound to a part of view.
    ReadNowSystemAppearance& system = view.system;
    QQuickWindow* window = nullptr;
    QQuickItem* root = nullptr;
};

TEST_F(ChromeViews, ChooserShowsTheWaitingReadAndTheAddedReadsAndItsButtonsReachTheChoices)
{
    // The conflict and the first added read are in the state before the chooser is built, so the
    // first expectations cover what it takes up at construction. The later call with four reads
    // covers a change while the view is open.
    state->conflicts().setPendingPlaybackConflictRequest(
        conflictRequest(QStringLiteral("A new read arrives")));
    addAutomaticallyAdded(1);
    ReadNowPlaybackConflictChooser chooser(state->conflicts(), state->look(), state->executor(), choices);
    ASSERT_TRUE(load(QStringLiteral("ReadNowPlaybackConflictView.qml"),
                     {{QStringLiteral("chooser"), QVariant::fromValue<QObject*>(&chooser)}}));
    // The test sizes the root and the window itself, from the same function of the read count, and
    // settles so that the layout has run before heights are read.
    root->setHeight(readNowPlaybackConflictPanelHeight(1));
    window->resize(360, int(root->height()));
    settle();

    EXPECT_EQ(item("readNowPlaybackConflictTitle")->property("text").toString(), "New read is ready");
    EXPECT_EQ(item("readNowPlaybackConflictPreview")->property("text").toString(), "A new read arrives");
    EXPECT_EQ(item("readNowPlaybackConflictAddedCaption")->property("text").toString(),
              "Added to Playlist (1)");
    EXPECT_EQ(item("readNowPlaybackConflictAddedList")->height(), 38);
    EXPECT_TRUE(root->property("hasCompletedArrival").toBool());
    EXPECT_TRUE(item("readNowMessageDragHandle"));

    // Four reads: three rows in sight, scrolled to the last.
    addAutomaticallyAdded(4);
    root->setHeight(readNowPlaybackConflictPanelHeight(4));
    window->resize(360, int(root->height()));
    settle();
    EXPECT_EQ(item("readNowPlaybackConflictAddedCaption")->property("text").toString(),
              "Added to Playlist (4)");
    QQuickItem* list = item("readNowPlaybackConflictAddedList");
    // Three rows of the 38 that a single read took above: 3 x 38 = 114. A list that grew with its
    // content would be 4 x 38 = 152 high.
    EXPECT_EQ(list->height(), 114);
    // With the fourth row beyond the list's height, a position above zero shows that the list
    // moved by itself; nothing in the test scrolls it.
    EXPECT_GT(list->property("contentY").toDouble(), 0);

    click(item("readNowPlaybackConflictAddButton"));
    click(item("readNowPlaybackConflictPlayNowButton"));
    click(item("readNowPlaybackConflictCancelButton"));
    // The choices are compared after the executor's queue has run dry. Comparing whole vectors
    // also checks the order of the clicks and that no choice was made twice.
    executor.runUntilIdle();
    EXPECT_EQ(choices->made, (std::vector<std::string>{"add", "playNow", "cancel"}));

    click(item("readNowPlaybackConflictHelpButton"));
    // Help is not one of the choices: it changes the chooser itself, and is checked without
    // running the executor again. The anchor's width shows that the button's rectangle came along
    // with the click.
    EXPECT_TRUE(chooser.isShowingHelp());
    EXPECT_GT(chooser.helpAnchor().width(), 0);
}

TEST_F(ChromeViews, ChooserWithoutAddedReadsHidesTheList)
{
    // Here the test sets neither a pending conflict nor an added read, so the view has to cope
    // with a chooser that has nothing to show.
    ReadNowPlaybackConflictChooser chooser(state->conflicts(), state->look(), state->executor(), choices);
    ASSERT_TRUE(load(QStringLiteral("ReadNowPlaybackConflictView.qml"),
                     {{QStringLiteral("chooser"), QVariant::fromValue<QObject*>(&chooser)}}));
    EXPECT_FALSE(item("readNowPlaybackConflictAdded")->isVisible());
    // A null QString compares equal to an empty one, so either passes, while a placeholder word in
    // the preview would fail.
    EXPECT_EQ(item("readNowPlaybackConflictPreview")->property("text").toString(), QString());
}

TEST_F(ChromeViews, NoticeShowsItsTextsUnchangedInItsMeasuredSizeAndOKAcknowledges)
{
    // The same layout goes into the notice and into the expectations, so the view's heights are
    // held against the measured ones and not against numbers repeated here.
    const auto layout = ReadNowActionNoticeLayout::fromTextHeights(18, 16, 900.0);
    int acknowledged = 0;
    // The message holds a placeholder and markup on purpose: a translation lookup, an argument
    // substitution or an escaping step on its way to the view would change the string compared
    // below.
    ReadNowActionNotice notice({QStringLiteral("Book reading paused"), QStringLiteral("%1 <b>not</b> a key"),
                                MenuBarActionFeedback::Kind::bookReadingSuspension},
                               ReadNowBarTheme::ocean, layout, [&] { ++acknowledged; });
    ASSERT_TRUE(load(QStringLiteral("ReadNowActionNoticeView.qml"),
                     {{QStringLiteral("notice"), QVariant::fromValue<QObject*>(&notice)}}));
    EXPECT_EQ(root->width(), 360);
    EXPECT_EQ(root->height(), layout.size.height());
    EXPECT_EQ(item("readNowActionNoticeTitle")->property("text").toString(), "Book reading paused");
    EXPECT_EQ(item("readNowActionNoticeMessage")->property("text").toString(), "%1 <b>not</b> a key");
    EXPECT_EQ(item("readNowActionNoticeMessageArea")->height(), layout.messageHeight);
    // The ocean theme's own bar colour, not the system's.
    ReadNowThemes themes(&system);
    EXPECT_EQ(item("readNowActionNoticeBackground")->property("color").value<QColor>(),
              themes.colors(QStringLiteral("ocean"))->barBackground());

    // The second click checks that acknowledging happens once per notice: two clicks must leave
    // the counter at 1.
    click(item("readNowActionNoticeOKButton"));
    click(item("readNowActionNoticeOKButton"));
    EXPECT_EQ(acknowledged, 1);
}

// Each view that is its window's whole surface draws it opaque and square while no compositing manager
// runs, and goes back to its translucent rounded look when one starts; a popover inside another window
// keeps its look.
TEST_F(ChromeViews, WindowSurfacesAreOpaqueAndSquareWithoutACompositingManager)
{
    ReadNowPlaybackConflictChooser chooser(state->conflicts(), state->look(), state->executor(), choices);
    const auto layout = ReadNowActionNoticeLayout::fromTextHeights(18, 16, 900.0);
    ReadNowActionNotice notice({QStringLiteral("Book reading paused"), QStringLiteral("Read on later."),
                                MenuBarActionFeedback::Kind::bookReadingSuspension},
                               ReadNowBarTheme::macOSPlain, layout, [] {});
    ReadNowPlayerHiddenNotice reminder([](bool) {}, [] {});
    // The parameter turns each pointer into a plain QObject pointer, so the variants all hold that
    // type and not the chooser's or the notice's own class.
    const auto object = [](QObject* o) { return QVariant::fromValue(o); };
    // One row per view and setting. radius is the value with a compositing manager; without one
    // the expected radius is 0 for an own window and unchanged otherwise. The conflict view's 16,
    // for example, has to go 0, 16, 0 over a round.
    struct Case {
        const char* file;
        QVariantMap properties;
        const char* surface;
        double radius; // with a compositing manager
        bool ownWindow;
    } cases[] = {
        {"ReadNowThemedPopoverChrome.qml",
         {{"ownWindow", true}, {"cornerRadius", 10}, {"width", 200}, {"height", 80}},
         "readNowThemedPopoverSurface",
         10,
         true},
        {"ReadNowThemedPopoverChrome.qml",
         {{"ownWindow", true}, {"theme", "hearth"}, {"cornerRadius", 10}, {"width", 200}, {"height", 80}},
         "readNowThemedPopoverSurface",
         10,
         true},
        {"ReadNowPlaybackConflictHelp.qml",
         {{"chooser", object(&chooser)}},
         "readNowThemedPopoverSurface",
         10,
         true},
        {"ReadNowPlaybackConflictView.qml",
         {{"chooser", object(&chooser)}},
         "readNowPlaybackConflictBackground",
         16,
         true},
        {"ReadNowActionNoticeView.qml",
         {{"notice", object(&notice)}},
         "readNowActionNoticeBackground",
         16,
         true},
        {"ReadNowPlayerHiddenNoticeView.qml",
         {{"notice", object(&reminder)}},
         "readNowPlayerHiddenNoticeBackground",
         12,
         true},
        // A themed popover inside another window blends within it.
        {"ReadNowThemedPopoverChrome.qml",
         {{"theme", "hearth"}, {"cornerRadius", 10}, {"width", 200}, {"height", 80}},
         "readNowThemedPopoverSurface",
         10,
         false},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message. The theme tells apart the rows that load the same
        // file, and is empty for rows that set none.
        SCOPED_TRACE(::testing::Message()
                     << c.file << " " << c.properties.value("theme").toString().toStdString()
                     << (c.ownWindow ? "" : " inside another window"));
        // Switched off before the load, so the first checks see the look a view starts with. The
        // two switches further down then test that it follows a change in both directions.
        view.compositing.setComposited(false);
        ASSERT_TRUE(load(QString::fromLatin1(c.file), c.properties));
        QQuickItem* surface = item(c.surface);
        ASSERT_TRUE(surface);
        EXPECT_TRUE(surface->isVisible());
        EXPECT_EQ(surface->property("radius").toDouble(), c.ownWindow ? 0 : c.radius);
        // The opaque colour is asked for just where the surface is the whole window; a popover
        // within another window may keep a translucent colour.
        if (c.ownWindow)
            EXPECT_EQ(surface->property("color").value<QColor>().alpha(), 255);
        EXPECT_EQ(root->opacity(), 1) << "nor does the window fade in";

        view.compositing.setComposited(true);
        settle();
        EXPECT_TRUE(surface->isVisible());
        EXPECT_EQ(surface->property("radius").toDouble(), c.radius);

        view.compositing.setComposited(false);
        settle();
        EXPECT_EQ(surface->property("radius").toDouble(), c.ownWindow ? 0 : c.radius);
        // Takes the view down before the next row loads its own, the root first and then its
        // window. The fixture's pointer is cleared so that it does not keep the address of a
        // deleted item.
        delete view.root;
        view.root = nullptr;
        view.window.reset();
    }
}

} // namespace
