// The live highlight store against its state table, and the chunk roles the view tints by.

#include "Vevozozu/reading-workspace/detail/LiveHighlightState.h"
#include "Vevozozu/reading-workspace/detail/TextInspectionLexicalWordIndex.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

using State = InteractiveTextInspectionLiveHighlightState;

// One item for all states, so chunks differ by their index alone.
const QUuid highlightItem = QUuid::createUuid();
// A state with word timing: the given chunk is playing and a word of three units starting at word
// is marked.
State playing(qint64 chunk, qint64 word)
{
    return State{TextInspectionChunkID{highlightItem, chunk}, UTF16TextRange{word, 3}, true, std::nullopt,
                 true};
}

// One store runs through the rows in order, so a row starts from what the previous rows left drawn
// and held. Inserting or moving a row changes what the later ones must expect.
TEST(LiveHighlightStoreTest, FollowsItsStateTable)
{
    struct Step {
        const char* name;
        std::optional<State> apply; // none: release
        bool deferring;
        bool transition;
        // The state drawn after the step, which is also where a returned transition must end.
        State applied;
        bool deferred;
    };
    // The states a and b differ only in the word and c in the chunk; initial equals what a new
    // store starts with.
    const State a = playing(0, 0), b = playing(0, 4), c = playing(1, 0), initial;
    const Step steps[] = {
        {"settled, apply a", a, false, true, a, false},
        {"the same again draws nothing", a, false, false, a, false},
        {"dragging: b is held back", b, true, false, a, true},
        {"dragging: c replaces b", c, true, false, a, true},
        {"dragging: back to the drawn state cancels", a, true, false, a, false},
        {"release with nothing held", std::nullopt, false, false, a, false},
        {"dragging: b held", b, true, false, a, true},
        {"release draws b", std::nullopt, false, true, b, false},
        {"release twice draws once", std::nullopt, false, false, b, false},
        {"dragging c, then applied not deferring, drops it", c, true, false, b, true},
        {"not deferring b drops the held c", b, false, false, b, false},
        {"back to the default", initial, false, true, initial, false},
    };
    InteractiveTextInspectionLiveHighlightStateStore store;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // appliedState() returns a reference, so a copy is taken before the step changes it.
        const auto before = store.appliedState();
        const auto transition =
            step.apply ? store.apply(*step.apply, step.deferring) : store.releaseDeferredState();
        EXPECT_EQ(transition.has_value(), step.transition);
        if (transition) {
            EXPECT_EQ(transition->from, before);
            EXPECT_EQ(transition->to, step.applied);
        }
        EXPECT_EQ(store.appliedState(), step.applied);
        EXPECT_EQ(store.deferredState().has_value(), step.deferred);
    }
}

// Both jump and hover differ from base in a single field, which must be enough to cause a
// transition.
TEST(LiveHighlightStoreTest, EveryFieldIsAChangeAndARebuildSettles)
{
    const State base = playing(0, 0);
    State jump = base;
    jump.clickToJumpEnabled = false;
    State hover = base;
    hover.hoveredTarget = TextInspectionHoverTarget{{highlightItem, 1}, UTF16TextRange{10, 2}};
    State otherWord = hover;
    otherWord.hoveredTarget->wordRange = UTF16TextRange{13, 2};
    // A fresh store for both states, so that the second is compared with base and not with the
    // first.
    for (const State& changed : {jump, hover}) {
        InteractiveTextInspectionLiveHighlightStateStore store;
        store.resetApplied(base);
        EXPECT_TRUE(store.apply(changed, false));
    }
    InteractiveTextInspectionLiveHighlightStateStore store;
    store.resetApplied(hover);
    EXPECT_TRUE(store.apply(otherWord, false)) << "only the hovered word moved";
    // Holds base back, so that the rebuild below has something to discard: drawing it afterwards
    // would undo the rebuild.
    store.apply(base, true);
    store.resetApplied(jump);
    EXPECT_FALSE(store.deferredState());
    EXPECT_FALSE(store.releaseDeferredState());
}

