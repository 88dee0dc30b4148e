/*
 * Compares the reranker's scores with a plain double-precision network run on the same random
 * weights, then checks batched scoring, feature normalisation and the refusal of incomplete
 * weights. Each test builds named tensors, turns them into safetensors bytes in memory and loads
 * the reranker from those. The reference gets its input as written-out pairs of character id and
 * type id, so the comparisons also check how the reranker turns a word and a candidate into ids.
 */
#include "neural-g2p/NeuralReranker.h"
#include "neural-g2p/detail/SafetensorsLoader.h"
#include "neural-g2p/tests/SafetensorsTestFile.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>

using namespace vz;
using namespace vz::testing;

namespace {

std::map<std::string, std::vector<float>> byName(const std::vector<TestTensor>& tensors)
{
    std::map<std::string, std::vector<float>> m;
    for (const auto& t : tensors)
        m[t.name] = t.values;
    return m;
}

// Straight from the stored [out][in][k] layout and unfolded batch norm, in double. A network's rounding has
// no useful worst-case bound (each layer's Σ|w| would compound it), but it stays within N·ε of the size of
// what the last layer adds up, N the terms summed along the way, however the float network orders them.
struct ReferenceScore {
    double score = 0, magnitude = 0;
    int terms = 0;
};

// Each pair in seq is a character id and a type id, and seq must not be empty, since its length
// divides the mean. The default means of 0 and deviations of 1 leave both extra features
// unchanged.
ReferenceScore referenceScore(const std::map<std::string, std::vector<float>>& t,
                              const std::vector<std::pair<int, int>>& seq, double logProb, double trigram,
                              double mean0 = 0, double mean1 = 0, double std0 = 1, double std1 = 1)
{
    const int n = int(seq.size());
    std::vector<std::vector<double>> x(n, std::vector<double>(32));
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 32; ++c)
            x[i][c] = t.at("char_embed.weight")[seq[i].first * 32 + c] +
                      t.at("type_embed.weight")[seq[i].second * 32 + c];
    // Keeps the number of positions, so its output can feed the next call; the channel count of
    // the input is read from its first position.
    auto conv = [&](const std::vector<std::vector<double>>& in, const std::string& layer,
                    const std::string& bn) {
        const int channelsIn = int(in[0].size());
        std::vector<std::vector<double>> out(n, std::vector<double>(64));
        for (int p = 0; p < n; ++p)
            for (int o = 0; o < 64; ++o) {
                double s = t.at(layer + ".bias")[o];
                for (int c = 0; c < channelsIn; ++c)
                    for (int k = 0; k < 5; ++k) {
                        // The window of five is centred on p. At p = 0 the first two taps fall on
                        // -2 and -1 and add nothing, which equals padding with zeros.
                        const int q = p + k - 2;
                        if (q >= 0 && q < n)
                            s += t.at(layer + ".weight")[(o * channelsIn + c) * 5 + k] * in[q][c];
                    }
                // Normalises with the stored running statistics, not with those of this sequence;
                // the 1e-5 keeps the divisor above zero for a variance of zero.
                const double normed = (s - t.at(bn + ".running_mean")[o]) /
                                          std::sqrt(t.at(bn + ".running_var")[o] + 1e-5) *
                                          t.at(bn + ".weight")[o] +
                                      t.at(bn + ".bias")[o];
                out[p][o] = std::max(0.0, normed);
            }
        return out;
    };
    const auto h = conv(conv(x, "conv1", "bn1"), "conv2", "bn2");
    // Slots 0 to 63 hold the channel means over all positions; 64 and 65 hold the log probability
    // and the trigram score.
    std::vector<double> f(66, 0.0);
    for (int o = 0; o < 64; ++o) {
        for (int p = 0; p < n; ++p)
            f[o] += h[p][o];
        f[o] /= n;
    }
    f[64] = (logProb - mean0) / std0;
    f[65] = (trigram - mean1) / std1;
    // Two convolutions (with their norms), the mean over the positions, two products.
    ReferenceScore r{t.at("fc2.bias")[0], std::abs(t.at("fc2.bias")[0]), 32 * 5 + 64 * 5 + n + 66 + 32 + 16};
    // Hidden unit j uses row j of 66 weights and is clamped at zero before the last product. The
    // magnitude adds the sizes of these products to the bias already in r.
    for (int j = 0; j < 32; ++j) {
        double s = t.at("fc1.bias")[j];
        for (int i = 0; i < 66; ++i)
            s += t.at("fc1.weight")[j * 66 + i] * f[i];
        const double term = t.at("fc2.weight")[j] * std::max(0.0, s);
        r.score += term;
        r.magnitude += std::abs(term);
    }
    return r;
}

::testing::AssertionResult scoresLike(float got, const ReferenceScore& want)
{
    // Eight positions give 160 + 320 + 8 + 66 + 32 + 16 = 602 terms, so the bound is about 7.2e-5
    // of the magnitude.
    const double bound = want.terms * double(std::numeric_limits<float>::epsilon()) * want.magnitude;
    if (std::abs(double(got) - want.score) <= bound)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got << " for " << want.score << ", bound " << bound;
}

// Empty if either the bytes or the tensors are refused. The loader is destroyed on return while
// the reranker goes on being used, so the reranker must not refer to that object.
std::optional<NeuralReranker> loadFrom(const std::vector<TestTensor>& tensors)
{
    auto loader = SafetensorsLoader::fromBytes(safetensorsBytes(tensors));
    return loader ? NeuralReranker::fromLoader(*loader) : std::nullopt;
}

} // namespace

