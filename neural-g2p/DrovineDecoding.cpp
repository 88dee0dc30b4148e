#include "neural-g2p/DrovineDecoding.h"

#include "neural-g2p/DrovineText.h"
#include "neural-g2p/detail/LinearKernel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#if defined(__x86_64__)
// GCC 12 warns about its own AVX-512 headers (their "undefined" vectors).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#endif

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

// The best `count` ids of one step's log-probabilities into `best`: highest first, equal values
// in ascending id order; NaN ranks as -inf (and, like it, is later skipped as not finite).
int bestIdsPortable(const float* lp, int count, std::array<int, drovineScoredIds>& best)
{
    // Ids arrive in ascending order, so an equal value never displaces an earlier id.
    std::array<float, drovineScoredIds> bestKey;
    int kept = 0;
    for (int id = 0; id < drovineScoredIds && count > 0; ++id) {
        const float key = std::isnan(lp[id]) ? -std::numeric_limits<float>::infinity() : lp[id];
        if (kept == count && !(key > bestKey[size_t(kept - 1)]))
            continue;
        int at = std::min(kept, count - 1);
        while (at > 0 && key > bestKey[size_t(at - 1)]) {
            best[size_t(at)] = best[size_t(at - 1)];
            bestKey[size_t(at)] = bestKey[size_t(at - 1)];
            --at;
        }
        best[size_t(at)] = id;
        bestKey[size_t(at)] = key;
        kept = std::min(kept + 1, count);
    }
    return kept;
}

#if defined(__x86_64__)
// The same by repeated maxima over all 63 values at once: the first id holding the largest
// value still available is the next one.
__attribute__((target("avx512f,avx512dq"))) int bestIdsAvx512(const float* lp, int count,
                                                              std::array<int, drovineScoredIds>& best)
{
    const __m512 minusInfinity = _mm512_set1_ps(-std::numeric_limits<float>::infinity());
    __m512 keys[4];
    for (int v = 0; v < 4; ++v) {
        const __mmask16 present = v < 3 ? __mmask16(0xffff) : __mmask16(0x7fff); // 63 ids
        const __m512 x = _mm512_mask_loadu_ps(minusInfinity, present, lp + 16 * v);
        keys[v] = _mm512_mask_blend_ps(_mm512_cmp_ps_mask(x, x, _CMP_UNORD_Q), x, minusInfinity);
    }
    uint64_t available = (uint64_t(1) << drovineScoredIds) - 1;
    int kept = 0;
    for (; kept < count && available; ++kept) {
        __m512 m = minusInfinity;
        for (int v = 0; v < 4; ++v)
            m = _mm512_max_ps(m,
                              _mm512_mask_blend_ps(__mmask16(available >> (16 * v)), minusInfinity, keys[v]));
        const __m512 top = _mm512_set1_ps(_mm512_reduce_max_ps(m));
        uint64_t equal = 0;
        for (int v = 0; v < 4; ++v)
            equal |= uint64_t(_mm512_cmp_ps_mask(keys[v], top, _CMP_EQ_OQ)) << (16 * v);
        equal &= available;
        const int id = __builtin_ctzll(equal);
        best[size_t(kept)] = id;
        available &= ~(uint64_t(1) << id);
    }
    return kept;
}
#endif

int bestIds(const float* lp, int count, std::array<int, drovineScoredIds>& best)
{
    count = std::min(count, drovineScoredIds);
    if (count <= 0)
        return 0;
#if defined(__x86_64__)
    if (detail::hasAvx512())
        return bestIdsAvx512(lp, count, best);
#endif
    return bestIdsPortable(lp, count, best);
}

