#pragma once
// The decoding rules (greedy, length-normalised and diverse beam search) written against a
// step scorer, so they run the same over the network and over scripted score tables.

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace vz {

inline constexpr int drovineStartId = 1;
inline constexpr int drovineEndId = 2;
inline constexpr int drovineScoredIds = 63;
inline constexpr int drovineStepLimit = 50;
inline constexpr int drovineModelWidth = 128;

using DrovineCache = std::vector<float>;

// One hypothesis to advance by a step. The scorer appends one row to each cache and writes
// the 63 raw scores of the next id. Without caches (null) the scorer finds the hypothesis's
// past from its ids alone.
struct DrovineStepRequest {
    const std::vector<int>* tokens; // the hypothesis so far; its last id is fed
    DrovineCache* selfKeys;
    DrovineCache* selfValues;
    float* scores;
};

class DrovineStepScoring {
public:
    virtual ~DrovineStepScoring() = default;
    // Every request of one call is at the same step index.
    virtual void scoreStep(int position, std::span<const DrovineStepRequest> requests) = 0;
    // True when the scorer needs no caches: the beam search then passes none and copies none
    // when hypotheses fork.
    virtual bool needsNoCaches() const = 0;
};

struct DrovineBeam {
    std::vector<int> tokens{drovineStartId};
    float logProb = 0.0f;
    // Candidates of one hypothesis share its grown caches; a cache is copied only when a
    // shared one has to grow. Null for a scorer that needs no caches.
    std::shared_ptr<DrovineCache> saKCache;
    std::shared_ptr<DrovineCache> saVCache;
    bool finished = false;
};

// Ids of greedy decoding, beginning with the start id; the end id is not appended.
std::vector<int> drovineGreedyDecode(DrovineStepScoring& scorer);

// Final hypotheses, best normalised score first.
// With a settled margin the search ends as soon as a hypothesis has finished and every open one
// lies more than the margin (in log-probability) below the best finished one, and it then returns
// only the finished ones: an open one is a prefix, which a rescorer judging each candidate alone
// could pick. This is a true bound only at length penalty 0, where each step adds a
// log-probability <= 0, so no open hypothesis can overtake the best finished one; the margin is
// ignored at any other length penalty. With a diversity penalty the lower places of the list may
// still differ from a full search's, so a caller that needs the whole n-best list leaves it off.
std::vector<DrovineBeam> drovineBeamSearch(DrovineStepScoring& scorer, int beamWidth, float lengthPenalty,
                                           float diversityPenalty,
                                           std::optional<float> settledMargin = std::nullopt);

} // namespace vz
