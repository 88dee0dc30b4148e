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

// A candidate is a hypothesis extended by one id, or a finished one carried as it is (id < 0); only the
// chosen ones become beams.
struct Candidate {
    size_t hypothesis;
    int id;
    float logProb;
};

// Every hypothesis of a step has the same length, so the length normalisation takes one power per length.
class LengthNormalisation {
public:
    explicit LengthNormalisation(float penalty) : m_penalty(penalty) {}
    float operator()(float logProb, size_t length)
    {
        if (length >= m_scale.size())
            return logProb / std::pow(float(length), m_penalty);
        if (!m_known[length]) {
            m_scale[length] = std::pow(float(length), m_penalty);
            m_known[length] = true;
        }
        return logProb / m_scale[length];
    }

private:
    float m_penalty;
    std::array<float, drovineStepLimit + 2> m_scale;
    std::array<bool, drovineStepLimit + 2> m_known{};
};

// The steps of one beam search, with the buffers they reuse from step to step.
class BeamSearch {
public:
    BeamSearch(DrovineStepScoring& scorer, int beamWidth, float lengthPenalty, float diversityPenalty)
        : m_scorer(scorer), m_caches(!scorer.needsNoCaches()), m_beamWidth(beamWidth),
          m_perHypothesis(std::min(drovineScoredIds, beamWidth)), m_diversityPenalty(diversityPenalty),
          m_normalised(lengthPenalty), hypotheses(1)
    {
        if (m_caches) {
            hypotheses[0].saKCache = m_pool.fresh();
            hypotheses[0].saVCache = m_pool.fresh();
        }
    }

    // The scores of the next id for every open hypothesis, each with a cache of its own to grow.
    void scoreOpenHypotheses(int step)
    {
        m_active.clear();
        for (size_t h = 0; h < hypotheses.size(); ++h)
            if (!hypotheses[h].finished)
                m_active.push_back(h);
        m_scores.assign(m_active.size() * drovineScoredIds, 0.0f);
        m_requests.clear();
        for (size_t a = 0; a < m_active.size(); ++a) {
            DrovineBeam& b = hypotheses[m_active[a]];
            if (m_caches) {
                m_pool.makeOwn(b.saKCache);
                m_pool.makeOwn(b.saVCache);
            }
            m_requests.push_back(
                {&b.tokens, b.saKCache.get(), b.saVCache.get(), m_scores.data() + a * drovineScoredIds});
        }
        if (!m_requests.empty())
            m_scorer.scoreStep(step, m_requests);
    }

    // Each open hypothesis's best extensions and every finished one; false when there are none.
    bool collectCandidates()
    {
        m_candidates.clear();
        for (size_t a = 0; a < m_active.size(); ++a) {
            const DrovineBeam& b = hypotheses[m_active[a]];
            float* lp = m_scores.data() + a * drovineScoredIds;
            logSoftmax(lp);
            std::array<int, drovineScoredIds> best;
            const int kept = bestIds(lp, m_perHypothesis, best);
            for (int k = 0; k < kept; ++k) {
                const int id = best[size_t(k)];
                if (std::isfinite(lp[id]))
                    m_candidates.push_back({m_active[a], id, b.logProb + lp[id]});
            }
        }
        for (size_t h = 0; h < hypotheses.size(); ++h)
            if (hypotheses[h].finished)
                m_candidates.push_back({h, -1, hypotheses[h].logProb});
        return !m_candidates.empty();
    }

    // The candidates that become beams, best first: by normalised score, less each earlier choice of the
    // same last id's diversity penalty when there is one.
    void chooseCandidates()
    {
        m_keys.resize(m_candidates.size());
        for (size_t i = 0; i < m_candidates.size(); ++i)
            m_keys[i] = m_normalised(m_candidates[i].logProb, lengthOf(m_candidates[i]));
        m_order.clear();
        if (m_diversityPenalty > 0.0f) {
            chooseDiverseCandidates();
            return;
        }
        m_order.resize(m_candidates.size());
        std::iota(m_order.begin(), m_order.end(), size_t(0));
        std::stable_sort(m_order.begin(), m_order.end(),
                         [&](size_t a, size_t b) { return m_keys[a] > m_keys[b]; });
        if (m_beamWidth < int(m_order.size()))
            m_order.resize(size_t(std::max(m_beamWidth, 0)));
    }