// The caches of one search. A cache that only the pool still holds belongs to a dropped
// hypothesis and is reused, so a search allocates a handful of caches, not one per fork.
class CachePool {
public:
    std::shared_ptr<DrovineCache> fresh()
    {
        for (auto& c : m_caches)
            if (c.use_count() == 1)
                return c;
        auto c = std::make_shared<DrovineCache>();
        c->reserve(size_t(drovineStepLimit) * drovineModelWidth);
        m_caches.push_back(c);
        return c;
    }
    // A hypothesis about to grow its cache gets a copy of its own when others share it.
    void makeOwn(std::shared_ptr<DrovineCache>& cache)
    {
        if (cache.use_count() > 2) {
            std::shared_ptr<DrovineCache> copy = fresh();
            copy->assign(cache->begin(), cache->end());
            cache = std::move(copy);
        }
    }

private:
    std::vector<std::shared_ptr<DrovineCache>> m_caches;
};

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

// True when a hypothesis has finished and every open one lies more than `margin` below the best
// finished one's log-probability.
bool settled(const std::vector<DrovineBeam>& hypotheses, float margin)
{
    float bestFinished = -std::numeric_limits<float>::infinity();
    float bestOpen = -std::numeric_limits<float>::infinity();
    bool anyFinished = false;
    for (const DrovineBeam& b : hypotheses) {
        if (b.finished) {
            anyFinished = true;
            bestFinished = std::max(bestFinished, b.logProb);
        } else {
            bestOpen = std::max(bestOpen, b.logProb);
        }
    }
    return anyFinished && bestOpen < bestFinished - margin;
}

} // namespace

