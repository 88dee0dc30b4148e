// The navigator row and the reminder offscreen, through their object tree: what the track draws for its
// values, the pointer surface's calls for real mouse and key events, and the reminder's texts and controls.

#include "Vevozozu/player-chrome/ReadNowPlayerChromeViews.h"
#include "Vevozozu/player-chrome/ReadNowPlaylistNavigatorGeometry.h"
#include "Vevozozu/player-chrome/detail/ReadNowPlayerHiddenNotice.h"
#include "Vevozozu/player-chrome/detail/ReadNowPlaylistNavigatorInteractionView.h"
#include "Vevozozu/player-views/tests/ViewFixture.h"

#include <QSignalSpy>
#include <QStringList>

using namespace vz;
using namespace vz::testing;

namespace {

// Loads one QML view at a time into an offscreen window, drives it with real input events and
// reads the result back from named items and recorded callbacks. The constructor prepares the
// engine and the module root, and the derived fixtures then load their own QML file, so a test
// must call load before it looks up an item. The navigator tests log the pointer surface's signals
// in order, while the reminder tests hand QML a C++ notice whose callbacks write into the fixture.
class ChromeViewTest : public ::testing::Test {
protected:
    ChromeViewTest()
    {
        installReadNowPlayerChromeViews(view.engine, &view.system);
        view.providesPlayer = false;
        view.moduleRoot = QStringLiteral("qrc:/qt/qml/Vevozozu/PlayerChrome/qml/");
    }
    QQuickItem* item(const char* name) { return view.item(name); }
    // Gives 0 both when no item has the name and when the existing ones are hidden.
    // QQuickItem::isVisible also takes ancestors into account, so an item under a hidden parent is
    // not counted.
    int visibleCount(const char* name)
    {
        int count = 0;
        for (QQuickItem* i : view.items(QString::fromLatin1(name)))
            count += i->isVisible() ? 1 : 0;
        return count;
    }
    ViewFixture view;
};

class NavigatorRowView : public ChromeViewTest {
protected:
    // The map is taken by value because the two time texts are added to it, replacing any the
    // caller passed. The ASSERT macros need a void function, so load cannot return a result.
    void load(QVariantMap properties)
    {
        properties.insert(QStringLiteral("elapsedText"), QStringLiteral("4:05"));
        properties.insert(QStringLiteral("remainingText"), QStringLiteral("-12:40"));
        ASSERT_TRUE(view.load(QStringLiteral("ReadNowPlaylistNavigatorRow.qml"), properties, QSize(520, 44)));
        // The cast gives null when the item is missing or has another type, and the assertion
        // below catches both.
        surface = qobject_cast<ReadNowPlaylistNavigatorInteractionView*>(
            item("readNowPlaylistNavigatorInteraction"));
        ASSERT_TRUE(surface);
        // The surface is also the context object, so these connections end when it is destroyed.
        QObject::connect(surface, &ReadNowPlaylistNavigatorInteractionView::previewItem, surface,
                         [this](int i) { calls << QStringLiteral("preview %1").arg(i); });
        QObject::connect(surface, &ReadNowPlaylistNavigatorInteractionView::commitItem, surface,
                         [this](int i) { calls << QStringLiteral("commit %1").arg(i); });
        QObject::connect(surface, &ReadNowPlaylistNavigatorInteractionView::cancelInteraction, surface,
                         [this] { calls << QStringLiteral("cancel"); });
    }
    // Where item `index` of `count` sits, in the window.
    QPoint at(qsizetype index, qsizetype count, double offset = 0) const
    {
        // Uses the same trackX as the geometry tests, with the surface's actual width, so the
        // tests hold no pixel positions of their own. The offset is in points along the track,
        // negative to the left.
        const double x = readNowPlaylistNavigator::trackX(index, count, surface->width()) + offset;
        // QTest takes window coordinates in whole pixels. The rounding can move a point by up to
        // half a pixel, so offsets should keep clear of a label's exact limit.
        return surface->mapToScene(QPointF(x, surface->height() / 2)).toPoint();
    }
    QObject* track() const { return view.root->property("track").value<QObject*>(); }
    QQuickWindow* window() const { return view.window.get(); }

