// The interactive text view offscreen: a moving word repaints its chunks and never lays the text out
// again, a drag holds highlight changes back until the mouse goes up, hit tests land on whole grapheme
// clusters, and arrow keys scroll within the text. A new text is painted whole, whatever else the same
// frame repaints.

#include "Vevozozu/reading-workspace/InteractiveTextView.h"
#include "platform/desktop-testing/GuiTestApplication.h"

#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace vz {
namespace {

// `set` stores the whole new content before it emits contentChanged, and the three callbacks from
// the view are merely recorded. A hover or click therefore never changes the content by itself,
// and a test decides when the view gets an update.
class FakeSource final : public InteractiveTextContentSource {
public:
    const InteractiveTextContent& content() const override { return value; }
    void pointerMoved(std::optional<qint64> index) override { pointed = index; }
    void plainClick(qint64 index) override { clicks.append(index); }
    void userNavigation() override { ++navigations; }
    void set(const InteractiveTextContent& next)
    {
        // Stored before the signal goes out: content() returns a reference to this member, so a
        // receiver that reads it during the emit finds the new text.
        value = next;
        emit contentChanged();
    }

    InteractiveTextContent value;
    std::optional<qint64> pointed;
    QList<qint64> clicks;
    int navigations = 0;
};

// One id for all the texts that longRead builds. An old and a new read thus share their item id
// and overlap in chunk numbers, and differ in their text.
const QUuid readItem = QUuid::createUuid();

// Paragraphs of sentences, one chunk per sentence.
InteractiveTextContent
longRead(int paragraphs, const QString& words = QStringLiteral("Sentence %1 of paragraph %2 has quite a few "
                                                               "words in it. "))
{
    InteractiveTextContent content;
    // The number runs on across paragraphs, so it equals the index in chunkSpans: sentence s of
    // paragraph p is chunk 3 * p + s. Chunk 7 is sentence 1 of paragraph 2, and twenty paragraphs
    // give chunks 0 to 59.
    qint64 chunk = 0;
    for (int p = 0; p < paragraphs; ++p) {
        // The break belongs to no chunk. Sentences of the first paragraph are 55 units long, so
        // its chunks start at 0, 55 and 110 and end at 165, and chunk 3 starts at 167.
        if (p > 0)
            content.text += QStringLiteral("\n\n");
        for (int s = 0; s < 3; ++s) {
            const QString sentence = words.arg(s).arg(p);
            // Recorded before the sentence is appended, while the size of the text is still the
            // position where the sentence will start.
            content.chunkSpans.append(
                {readItem, chunk++, sentence, {content.text.size(), sentence.size()}, {}});
            content.text += sentence;
        }
    }
    content.readingTextSize = TextInspectionReadingTextSize::pt18;
    return content;
}

struct TextViewTest : ::testing::Test {
    void SetUp() override
    {
        // A QQuickWindow needs a running GUI application object, so this comes before the window
        // is made.
        testing::ensureGuiApplication();
        window = std::make_unique<QQuickWindow>();
        window->resize(600, 400);
        view = new InteractiveTextView(window->contentItem());
        view->setSize({600, 400});
        // The family is part of the layout, so it is set before the source is attached. Set
        // afterwards, it would add a rebuild, and the tests count from 1.
        view->look()->setFontFamily(QStringLiteral("DejaVu Sans"));
        source.set(longRead(20));
        view->setSource(&source);
        window->show();
        // A fatal failure in SetUp keeps the test body from running, so no test sends input to a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Builds on what the source holds now, so a hover, a search match or boundaries set earlier
    // stay. The offset counts from the start of the chunk: in longRead's default text, offset 9 is
    // the sentence number, just after "Sentence ".
    void playWord(qint64 chunk, qint64 offsetInChunk, qint64 length = 4)
    {
        InteractiveTextContent next = source.value;
        const auto& span = next.chunkSpans[chunk];
        next.activeChunkID = span.id();
        next.activeWordRange = UTF16TextRange{span.range.location + offsetInChunk, length};
        next.usesWordTiming = true;
        source.set(next);
    }
    // The point lies 2 px inside the left edge and halfway down the rectangle. rangeRect gives
    // text coordinates, so contentY is taken off to get view coordinates, which are also the
    // window's because the view sits at its origin.
    QPoint centreOf(const UTF16TextRange& range) const
    {
        const QRectF rect = view->rangeRect(range);
        return QPointF(rect.left() + 2, rect.center().y() - view->contentY()).toPoint();
    }

    // Declared before the window so that it is destroyed after it: the window takes the view
    // along, and the view was given this object's address.
    FakeSource source;
    std::unique_ptr<QQuickWindow> window;
    InteractiveTextView* view = nullptr; // the window's
};

TEST_F(TextViewTest, AMovingWordRecoloursAtMostFourChunksAndNeverRebuilds)
{
    EXPECT_EQ(view->attributedTextRebuildCount(), 1);
    // Thirty updates: six chunks with the word at 0, 9, 18, 27 and 36. A step within a chunk
    // concerns that chunk, and a step into the next one concerns the chunk left and the chunk
    // entered, hence the bound of 2.
    for (qint64 chunk = 0; chunk < 6; ++chunk)
        for (qint64 word = 0; word < 40; word += 9) {
            playWord(chunk, word);
            EXPECT_LE(view->lastRecolouredChunkCount(), 2);
        }
    InteractiveTextContent next = source.value;
    // The loop left chunk 5 active. Now 7 becomes active and 9 is hovered, so 5, 7 and 9 may
    // change. The bound is 4 because a move can also leave an old hovered chunk behind.
    next.hoveredTarget = TextInspectionHoverTarget{next.chunkSpans[9].id(), std::nullopt};
    next.activeChunkID = next.chunkSpans[7].id();
    source.set(next);
    EXPECT_LE(view->lastRecolouredChunkCount(), 4);
    EXPECT_EQ(view->attributedTextRebuildCount(), 1) << "word and pointer moves never lay out";
    const int transitions = view->liveTransitionCount();
    source.set(source.value);
    EXPECT_EQ(view->liveTransitionCount(), transitions) << "the same input draws nothing";

    // The spoken word shows in the active colour.
    playWord(1, 9, 9);
    QTest::qWait(50);
    const QImage shown = window->grabWindow();
    // Text coordinates serve as image pixels here, which holds while the view is unscrolled and
    // one unit is one pixel.
    const QRect word = view->rangeRect(*source.value.activeWordRange).toAlignedRect();
    const QRect line(word.left(), word.top(), 200, word.height());
    bool blue = false;
    for (int y = line.top(); y < line.bottom() && !blue; ++y)
        for (int x = line.left(); x < line.right() && !blue; ++x) {
            const QColor c = shown.pixelColor(x, y);
            // One clear pixel is enough, since smoothed glyph edges blend with the background.
            // White fails on its red of 255, black on its blue of 0.
            blue = c.blue() > 200 && c.red() < 120;
        }
    EXPECT_TRUE(blue);

    // A new text size is a rebuild.
    next = source.value;
    next.readingTextSize = TextInspectionReadingTextSize::pt24;
    source.set(next);
    EXPECT_EQ(view->attributedTextRebuildCount(), 2);
}

// The family and the base colour are part of the layout; the other colours only draw over it, and the
// next paint shows them.
TEST_F(TextViewTest, TheFamilyAndTheBaseColourLayTheTextOutAgainTheOtherColoursOnlyRepaint)
{
    InteractiveTextLook& look = *view->look();
    EXPECT_EQ(view->attributedTextRebuildCount(), 1);
    look.setBaseTextColor(QColor(0x20, 0x20, 0x20));
    EXPECT_EQ(view->attributedTextRebuildCount(), 2);
    look.setBaseTextColor(QColor(0x20, 0x20, 0x20));
    look.setFontFamily(QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(view->attributedTextRebuildCount(), 2) << "an unchanged value changes nothing";
    look.setFontFamily(QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(view->attributedTextRebuildCount(), 3);

    // The word plays before the colours change, and no content update follows, so the new colour
    // has to arrive through the setter alone.
    playWord(1, 9, 9);
    look.setActiveColor(QColor(0xff, 0x00, 0x00));
    look.setHoverColor(Qt::darkGreen);
    look.setSelectionColor(Qt::cyan);
    EXPECT_EQ(view->attributedTextRebuildCount(), 3);
    QTest::qWait(50);
    const QImage shown = window->grabWindow();
    const QRect word = view->rangeRect(*source.value.activeWordRange).toAlignedRect();
    const QRect line(word.left(), word.top(), 200, word.height());
    bool red = false;
    for (int y = line.top(); y < line.bottom() && !red; ++y)
        for (int x = line.left(); x < line.right() && !red; ++x) {
            const QColor c = shown.pixelColor(x, y);
            red = c.red() > 200 && c.blue() < 120 && c.green() < 120;
        }
    EXPECT_TRUE(red) << "the spoken word in the new active colour";
}

// A window of its own showing this content, drawn once.
struct ShownText {
    // Draws one frame before it returns, so whatever a test changes next meets a text that is
    // already on screen. It checks with EXPECT because gtest's fatal assertions return from the
    // function, which a constructor does not permit.
    explicit ShownText(const InteractiveTextContent& content, QSizeF size = {600, 400})
    {
        source.set(content);
        window->resize(size.toSize());
        view = new InteractiveTextView(window->contentItem());
        view->setSize(size);
        view->look()->setFontFamily(QStringLiteral("DejaVu Sans"));
        view->setSource(&source);
        // The direct connection counts within the frame itself, without waiting for a queued event
        // to be delivered.
        QObject::connect(
            window.get(), &QQuickWindow::afterRendering, window.get(), [this] { ++frames; },
            Qt::DirectConnection);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        nextFrame();
    }
    bool nextFrame()
    {
        // The count is read before the update is requested, so a frame that comes at once is still
        // noticed. The result is false when none is drawn within 5 seconds.
        const int seen = frames;
        window->update();
        return QTest::qWaitFor([&] { return frames > seen; }, 5000);
    }

    FakeSource source;
    std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
    InteractiveTextView* view = nullptr; // the window's
    int frames = 0;
};

// Works on its own copy and touches no source, so a test can prepare several states first and hand
// them over one right after the other.
InteractiveTextContent playing(InteractiveTextContent content, qint64 chunk, qint64 offsetInChunk)
{
    const auto& span = content.chunkSpans[chunk];
    content.activeChunkID = span.id();
    content.activeWordRange = UTF16TextRange{span.range.location + offsetInChunk, 4};
    content.usesWordTiming = true;
    return content;
}

// A new read arrives and its first word plays before the next frame (the player delivers both in one
// turn of the loop), sometimes as the view changes height: the frame must show the new text whole, as a
// view that showed it from the start does, with nothing of the old text left.
TEST(TextViewRepaintTest, ANewTextIsPaintedWholeWhenItsFirstWordPlaysBeforeTheNextFrame)
{
    // These tests have no fixture whose SetUp would do this.
    testing::ensureGuiApplication();
    const QString next = QStringLiteral("Line %1 of block %2 of the next read. ");
    // Old and new lengths of 8 and 2 or 1 and 8 paragraphs make the text shrink or grow. 400 is
    // the height the window starts with, so the first two rows skip the resize below, while 340
    // and 460 go through it.
    struct Case {
        const char* name;
        int oldParagraphs;
        int newParagraphs;
        qreal newHeight;
    } cases[] = {
        {"shorter", 8, 2, 400},
        {"longer", 1, 8, 400},
        {"shorter in a shorter view", 8, 2, 340},
        {"longer in a taller view", 1, 8, 460},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownText shown(playing(longRead(c.oldParagraphs), 1, 9));
        const qreal oldHeight = shown.view->contentHeight();
        const InteractiveTextContent first = playing(longRead(c.newParagraphs, next), 0, 0);
        // From here to nextFrame() nothing waits for a frame. The new text, the resize and the
        // word move all fall to the same one, where a repaint limited to the moved word's chunk
        // would leave old text standing.
        shown.source.set(first);
        if (c.newHeight != shown.view->height()) {
            // The view has a size of its own that does not follow the window, so both are given
            // the new height.
            shown.window->resize(600, int(c.newHeight));
            shown.view->setHeight(c.newHeight);
        }
        const InteractiveTextContent word = playing(first, 0, 5);
        shown.source.set(word);
        ASSERT_TRUE(shown.nextFrame());

        // The reference gets the final content and height from the start and never held the old
        // text, so any difference in pixels comes from the way the other view was updated.
        ShownText expected(word, {600, c.newHeight});
        EXPECT_EQ(shown.view->contentHeight(), expected.view->contentHeight());
        // Compares two truth values: going from 8 paragraphs to 2 must lower the height, and going
        // from 1 to 8 must not.
        EXPECT_EQ(c.newParagraphs < c.oldParagraphs, shown.view->contentHeight() < oldHeight)
            << "the height follows the new text";
        const QImage drawn = shown.window->grabWindow();
        const QImage wanted = expected.window->grabWindow();
        // Fatal, because the loops below use the size of one image to read both.
        ASSERT_EQ(drawn.size(), wanted.size());
        int differing = 0, firstRow = -1;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (drawn.pixel(x, y) != wanted.pixel(x, y)) {
                    ++differing;
                    if (firstRow < 0)
                        firstRow = y;
                }
        EXPECT_EQ(differing, 0) << "pixels unlike the new text's own, the first in row " << firstRow;
    }
}

TEST_F(TextViewTest, WhileDraggingNothingRecoloursUntilTheMouseGoesUpThenTheLatestShows)
{
    playWord(0, 0);
    // Taken after a word is already showing, so the count covers that change and the later
    // comparisons measure the drag alone.
    const int before = view->liveTransitionCount();
    const QPoint from = centreOf(source.value.chunkSpans[1].range);
    QTest::mousePress(window.get(), Qt::LeftButton, {}, from);
    EXPECT_TRUE(view->isTrackingTextSelection());
    playWord(0, 9);
    playWord(0, 18);
    EXPECT_EQ(view->liveTransitionCount(), before);
    QTest::mouseMove(window.get(), from + QPoint(120, 0));
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, from + QPoint(120, 0));
    // The two updates held back collapse into one transition: the word at offset 9 is skipped and
    // the one at 18 is applied.
    EXPECT_EQ(view->liveTransitionCount(), before + 1);
    EXPECT_EQ(view->liveHighlightStateStore().appliedState().activeWordRange, source.value.activeWordRange);
    EXPECT_TRUE(hasNonEmptySelection(view->selectedRanges()));
    EXPECT_TRUE(source.clicks.isEmpty()) << "a drag is no click";
    EXPECT_EQ(source.navigations, 1);

    QTest::mouseClick(window.get(), Qt::LeftButton, {}, from);
    ASSERT_EQ(source.clicks.size(), 1);
    // The click reports a position in the whole text, not a chunk number: 55, where chunk 1
    // starts.
    EXPECT_EQ(source.clicks[0], source.value.chunkSpans[1].range.location);
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::ShiftModifier, from);
    EXPECT_EQ(source.clicks.size(), 1) << "a click with a modifier does not jump";
}

TEST_F(TextViewTest, HitTestsLandOnGraphemeClustersAndNothingOutsideTheText)
{
    InteractiveTextContent content;
    // The letters C, a, f, e have indices 0 to 3 and the accent has 4. The e and its accent form
    // one cluster, so a hit on either must give 3.
    content.text = QStringLiteral("Cafe\u0301 au lait");
    source.set(content);
    const QRectF all = view->rangeRect({0, content.text.size()});
    const qreal y = all.center().y();
    QList<qint64> hits;
    // Sweeps the line in steps of one pixel. Positions without a character give no index and add
    // nothing to the list.
    for (qreal x = view->horizontalInset(); x < view->horizontalInset() + 200; x += 1)
        if (const auto index = view->characterIndex({x, y}))
            hits.append(*index);
    EXPECT_FALSE(hits.contains(4)) << "the combining accent is never hit on its own";
    EXPECT_TRUE(hits.contains(3));
    EXPECT_TRUE(hits.contains(0));
    EXPECT_FALSE(view->characterIndex({view->horizontalInset() - 4, y})) << "left of the text";
    EXPECT_FALSE(view->characterIndex({view->horizontalInset() + 1, all.bottom() + 30})) << "below it";
    // An x inside the view but past the end of the short line gives nothing; the hit test does not
    // fall back to the nearest character.
    EXPECT_FALSE(view->characterIndex({view->width() - view->horizontalInset() - 2, y})) << "after the line";
}

TEST_F(TextViewTest, ArrowKeysScrollByALineAndStopAtBothEnds)
{
    view->forceActiveFocus();
    // Without text beyond the view's height there would be nothing to scroll, and the checks at
    // the lower end would mean nothing.
    ASSERT_GT(view->contentHeight(), view->height());
    QTest::keyClick(window.get(), Qt::Key_Up);
    EXPECT_EQ(view->contentY(), 0);
    QTest::keyClick(window.get(), Qt::Key_Down);
    EXPECT_NEAR(view->contentY(), view->lineStep(), view->lineStep() * 1e-9);
    QTest::keyClick(window.get(), Qt::Key_End);
    const qreal bottom = view->contentHeight() - view->height();
    EXPECT_NEAR(view->contentY(), bottom, bottom * 1e-9);
    QTest::keyClick(window.get(), Qt::Key_Down);
    EXPECT_NEAR(view->contentY(), bottom, bottom * 1e-9);
    // Up, Down, End and Down count as four navigations, although the first and the last did not
    // move the text.
    EXPECT_EQ(source.navigations, 4);
    QTest::keyClick(window.get(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_NEAR(view->contentY(), bottom, bottom * 1e-9) << "shifted arrows do not scroll";

    // Following playback brings a passage far below into view.
    InteractiveTextContent next = source.value;
    next.followPlaybackEnabled = true;
    // Back to the top first, so that chunk 40, sentence 1 of paragraph 13, lies far below the view
    // and following has to scroll.
    view->setContentY(0);
    next.activeChunkID = next.chunkSpans[40].id();
    source.set(next);
    const QRectF passage = view->rangeRect(next.chunkSpans[40].range);
    // It is the top of the passage that lands at mid-view: in a view 400 high, a passage whose top
    // is at 2000 gives a contentY of 1800.
    EXPECT_NEAR(passage.top() - view->contentY(), view->height() / 2, 1) << "a short passage lands mid-view";
    const qreal followed = view->contentY();
    next.activeWordRange = UTF16TextRange{next.chunkSpans[40].range.location + 9, 4};
    next.usesWordTiming = true;
    source.set(next);
    EXPECT_EQ(view->contentY(), followed) << "words within the passage never scroll";

    // The selected match is placed a quarter down, unless following returns in the same update.
    next.followPlaybackEnabled = false;
    next.searchMatchRanges = {next.chunkSpans[2].range};
    next.activeSearchMatchRange = next.chunkSpans[2].range;
    source.set(next);
    // A quarter of the view is 100, and chunk 2 begins so near the top that its position less 100
    // would be negative.
    EXPECT_EQ(view->contentY(), 0) << "clamped at the top";
    next.activeSearchMatchRange.reset();
    next.searchMatchRanges = {next.chunkSpans[50].range};
    next.activeSearchMatchRange = next.chunkSpans[50].range;
    source.set(next);
    const QRectF match = view->rangeRect(next.chunkSpans[50].range);
    // Chunk 50 of 60 leaves enough text below it for the full offset of 100; nearer the end, the
    // lower scroll limit would hold the match further down.
    EXPECT_NEAR(match.top() - view->contentY(), view->height() / 4, 1);
}

TEST_F(TextViewTest, ReadsAreDividedByLinesAndNumberedInTheGutter)
{
    InteractiveTextContent next = source.value;
    using P = TextInspectionItemSeparatorPlacement;
    // Chunks 6 and 12 open paragraphs 2 and 4, so each boundary falls where a paragraph starts.
    const qint64 second = next.chunkSpans[6].range.location, third = next.chunkSpans[12].range.location;
    // Each boundary is a location, a side and an optional position. The three starts give labels:
    // 12000 is over the cap, the missing position falls back to the place in the list, and 3 is
    // shown as it is. The end boundary gives a line but no label.
    next.itemSeparatorBoundaries = {{0, P::start, 12000},
                                    {second, P::start, std::nullopt},
                                    {third, P::start, 3},
                                    {next.text.size() - 1, P::end, std::nullopt}};
    source.set(next);
    ASSERT_EQ(view->decorations().itemLabels().size(), 3);
    EXPECT_EQ(view->decorations().itemLabels()[0].second, QStringLiteral("9999+"));
    EXPECT_EQ(view->decorations().itemLabels()[1].second, QStringLiteral("02"))
        << "numbered by its place without a position";
    EXPECT_EQ(view->decorations().itemLabels()[2].second, QStringLiteral("3"));
    ASSERT_EQ(view->decorations().separatorPositions().size(), 3) << "none above the first read";
    EXPECT_LT(view->decorations().separatorPositions()[0], view->decorations().itemLabels()[1].first);
    // The third line belongs to the end boundary, so it lies below the last character.
    EXPECT_GT(view->decorations().separatorPositions()[2],
              view->rangeRect({next.text.size() - 1, 1}).bottom());
    EXPECT_GE(view->decorations().leftInset(), view->horizontalInset())
        << "the gutter holds the widest number";

    // A word move leaves the decorations as they were laid out.
    const auto separators = view->decorations().separatorPositions();
    const int rebuilds = view->attributedTextRebuildCount();
    playWord(7, 9);
    EXPECT_EQ(view->attributedTextRebuildCount(), rebuilds);
    EXPECT_EQ(view->decorations().separatorPositions(), separators);
}

} // namespace
} // namespace vz
