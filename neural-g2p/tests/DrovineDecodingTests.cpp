/*
 * Drives greedy decoding and beam search with scripted scorers in place of the network, so that
 * the expected id sequences can be worked out by hand. A test sets the scores for chosen prefixes,
 * runs a search and compares the returned ids, totals and finished flags; the search calls back
 * into scoreStep, which writes the scores and, where caches are carried, appends one row per
 * hypothesis. The scores are raw: the search turns them into log-probabilities over the 63 scored
 * ids, so totals differ from the numbers in the tables.
 */
#include "neural-g2p/DrovineDecoding.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>

using namespace vz;

namespace {

// Scores from a table keyed by the hypothesis so far; unlisted prefixes score every id
// `fallback`, except the end id, which gets `endScore`. It also checks that each
// hypothesis arrives with exactly one cached row per earlier step.
class ScriptedScorer final : public DrovineStepScoring {
public:
    // The key is the whole prefix including the start id 1; the value maps a next id to its raw
    // score.
    std::map<std::vector<int>, std::map<int, float>> table;
    float fallback = -10.0f;
    float endScore = -10.0f;
    // Counts hypotheses scored, not scoreStep calls: a step with three open hypotheses adds 3.
    int calls = 0;
    bool cachesConsistent = true;

    // Must stay false, since scoreStep dereferences the cache pointers of every request.
    bool needsNoCaches() const override { return false; }
    void scoreStep(int position, std::span<const DrovineStepRequest> requests) override
    {
        for (const DrovineStepRequest& r : requests) {
            ++calls;
            // Each row is filled with the number of its step, so a lost, repeated or foreign row
            // shows. At position 2 the cache must hold two rows and end in 1.0; at position 0 it
            // is empty and has no last value to look at.
            if (r.selfKeys->size() != size_t(position) * drovineModelWidth ||
                int(r.tokens->size()) != position + 1 ||
                (!r.selfKeys->empty() && r.selfKeys->back() != float(position - 1)))
                cachesConsistent = false;
            r.selfKeys->insert(r.selfKeys->end(), drovineModelWidth, float(position));
            r.selfValues->insert(r.selfValues->end(), drovineModelWidth, float(position));
            for (int i = 0; i < drovineScoredIds; ++i)
                r.scores[i] = i == drovineEndId ? endScore : fallback;
            // Applied after the defaults, so a table entry for the end id overrides endScore.
            auto it = table.find(*r.tokens);
            if (it != table.end())
                for (auto [id, s] : it->second)
                    r.scores[id] = s;
        }
    }
};

std::vector<std::vector<int>> tokensOf(const std::vector<DrovineBeam>& beams)
{
    std::vector<std::vector<int>> out;
    for (const auto& b : beams)
        out.push_back(b.tokens);
    return out;
}

} // namespace

TEST(DrovineGreedy, TiesGoToTheLowestIdAndTheLimitIsFiftySteps)
{
    ScriptedScorer s;
    s.fallback = 0.0f;
    s.endScore = 0.0f; // ties with everything, but id 0 is lower
    const std::vector<int> ids = drovineGreedyDecode(s);
    // The start id plus one id for each of the 50 steps.
    EXPECT_EQ(ids.size(), 51u);
    EXPECT_EQ(ids.front(), drovineStartId);
    EXPECT_TRUE(std::all_of(ids.begin() + 1, ids.end(), [](int id) { return id == 0; }));
    EXPECT_EQ(s.calls, 50);
    EXPECT_TRUE(s.cachesConsistent);
}

TEST(DrovineGreedy, EndIdStopsWithoutBeingAppended)
{
    ScriptedScorer s;
    // Ids 7 and 9 tie, and the lower one is taken.
    s.table[{1}] = {{7, 1.0f}, {9, 1.0f}};
    s.table[{1, 7}] = {{3, 2.0f}}; // reserved ids are appended like any other
    s.table[{1, 7, 3}] = {{2, 5.0f}};
    EXPECT_EQ(drovineGreedyDecode(s), (std::vector<int>{1, 7, 3}));
}