    // The chosen beams go into the storage of the generation before, keeping its id vectors.
    void advance()
    {
        m_chosen.resize(m_order.size());
        for (size_t k = 0; k < m_order.size(); ++k) {
            const Candidate& c = m_candidates[m_order[k]];
            const DrovineBeam& from = hypotheses[c.hypothesis];
            DrovineBeam& b = m_chosen[k];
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
        hypotheses.swap(m_chosen);
        // The dropped generation lets go of its caches, so the pool can hand them out again.
        for (DrovineBeam& b : m_chosen) {
            b.saKCache.reset();
            b.saVCache.reset();
        }
    }

private:
    size_t lengthOf(const Candidate& c) const
    {
        return hypotheses[c.hypothesis].tokens.size() + (c.id >= 0 ? 1 : 0);
    }
    int lastIdOf(const Candidate& c) const
    {
        return c.id >= 0 ? c.id : hypotheses[c.hypothesis].tokens.back();
    }

    void chooseDiverseCandidates()
    {
        m_taken.assign(m_candidates.size(), false);
        // Every last id is a scored id (0 to 62), the start id included.
        std::array<int, drovineScoredIds> lastIdCount{};
        while (int(m_order.size()) < m_beamWidth) {
            float bestValue = -std::numeric_limits<float>::infinity();
            size_t best = m_candidates.size();
            for (size_t i = 0; i < m_candidates.size(); ++i) {
                if (m_taken[i])
                    continue;
                const float value =
                    m_keys[i] - m_diversityPenalty * float(lastIdCount[size_t(lastIdOf(m_candidates[i]))]);
                if (value > bestValue) {
                    bestValue = value;
                    best = i;
                }
            }
            if (best == m_candidates.size())
                break;
            m_taken[best] = true;
            ++lastIdCount[size_t(lastIdOf(m_candidates[best]))];
            m_order.push_back(best);
        }
    }

    DrovineStepScoring& m_scorer;
    CachePool m_pool;
    const bool m_caches;
    const int m_beamWidth, m_perHypothesis;
    const float m_diversityPenalty;
    LengthNormalisation m_normalised;
    std::vector<float> m_scores;
    std::vector<DrovineStepRequest> m_requests;
    std::vector<size_t> m_active;
    std::vector<Candidate> m_candidates;
    std::vector<float> m_keys;
    std::vector<size_t> m_order;
    std::vector<bool> m_taken;
    std::vector<DrovineBeam> m_chosen;

public:
    std::vector<DrovineBeam> hypotheses;
};

} // namespace

std::vector<DrovineBeam> drovineBeamSearch(DrovineStepScoring& scorer, int beamWidth, float lengthPenalty,
                                           float diversityPenalty, std::optional<float> settledMargin)
{
    if (lengthPenalty != 0.0f)
        settledMargin.reset();
    BeamSearch search(scorer, beamWidth, lengthPenalty, diversityPenalty);
    std::vector<DrovineBeam>& hypotheses = search.hypotheses;
    for (int j = 0; j < drovineStepLimit; ++j) {
        search.scoreOpenHypotheses(j);
        if (!search.collectCandidates())
            break;
        search.chooseCandidates();
        search.advance();
        if (std::all_of(hypotheses.begin(), hypotheses.end(),
                        [](const DrovineBeam& b) { return b.finished; }))
            break;
        if (settledMargin && settled(hypotheses, *settledMargin)) {
            std::erase_if(hypotheses, [](const DrovineBeam& b) { return !b.finished; });
            break;
        }
    }
    sortByNormalisedScore(hypotheses, lengthPenalty);
    return std::move(hypotheses);
}

} // namespace vz
