#include "neural-g2p/DrovineDecoding.h"

#include "neural-g2p/DrovineText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace vz {

std::vector<int> drovineGreedyDecode(DrovineStepScoring& scorer)
{
    std::vector<int> ids{drovineStartId};
    DrovineCache keys;
    DrovineCache values;
    keys.reserve(size_t(drovineStepLimit) * drovineModelWidth);
    values.reserve(size_t(drovineStepLimit) * drovineModelWidth);
    std::array<float, drovineScoredIds> scores{};
    for (int j = 0; j < drovineStepLimit; ++j) {
        const DrovineStepRequest request{&ids, &keys, &values, scores.data()};
        scorer.scoreStep(j, std::span(&request, 1));
        int best = 0;
        for (int i = 1; i < drovineScoredIds; ++i)
            if (scores[i] > scores[best]) // strict: the lowest id wins a tie
                best = i;
        if (best == drovineEndId)
            break;
        ids.push_back(best);
    }
    return ids;
}

namespace {

float normalisedScore(const DrovineBeam& b, float lengthPenalty)
{
    return b.logProb / std::pow(float(b.tokens.size()), lengthPenalty);
}

void makeOwn(std::shared_ptr<DrovineCache>& cache)
{
    if (cache.use_count() > 1) {
        auto copy = std::make_shared<DrovineCache>();
        copy->reserve(size_t(drovineStepLimit) * drovineModelWidth);
        copy->assign(cache->begin(), cache->end());
        cache = std::move(copy);
    }
}

void sortByNormalisedScore(std::vector<DrovineBeam>& beams, float lengthPenalty)
{
    std::vector<float> keys(beams.size());
    for (size_t i = 0; i < beams.size(); ++i)
        keys[i] = normalisedScore(beams[i], lengthPenalty);
    std::vector<size_t> order(beams.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] > keys[b]; });
    std::vector<DrovineBeam> sorted;
    sorted.reserve(beams.size());
    for (size_t i : order)
        sorted.push_back(std::move(beams[i]));
    beams = std::move(sorted);
}

} // namespace

std::vector<DrovineBeam> drovineBeamSearch(DrovineStepScoring& scorer, int beamWidth, float lengthPenalty,
                                           float diversityPenalty)
{
    std::vector<DrovineBeam> hypotheses(1);
    hypotheses[0].saKCache = std::make_shared<DrovineCache>();
    hypotheses[0].saVCache = std::make_shared<DrovineCache>();
    hypotheses[0].saKCache->reserve(size_t(drovineStepLimit) * drovineModelWidth);
    hypotheses[0].saVCache->reserve(size_t(drovineStepLimit) * drovineModelWidth);
    const int perHypothesis = std::min(drovineScoredIds, beamWidth);
    std::vector<float> scores;
    std::vector<DrovineStepRequest> requests;
    std::vector<size_t> active;
    for (int j = 0; j < drovineStepLimit; ++j) {
        active.clear();
        for (size_t h = 0; h < hypotheses.size(); ++h)
            if (!hypotheses[h].finished)
                active.push_back(h);
        scores.assign(active.size() * drovineScoredIds, 0.0f);
        requests.clear();
        for (size_t a = 0; a < active.size(); ++a) {
            DrovineBeam& b = hypotheses[active[a]];
            makeOwn(b.saKCache);
            makeOwn(b.saVCache);
            requests.push_back(
                {&b.tokens, b.saKCache.get(), b.saVCache.get(), scores.data() + a * drovineScoredIds});
        }
        if (!requests.empty())
            scorer.scoreStep(j, requests);

        std::vector<DrovineBeam> candidates;
        for (size_t a = 0; a < active.size(); ++a) {
            const DrovineBeam& b = hypotheses[active[a]];
            float* lp = scores.data() + a * drovineScoredIds;
            logSoftmax(lp);
            std::array<int, drovineScoredIds> ids;
            std::iota(ids.begin(), ids.end(), 0);
            // Highest first, equal values in ascending id order; NaN sorts last and is skipped
            // as not finite. A total order, so only the first W need sorting.
            auto key = [&](int id) {
                return std::isnan(lp[id]) ? -std::numeric_limits<float>::infinity() : lp[id];
            };
            auto before = [&](int x, int y) { return key(x) > key(y) || (key(x) == key(y) && x < y); };
            if (perHypothesis > 0)
                std::partial_sort(ids.begin(), ids.begin() + perHypothesis, ids.end(), before);
            for (int k = 0; k < perHypothesis; ++k) {
                const int id = ids[k];
                if (!std::isfinite(lp[id]))
                    continue;
                DrovineBeam c;
                c.tokens = b.tokens;
                c.tokens.push_back(id);
                c.logProb = b.logProb + lp[id];
                c.saKCache = b.saKCache;
                c.saVCache = b.saVCache;
                candidates.push_back(std::move(c));
            }
        }
        for (const DrovineBeam& b : hypotheses)
            if (b.finished)
                candidates.push_back(b);
        if (candidates.empty())
            break;

        std::vector<DrovineBeam> chosen;
        if (diversityPenalty > 0.0f) {
            std::vector<float> normalised(candidates.size());
            for (size_t i = 0; i < candidates.size(); ++i)
                normalised[i] = normalisedScore(candidates[i], lengthPenalty);
            std::vector<bool> taken(candidates.size(), false);
            // Every last id is a scored id (0 to 62), the start id included.
            std::array<int, drovineScoredIds> lastIdCount{};
            auto countOf = [&](int id) -> int& { return lastIdCount[size_t(id)]; };
            while (int(chosen.size()) < beamWidth) {
                float bestValue = -std::numeric_limits<float>::infinity();
                size_t best = candidates.size();
                for (size_t i = 0; i < candidates.size(); ++i) {
                    if (taken[i])
                        continue;
                    const float value =
                        normalised[i] - diversityPenalty * float(countOf(candidates[i].tokens.back()));
                    if (value > bestValue) {
                        bestValue = value;
                        best = i;
                    }
                }
                if (best == candidates.size())
                    break;
                taken[best] = true;
                ++countOf(candidates[best].tokens.back());
                chosen.push_back(candidates[best]);
            }
        } else {
            sortByNormalisedScore(candidates, lengthPenalty);
            if (beamWidth < int(candidates.size()))
                candidates.resize(size_t(std::max(beamWidth, 0)));
            chosen = std::move(candidates);
        }
        for (DrovineBeam& b : chosen)
            b.finished = b.tokens.back() == drovineEndId;
        hypotheses = std::move(chosen);
        if (std::all_of(hypotheses.begin(), hypotheses.end(),
                        [](const DrovineBeam& b) { return b.finished; }))
            break;
    }
    sortByNormalisedScore(hypotheses, lengthPenalty);
    return hypotheses;
}

} // namespace vz
