/*
 * Checks the rules that a timeline's creation enforces and the lookups on a finished timeline. A
 * table feeds create with one set of values per rule and names the first error expected. The
 * remaining tests build valid timelines through the shared helper and query them by audio frame or
 * by text position. They also cover the plausibility check, equality with hashing, and the sharing
 * of cues between copies.
 */
#include "TestSupport.h"

#include <cmath>
#include <limits>

using namespace vz;
using test::cue;
using E = WordTimingValidationError;

namespace {

struct ValidationCase {
    const char* name;
    qint64 length;
    double sampleRate;
    qint64 frames;
    std::vector<WordTimingCue> cues;
    std::optional<E> expected; // nothing: accepted
};

// Added to a location of 1, this overflows a 64-bit integer, so the range check must reject the
// cue without computing that sum.
constexpr qint64 int64Max = std::numeric_limits<qint64>::max();

// Errors about a cue carry its index. Rows with two faults fix the order of the checks: length
// before rate, a cue's source range before its audio range, and all of cue 0 before cue 1. Source
// ranges may touch but not overlap, whereas audio spans may overlap as long as the starts don't go
// backwards.
const ValidationCase validationCases[] = {
    {"cueReachingTextAndAudioEnd", 5, 24000, 100, {cue(0, 2, 0, 50), cue(3, 2, 50, 100)}, std::nullopt},
    {"negativeLengthBeforeBadRate", -1, 0, 100, {cue(0, 1, 0, 1)}, E::invalidSourceLength()},
    {"zeroRate", 5, 0, 100, {cue(0, 1, 0, 1)}, E::invalidSampleRate()},
    {"negativeRate", 5, -1, 100, {cue(0, 1, 0, 1)}, E::invalidSampleRate()},
    {"infiniteRate",
     5,
     std::numeric_limits<double>::infinity(),
     100,
     {cue(0, 1, 0, 1)},
     E::invalidSampleRate()},
    {"nanRate", 5, std::nan(""), 100, {cue(0, 1, 0, 1)}, E::invalidSampleRate()},
    {"subnormalRate", 5, std::numeric_limits<double>::denorm_min(), 100, {cue(0, 1, 0, 1)}, std::nullopt},
    {"noFrames", 5, 24000, 0, {cue(0, 1, 0, 1)}, E::invalidAudioFrameCount()},
    {"noCues", 5, 24000, 100, {}, E::emptyTimeline()},
    {"emptyRange", 5, 24000, 100, {cue(0, 0, 0, 10)}, E::invalidSourceRange(0)},
    {"negativeLocation", 5, 24000, 100, {cue(-1, 2, 0, 10)}, E::invalidSourceRange(0)},
    {"rangePastText", 5, 24000, 100, {cue(0, 1, 0, 10), cue(4, 2, 10, 20)}, E::invalidSourceRange(1)},
    {"rangeEndOverflows", 5, 24000, 100, {cue(1, int64Max, 0, 10)}, E::invalidSourceRange(0)},
    {"touchingRanges", 5, 24000, 100, {cue(0, 2, 0, 10), cue(2, 2, 10, 20)}, std::nullopt},
    {"overlappingRanges",
     5,
     24000,
     100,
     {cue(0, 2, 0, 10), cue(1, 2, 10, 20)},
     E::nonMonotonicSourceRange(1)},
    {"emptyAudio", 5, 24000, 100, {cue(0, 1, 10, 10)}, E::invalidAudioRange(0)},
    {"negativeStart", 5, 24000, 100, {cue(0, 1, -1, 10)}, E::invalidAudioRange(0)},
    {"audioPastEnd", 5, 24000, 100, {cue(0, 1, 90, 101)}, E::invalidAudioRange(0)},
    {"equalStarts", 5, 24000, 100, {cue(0, 1, 10, 20), cue(2, 1, 10, 30)}, std::nullopt},
    {"overlappingAudioSpans", 5, 24000, 100, {cue(0, 1, 0, 100), cue(2, 1, 50, 60)}, std::nullopt},
    {"earlierStart", 5, 24000, 100, {cue(0, 1, 20, 30), cue(2, 1, 10, 40)}, E::nonMonotonicAudioRange(1)},
    {"sourceErrorBeforeAudioError", 5, 24000, 100, {cue(0, 0, 10, 10)}, E::invalidSourceRange(0)},
    {"firstFailingCueDecides", 5, 24000, 100, {cue(0, 1, 10, 10), cue(0, 0, 0, 1)}, E::invalidAudioRange(0)},
};

} // namespace