TEST(DrovineBeamSearch, OrdersByScoreAndBreaksTiesByAscendingId)
{
    ScriptedScorer s;
    s.table[{1}] = {{5, -0.5f}, {4, -0.5f}, {6, -0.1f}};
    // Ending costs almost nothing here (10 against -10 for the other ids), so the order after the
    // first step is also the final order: 6 first, then 4 before 5 because they tie.
    for (int id : {4, 5, 6})
        s.table[{1, id}] = {{2, 10.0f}};
    const auto beams = drovineBeamSearch(s, 3, 0.0f, 0.0f);
    EXPECT_EQ(tokensOf(beams), (std::vector<std::vector<int>>{{1, 6, 2}, {1, 4, 2}, {1, 5, 2}}));
    EXPECT_TRUE(std::all_of(beams.begin(), beams.end(), [](const DrovineBeam& b) { return b.finished; }));
    EXPECT_TRUE(s.cachesConsistent);
}

TEST(DrovineBeamSearch, LengthPenaltyNormalisesByTokenCount)
{
    // A short hypothesis with a lower total beats a long one only without the penalty.
    ScriptedScorer s;
    // The first step gives {1,2} a total of about -0.476 and {1,4} about -0.976; the later steps
    // of the long hypothesis cost next to nothing. Divided by their numbers of ids, the totals
    // become -0.476 / 2 = -0.238 and -0.976 / 5 = -0.195, which reverses the order.
    s.table[{1}] = {{2, 0.0f}, {4, -0.5f}};
    s.table[{1, 4}] = {{5, 10.0f}};
    s.table[{1, 4, 5}] = {{6, 10.0f}};
    s.table[{1, 4, 5, 6}] = {{2, 10.0f}};
    const auto raw = drovineBeamSearch(s, 2, 0.0f, 0.0f);
    ASSERT_EQ(raw.size(), 2u);
    EXPECT_EQ(raw[0].tokens, (std::vector<int>{1, 2}));
    const auto normalised = drovineBeamSearch(s, 2, 1.0f, 0.0f);
    EXPECT_EQ(normalised[0].tokens, (std::vector<int>{1, 4, 5, 6, 2}));
    // The penalty changes the ranking only: logProb still holds the undivided total.
    EXPECT_FLOAT_EQ(normalised[0].logProb, raw[1].logProb);
}

TEST(DrovineBeamSearch, DiversityPenaltyCountsLastIdsPerStep)
{
    // Both parents prefer id 7 next; with the penalty the second choice ending in 7 competes
    // 1.5 lower, so a candidate ending in 8 is chosen before it.
    ScriptedScorer s;
    // The totals after two steps are about -0.96 for {1,4,7}, -1.06 for {1,5,7} and -1.96 for
    // {1,4,8}. A penalty of 1.5 on the second 7 takes {1,5,7} to -2.56, behind {1,4,8}.
    s.table[{1}] = {{4, -0.1f}, {5, -0.2f}};
    s.table[{1, 4}] = {{7, 5.0f}, {8, 4.0f}};
    s.table[{1, 5}] = {{7, 5.0f}, {8, 4.0f}};
    s.endScore = -50.0f;
    ScriptedScorer plain = s;
    auto firstTwoAfterStep = [](ScriptedScorer& scorer, float penalty) {
        // Every hypothesis that can survive the second step is made to end in the third, so the
        // returned beams still show which two were kept.
        scorer.table[{1, 4, 7}] = {{2, 40.0f}};
        scorer.table[{1, 4, 8}] = {{2, 40.0f}};
        scorer.table[{1, 5, 7}] = {{2, 40.0f}};
        scorer.table[{1, 5, 8}] = {{2, 40.0f}};
        auto beams = drovineBeamSearch(scorer, 2, 0.0f, penalty);
        std::vector<std::vector<int>> t = tokensOf(beams);
        // Cuts off the end id; sorting then makes the comparison independent of rank.
        for (auto& v : t)
            v.resize(3);
        std::sort(t.begin(), t.end());
        return t;
    };
    EXPECT_EQ(firstTwoAfterStep(plain, 0.0f), (std::vector<std::vector<int>>{{1, 4, 7}, {1, 5, 7}}));
    EXPECT_EQ(firstTwoAfterStep(s, 1.5f), (std::vector<std::vector<int>>{{1, 4, 7}, {1, 4, 8}}));
}