TEST(NeuralReranker, MatchesTheReferenceNetwork)
{
    // No stored statistics here, so the raw features must reach the network, as the reference's
    // defaults assume.
    const auto tensors = rerankerTensors(11, false);
    const auto r = loadFrom(tensors);
    ASSERT_TRUE(r);
    // "Ab" lowercased to a (33), b (34); candidate "ˈæé": ˈ (79), æ (59), é unknown (0).
    const std::vector<std::pair<int, int>> seq{{1, 2},  {33, 0}, {34, 0}, {2, 2},
                                               {79, 1}, {59, 1}, {0, 1},  {3, 2}};
    // Word characters carry type 0 and candidate characters type 1. The ids 1, 2 and 3 with type 2
    // open the sequence, part word from candidate and close it.
    EXPECT_TRUE(
        scoresLike(r->score("Ab", "ˈæé", -2.5f, -14.0f), referenceScore(byName(tensors), seq, -2.5, -14.0)));
    // Capitals in the candidate keep their own ids.
    const std::vector<std::pair<int, int>> capital{{1, 2}, {33, 0}, {2, 2}, {7, 1}, {3, 2}};
    EXPECT_TRUE(scoresLike(r->score("a", "A", 0, 0), referenceScore(byName(tensors), capital, 0, 0)));
}

TEST(NeuralReranker, CandidatesSharingABeginningScoreAsEachAlone)
{
    const auto r = loadFrom(rerankerTensors(13, true));
    ASSERT_TRUE(r);
    // Beginnings shared up to every distance from the end, a candidate that is another's
    // beginning, a repeat, an empty one, and one of several code units per character.
    const QString texts[] = {"kˈætsəɹ",          "kˈætsəɹz", "kˈætsəz", "kˈætsɪɹ", "kˈæts",
                             "kˈætsəɹ",          "kˈæ",      "",        "ɡˈætsəɹ", "kˈætsəɹ\U0001F600",
                             "kˈætsəɹ\U0001F601"};
    const NeuralReranker::Word word = r->prepareWord("katsir");
    std::vector<NeuralReranker::Candidate> candidates;
    // A candidate points at its text, so texts must outlive the scores call. The features differ
    // by index: the repeated text gets -1 and -10 at index 0 but -6 and -5 at index 5, so its two
    // scores must not be merged.
    for (size_t i = 0; i < std::size(texts); ++i)
        candidates.push_back({&texts[i], -1.0f - float(i), -10.0f + float(i)});
    // The last two texts share the first half of a surrogate pair, so their common beginning in
    // code units ends inside a character.
    const std::vector<float> together = r->scores(word, candidates);
    ASSERT_EQ(together.size(), candidates.size());
    // Exact equality: sharing work between candidates may not change even the rounding.
    for (size_t i = 0; i < candidates.size(); ++i)
        EXPECT_EQ(together[i],
                  r->score("katsir", texts[i], candidates[i].logProb, candidates[i].trigramScore))
            << texts[i].toStdString();
}

TEST(NeuralReranker, NormalisesFeaturesWithTheStoredStatistics)
{
    const auto tensors = rerankerTensors(5, true);
    const auto r = loadFrom(tensors);
    ASSERT_TRUE(r);
    // An empty word and candidate still leave the three marks. The features become (-1 + 3) / 2 =
    // 1 and (-7 + 20) / 8 = 1.625.
    const std::vector<std::pair<int, int>> seq{{1, 2}, {2, 2}, {3, 2}};
    EXPECT_TRUE(scoresLike(r->score("", "", -1.0f, -7.0f),
                           referenceScore(byName(tensors), seq, -1, -7, -3, -20, 2, 8)));
}

TEST(NeuralReranker, ZeroDeviationStaysFinite)
{
    auto tensors = rerankerTensors(5, true);
    // The last tensor is feat_std because rerankerTensors appends it last. With these scores a
    // plain division would meet 0 / 0 for the first feature and 8 / 0 for the second.
    tensors.back().values = {0.0f, 0.0f};
    const auto r = loadFrom(tensors);
    ASSERT_TRUE(r);
    EXPECT_TRUE(std::isfinite(r->score("word", "wɜɹd", -3.0f, -12.0f)));
}

TEST(NeuralReranker, RefusesMissingOrShortTensors)
{
    struct Case {
        const char* name;
        size_t keep; // values kept; 0 removes the tensor
    };
    // Most cases fall one value short, as 10239 of conv1's 64 * 32 * 5 = 10240; char_embed loses a
    // whole row of 32. The shapes written out for the convolutions and fc1 stay at full size, so
    // the refusal has to come from the value count.
    const Case cases[] = {{"fc2.bias", 0},           {"char_embed.weight", 82 * 32},
                          {"conv1.weight", 10239},   {"conv2.weight", 20479},
                          {"bn2.running_var", 63},   {"fc1.weight", 32 * 66 - 1},
                          {"type_embed.weight", 95}, {"feat_std", 1},
                          {"feat_mean", 1}};
    for (const Case& c : cases) {
        auto tensors = rerankerTensors(2, true);
        // Erasing invalidates the iterator, so the loop must break before it is advanced.
        for (auto it = tensors.begin(); it != tensors.end(); ++it)
            if (it->name == c.name) {
                if (c.keep == 0)
                    tensors.erase(it);
                else
                    it->values.resize(c.keep);
                break;
            }
        EXPECT_FALSE(loadFrom(tensors)) << c.name;
    }
    // The same seed loads when left whole, which ties the refusals above to the change made.
    EXPECT_TRUE(loadFrom(rerankerTensors(2, true)));
    EXPECT_FALSE(NeuralReranker::load(QStringLiteral("/nonexistent/reranker.safetensors")));
}