class TimelineValidation : public testing::TestWithParam<ValidationCase> {};

TEST_P(TimelineValidation, ReportsFirstViolationInOrder)
{
    const ValidationCase& c = GetParam();
    // Calls create directly rather than the helper, because the helper treats a rejected timeline
    // as a test failure.
    auto result = WordTimingTimeline::create(c.length, c.sampleRate, c.frames, c.cues);
    if (c.expected) {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), *c.expected) << result.error().description().toStdString();
    } else {
        ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
        EXPECT_EQ(result->schemaVersion(), 1);
        EXPECT_EQ(result->cues(), c.cues);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TimelineValidation, testing::ValuesIn(validationCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WordTimingTimeline, ActiveCueConsidersOnlyTheLastCueStartedBeforeTheFrame)
{
    auto t = test::timeline(5, 200, {cue(0, 1, 0, 100), cue(2, 1, 50, 60), cue(4, 1, 60, 200)});
    EXPECT_EQ(t.activeCue(0), cue(0, 1, 0, 100));
    // The first cue also covers frame 55, but the second started later and wins.
    EXPECT_EQ(t.activeCue(55), cue(2, 1, 50, 60));
    // Frame 60 is the end of one cue and the start of the next.
    EXPECT_EQ(t.activeCue(60), cue(4, 1, 60, 200));
    EXPECT_EQ(t.activeCue(199), cue(4, 1, 60, 200));
    // End frames are exclusive, so the last cue is over at 200.
    EXPECT_EQ(t.activeCue(200), std::nullopt);
    EXPECT_EQ(t.activeCue(-1), std::nullopt);

    // The first cue's span covers frame 70, but the later cue that started before it has ended.
    auto overlapping = test::timeline(3, 200, {cue(0, 1, 0, 100), cue(2, 1, 50, 60)});
    EXPECT_EQ(overlapping.activeCue(70), std::nullopt);
}

TEST(WordTimingTimeline, ResolutionClassifiesGaps)
{
    // Cues for "Hello", "world" and "more"; " and " between them has none.
    const QString text = QStringLiteral("Hello, world and more.\n");
    auto t =
        test::timeline(text.size(), 1000, {cue(0, 5, 0, 100), cue(7, 5, 200, 300), cue(17, 4, 500, 600)});
    // A gap is judged by the text between the neighbouring cues: punctuation and whitespace alone
    // make it silence, while letters without a cue make it untimedText.
    EXPECT_EQ(t.resolution(50, text), WordTimingFrameResolution::word(cue(0, 5, 0, 100)));
    EXPECT_EQ(t.resolution(150, text).kind, WordTimingFrameResolution::Kind::silence);     // ", "
    EXPECT_EQ(t.resolution(400, text).kind, WordTimingFrameResolution::Kind::untimedText); // " and "
    EXPECT_EQ(t.resolution(700, text).kind, WordTimingFrameResolution::Kind::silence);     // ".\n"
    // The text is one unit longer than the timeline's source length, which makes even a frame
    // inside a cue invalid.
    EXPECT_EQ(t.resolution(50, text + u'x').kind, WordTimingFrameResolution::Kind::invalid);
    // With 1000 frames the last valid one is 999.
    EXPECT_EQ(t.resolution(1000, text).kind, WordTimingFrameResolution::Kind::invalid);

    // Before the first cue, with a symbol in front of it.
    auto late = test::timeline(3, 1000, {cue(2, 1, 500, 600)});
    // A dollar sign counts as text that could be spoken, a quotation mark doesn't.
    EXPECT_EQ(late.resolution(10, QStringLiteral("$ a")).kind, WordTimingFrameResolution::Kind::untimedText);
    EXPECT_EQ(late.resolution(10, QStringLiteral("\" a")).kind, WordTimingFrameResolution::Kind::silence);
}

TEST(WordTimingTimeline, NearestPlayableCueByStartFrame)
{
    auto t = test::timeline(5, 1000, {cue(0, 1, 100, 150), cue(2, 1, 200, 250), cue(4, 1, 400, 450)});
    EXPECT_EQ(t.nearestPlayableCue(-5)->startFrame, 100);
    // Distance is measured to start frames, 50 on either side here. That 150 is also the first
    // cue's end plays no part.
    EXPECT_EQ(t.nearestPlayableCue(150)->startFrame, 100); // exactly half-way: the earlier cue
    EXPECT_EQ(t.nearestPlayableCue(151)->startFrame, 200);
    EXPECT_EQ(t.nearestPlayableCue(5000)->startFrame, 400);

    // Without precise navigation every playable lookup returns nothing, even for a position
    // exactly on a cue.
    auto imprecise = test::timeline(5, 1000, {cue(0, 1, 100, 150)}, false);
    EXPECT_EQ(imprecise.nearestPlayableCue(100), std::nullopt);
    EXPECT_EQ(imprecise.playableCue(0), std::nullopt);
    EXPECT_EQ(imprecise.playableOnset(0), std::nullopt);
    EXPECT_EQ(imprecise.cue(0), cue(0, 1, 100, 150)); // independent of the flag
}

TEST(WordTimingTimeline, TextPositionLookups)
{
    // "a b" with a cue per word.
    auto t = test::timeline(3, 100, {cue(0, 1, 0, 40), cue(2, 1, 50, 90)});
    EXPECT_EQ(t.cue(0), cue(0, 1, 0, 40));
    EXPECT_EQ(t.cue(1), std::nullopt);
    EXPECT_EQ(t.cue(3), std::nullopt);
    // Index 1 is the space, one unit from "a" and one from "b".
    EXPECT_EQ(t.playableCue(1), cue(0, 1, 0, 40)); // a tie goes to the previous cue
    // Past the end of the text cue finds nothing, but playableCue falls back to the last cue.
    EXPECT_EQ(t.playableCue(3), cue(2, 1, 50, 90));
    EXPECT_EQ(t.playableOnset(2), 50);

    // "xx ab    cd": index 7 is 3 from the previous cue's last unit and 2 from the next cue.
    auto spaced = test::timeline(11, 100, {cue(3, 2, 0, 40), cue(9, 2, 50, 90)});
    EXPECT_EQ(spaced.playableCue(0), cue(3, 2, 0, 40)); // before the first cue
    EXPECT_EQ(spaced.playableCue(-4), cue(3, 2, 0, 40));
    EXPECT_EQ(spaced.playableCue(6), cue(3, 2, 0, 40));
    // Measuring from the previous cue's exclusive end, 5, would give 2 on both sides, and the tie
    // would wrongly pick that cue. From its last unit, 4, the distance is 3.
    EXPECT_EQ(spaced.playableCue(7), cue(9, 2, 50, 90));
}

TEST(WordTimingTimeline, PlausibilityLooksAtTheLastCue)
{
    // A tenth of 12345 is 1234.5, and the limit for the last cue's end falls between 1234 and
    // 1235.
    EXPECT_TRUE(WordTimingPlausibility::isPlausible(test::timeline(2, 12345, {cue(0, 1, 0, 1235)})));
    EXPECT_FALSE(WordTimingPlausibility::isPlausible(test::timeline(2, 12345, {cue(0, 1, 0, 1234)})));
    // The largest end frame belongs to the first cue; only the last counts.
    EXPECT_FALSE(WordTimingPlausibility::isPlausible(
        test::timeline(3, 12345, {cue(0, 1, 0, 12000), cue(2, 1, 10, 20)})));
}

TEST(WordTimingTimeline, EqualTimelinesHashAlike)
{
    auto a = test::timeline(3, 100, {cue(0, 1, 0, 40)});
    auto b = test::timeline(3, 100, {cue(0, 1, 0, 40)});
    // Differs from the others in provenance alone, so provenance has to take part in equality.
    auto c = test::timeline(3, 100, {cue(0, 1, 0, 40, WordTimingProvenance::pronunciationOverride)});
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, c);
}

TEST(WordTimingTimeline, CopiesShareOneCueList)
{
    // A long read copies its chunks' timelines into queue items, plans and snapshots: no copy of the cues.
    const auto a = test::timeline(3, 100, {cue(0, 1, 0, 40), cue(2, 1, 40, 90)});
    const WordTimingTimeline b = a;
    std::optional<WordTimingTimeline> c;
    c = b;
    // Equal addresses prove that the list itself is shared, which comparing contents could not
    // show. It holds for copy construction and for a copy of a copy stored in an optional.
    EXPECT_EQ(&b.cues(), &a.cues());
    EXPECT_EQ(&c->cues(), &a.cues());
    EXPECT_EQ(*c, a);
    EXPECT_EQ(c->activeCue(50), (cue(2, 1, 40, 90)));
}