TEST(DrovineBeamSearch, FinishedHypothesesAreCarriedAndPenaliseEachOther)
{
    ScriptedScorer s;
    // {1,2} and {1,4} start at about -1.096 and {1,5} at -1.106. When {1,4,2} finishes it shares
    // its last id with the carried {1,2}, but the penalty cannot push either out of the three
    // places: the next alternatives lie near -11.
    s.table[{1}] = {{2, 0.0f}, {4, 0.0f}, {5, -0.01f}};
    s.table[{1, 4}] = {{2, 0.0f}};
    s.table[{1, 5}] = {{6, 3.0f}};
    s.table[{1, 5, 6}] = {{2, 3.0f}};
    const auto beams = drovineBeamSearch(s, 3, 0.0f, 1.5f);
    ASSERT_FALSE(beams.empty());
    for (const auto& b : beams)
        EXPECT_TRUE(b.finished);
    // The first-step finished hypothesis {1,2} survives unchanged (its score is not re-added).
    bool foundShort = false;
    for (const auto& b : beams)
        if (b.tokens == std::vector<int>{1, 2})
            foundShort = true;
    EXPECT_TRUE(foundShort);
    EXPECT_TRUE(s.cachesConsistent);
}

TEST(DrovineBeamSearch, StopsAtTheStepLimitAndReturnsUnfinished)
{
    ScriptedScorer s;
    s.fallback = 0.0f;
    s.endScore = -100.0f;
    const auto beams = drovineBeamSearch(s, 2, 0.0f, 0.0f);
    ASSERT_EQ(beams.size(), 2u);
    for (const auto& b : beams) {
        EXPECT_FALSE(b.finished);
        EXPECT_EQ(b.tokens.size(), 51u);
        // One row fewer than there are ids, because the id chosen in the last step has not itself
        // been fed to the scorer.
        EXPECT_EQ(b.saKCache->size(), 50u * drovineModelWidth);
    }
    EXPECT_TRUE(s.cachesConsistent);
}

TEST(DrovineBeamSearch, WidthBelowOneKeepsOnlyTheStart)
{
    for (int width : {0, -3}) {
        ScriptedScorer s;
        const auto beams = drovineBeamSearch(s, width, 0.0f, 1.5f);
        // An empty list passes as well as the lone start hypothesis.
        ASSERT_LE(beams.size(), 1u);
        if (!beams.empty()) {
            EXPECT_EQ(beams[0].tokens, std::vector<int>{1});
        }
    }
}

TEST(DrovineBeamSearch, NonFiniteScoresAreSkipped)
{
    ScriptedScorer s;
    s.fallback = -std::numeric_limits<float>::infinity();
    s.endScore = s.fallback;
    // One finite candidate per step, so a search of width 4 still returns a single hypothesis
    // instead of filling up with infinite totals.
    s.table[{1}] = {{4, 0.0f}};
    s.table[{1, 4}] = {{2, 0.0f}};
    const auto beams = drovineBeamSearch(s, 4, 0.0f, 0.0f);
    ASSERT_EQ(beams.size(), 1u);
    EXPECT_EQ(beams[0].tokens, (std::vector<int>{1, 4, 2}));
}

