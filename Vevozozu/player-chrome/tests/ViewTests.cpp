// The chooser and the notice views offscreen, through their object tree: what they show of their model,
// the list's height, and the buttons reaching the choices and the acknowledgement.

#include "Vevozozu/player-chrome/ReadNowActionNotice.h"
#include "Vevozozu/player-chrome/ReadNowPlayerChromeViews.h"
#include "Vevozozu/player-chrome/tests/ChromeFixture.h"
#include "Vevozozu/player-views/ReadNowThemeColors.h"
#include "Vevozozu/player-views/ReadNowThemes.h"
#include "Vevozozu/player-views/tests/ViewFixture.h"

#include "Vevozozu/app-state/groups/PlayerLook.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace vz;
using namespace vz::testing;

namespace {

class ChromeViews : public ChromeTest {
protected:
    ChromeViews()
    {
        view.providesPlayer = false;
        view.moduleRoot = QStringLiteral("qrc:/qt/qml/Vevozozu/PlayerChrome/qml/");
        registerReadNowPlayerChromeQmlModule();
    }
    bool load(const QString& file, const QVariantMap& properties)
    {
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
    ReadNowSystemAppearance& system = view.system;
    QQuickWindow* window = nullptr;
    QQuickItem* root = nullptr;
};

TEST_F(ChromeViews, ChooserShowsTheWaitingReadAndTheAddedReadsAndItsButtonsReachTheChoices)
{
    state->conflicts().setPendingPlaybackConflictRequest(conflictRequest(QStringLiteral("A new read arrives")));
    addAutomaticallyAdded(1);
    ReadNowPlaybackConflictChooser chooser(*state, choices);
    ASSERT_TRUE(load(QStringLiteral("ReadNowPlaybackConflictView.qml"),
                     {{QStringLiteral("chooser"), QVariant::fromValue<QObject*>(&chooser)}}));
    root->setHeight(readNowPlaybackConflictPanelHeight(1));
    window->resize(360, int(root->height()));
    settle();

    EXPECT_EQ(item("readNowPlaybackConflictTitle")->property("text").toString(), "New read is ready");
    EXPECT_EQ(item("readNowPlaybackConflictPreview")->property("text").toString(), "A new read arrives");
    EXPECT_EQ(item("readNowPlaybackConflictAddedCaption")->property("text").toString(), "Added to Playlist (1)");
    EXPECT_EQ(item("readNowPlaybackConflictAddedList")->height(), 38);
    EXPECT_TRUE(root->property("hasCompletedArrival").toBool());
    EXPECT_TRUE(item("readNowMessageDragHandle"));

    // Four reads: three rows in sight, scrolled to the last.
    addAutomaticallyAdded(4);
    root->setHeight(readNowPlaybackConflictPanelHeight(4));
    window->resize(360, int(root->height()));
    settle();
    EXPECT_EQ(item("readNowPlaybackConflictAddedCaption")->property("text").toString(), "Added to Playlist (4)");
    QQuickItem* list = item("readNowPlaybackConflictAddedList");
    EXPECT_EQ(list->height(), 114);
    EXPECT_GT(list->property("contentY").toDouble(), 0);

    click(item("readNowPlaybackConflictAddButton"));
    click(item("readNowPlaybackConflictPlayNowButton"));
    click(item("readNowPlaybackConflictCancelButton"));
    executor.runUntilIdle();
    EXPECT_EQ(choices->made, (std::vector<std::string>{"add", "playNow", "cancel"}));

    click(item("readNowPlaybackConflictHelpButton"));
    EXPECT_TRUE(chooser.isShowingHelp());
    EXPECT_GT(chooser.helpAnchor().width(), 0);
}

TEST_F(ChromeViews, ChooserWithoutAddedReadsHidesTheList)
{
    ReadNowPlaybackConflictChooser chooser(*state, choices);
    ASSERT_TRUE(load(QStringLiteral("ReadNowPlaybackConflictView.qml"),
                     {{QStringLiteral("chooser"), QVariant::fromValue<QObject*>(&chooser)}}));
    EXPECT_FALSE(item("readNowPlaybackConflictAdded")->isVisible());
    EXPECT_EQ(item("readNowPlaybackConflictPreview")->property("text").toString(), QString());
}

TEST_F(ChromeViews, NoticeShowsItsTextsUnchangedInItsMeasuredSizeAndOKAcknowledges)
{
    const auto layout = ReadNowActionNoticeLayout::fromTextHeights(18, 16, 900.0);
    int acknowledged = 0;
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

    click(item("readNowActionNoticeOKButton"));
    click(item("readNowActionNoticeOKButton"));
    EXPECT_EQ(acknowledged, 1);
}

} // namespace