TEST(LiveHighlightRoleTest, ActiveWinsHoverNeedsPermissionAndWordsReplaceTheirChunk)
{
    const TextInspectionChunkID one{highlightItem, 1}, two{highlightItem, 2};
    using R = InteractiveTextInspectionChunkHighlightRole;
    EXPECT_EQ(chunkHighlightRole(one, one, one, true), R::active);
    EXPECT_EQ(chunkHighlightRole(one, two, one, true), R::hovered);
    EXPECT_EQ(chunkHighlightRole(one, two, one, false), R::none);
    EXPECT_EQ(chunkHighlightRole(one, std::nullopt, std::nullopt, true), R::none);

    // The playing chunk here equals one, so only usesWordTiming decides whether it is tinted.
    State state = playing(1, 0);
    EXPECT_FALSE(tintedActiveChunk(state)) << "with word timing the word is marked";
    state.usesWordTiming = false;
    EXPECT_EQ(tintedActiveChunk(state), one);
    state.hoveredTarget = TextInspectionHoverTarget{two, std::nullopt};
    EXPECT_EQ(tintedHoveredChunk(state), two);
    // The same chunk with a word in it: the word is marked and the chunk loses its tint.
    state.hoveredTarget->wordRange = UTF16TextRange{0, 1};
    EXPECT_FALSE(tintedHoveredChunk(state));

    // The first state has chunk 1 playing and 2 hovered, this one 3 and 4, which makes four chunks
    // in all. From this state to itself only 3 and 4 remain. The word hovered in chunk 2 does not
    // keep that chunk out of the list.
    State to = playing(3, 0);
    to.hoveredTarget = TextInspectionHoverTarget{{highlightItem, 4}, std::nullopt};
    EXPECT_EQ(affectedChunks({state, to}).size(), 4);
    EXPECT_EQ(affectedChunks({to, to}).size(), 2);

    EXPECT_FALSE(hasNonEmptySelection({}));
    // A range of length zero is a caret and not a selection; one non-empty range among several is
    // enough.
    EXPECT_FALSE(hasNonEmptySelection({{4, 0}}));
    EXPECT_TRUE(hasNonEmptySelection({{4, 0}, {5, 1}}));
}

TEST(LexicalWordIndexTest, APositionGivesItsWordOrTheNearerNeighbour)
{
    struct Row {
        QList<UTF16TextRange> words;
        qint64 length;
        qint64 index;
        std::optional<UTF16TextRange> word;
    };
    // In the second and third rows the gap covers units 2 and 3. Unit 2 is one step from the first
    // word and two from the second, and unit 3 the reverse, so the answer changes inside the gap.
    const Row rows[] = {
        {{{0, 2}, {3, 2}}, 5, 2, UTF16TextRange{0, 2}}, // one unit to each: the earlier wins
        {{{0, 2}, {4, 2}}, 6, 2, UTF16TextRange{0, 2}},
        {{{0, 2}, {4, 2}}, 6, 3, UTF16TextRange{4, 2}},
        {{{1, 2}}, 3, 0, UTF16TextRange{1, 2}}, // before the first word
        {{{0, 2}}, 3, 2, UTF16TextRange{0, 2}}, // after the last
        {{{0, 2}}, 3, 3, std::nullopt},         // not below the text's length
        {{}, 3, 1, std::nullopt},
        {{{0, 2}}, 3, -1, std::nullopt},
    };
    for (const Row& row : rows) {
        // The ranges are given, so only the text's length matters and any letter will do.
        const TextInspectionLexicalWordIndex index(QString(row.length, u'x'), row.words);
        EXPECT_EQ(index.wordRange(row.index), row.word) << row.index;
    }
    const TextInspectionLexicalWordIndex real(QStringLiteral("Hello, wide world."));
    // Punctuation and spaces belong to no word. Index 6 is the space after the comma: two steps
    // from the end of "Hello" and one from "wide", so the later word is found.
    EXPECT_EQ(real.wordRanges(), (QList<UTF16TextRange>{{0, 5}, {7, 4}, {12, 5}}));
    EXPECT_EQ(real.wordRange(6), (UTF16TextRange{7, 4}));
    // Text without any word leaves the list empty, and a lookup in it finds nothing.
    EXPECT_TRUE(TextInspectionLexicalWordIndex(QStringLiteral(" ... ")).wordRanges().isEmpty());
}

} // namespace
} // namespace vz