    ReadNowPlaylistNavigatorInteractionView* surface = nullptr;
    QStringList calls;
};

TEST_F(NavigatorRowView, DrawsTheLandmarksTheCurrentBadgeAndTheTargetForItsValues)
{
    // Indices count from 0 and the displayed numbers from 1: current index 1 shows as 2, and
    // target index 3 is spoken as item 4.
    load({{QStringLiteral("itemCount"), 5},
          {QStringLiteral("currentIndex"), 1},
          {QStringLiteral("targetIndex"), 3},
          {QStringLiteral("contextText"), QStringLiteral("Go to 4 of 5 • Morning notes")},
          {QStringLiteral("statusText"), QStringLiteral("Preparing")}});
    EXPECT_EQ(item("readNowPlaylistNavigatorElapsed")->property("text").toString(), "4:05");
    EXPECT_EQ(item("readNowPlaylistNavigatorRemaining")->property("text").toString(), "-12:40");
    EXPECT_EQ(item("readNowPlaylistNavigatorContext")->property("text").toString(),
              "Go to 4 of 5 • Morning notes");
    EXPECT_TRUE(item("readNowPlaylistNavigatorStatus")->isVisible());
    EXPECT_EQ(item("readNowPlaylistNavigatorTrack")->height(), 27);
    // The surface must span the whole track, since at() derives positions from the surface's
    // width.
    EXPECT_EQ(surface->width(), item("readNowPlaylistNavigatorTrack")->width());

    QQuickItem* current = item("readNowPlaylistNavigatorCurrent");
    ASSERT_TRUE(current);
    EXPECT_EQ(current->property("number").toInt(), 2);
    EXPECT_EQ(visibleCount("readNowPlaylistNavigatorCurrentRing"), 0);
    EXPECT_TRUE(item("readNowPlaylistNavigatorTargetBadge")->isVisible());
    EXPECT_TRUE(item("readNowPlaylistNavigatorTargetTick")->isVisible());
    EXPECT_GT(item("readNowPlaylistNavigatorPlayed")->width(), 3);
    EXPECT_EQ(track()->property("accessibilityValue").toString(), "Go to item 4 of 5");

    // The target on the current item: no target badge, the current badge's ring instead.
    view.root->setProperty("targetIndex", 1);
    // The tree is read again only after settling, so that the checks see the new value's effect.
    view.settle();
    EXPECT_FALSE(item("readNowPlaylistNavigatorTargetBadge")->isVisible());
    EXPECT_FALSE(item("readNowPlaylistNavigatorLeader")->isVisible());
    EXPECT_EQ(visibleCount("readNowPlaylistNavigatorCurrentRing"), 1);

    // An empty Playlist: the track only.
    view.root->setProperty("itemCount", 0);
    // These properties are plain integers, so -1 says that there is no such item.
    view.root->setProperty("currentIndex", -1);
    view.root->setProperty("targetIndex", -1);
    view.settle();
    // Landmarks and the current badge leave the tree altogether, whereas the played part stays as
    // a hidden item. That is why the checks differ.
    EXPECT_EQ(view.items(QStringLiteral("readNowPlaylistNavigatorLandmark")).size(), 0);
    EXPECT_FALSE(item("readNowPlaylistNavigatorCurrent"));
    EXPECT_FALSE(item("readNowPlaylistNavigatorPlayed")->isVisible());
    EXPECT_EQ(track()->property("accessibilityValue").toString(), "0 items");
}

TEST_F(NavigatorRowView, ADragPreviewsAndCommitsAndAClickOnANumberCommitsIt)
{
    load({{QStringLiteral("itemCount"), 5}, {QStringLiteral("currentIndex"), 2}});
    // The root's signal is declared in QML and has no C++ member to point to, hence the string
    // form. The spy shows that the row passes the surface's commit on.
    QSignalSpy relayed(view.root, SIGNAL(commitItem(int)));

    QTest::mousePress(window(), Qt::LeftButton, {}, at(0, 5));
    QTest::mouseMove(window(), at(1, 5));
    QTest::mouseMove(window(), at(3, 5));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, at(3, 5));
    // The press alone makes no call, and item 2 is not previewed because no move event lands on
    // it.
    EXPECT_EQ(calls, (QStringList{"preview 1", "preview 3", "commit 3"}));
    ASSERT_EQ(relayed.size(), 1);
    EXPECT_EQ(relayed.first().first().toInt(), 3);

    calls.clear();
    QTest::mouseClick(window(), Qt::LeftButton, {}, at(4, 5, 2));
    // With the fixed widths of the geometry tests, a plain digit reaches 3.5 + 3 = 6.5 points from
    // its centre and the current badge 10 + 3 = 13. An offset of 9 therefore hits only because
    // item 2 is current.
    QTest::mouseClick(window(), Qt::LeftButton, {}, at(2, 5, -9));  // on the current badge's edge
    // The first item sits 18 points in, so this click is at about x = 1: still on the surface, but
    // beyond the label's reach.
    QTest::mouseClick(window(), Qt::LeftButton, {}, at(0, 5, -17)); // before the first label
    EXPECT_EQ(calls, (QStringList{"commit 4", "commit 2", "cancel"}));
}

