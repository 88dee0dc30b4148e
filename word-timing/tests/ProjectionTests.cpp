/*
 * Checks how a spoken output text maps back to its written source, counted in UTF-16 units, and
 * how cues timed on the output are carried over to the source. Projections start either as one
 * segment per character or by lining up two texts that differ in whitespace, and replacing then
 * rewrites stretches of the output. The tests compare the resulting segments, the range lookups in
 * both directions and the timelines that projecting returns. Output text that has no source simply
 * has no segment, and several cases turn on that.
 */
#include "TestSupport.h"
#include "word-timing/SynthesisTextProjection.h"

using namespace vz;
using test::cue;
using P = WordTimingProvenance;
using Segment = SynthesisTextProjectionSegment;

namespace {

// The output range comes first and the source range second. Swapping them still compiles, as both
// are pairs of qint64.
Segment seg(qint64 outLoc, qint64 outLen, qint64 srcLoc, qint64 srcLen, P provenance = P::engineNative)
{
    return {{outLoc, outLen}, {srcLoc, srcLen}, provenance};
}

} // namespace

TEST(UTF16TextRange, ContainsIsHalfOpen)
{
    // Location 2 and length 3 cover units 2, 3 and 4, so the upper bound 5 is already outside.
    const UTF16TextRange r{2, 3};
    EXPECT_TRUE(r.contains(2));
    EXPECT_TRUE(r.contains(4));
    EXPECT_FALSE(r.contains(5));
    EXPECT_FALSE(r.contains(1));
    EXPECT_EQ(r.upperBound(), 5);
}

TEST(SynthesisTextProjection, IdentityHasOneSegmentPerCharacter)
{
    EXPECT_TRUE(SynthesisTextProjection::identity(QString()).segments().empty());
    // Five UTF-16 units but three characters: a letter with its combining accent, a surrogate pair
    // and a plain letter. Segments must not split the first two.
    const QString text = QStringLiteral("e\u0301\U0001F600a");
    auto p = SynthesisTextProjection::identity(text);
    EXPECT_EQ(p.segments(), (std::vector<Segment>{seg(0, 2, 0, 2), seg(2, 2, 2, 2), seg(4, 1, 4, 1)}));
    EXPECT_EQ(p.sourceText(), text);
    EXPECT_EQ(p.outputText(), text);
}

namespace {

struct AlignCase {
    const char* name;
    QString source;
    QString output;
    // No value means that the alignment is refused; an empty vector means that it succeeds with
    // nothing to map, as in bothEmpty.
    std::optional<std::vector<Segment>> expected;
};

const P N = P::normalizedExpansion;

// A whitespace run matches a whole run and becomes one segment marked N, even where both sides
// hold the same single space, as in canonicallyEqual. In widerSpace the two output spaces at 1 map
// to the one source space at 1, so "b" is at 3 in the output and 2 in the source. The rule is
// one-sided: whitespace added by the output stays unmapped, but whitespace missing from it refuses
// the alignment.
const AlignCase alignCases[] = {
    {"widerSpace", "a b", "a  b", std::vector<Segment>{seg(0, 1, 0, 1), seg(1, 2, 1, 1, N), seg(3, 1, 2, 1)}},
    {"lineBreakForSpaces", "a  b", "a\nb",
     std::vector<Segment>{seg(0, 1, 0, 1), seg(1, 1, 1, 2, N), seg(2, 1, 3, 1)}},
    {"tabIsWhitespace", "a\tb", "a b",
     std::vector<Segment>{seg(0, 1, 0, 1), seg(1, 1, 1, 1, N), seg(2, 1, 2, 1)}},
    {"spaceForTab", "a b", "a\t b",
     std::vector<Segment>{seg(0, 1, 0, 1), seg(1, 2, 1, 1, N), seg(3, 1, 2, 1)}},
    {"outputAddsSpace", "ab", "a b", std::vector<Segment>{seg(0, 1, 0, 1), seg(2, 1, 1, 1)}},
    {"outputDropsSpace", "a b", "ab", std::nullopt},
    {"trailingOutputSpace", "a", "a ", std::vector<Segment>{seg(0, 1, 0, 1)}},
    {"trailingSourceSpace", "a ", "a", std::nullopt},
    {"bothEmpty", "", "", std::vector<Segment>{}},
    {"emptyOutput", "a", "", std::nullopt},
    {"differentLetter", "ab", "ac", std::nullopt},
    {"canonicallyEqual", "\u00e9 x", "e\u0301 x",
     std::vector<Segment>{seg(0, 2, 0, 1), seg(2, 1, 1, 1, N), seg(3, 1, 2, 1)}},
};

} // namespace