TEST(DrovineBeamSearch, AScorerWithoutCachesGetsNoneAndTheSameBeams)
{
    // Scores depend only on the ids, so the search must not care whether caches are carried.
    class IdsOnly final : public DrovineStepScoring {
    public:
        bool withoutCaches = false;
        bool sawCache = false;
        void scoreStep(int, std::span<const DrovineStepRequest> requests) override
        {
            for (const DrovineStepRequest& r : requests) {
                sawCache = sawCache || r.selfKeys || r.selfValues;
                if (r.selfKeys) {
                    r.selfKeys->insert(r.selfKeys->end(), drovineModelWidth, 0.0f);
                    r.selfValues->insert(r.selfValues->end(), drovineModelWidth, 0.0f);
                }
                // The scores take only 17 values over 63 ids, so ties are frequent and
                // tie-breaking is compared too. After the start id alone, ids 4 and 21 both score
                // 9, and the end id scores 0 - 4 = -4.
                for (int i = 0; i < drovineScoredIds; ++i)
                    r.scores[i] = float((r.tokens->back() * 7 + i * 13 + int(r.tokens->size())) % 17) -
                                  (i == drovineEndId ? 4.0f : 0.0f);
            }
        }
        bool needsNoCaches() const override { return withoutCaches; }
    };
    IdsOnly carried, bare;
    bare.withoutCaches = true;
    const auto a = drovineBeamSearch(carried, 5, 0.0f, 1.5f);
    const auto b = drovineBeamSearch(bare, 5, 0.0f, 1.5f);
    EXPECT_TRUE(carried.sawCache);
    EXPECT_FALSE(bare.sawCache);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].tokens, b[i].tokens);
        EXPECT_EQ(a[i].logProb, b[i].logProb);
        EXPECT_FALSE(b[i].saKCache);
    }
}

TEST(DrovineBeamSearch, SettledMarginStopsOnceOpenHypothesesTrailTheBestFinished)
{
    // After the first step {1,2} has finished at -0.31 while {1,4} (-1.31) and {1,5} (-12.31)
    // are open; the next step finishes {1,4,2} at -1.31, and {1,5,...} then loses ln 63 a step
    // (-16.46, -20.60, ...) without ever finishing.
    auto scripted = [] {
        // After {1,5} every id scores the same, so the lowest, 0, extends it each time and the end
        // id never gets its turn.
        ScriptedScorer s;
        s.table[{1}] = {{2, 10.0f}, {4, 9.0f}, {5, -2.0f}};
        s.table[{1, 4}] = {{2, 10.0f}};
        return s;
    };
    const std::vector<std::vector<int>> bothFinished{{1, 2}, {1, 4, 2}};
    struct Case {
        const char* name;
        std::optional<float> margin;
        float lengthPenalty;
        std::vector<std::vector<int>> finished; // best first
        size_t open;                            // unfinished hypotheses returned
        int rows;                               // hypothesis steps scored
    };
    // The best open hypothesis is compared with the best finished one at -0.31. After step one
    // {1,4} trails by 1, which settles only margin 0; after step two the gap is 16.15, enough for
    // 5 and 10; after step three it is 20.29, enough for 20. Unsettled searches score one
    // hypothesis, then two, then one in each of the 48 remaining steps.
    const Case cases[] = {
        {"off: the full search to the step limit", std::nullopt, 0.0f, bothFinished, 1, 1 + 2 + 48},
        {"5: settles after the second step", 5.0f, 0.0f, bothFinished, 0, 1 + 2},
        {"10: the same step", 10.0f, 0.0f, bothFinished, 0, 1 + 2},
        {"20: one step later", 20.0f, 0.0f, bothFinished, 0, 1 + 2 + 1},
        {"0: the first finish settles and drops the open ones", 0.0f, 0.0f, {{1, 2}}, 0, 1},
        {"ignored under a length penalty", 5.0f, 0.5f, bothFinished, 1, 1 + 2 + 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedScorer s = scripted();
        const auto beams = drovineBeamSearch(s, 3, c.lengthPenalty, 0.0f, c.margin);
        std::vector<std::vector<int>> finished;
        size_t open = 0;
        for (const DrovineBeam& b : beams) {
            if (b.finished) {
                EXPECT_EQ(open, 0u) << "an open hypothesis ranks above a finished one";
                finished.push_back(b.tokens);
            } else {
                ++open;
                EXPECT_EQ(b.tokens.size(), size_t(drovineStepLimit) + 1);
            }
        }
        EXPECT_EQ(finished, c.finished);
        EXPECT_EQ(open, c.open);
        EXPECT_EQ(s.calls, c.rows);
        EXPECT_TRUE(s.cachesConsistent);
    }
}