TEST_F(NavigatorRowView, EscapeDuringADragCancelsAndIsSwallowed)
{
    load({{QStringLiteral("itemCount"), 5}, {QStringLiteral("currentIndex"), 2}});
    int escapesPassedOn = 0;
    QQuickItem* below = view.root;
    // The root needs keyboard focus, or an Escape the surface lets through would not arrive at the
    // filter.
    below->setFocus(true);
    struct EscapeCounter : QObject {
        int* count;
        bool eventFilter(QObject*, QEvent* e) override
        {
            // keyClick sends a press and a release; counting presses alone makes one click count
            // once.
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
                ++*count;
            // Returning false lets the event continue, so counting does not change what the view
            // receives.
            return false;
        }
    } counter;
    counter.count = &escapesPassedOn;
    // The counter lives on the test's stack; Qt drops an event filter when the filter object is
    // destroyed.
    below->installEventFilter(&counter);

    QTest::keyClick(window(), Qt::Key_Escape);
    // Proves that the counter works, so an unchanged count at the end means the second Escape was
    // swallowed.
    EXPECT_EQ(escapesPassedOn, 1) << "no press: Escape goes on";

    QTest::mousePress(window(), Qt::LeftButton, {}, at(0, 5));
    EXPECT_TRUE(surface->watchesEscape());
    QTest::mouseMove(window(), at(1, 5));
    QTest::keyClick(window(), Qt::Key_Escape);
    // Watching stops at the Escape itself, although the button is still down. The move and release
    // that follow must add no calls.
    EXPECT_FALSE(surface->watchesEscape());
    QTest::mouseMove(window(), at(3, 5));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, at(3, 5));
    EXPECT_EQ(calls, (QStringList{"preview 1", "cancel"}));
    EXPECT_EQ(escapesPassedOn, 1);
}

TEST_F(NavigatorRowView, LeavingTheWindowMidDragCancels)
{
    load({{QStringLiteral("itemCount"), 5}, {QStringLiteral("currentIndex"), 2}});
    QTest::mousePress(window(), Qt::LeftButton, {}, at(0, 5));
    QTest::mouseMove(window(), at(2, 5));
    // Takes the row out of its window with the button still down. Only the visual parent changes,
    // so the surface stays alive and can be checked afterwards.
    view.root->setParentItem(nullptr);
    EXPECT_EQ(calls, (QStringList{"preview 2", "cancel"}));
    EXPECT_FALSE(surface->watchesEscape());
    view.root->setParentItem(window()->contentItem());
}

TEST_F(NavigatorRowView, AccessibilityAdjustmentCommitsTheNeighbour)
{
    load({{QStringLiteral("itemCount"), 5}, {QStringLiteral("currentIndex"), 4}});
    QSignalSpy relayed(view.root, SIGNAL(commitItem(int)));
    // A QML function with untyped parameters appears to the meta-object system as taking QVariant,
    // so the argument must be passed as one for the call to be found.
    QMetaObject::invokeMethod(view.root, "adjust", Q_ARG(QVariant, 1));
    EXPECT_EQ(relayed.size(), 0) << "past the last item";
    QMetaObject::invokeMethod(view.root, "adjust", Q_ARG(QVariant, -1));
    ASSERT_EQ(relayed.size(), 1);
    EXPECT_EQ(relayed.first().first().toInt(), 3);
}

class HiddenNoticeView : public ChromeViewTest {
protected:
    // Both callbacks write to members declared before the notice, which therefore exist before it
    // and outlive it.
    HiddenNoticeView() : notice([this](bool v) { stored << v; }, [this] { ++dismissed; }) {}
    void load()
    {
        // Passed as a plain QObject pointer, the form in which a QML property can hold it.
        ASSERT_TRUE(view.load(QStringLiteral("ReadNowPlayerHiddenNoticeView.qml"),
                              {{QStringLiteral("notice"), QVariant::fromValue<QObject*>(&notice)}}));
    }
    QList<bool> stored;
    int dismissed = 0;
    ReadNowPlayerHiddenNotice notice;
};

TEST_F(HiddenNoticeView, ShowsTheTextsAndStoresTheCheckboxAtEveryChange)
{
    load();
    EXPECT_EQ(item("readNowPlayerHiddenNoticeTitle")->property("text").toString(), "Player hidden");
    QQuickItem* message = item("readNowPlayerHiddenNoticeMessage");
    EXPECT_EQ(message->property("text").toString(),
              "Closing the player pauses reading. Use the tray icon to resume or show the player again.");
    EXPECT_EQ(view.root->implicitWidth(), 360);
    // The message wraps, and the card grows with it.
    EXPECT_GT(message->height(), message->property("font").value<QFont>().pixelSize() * 1.5);
    // The card must also hold the title, the checkbox and the button, so it has to be clearly
    // taller than the message alone.
    EXPECT_GT(view.root->implicitHeight(), message->height() + 32 + 24);

    QQuickItem* box = item("readNowPlayerHiddenNoticeSuppress");
    // The expected text has a typographic apostrophe; a straight one would not match.
    EXPECT_EQ(box->property("text").toString(), QString::fromUtf8("Don’t show this again"));
    EXPECT_FALSE(box->property("checked").toBool());
    view.click(box);
    view.click(box);
    // Both values are there before any dismissal, so the choice is stored at the click and not
    // when the reminder closes.
    EXPECT_EQ(stored, (QList<bool>{true, false}));
    EXPECT_EQ(dismissed, 0);

    view.click(item("readNowPlayerHiddenNoticeDismiss"));
    EXPECT_EQ(dismissed, 1);
}

TEST_F(HiddenNoticeView, EscapeDismissesWhileTheReminderHasTheKeyboard)
{
    load();
    view.window->requestActivate();
    // Activation is asynchronous, and a key sent before the window is active might not reach the
    // item with focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.window.get()));
    QTest::keyClick(view.window.get(), Qt::Key_Escape);
    EXPECT_EQ(dismissed, 1);
}

} // namespace