std::vector<DrovineBeam> drovineBeamSearch(DrovineStepScoring& scorer, int beamWidth, float lengthPenalty,
                                           float diversityPenalty, std::optional<float> settledMargin)
{
    if (lengthPenalty != 0.0f)
        settledMargin.reset();
    CachePool pool;
    const bool caches = !scorer.needsNoCaches();
    std::vector<DrovineBeam> hypotheses(1);
    if (caches) {
        hypotheses[0].saKCache = pool.fresh();
        hypotheses[0].saVCache = pool.fresh();
    }
    const int perHypothesis = std::min(drovineScoredIds, beamWidth);
    // Every hypothesis of a step has the same length, so the length normalisation takes one
    // power per length.
    std::array<float, drovineStepLimit + 2> lengthScale;
    std::array<bool, drovineStepLimit + 2> lengthScaleKnown{};
    auto normalised = [&](float logProb, size_t length) {
        if (length >= lengthScale.size())
            return logProb / std::pow(float(length), lengthPenalty);
        if (!lengthScaleKnown[length]) {
            lengthScale[length] = std::pow(float(length), lengthPenalty);
            lengthScaleKnown[length] = true;
        }
        return logProb / lengthScale[length];
    };

    // A candidate is a hypothesis extended by one id, or a finished one carried as it is
    // (id < 0); only the chosen ones become beams.
    struct Candidate {
        size_t hypothesis;
        int id;
        float logProb;
        int lastId() const { return id; }
    };
    std::vector<float> scores;
    std::vector<DrovineStepRequest> requests;
    std::vector<size_t> active;
    std::vector<Candidate> candidates;
    std::vector<float> keys;
    std::vector<size_t> order;
    std::vector<bool> taken;
    std::vector<DrovineBeam> chosen;
    for (int j = 0; j < drovineStepLimit; ++j) {
        active.clear();
        for (size_t h = 0; h < hypotheses.size(); ++h)
            if (!hypotheses[h].finished)
                active.push_back(h);
        scores.assign(active.size() * drovineScoredIds, 0.0f);
        requests.clear();
        for (size_t a = 0; a < active.size(); ++a) {
            DrovineBeam& b = hypotheses[active[a]];
            if (caches) {
                pool.makeOwn(b.saKCache);
                pool.makeOwn(b.saVCache);
            }
            requests.push_back(
                {&b.tokens, b.saKCache.get(), b.saVCache.get(), scores.data() + a * drovineScoredIds});
        }
        if (!requests.empty())
            scorer.scoreStep(j, requests);

        candidates.clear();
        for (size_t a = 0; a < active.size(); ++a) {
            const DrovineBeam& b = hypotheses[active[a]];
            float* lp = scores.data() + a * drovineScoredIds;
            logSoftmax(lp);
            std::array<int, drovineScoredIds> best;
            const int kept = bestIds(lp, perHypothesis, best);
            for (int k = 0; k < kept; ++k) {
                const int id = best[size_t(k)];
                if (std::isfinite(lp[id]))
                    candidates.push_back({active[a], id, b.logProb + lp[id]});
            }
        }
        for (size_t h = 0; h < hypotheses.size(); ++h)
            if (hypotheses[h].finished)
                candidates.push_back({h, -1, hypotheses[h].logProb});
        if (candidates.empty())
            break;

        auto lengthOf = [&](const Candidate& c) {
            return hypotheses[c.hypothesis].tokens.size() + (c.id >= 0 ? 1 : 0);
        };
        auto lastIdOf = [&](const Candidate& c) {
            return c.id >= 0 ? c.id : hypotheses[c.hypothesis].tokens.back();
        };
        keys.resize(candidates.size());
        for (size_t i = 0; i < candidates.size(); ++i)
            keys[i] = normalised(candidates[i].logProb, lengthOf(candidates[i]));
        order.clear();
        if (diversityPenalty > 0.0f) {
            taken.assign(candidates.size(), false);
            // Every last id is a scored id (0 to 62), the start id included.
            std::array<int, drovineScoredIds> lastIdCount{};
            while (int(order.size()) < beamWidth) {
                float bestValue = -std::numeric_limits<float>::infinity();
                size_t best = candidates.size();
                for (size_t i = 0; i < candidates.size(); ++i) {
                    if (taken[i])
                        continue;
                    const float value =
                        keys[i] - diversityPenalty * float(lastIdCount[size_t(lastIdOf(candidates[i]))]);
                    if (value > bestValue) {
                        bestValue = value;
                        best = i;
                    }
                }
                if (best == candidates.size())
                    break;
                taken[best] = true;
                ++lastIdCount[size_t(lastIdOf(candidates[best]))];
                order.push_back(best);
            }
        } else {
            order.resize(candidates.size());
            std::iota(order.begin(), order.end(), size_t(0));
            std::stable_sort(order.begin(), order.end(),
                             [&](size_t a, size_t b) { return keys[a] > keys[b]; });
            if (beamWidth < int(order.size()))
                order.resize(size_t(std::max(beamWidth, 0)));
        }

        // The chosen beams go into the storage of the generation before, keeping its id vectors.
        chosen.resize(order.size());
        for (size_t k = 0; k < order.size(); ++k) {
            const Candidate& c = candidates[order[k]];
            const DrovineBeam& from = hypotheses[c.hypothesis];
            DrovineBeam& b = chosen[k];
            if (b.tokens.capacity() < size_t(drovineStepLimit) + 2)
                b.tokens.reserve(size_t(drovineStepLimit) + 2);
            b.tokens.assign(from.tokens.begin(), from.tokens.end());
            if (c.id >= 0)
                b.tokens.push_back(c.id);
            b.logProb = c.logProb;
            b.saKCache = from.saKCache;
            b.saVCache = from.saVCache;
            b.finished = b.tokens.back() == drovineEndId;
        }
        hypotheses.swap(chosen);
        // The dropped generation lets go of its caches, so the pool can hand them out again.
        for (DrovineBeam& b : chosen) {
            b.saKCache.reset();
            b.saVCache.reset();
        }
        if (std::all_of(hypotheses.begin(), hypotheses.end(),
                        [](const DrovineBeam& b) { return b.finished; }))
            break;
        if (settledMargin && settled(hypotheses, *settledMargin)) {
            std::erase_if(hypotheses, [](const DrovineBeam& b) { return !b.finished; });
            break;
        }
    }
    sortByNormalisedScore(hypotheses, lengthPenalty);
    return hypotheses;
}

} // namespace vz