class WhitespaceAlignment : public testing::TestWithParam<AlignCase> {};

TEST_P(WhitespaceAlignment, AlignsOrRefuses)
{
    const AlignCase& c = GetParam();
    auto p = SynthesisTextProjection::aligningWhitespace(c.source, c.output);
    // Stops here on a mismatch, so that c.expected is known to hold a value wherever p does.
    ASSERT_EQ(p.has_value(), c.expected.has_value());
    if (p) {
        EXPECT_EQ(p->segments(), *c.expected);
        EXPECT_EQ(p->sourceText(), c.source);
        EXPECT_EQ(p->outputText(), c.output);
    }
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique,
// which the name fields of the table must respect.
INSTANTIATE_TEST_SUITE_P(Cases, WhitespaceAlignment, testing::ValuesIn(alignCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SynthesisTextProjection, ReplacingMapsTheReplacementOntoTheMatchedSource)
{
    auto p =
        SynthesisTextProjection::identity(QStringLiteral("Dr. Smith"))
            .replacing(
                {{0, 3}}, [](const QString&) { return QStringLiteral("Doctor"); }, P::pronunciationOverride);
    EXPECT_EQ(p.outputText(), QStringLiteral("Doctor Smith"));
    EXPECT_EQ(p.sourceText(), QStringLiteral("Dr. Smith"));
    // The replacement is one segment, six output units over three source units. The rest keeps its
    // per-character segments, moved by 6 - 3 = 3: "S" at source 4 lands at output 7.
    std::vector<Segment> expected{seg(0, 6, 0, 3, P::pronunciationOverride)};
    for (qint64 i = 3; i < 9; ++i)
        expected.push_back(seg(i + 3, 1, i, 1));
    EXPECT_EQ(p.segments(), expected);
}

TEST(SynthesisTextProjection, ReplacingEdgeCases)
{
    const auto identity = SynthesisTextProjection::identity(QStringLiteral("ab cd"));
    EXPECT_EQ(identity.replacing(
                  {}, [](const QString&) { return QStringLiteral("x"); }, P::pronunciationOverride),
              identity);

    // An empty replacement removes the text and adds no segment.
    auto removed = identity.replacing(
        {{0, 3}}, [](const QString&) { return QString(); }, P::pronunciationOverride);
    EXPECT_EQ(removed.outputText(), QStringLiteral("cd"));
    // With "ab " gone, "c" moves to output 0 but still points at source 3.
    EXPECT_EQ(removed.segments(), (std::vector<Segment>{seg(0, 1, 3, 1), seg(1, 1, 4, 1)}));

    // A second pass over unmapped text: the appended full stop overlaps no segment.
    auto dotted = identity.appendingUnmappedTerminalPunctuation(u'.');
    EXPECT_EQ(dotted.outputText(), QStringLiteral("ab cd."));
    EXPECT_EQ(dotted.segments(), identity.segments());
    // Match ranges count in the current output, not the source: 5 is the full stop, while the
    // source ends at 5. As the match overlaps no segment, " dot" changes the text and stays
    // unmapped too.
    auto spoken = dotted.replacing(
        {{5, 1}}, [](const QString&) { return QStringLiteral(" dot"); }, P::pronunciationOverride);
    EXPECT_EQ(spoken.outputText(), QStringLiteral("ab cd dot"));
    EXPECT_EQ(spoken.segments(), identity.segments());

    // A match that cuts a segment: the carried part keeps the whole source range, and the
    // matched text maps onto the segment it overlaps.
    auto merged =
        SynthesisTextProjection::identity(QStringLiteral("x"))
            .replacing(
                {{0, 1}}, [](const QString&) { return QStringLiteral("abc"); }, P::pronunciationOverride);
    // The callback receives just the matched "b". The segment that mapped all of "abc" to source
    // unit 0 splits in three, and "a" and "c" keep their own provenance.
    auto cut = merged.replacing(
        {{1, 1}}, [](const QString& m) { return m.toUpper(); }, P::normalizedExpansion);
    EXPECT_EQ(cut.outputText(), QStringLiteral("aBc"));
    EXPECT_EQ(cut.segments(), (std::vector<Segment>{seg(0, 1, 0, 1, P::pronunciationOverride),
                                                    seg(1, 1, 0, 1, P::normalizedExpansion),
                                                    seg(2, 1, 0, 1, P::pronunciationOverride)}));
}

// A segment is never divided in proportion: touching any part of it yields its whole range on the
// other side.
TEST(SynthesisTextProjection, RangeMappingUsesFirstAndLastOverlappingSegment)
{
    auto p =
        SynthesisTextProjection::identity(QStringLiteral("Dr. Smith"))
            .replacing(
                {{0, 3}}, [](const QString&) { return QStringLiteral("Doctor"); }, P::pronunciationOverride);
    EXPECT_EQ(p.sourceRange({1, 2}), (UTF16TextRange{0, 3}));
    // Units 2 to 7 begin in the "Doctor" segment, whose source starts at 0, and end with "S",
    // whose source ends at 5.
    EXPECT_EQ(p.sourceRange({2, 6}), (UTF16TextRange{0, 5})); // "ctor S" → "Dr. S"
    EXPECT_EQ(p.sourceRange({3, 0}), (UTF16TextRange{0, 3})); // empty, strictly inside
    EXPECT_EQ(p.sourceRange({0, 0}), std::nullopt);           // empty, at a segment's start
    EXPECT_EQ(p.sourceRange({6, 0}), std::nullopt);           // empty, at the boundary
    // One source unit of "Dr." brings back all of "Doctor".
    EXPECT_EQ(p.outputRange({0, 1}), (UTF16TextRange{0, 6}));
    EXPECT_EQ(p.outputRange({4, 5}), (UTF16TextRange{7, 5}));
    // The source has nine units, so nothing lies at 9.
    EXPECT_EQ(p.outputRange({9, 1}), std::nullopt);
}

TEST(SynthesisTextProjection, EqualityUsesCanonicalEquivalence)
{
    // An unmapped insertion at the end, once precomposed and once decomposed.
    const auto base = SynthesisTextProjection::identity(QStringLiteral("ab"));
    // The zero-length match at 2 inserts text after "ab" without consuming anything, so no source
    // is overlapped and no segment is added.
    auto insert = [&](const QString& text) {
        return base.replacing(
            {{2, 0}}, [&](const QString&) { return text; }, P::pronunciationOverride);
    };
    const auto composed = insert(QStringLiteral("\u00e9"));
    const auto decomposed = insert(QStringLiteral("e\u0301"));
    // QString compares code units, so this proves that the two texts really differ before the
    // projections are found equal. Equal projections must also hash alike to work as keys in a
    // hash container.
    ASSERT_NE(composed.outputText(), decomposed.outputText());
    EXPECT_EQ(composed.segments(), base.segments());
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(qHash(composed), qHash(decomposed));
    EXPECT_NE(composed, insert(QStringLiteral("e")));
}

TEST(SynthesisTextProjectionProjecting, ExpansionBecomesOneCueOverTheWrittenWord)
{
    // "12%" spoken as "twelve percent".
    auto p = SynthesisTextProjection::identity(QStringLiteral("at 12% now"))
                 .replacing(
                     {{3, 3}}, [](const QString&) { return QStringLiteral("twelve percent"); },
                     P::normalizedExpansion);
    ASSERT_EQ(p.outputText(), QStringLiteral("at twelve percent now"));
    // The length, 21, is that of the output text; projecting rejects a timeline made for another
    // length.
    auto spoken = test::timeline(
        21, 1000, {cue(0, 2, 0, 100), cue(3, 6, 100, 300), cue(10, 7, 300, 500), cue(18, 3, 550, 700)});
    auto projected = p.projecting(spoken);
    ASSERT_TRUE(projected.ok()) << projected.error().description().toStdString();
    EXPECT_EQ(projected->sourceUTF16Length(), 10);
    // "twelve" and "percent" both map to the source range of "12%", so they become one cue from
    // the first start, 100, to the last end, 500. The pause from 500 to 550 stays.
    EXPECT_EQ(projected->cues(),
              (std::vector<WordTimingCue>{cue(0, 2, 0, 100), cue(3, 3, 100, 500, P::normalizedExpansion),
                                          cue(7, 3, 550, 700)}));
}

TEST(SynthesisTextProjectionProjecting, WordsJoinedByPunctuationMerge)
{
    const QString text = QStringLiteral("well-known a b");
    auto p = SynthesisTextProjection::identity(text);
    // The source ranges of "well" and "known" don't touch, but just a hyphen lies between them, so
    // the cues join over units 0 to 9. Their audio overlaps, 90 being before 100, and the joined
    // cue runs from 0 to 200. The spaces keep "a" and "b" apart.
    auto t =
        test::timeline(text.size(), 1000,
                       {cue(0, 4, 0, 100), cue(5, 5, 90, 200), cue(11, 1, 250, 300), cue(13, 1, 350, 400)});
    auto projected = p.projecting(t);
    ASSERT_TRUE(projected.ok());
    EXPECT_EQ(projected->cues(),
              (std::vector<WordTimingCue>{cue(0, 10, 0, 200), cue(11, 1, 250, 300), cue(13, 1, 350, 400)}));

    // A tab separates words as a space does.
    const QString tabbed = QStringLiteral("a\tb");
    auto tabTimeline = test::timeline(3, 1000, {cue(0, 1, 0, 100), cue(2, 1, 200, 300)});
    auto tabProjected = SynthesisTextProjection::identity(tabbed).projecting(tabTimeline);
    ASSERT_TRUE(tabProjected.ok());
    EXPECT_EQ(tabProjected->cues().size(), 2u);
}

TEST(SynthesisTextProjectionProjecting, MergedProvenanceAndCarriedFields)
{
    // "Dr." overridden, then "Smith" as written; "Dr.Smith" has no space, so the two merge.
    auto p =
        SynthesisTextProjection::identity(QStringLiteral("Dr.Smith"))
            .replacing(
                {{0, 3}}, [](const QString&) { return QStringLiteral("Doctor "); }, P::pronunciationOverride);
    ASSERT_EQ(p.outputText(), QStringLiteral("Doctor Smith"));
    auto t = test::timeline(12, 800, {cue(0, 6, 0, 100), cue(7, 5, 100, 200)}, false);
    auto projected = p.projecting(t);
    ASSERT_TRUE(projected.ok());
    // The first cue maps to source 0 to 2 as an override and the second to 3 to 7 as engine
    // output. Joining cues of different provenance gives normalizedExpansion, which neither of
    // them had.
    EXPECT_EQ(projected->cues(), (std::vector<WordTimingCue>{cue(0, 8, 0, 200, P::normalizedExpansion)}));
    EXPECT_FALSE(projected->supportsPreciseNavigation());
    EXPECT_EQ(projected->audioFrameCount(), 800);
    EXPECT_EQ(projected->sampleRate(), 24000);
}

TEST(SynthesisTextProjectionProjecting, Failures)
{
    auto identity = SynthesisTextProjection::identity(QStringLiteral("ab"));
    auto wrongLength = test::timeline(3, 100, {cue(0, 1, 0, 10)});
    ASSERT_FALSE(identity.projecting(wrongLength).ok());
    EXPECT_EQ(identity.projecting(wrongLength).error(), WordTimingValidationError::invalidSourceLength());

    // The appended full stop has no source; its cue fails with the count of cues projected so far.
    auto dotted =
        SynthesisTextProjection::identity(QStringLiteral("a b")).appendingUnmappedTerminalPunctuation(u'.');
    // The timeline is valid for the four output units, so the error comes from projecting: "a" and
    // "b" succeed, and the third cue, at index 2, finds no source.
    auto t = test::timeline(4, 100, {cue(0, 1, 0, 10), cue(2, 1, 10, 20), cue(3, 1, 20, 30)});
    auto projected = dotted.projecting(t);
    ASSERT_FALSE(projected.ok());
    EXPECT_EQ(projected.error(), WordTimingValidationError::invalidSourceRange(2));
}
