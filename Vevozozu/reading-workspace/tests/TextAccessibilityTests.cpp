// The interactive text view as the desktop's accessibility layer reads it, offscreen: a read-only text
// element with the whole text, a caret on the spoken word, the user's selection, character boxes that lead
// back to their characters, and the Playlist positions the gutter cuts short.

#include "Vevozozu/reading-workspace/tests/TextAccessibilitySupport.h"

namespace vz::text_accessibility_tests {
namespace {

TEST_F(TextAccessibilityTest, AReadOnlyTextWhoseCaretIsTheSpokenWordOrTheSelection)
{
    EXPECT_EQ(element->role(), QAccessible::EditableText);
    const QAccessible::State state = element->state();
    EXPECT_TRUE(state.readOnly);
    EXPECT_TRUE(state.multiLine);
    EXPECT_TRUE(state.selectableText);
    EXPECT_TRUE(state.focusable);
    EXPECT_EQ(element->parent(), QAccessible::queryAccessibleInterface(window.get()));

    const QString& all = source.value.text;
    EXPECT_EQ(text->characterCount(), all.size());
    EXPECT_EQ(text->text(0, text->characterCount()), all);
    EXPECT_EQ(text->text(9, 11), QStringLiteral("0 "));
    EXPECT_EQ(text->text(all.size() - 3, all.size() + 50), all.right(3)) << "clamped to the text";
    int start = 0, end = 0;
    EXPECT_EQ(
        text->textAtOffset(all.indexOf(QStringLiteral("aloud")) + 2, QAccessible::WordBoundary, &start, &end),
        QStringLiteral("aloud"));

    EXPECT_EQ(text->cursorPosition(), 0) << "nothing plays";
    const int third = int(source.value.chunkSpans[3].range.location);
    playWord(3, 12);
    EXPECT_EQ(text->cursorPosition(), third + 12) << "on the spoken word";
    // Without word timing the caret stands at the playing passage.
    InteractiveTextContent untimed = source.value;
    untimed.usesWordTiming = false;
    source.set(untimed);
    EXPECT_EQ(text->cursorPosition(), third);

    // A selection, made by the desktop or by Select All, is the caret's place until it goes.
    EXPECT_EQ(text->selectionCount(), 0);
    text->setSelection(0, 20, 5);
    ASSERT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(5, 20));
    EXPECT_EQ(text->cursorPosition(), 20);
    text->removeSelection(0);
    EXPECT_EQ(text->selectionCount(), 0);
    EXPECT_EQ(text->cursorPosition(), third);
    view->forceActiveFocus();
    QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
    text->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(0, int(all.size())));
    EXPECT_TRUE(element->state().focused);
}

TEST_F(TextAccessibilityTest, CharacterBoxesLeadBackToTheirCharactersAndScrollingBringsARangeIntoView)
{
    const QRect whole = element->rect();
    ASSERT_FALSE(whole.isEmpty());
    const QString& all = source.value.text;
    for (const int offset : {0, 7, int(all.indexOf(u'\n')) + 1, 100}) {
        SCOPED_TRACE(offset);
        const QRect box = text->characterRect(offset);
        ASSERT_FALSE(box.isEmpty());
        EXPECT_TRUE(whole.contains(box.center()));
        EXPECT_EQ(text->offsetAtPoint(box.center()), offset);
    }
    EXPECT_EQ(text->offsetAtPoint(whole.topLeft() - QPoint(10, 10)), -1) << "outside the text";
    EXPECT_TRUE(text->characterRect(int(all.size()) + 5).isNull());

    // A range far below comes into view; the user moved through the text, so following stops.
    const int late = int(source.value.chunkSpans[38].range.location);
    ASSERT_FALSE(whole.contains(text->characterRect(late).center()));
    text->scrollToSubstring(late, late + 8);
    EXPECT_GT(view->contentY(), 0);
    EXPECT_TRUE(whole.contains(text->characterRect(late).center()));
    EXPECT_EQ(text->offsetAtPoint(text->characterRect(late).center()), late);
    EXPECT_EQ(source.navigations, 1);
}

TEST_F(TextAccessibilityTest, TheHelpNamesThePlaylistPositionsTheGutterShowsAsNinetyNineHundredPlus)
{
    using P = TextInspectionItemSeparatorPlacement;
    const qint64 second = source.value.chunkSpans[4].range.location;
    const qint64 third = source.value.chunkSpans[8].range.location;
    struct Case {
        const char* name;
        QList<TextInspectionItemSeparatorBoundary> boundaries;
        QString help;
    } cases[] = {
        {"positions above 9999 in boundary order",
         {{0, P::start, 3},
          {second, P::start, 12345},
          {third, P::start, 10000},
          {third + 5, P::end, std::nullopt}},
         QStringLiteral("Playlist positions: 12345, 10000")},
        {"up to 9999 only", {{0, P::start, 3}, {second, P::start, 9999}}, QString()},
        {"without positions", {{0, P::start, std::nullopt}, {second, P::start, std::nullopt}}, QString()},
        {"no boundaries", {}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InteractiveTextContent next = source.value;
        next.itemSeparatorBoundaries = c.boundaries;
        source.set(next);
        EXPECT_EQ(element->text(QAccessible::Help), c.help);
        EXPECT_EQ(element->text(QAccessible::Description), c.help) << "where the desktop reads help";
    }
}

TEST(TextAccessibilityWithoutWindowTest, AViewInNoWindowHasNoParentNoBoxesAndStillItsText)
{
    testing::ensureGuiApplication();
    Source source;
    source.set(sentences(3));
    // In an item tree that no window shows yet, as a view is while its component is made.
    QQuickItem holder;
    InteractiveTextView view(&holder);
    view.setSource(&source);
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&view);
    ASSERT_TRUE(element);
    EXPECT_EQ(element->parent(), nullptr);
    EXPECT_TRUE(element->rect().isNull());
    EXPECT_TRUE(element->state().invisible);
    ASSERT_TRUE(element->textInterface());
    EXPECT_TRUE(element->textInterface()->characterRect(0).isNull());
    EXPECT_EQ(element->textInterface()->offsetAtPoint({5, 5}), -1);
    EXPECT_EQ(element->textInterface()->text(0, -1), source.value.text);
}

} // namespace
} // namespace vz::text_accessibility_tests
