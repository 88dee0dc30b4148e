// Chunk spans and their two projections, the chunk and item layouts of a displayed text (all or
// nothing), word timings kept and merged, the correspondence of two chunkings, and the item separators
// with the gutter width.

#include "TextInspectionTestSupport.h"

#include "Vevozozu/text-inspection/TextInspectionItemSeparators.h"
#include "Vevozozu/text-inspection/detail/TextInspectionLayout.h"

namespace vz::test {
namespace {

// The text and the length are given apart and are not checked against each other, which lets a
// test build a span whose shown length differs from its text. The chunk index and the item come
// last here but first in the span.
TextInspectionChunkSpan span(qint64 location, qint64 length, const QString& text, qint64 chunkIndex = 0,
                             QUuid item = uuid(1))
{
    return {item, chunkIndex, text, {location, length}, std::nullopt};
}

TEST(ChunkSpanProjection, PositionsWithoutAProjection)
{
    // Covers the units 10 to 15, the end excluded: 10 gives 0 and 14 gives 4, while 9 and 15 lie
    // outside.
    const TextInspectionChunkSpan s = span(10, 5, QStringLiteral("hello"));
    EXPECT_EQ(s.chunkTextLocation(9), std::nullopt);
    EXPECT_EQ(s.chunkTextLocation(10), 0);
    EXPECT_EQ(s.chunkTextLocation(14), 4);
    EXPECT_EQ(s.chunkTextLocation(15), std::nullopt);
    EXPECT_EQ(s.displayedRange({1, 4}), (UTF16TextRange{11, 4})) << "ends exactly at the end";
    EXPECT_EQ(s.displayedRange({1, 5}), std::nullopt) << "one beyond";
    // A range may be empty at the end, 10 + 5 = 15, although 15 itself is no position in the
    // chunk.
    EXPECT_EQ(s.displayedRange({5, 0}), (UTF16TextRange{15, 0})) << "empty at the very end";
    EXPECT_EQ(s.displayedRange({-1, 1}), std::nullopt);

    // Four units of text for five shown and no projection to relate them. No position can be
    // mapped then, so every one is refused, even those that would seem to fit.
    const TextInspectionChunkSpan shorter = span(10, 5, QStringLiteral("hell"));
    for (qint64 at = 8; at < 17; ++at)
        EXPECT_EQ(shorter.chunkTextLocation(at), std::nullopt) << at;
    EXPECT_EQ(shorter.displayedRange({0, 1}), std::nullopt);
}

TEST(ChunkSpanProjection, PositionsThroughAWhitespaceProjection)
{
    // Shown "a b  c" (with a doubled space), played "a b c".
    TextInspectionChunkSpan s = span(4, 6, QStringLiteral("a b c"));
    // The shown text comes first and the played text second. The span's length, 6, is that of the
    // shown text.
    s.playbackTextProjection =
        TextInspectionChunkProjection(QStringLiteral("a b  c"), QStringLiteral("a b c"));
    ASSERT_TRUE(s.playbackTextProjection->projection());
    // The c is at 5 in the shown text and at 4 in the played one, after the doubled space. The
    // span starts at 4, so screen position 9 gives 4.
    EXPECT_EQ(s.chunkTextLocation(4 + 5), 4) << "the c";
    EXPECT_EQ(s.displayedRange({4, 1}), (UTF16TextRange{9, 1}));
    // All five played units cover all six shown ones, so the doubled space lies inside the range.
    EXPECT_EQ(s.displayedRange({0, 5}), (UTF16TextRange{4, 6}));

    // The copy keeps a projection made for "a b c" while its text is now another. The projection
    // counts only if its output equals the span's text, and an equal length is not enough.
    TextInspectionChunkSpan other = s;
    other.text = QStringLiteral("x b c"); // same length, another output text
    EXPECT_EQ(other.chunkTextLocation(4), std::nullopt);
    EXPECT_EQ(other.displayedRange({0, 1}), std::nullopt);
}

TEST(PanelRecords, IdentitiesAndRawValues)
{
    TextInspectionPanelSnapshot a;
    a.source = TextInspectionPanelSource::history;
    a.ownerID = QUuid(QStringLiteral("{1b4e28ba-2fa1-11d2-883f-0016d3cca427}"));
    a.currentText = QStringLiteral("one");
    // Same source and same owner with another text: the identity must not depend on the text, so
    // an updated text remains the same panel.
    TextInspectionPanelSnapshot b = a;
    b.currentText = QStringLiteral("two");
    // The ID is the raw value of the source, a hyphen and the UUID in upper case without braces,
    // which is not the form that QUuid::toString gives by default.
    EXPECT_EQ(a.id(), QStringLiteral("history-1B4E28BA-2FA1-11D2-883F-0016D3CCA427"));
    EXPECT_EQ(a.id(), b.id());
    // Raw values are matched with their exact case, so a value in other capitals is refused and
    // not corrected.
    EXPECT_EQ(fromRawValue<TextInspectionMode>(u"sidebyside"), std::nullopt);
    EXPECT_EQ(fromRawValue<TextInspectionMode>(u"sideBySide"), TextInspectionMode::sideBySide);
    EXPECT_EQ(fromRawValue<TextInspectionPanelSource>(u"queue"), TextInspectionPanelSource::queue);
    // A size that is not in the table gives nothing, and is not rounded to a neighbour, even
    // between the first, 12, and the last, 48.
    EXPECT_EQ(readingTextSizeForPoints(13), std::nullopt);
    EXPECT_EQ(readingTextSizeForPoints(41), TextInspectionReadingTextSize::pt41);
    EXPECT_EQ(textInspectionReadingTextSizePoints.front().second, 12);
    EXPECT_EQ(textInspectionReadingTextSizePoints.back().second, 48);
}

// Puts all the texts under one item and numbers the chunks by their place in the list, so the
// third text gets the ID {item, 2}.
QList<TextInspectionChunkPlacement> placements(const QStringList& texts, QUuid item = uuid(1))
{
    QList<TextInspectionChunkPlacement> list;
    for (qsizetype i = 0; i < texts.size(); ++i)
        list.append({item, chunk(i, texts[i], 1)});
    return list;
}

QList<UTF16TextRange> rangesOf(const QList<TextInspectionChunkSpan>& spans)
{
    QList<UTF16TextRange> ranges;
    for (const auto& s : spans)
        ranges.append(s.range);
    return ranges;
}

// An empty `expected` means that the whole layout is refused: one chunk that cannot be placed
// takes the others with it.
struct SpanCase {
    const char* name;
    QString displayed;
    QStringList chunks;
    QList<UTF16TextRange> expected;
    QList<bool> projected; // per span, when expected is not empty
};

// Ranges are a location and a length in UTF-16 units. In the emoji row the emoji takes 2 units,
// the space 1, "cafe" with its combining accent 5 and the full stop 1, which makes 9, so "Next."
// starts at 10. In the last row the accent belongs to the character that starts at 0, so a match
// at 1 would begin inside it.
const SpanCase spanCases[] = {
    {"chunks in order",
     QStringLiteral("One two. Three."),
     {QStringLiteral("One two."), QStringLiteral("Three.")},
     {{0, 8}, {9, 6}},
     {false, false}},
    {"a doubled space in the chunk",
     QStringLiteral("One two."),
     {QStringLiteral("One  two.")},
     {{0, 8}},
     {true}},
    {"a chunk after a blank line",
     QStringLiteral("A.\n\nB."),
     {QStringLiteral("A."), QStringLiteral("B.")},
     {{0, 2}, {4, 2}},
     {false, false}},
    {"a chunk padded with whitespace keeps its text",
     QStringLiteral("Hi there."),
     {QStringLiteral("  Hi there.\n")},
     {{0, 9}},
     {true}},
    {"a blank chunk empties the layout",
     QStringLiteral("A. B."),
     {QStringLiteral("A."), QStringLiteral(" \n")},
     {},
     {}},
    {"a chunk found only before the cursor",
     QStringLiteral("A. B."),
     {QStringLiteral("B."), QStringLiteral("A.")},
     {},
     {}},
    {"more chunks than the text holds",
     QStringLiteral("A."),
     {QStringLiteral("A."), QStringLiteral("A.")},
     {},
     {}},
    {"an emoji and a combining mark inside a chunk",
     QStringLiteral("\U0001F600 cafe\u0301. Next."),
     {QStringLiteral("\U0001F600 caf\u00E9."), QStringLiteral("Next.")},
     {{0, 9}, {10, 5}},
     {true, false}},
    {"a chunk never starts inside a character",
     QStringLiteral("e\u0301x"),
     {QStringLiteral("\u0301x")},
     {},
     {}},
};

class ChunkSpanTest : public ::testing::TestWithParam<SpanCase> {};

TEST_P(ChunkSpanTest, PlacesEveryChunkOrNone)
{
    const SpanCase& c = GetParam();
    const auto spans = textInspectionChunkSpans(c.displayed, placements(c.chunks));
    EXPECT_EQ(rangesOf(spans), c.expected);
    // The smaller of the two sizes bounds the loop, because a mismatch reported by the check above
    // does not stop the test.
    for (qsizetype i = 0; i < std::min(spans.size(), c.projected.size()); ++i) {
        EXPECT_EQ(spans[i].text, c.chunks[i]) << "the span keeps the chunk's own text";
        // A projection is there just when the shown text and the chunk's own differ, as with a
        // doubled space, padding or another encoding of the accent.
        EXPECT_EQ(spans[i].playbackTextProjection.has_value(), c.projected[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ChunkSpanTest, ::testing::ValuesIn(spanCases), caseName);

TEST(ChunkLayout, ACharacterEncodedOtherwiseStillPlacesTheWordsAfterIt)
{
    // Shown with a combining accent, played precomposed: "noir" is at 5 in the chunk, at 6 on screen.
    const auto spans = textInspectionChunkSpans(QStringLiteral("cafe\u0301 noir."),
                                                placements({QStringLiteral("caf\u00E9 noir.")}));
    ASSERT_EQ(spans.size(), 1);
    EXPECT_EQ(spans[0].displayedRange({5, 4}), (UTF16TextRange{6, 4}));
    // The four units of the precomposed word cover five on screen, so the combining accent is
    // highlighted together with its letter.
    EXPECT_EQ(spans[0].displayedRange({0, 4}), (UTF16TextRange{0, 5}));
    // The way back takes off the extra unit: 7 on screen is the "o" of "noir", which is at 6 in
    // the chunk.
    EXPECT_EQ(spans[0].chunkTextLocation(7), 6);
}

TEST(ChunkLayout, KeepsOnlyTimingsThatFitAndBelongToOneChunk)
{
    const QString text = QStringLiteral("One two. Three four.");
    QList<TextInspectionChunkPlacement> list =
        placements({QStringLiteral("One two."), QStringLiteral("Three four.")});
    list[0].chunk.retainedWordTiming = wordTiming(list[0].chunk.text);
    list[1].chunk.retainedWordTiming = wordTiming(list[1].chunk.text, 1); // one unit too long
    auto layout = textInspectionChunkLayout(text, list);
    EXPECT_EQ(layout.chunkSpans.size(), 2);
    // The timing that is too long is left out by itself: its chunk is still placed, and the timing
    // of the other chunk stays.
    EXPECT_EQ(layout.wordTimings.keys(), QList<TextInspectionChunkID>{TextInspectionChunkID({uuid(1), 0})});

    // Two chunks under one ID: both placed, neither timed.
    list[1].chunk.id = 0;
    // The timing now fits its chunk, so the shared ID is the one reason left for dropping it.
    // Timings are kept under the chunk ID, which could not tell the two chunks apart.
    list[1].chunk.retainedWordTiming = wordTiming(list[1].chunk.text);
    layout = textInspectionChunkLayout(text, list);
    EXPECT_EQ(layout.chunkSpans.size(), 2);
    EXPECT_TRUE(layout.wordTimings.isEmpty());
}

TEST(ChunkLayout, AnItemWithoutChunksIsOneChunkOfItsTrimmedText)
{
    QueueItem item = queueItem(uuid(7));
    item.fullText = QStringLiteral("  Whole text.  ");
    const auto layout = textInspectionChunkLayout(QueueItemGroup{uuid(7), {item}});
    // The item has no chunks of its own, so one with index 0 stands for its text. It starts at 2,
    // after the leading spaces, and the 11 units of "Whole text." leave out the trailing ones.
    ASSERT_EQ(layout.chunkSpans.size(), 1);
    EXPECT_EQ(layout.chunkSpans[0].id(), TextInspectionChunkID({uuid(7), 0}));
    EXPECT_EQ(layout.chunkSpans[0].range, (UTF16TextRange{2, 11}));
    EXPECT_TRUE(layout.wordTimings.isEmpty());
    // A group without items gives an empty layout, not a chunk of empty text.
    EXPECT_TRUE(textInspectionChunkLayout(QueueItemGroup{}).chunkSpans.isEmpty());
}

TEST(ItemLayout, ReadsInTextOrderOrNone)
{
    const QString text = QStringLiteral("First.\n\nSecond.");
    const auto spans = textInspectionItemSpans(
        text, {{uuid(1), QStringLiteral("First."), 1}, {uuid(2), QStringLiteral("Second."), {}}});
    ASSERT_EQ(spans.size(), 2);
    EXPECT_EQ(spans[1].range, (UTF16TextRange{8, 7}));
    EXPECT_EQ(spans[0].playlistPosition, 1);
    // The search goes forward: once "Second." is placed nothing follows it, so "First." is not
    // found, and the item already placed is dropped too.
    EXPECT_TRUE(textInspectionItemSpans(
                    text, {{uuid(2), QStringLiteral("Second."), {}}, {uuid(1), QStringLiteral("First."), {}}})
                    .isEmpty());
    // An item with an empty text empties the layout rather than getting a span of length 0.
    EXPECT_TRUE(textInspectionItemSpans(text, {{uuid(1), QString(), {}}}).isEmpty());
}

TEST(WordTimingMaps, RestrictAndMerge)
{
    const TextInspectionChunkID a{uuid(1), 0}, b{uuid(1), 1};
    const TextInspectionWordTimings older{{a, wordTiming(QStringLiteral("old a"))},
                                          {b, wordTiming(QStringLiteral("old b"))}};
    const TextInspectionWordTimings newer{{a, wordTiming(QStringLiteral("new"))}};
    // The second argument lists the chunks to keep, so an empty list keeps nothing and does not
    // stand for "no restriction".
    EXPECT_TRUE(textInspectionWordTimings(older, {}).isEmpty());
    EXPECT_EQ(textInspectionWordTimings(older, {b}).keys(), QList<TextInspectionChunkID>{b});
    const auto merged = mergingTextInspectionWordTimings(older, newer);
    EXPECT_EQ(merged.size(), 2);
    // The newer timing wins where both have one: 3 is the length of "new", against 5 for "old a".
    // Chunk b is in the older map alone and is kept, hence the size of 2.
    EXPECT_EQ(merged.constFind(a)->sourceUTF16Length(), 3);
}

struct CorrespondenceCase {
    const char* name;
    UTF16TextRange source;
    QList<UTF16TextRange> targets;
    // An index into `targets`, not a chunk index. The test adds 100 to it to get the chunk index
    // it expects.
    std::optional<qint64> expected; // the target's index
};

// Ranges are a location and a length. In the first row the source covers 10 to 30: the target from
// 0 to 12 shares 2 units and the one from 12 to 40 shares 18, yet the first wins because it holds
// the source's start. In the second row neither target holds 10, so an overlap of 10 beats one of
// 8. In the last row the target at 10 has no length and holds nothing.
const CorrespondenceCase correspondenceCases[] = {
    {"containment beats overlap", {10, 20}, {{0, 12}, {12, 28}}, 0},
    {"the largest overlap", {10, 20}, {{12, 8}, {20, 10}}, 1},
    {"the first of equal overlaps", {10, 10}, {{12, 4}, {16, 4}}, 0},
    {"nothing overlaps", {10, 10}, {{0, 5}, {25, 15}}, std::nullopt},
    {"a wider range overlaps", {10, 20}, {{0, 5}, {25, 15}}, 1},
    {"an empty span holds nothing", {10, 5}, {{10, 0}, {12, 10}}, 1},
};

class CorrespondenceTest : public ::testing::TestWithParam<CorrespondenceCase> {};

TEST_P(CorrespondenceTest, MapsByContainmentThenOverlap)
{
    const CorrespondenceCase& c = GetParam();
    QList<TextInspectionChunkSpan> targets;
    // Chunk indexes start at 100 and the item is another one, so a result that is really a place
    // in the list, or a match made by ID, would not pass. The texts are empty because the ranges
    // alone decide.
    for (qsizetype i = 0; i < c.targets.size(); ++i)
        targets.append(span(c.targets[i].location, c.targets[i].length, {}, 100 + i, uuid(9)));
    const QList<TextInspectionChunkSpan> sources{span(c.source.location, c.source.length, {}, 3)};
    const auto mapped = mappedTextInspectionChunkIndex({uuid(1), 3}, sources, targets);
    EXPECT_EQ(mapped, c.expected ? std::optional<qint64>(100 + *c.expected) : std::nullopt);
    const auto best = bestMatchingChunkSpan(c.source, targets);
    // The lookup by chunk ID and the one by range must agree, as both follow the same rules.
    EXPECT_EQ(best ? std::optional(best->chunkIndex) : std::nullopt, mapped);
}

INSTANTIATE_TEST_SUITE_P(Rules, CorrespondenceTest, ::testing::ValuesIn(correspondenceCases), caseName);

TEST(Correspondence, AnUnknownChunkAndRenumbering)
{
    // The ranges are the same, but chunk 5 is not among the sources, so there is no range to start
    // from and no guess is made.
    EXPECT_EQ(mappedTextInspectionChunkIndex({uuid(1), 5}, {span(0, 3, {})}, {span(0, 3, {})}), std::nullopt);
    // The IDs 7 and 9 leave a gap on purpose: the new ones must be 0 and 1, by place in the list.
    QueueItemPlaybackChunk a = chunk(7, QStringLiteral("a"), 1), b = chunk(9, QStringLiteral("b"), 2, 2.5);
    a.retainedWordTiming = wordTiming(a.text);
    b.retainedWordTiming = wordTiming(b.text);
    const auto renumbered = renumberedPlaybackChunks({a, b});
    ASSERT_EQ(renumbered.size(), 2);
    EXPECT_EQ(renumbered[0].id, 0);
    EXPECT_EQ(renumbered[1].id, 1);
    EXPECT_EQ(renumbered[1].text, QStringLiteral("b"));
    EXPECT_EQ(renumbered[1].actualDurationSeconds, 2.5);
    // The text and the measured duration go along with the renumbered chunks, but the word timings
    // do not.
    EXPECT_FALSE(renumbered[0].retainedWordTiming || renumbered[1].retainedWordTiming);
}

TEST(ItemSeparators, BoundariesBetweenReads)
{
    using P = TextInspectionItemSeparatorPlacement;
    const QList<TextInspectionItemSpan> two{{uuid(1), {}, {0, 10}, 1}, {uuid(2), {}, {11, 5}, 2}};
    // Each item has a boundary at its start, with its number. The end is marked on the last unit,
    // 11 + 5 - 1 = 15, and not one past it, and it has no number.
    const QList<TextInspectionItemSeparatorBoundary> expected{
        {0, P::start, 1}, {11, P::start, 2}, {15, P::end, {}}};
    EXPECT_EQ(textInspectionItemSeparatorBoundaries(two, true), expected);
    EXPECT_TRUE(textInspectionItemSeparatorBoundaries(two, false).isEmpty());
    // A single read has nothing to be separated from, so it gets neither a start nor an end.
    EXPECT_TRUE(textInspectionItemSeparatorBoundaries({two[0]}, true).isEmpty());
    // Three items, so the lack of separators cannot come from there being just one. The empty ones
    // have no unit to stand on and get no start, and since the last item is empty there is no end
    // either.
    const QList<TextInspectionItemSpan> emptyEnds{
        {uuid(1), {}, {0, 4}, 1}, {uuid(2), {}, {5, 0}, 2}, {uuid(3), {}, {6, 0}, 3}};
    const QList<TextInspectionItemSeparatorBoundary> onlyFirst{{0, P::start, 1}};
    EXPECT_EQ(textInspectionItemSeparatorBoundaries(emptyEnds, true), onlyFirst);
}

TEST(ItemSeparators, TheGutterFitsTheWidestLabel)
{
    using P = TextInspectionItemSeparatorPlacement;
    QStringList measured;
    // Notes each label it is asked to measure, so the test can check which labels were considered
    // and not just the resulting width.
    const TextInspectionLabelWidth width = [&measured](const QString& label) {
        measured.append(label);
        return 6.2 * double(label.size()); // a digit 6.2 points wide
    };
    // Without boundaries the gutter is measured for "00": 2 × 6.2 = 12.4, rounded up to 13, plus
    // 12 gives 25.
    EXPECT_EQ(readingGutterWidth({}, width), 25.0) << "ceil(12.4) + 12";
    EXPECT_EQ(measured, QStringList{QStringLiteral("00")});
    measured.clear();
    // The end boundary has no number and is not measured. "12" is the widest label and as wide as
    // "00", hence 25 again.
    EXPECT_EQ(readingGutterWidth({{0, P::start, 3}, {4, P::start, 12}, {9, P::end, {}}}, width), 25.0);
    EXPECT_EQ(measured, (QStringList{QStringLiteral("3"), QStringLiteral("12")}));
    // A number above the limit is shortened to five characters, 5 × 6.2 = 31, so the gutter stops
    // growing with the number.
    EXPECT_EQ(readingGutterWidth({{0, P::start, 12345}}, width), 43.0) << "ceil(31) + 12 for 9999+";
    EXPECT_EQ(readingGutterLabel(std::nullopt), QStringLiteral("00"));
    // A label 2 points wide would give 2 + 12 = 14, which is raised to the minimum.
    EXPECT_EQ(readingGutterWidth({{0, P::start, 1}}, [](const QString&) { return 2.0; }), 18.0)
        << "at least 18";
}

} // namespace
} // namespace vz::test
