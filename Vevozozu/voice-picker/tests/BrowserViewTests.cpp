// The "Choose a Voice" view offscreen, through its object tree: what it shows for the state and what its
// controls do.

#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/player-views/tests/ViewFixture.h"
#include "Vevozozu/voice-picker/UnifiedVoicePickerQtWindow.h"
#include "Vevozozu/voice-picker/tests/PickerFixture.h"
#include "Vevozozu/voices/selection/UnifiedVoicePickerActions.h"
#include "platform/desktop-testing/QuickItems.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTest>

namespace vz::test {
namespace {

// Loads the browser's QML over the fixture's model. Tests find items by object name, act through
// mouse and keys, call settle(), then check both the items and the state behind them.
class BrowserViewTest : public PickerTest {
public:
    void SetUp() override
    {
        view.providesPlayer = false;
        view.moduleRoot = QStringLiteral("qrc:/qt/qml/Vevozozu/VoicePicker/qml/");
        // The views have to be installed on the engine before load(), which needs them to build
        // the browser. The picker is opened in the state first as well, so the view starts from an
        // open browser.
        installVoicePickerViews(view.engine);
        VoiceSelection::openUnifiedVoicePicker(state());
        ASSERT_TRUE(view.load(QStringLiteral("VoicePreviewBrowserView.qml"),
                              {{QStringLiteral("model"), QVariant::fromValue<QObject*>(&model())}}));
    }
    // The executor runs first so that the view then settles on state its tasks have already
    // changed.
    void settle()
    {
        executor.runUntilIdle();
        view.settle();
    }
    QString text(const char* name)
    {
        QQuickItem* item = view.item(name);
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }
    // Counts by prefix because rows, cards and menu entries end their object names with an ID or
    // index. The walk starts at the window's content item, not the loaded root. isVisible() takes
    // hidden parents into account but not clipping, so a row scrolled out of sight still counts.
    int visibleCount(const QString& prefix)
    {
        int n = 0;
        // A std::function, so that the lambda can call itself by name.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* from) {
            if (from->objectName().startsWith(prefix) && from->isVisible())
                ++n;
            for (QQuickItem* child : from->childItems())
                walk(child);
        };
        walk(view.window->contentItem());
        return n;
    }

    // The same walk as visibleCount(), but it keeps the items. A QPointer turns null when its item
    // is destroyed, which lets a test tell a moved view from one built again.
    QList<QPointer<QQuickItem>> visibleItems(const QString& prefix)
    {
        QList<QPointer<QQuickItem>> found;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* from) {
            if (from->objectName().startsWith(prefix) && from->isVisible())
                found.append(from);
            for (QQuickItem* child : from->childItems())
                walk(child);
        };
        walk(view.window->contentItem());
        return found;
    }

    // The keys go to the window, so the field must have the focus first. A character outside
    // Latin-1 turns into 0 here, so pass plain text.
    void type(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(view.window.get(), char(c.toLatin1()));
    }

    // As a member of the derived class it is destroyed before the base's model, which the loaded
    // view refers to.
    vz::testing::ViewFixture view;
};

TEST_F(BrowserViewTest, ShowsTheHeaderEnginesSpeedAndTheEnglishVoices)
{
    EXPECT_EQ(view.root->width(), 920);
    EXPECT_EQ(view.root->height(), 560);
    EXPECT_EQ(text("voicePickerTitle"), "Choose a Voice");
    EXPECT_EQ(text("voicePickerEngineLine"), "Available in Kokoro");
    EXPECT_TRUE(view.item("voicePickerCloseButton")->isVisible());
    EXPECT_TRUE(view.item("voicePickerSpeedRow")->isVisible());
    EXPECT_TRUE(view.item("voicePickerLanguageFilterButton")->isVisible());
    EXPECT_EQ(visibleCount(QStringLiteral("voicePickerEngine.")), 1);
    // Three of the five voices: the Spanish and the French one are left out by the default
    // language choice.
    EXPECT_EQ(visibleCount(QStringLiteral("voicePickerRow.")), 3); // the English voices
    EXPECT_EQ(text("voicePickerStatus"), VoicePreviewBrowserState::defaultStatus);
    EXPECT_FALSE(view.item("voicePickerEmptyState")->isVisible());
}

// One menu stays open across a state change, and one search text is built up in two parts, so the
// order of the steps matters.
TEST_F(BrowserViewTest, TheRatingMenuSortsAndTheSearchNarrows)
{
    view.click(view.item("voicePickerRatingFilterButton"));
    QQuickItem* first = view.item("readNowThemedAction.0");
    ASSERT_TRUE(first);
    EXPECT_EQ(visibleCount(QStringLiteral("readNowThemedAction.")), 7);
    // The sort moves the rows' views and leaves the engine cards alone: none of them is built again.
    VoiceSelection::setVoiceRating(state(), VoiceFavoriteRating::favoriteStarred, QStringLiteral("bf_emma"));
    // The rating moves Emma to the top while the menu is open, so the alphabetical choice below
    // has a real move to make.
    settle();
    const auto rows = visibleItems(QStringLiteral("voicePickerRow."));
    const auto cards = visibleItems(QStringLiteral("voicePickerEngine."));
    // These sizes are asserted so that the loop below can't pass by having nothing to check.
    ASSERT_EQ(rows.size(), 3);
    ASSERT_EQ(cards.size(), 1);
    view.click(first);
    settle();
    EXPECT_EQ(browser().ratingFilter(), VoicePreviewRatingFilter::alphabetical);
    // A view passes if its pointer is still set and the same item is among those shown now; one
    // destroyed and replaced would fail the first part.
    const auto shown =
        visibleItems(QStringLiteral("voicePickerRow.")) + visibleItems(QStringLiteral("voicePickerEngine."));
    for (const auto& kept : rows + cards)
        EXPECT_TRUE(kept && shown.contains(kept)) << (kept ? kept->objectName().toStdString() : "gone");

    QQuickItem* search = view.item("voicePickerSearchField");
    ASSERT_TRUE(search);
    search->forceActiveFocus();
    // Typed into the empty field this matches Emma. The "zz" typed later is added to it, giving
    // "emmzz", which matches no voice.
    type(QStringLiteral("emm"));
    settle();
    EXPECT_EQ(browser().searchText(), "emm");
    EXPECT_EQ(visibleCount(QStringLiteral("voicePickerRow.")), 1);

    type(QStringLiteral("zz"));
    settle();
    EXPECT_TRUE(view.item("voicePickerEmptyState")->isVisible());
    EXPECT_EQ(text("voicePickerEmptyTitle"), "No Matching Voices");
    EXPECT_EQ(text("voicePickerEmptyDescription"), "Try a different search, rating, or language filter.");
}

TEST_F(BrowserViewTest, ClickingARowSelectsAndClosesAndTheRatingMenuRates)
{
    // The object name ends in the row ID, the engine's key and the voice's ID joined by "::", the
    // same value rowID() gives.
    QQuickItem* emma = view.item("voicePickerRow.tindrel::bf_emma");
    ASSERT_TRUE(emma);
    // The rating control, then its third choice: one star.
    const QList<QQuickItem*> ratingButtons =
        vz::testing::findItems(emma, QStringLiteral("voicePickerRatingButton"));
    ASSERT_EQ(ratingButtons.size(), 1);
    view.click(ratingButtons.first());
    QQuickItem* oneStar = view.item("voicePickerRatingChoice.2");
    ASSERT_TRUE(oneStar);
    // One check mark in the whole menu: the choices exclude each other, and the voice's present
    // rating is marked.
    EXPECT_EQ(visibleCount(QStringLiteral("voicePickerRatingChoiceCheck")), 1);
    view.click(oneStar);
    settle();
    EXPECT_EQ(VoiceSelection::favoriteRating(state(), QStringLiteral("bf_emma")),
              VoiceFavoriteRating::starred);
    // Rating must not count as selecting: the browser has not asked to close.
    EXPECT_EQ(dismissals, 0);

    // The new rating may have changed the row's place or view, so the row is looked up again
    // rather than reused.
    emma = view.item("voicePickerRow.tindrel::bf_emma");
    const QList<QQuickItem*> names = vz::testing::findItems(emma, QStringLiteral("voicePickerRowName"));
    ASSERT_EQ(names.size(), 1);
    // The name lies in the part of the row that selects, away from its buttons.
    view.click(names.first());
    settle();
    EXPECT_EQ(state().voices().selectedVoiceID(), "bf_emma");
    EXPECT_EQ(dismissals, 1);
}

// Goes through the row's menu twice, before and after the voice has a name of its own, because the
// menu's length and the index of its last entry differ.
TEST_F(BrowserViewTest, RenamingThroughTheRowMenuAndCopyingDetails)
{
    QQuickItem* adam = view.item("voicePickerRow.tindrel::am_adam");
    ASSERT_TRUE(adam);
    QList<QQuickItem*> more = vz::testing::findItems(adam, QStringLiteral("voicePickerMoreButton"));
    ASSERT_EQ(more.size(), 1);
    view.click(more.first());
    EXPECT_EQ(visibleCount(QStringLiteral("readNowThemedAction.")), 3); // no reset without a name of its own
    view.click(view.item("readNowThemedAction.0"));                     // Edit Name
    QQuickItem* field = view.item("voicePickerSpokenNameField");
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(field->property("text").toString(), "Adam");
    field->forceActiveFocus();
    // The field opens with "Adam" in it. Selecting everything makes the typed text replace that
    // name instead of being added to it.
    QTest::keyClick(view.window.get(), Qt::Key_A, Qt::ControlModifier);
    // The spaces check trimming on the way from the field: the status below names "Orson" without
    // them.
    type(QStringLiteral(" Orson "));
    QTest::keyClick(view.window.get(), Qt::Key_Return);
    settle();
    EXPECT_EQ(browser().status(), "Saved name for Orson. Its preview will regenerate next time.");
    EXPECT_FALSE(view.item("voicePickerSpokenNameField")->isVisible());

    adam = view.item("voicePickerRow.tindrel::am_adam");
    more = vz::testing::findItems(adam, QStringLiteral("voicePickerMoreButton"));
    view.click(more.first());
    // The rename added the reset action, so the details have moved from index 2 to index 3.
    EXPECT_EQ(visibleCount(QStringLiteral("readNowThemedAction.")), 4);
    view.click(view.item("readNowThemedAction.3")); // Preview details
    EXPECT_TRUE(view.item("voicePickerDetails")->isVisible());
    view.click(view.item("voicePickerCopyDetails"));
    // Just the heading and the first line are compared, so further details can change without
    // breaking this test.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("Preview details\n\nCurrent name: Orson\n"));
    EXPECT_EQ(view.item("voicePickerCopyDetails")->property("text").toString(), "Copied");
}

} // namespace
} // namespace vz::test
