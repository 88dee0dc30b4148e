/*
 * Checks the model from loading to final text, using model files written to a temporary directory.
 * The network's numbers are compared with ReferenceModel, plain loops over the same tensors,
 * within a bound that grows with the number of terms summed; paths meant to be interchangeable,
 * such as kept rows and carried caches, must agree exactly. The remaining tests replace or remove
 * single files to see what loading refuses and when the optional files are read. Since a model
 * reads its configuration and weights in fromDirectory, those files must be changed before that
 * call.
 */
#include "neural-g2p/Drovine.h"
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

constexpr int D = 128;

// The forward pass written as plain loops over the tensors as stored, to check the Eigen
// version against.
class ReferenceModel {
public:
    explicit ReferenceModel(const SafetensorsLoader& loader)
    {
        for (const char* name : drovineTensorNames)
            t[name] = loader.floats(name).value();
    }

    // The sizes come from the tensors themselves: the bias length gives the outputs, and the
    // weights divided by it the inputs, so 1024 biases and 131072 weights mean 128 inputs. Summing
    // in double keeps the reference's own rounding small.
    std::vector<float> linear(const std::vector<float>& x, int n, const std::string& prefix) const
    {
        const auto& w = t.at(prefix + ".weight");
        const auto& b = t.at(prefix + ".bias");
        const int out = int(b.size());
        const int in = int(w.size()) / out;
        std::vector<float> y(size_t(n) * out);
        for (int r = 0; r < n; ++r)
            for (int o = 0; o < out; ++o) {
                double s = 0;
                for (int i = 0; i < in; ++i)
                    s += double(x[size_t(r) * in + i]) * w[size_t(o) * in + i];
                y[size_t(r) * out + o] = float(s) + b[o];
            }
        return y;
    }
    // Works in place on each row of 128. The variance divides by 128, not 127, and the 1e-5 inside
    // the root keeps a row of equal values from dividing by zero.
    void layerNorm(std::vector<float>& x, const std::string& prefix) const
    {
        const auto& g = t.at(prefix + ".weight");
        const auto& b = t.at(prefix + ".bias");
        for (size_t r = 0; r < x.size() / D; ++r) {
            double mean = 0, var = 0;
            for (int i = 0; i < D; ++i)
                mean += x[r * D + i];
            mean /= D;
            for (int i = 0; i < D; ++i)
                var += (x[r * D + i] - mean) * (x[r * D + i] - mean);
            var /= D;
            for (int i = 0; i < D; ++i)
                x[r * D + i] = float((x[r * D + i] - mean) / std::sqrt(var + 1e-5) * g[i] + b[i]);
        }
    }
    // One head and no mask: every query row sees all rk rows, so the decoder keeps later positions
    // out simply by passing only the rows it has so far.
    static std::vector<float> attention(const std::vector<float>& q, int rq, const std::vector<float>& k,
                                        const std::vector<float>& v, int rk)
    {
        std::vector<float> out(size_t(rq) * D, 0.0f);
        for (int i = 0; i < rq; ++i) {
            std::vector<double> p(rk);
            double m = -1e300, sum = 0;
            for (int j = 0; j < rk; ++j) {
                double s = 0;
                for (int c = 0; c < D; ++c)
                    s += double(q[size_t(i) * D + c]) * k[size_t(j) * D + c];
                p[j] = s / std::sqrt(128.0);
                // The largest score is subtracted before exp, so the largest exponent is 0 and
                // nothing overflows: scores of 1000 and 999 become 1 and 0.37 instead of two
                // infinities. The quotient by the sum is unchanged.
                m = std::max(m, p[j]);
            }
            for (double& x : p)
                sum += (x = std::exp(x - m));
            for (int j = 0; j < rk; ++j)
                for (int c = 0; c < D; ++c)
                    out[size_t(i) * D + c] += float(p[j] / sum * v[size_t(j) * D + c]);
        }
        return out;
    }
    static void add(std::vector<float>& a, const std::vector<float>& b)
    {
        for (size_t i = 0; i < a.size(); ++i)
            a[i] += b[i];
    }
    // The exact form with erf, not the tanh approximation.
    static void gelu(std::vector<float>& x)
    {
        for (float& v : x)
            v = float(0.5 * v * (1 + std::erf(v / std::sqrt(2.0))));
    }

    // Source ids to one row of 128 per id. Position i uses row i + 2 of the position table, so 64
    // ids need 66 rows. Each sublayer's output is added to its input first and normalised
    // afterwards; the opposite order would be a different network.
    std::vector<float> encode(const std::vector<int>& ids) const
    {
        const int n = int(ids.size());
        std::vector<float> x(size_t(n) * D);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < D; ++c)
                x[size_t(i) * D + c] = t.at("model.shared.weight")[size_t(ids[i]) * D + c] +
                                       t.at("model.encoder.embed_positions.weight")[size_t(i + 2) * D + c];
        const std::string L = "model.encoder.layers.0.";
        layerNorm(x, "model.encoder.layernorm_embedding");
        auto a = attention(linear(x, n, L + "self_attn.q_proj"), n, linear(x, n, L + "self_attn.k_proj"),
                           linear(x, n, L + "self_attn.v_proj"), n);
        auto h = linear(a, n, L + "self_attn.out_proj");
        add(h, x);
        layerNorm(h, L + "self_attn_layer_norm");
        auto f = linear(h, n, L + "fc1");
        gelu(f);
        auto out = linear(f, n, L + "fc2");
        add(out, h);
        layerNorm(out, L + "final_layer_norm");
        return out;
    }

    // One decoder step for the id at position j, returning its 63 scores. ks and vs must hold the
    // rows of steps 0 to j - 1 and leave with one more. The cross keys and values are computed
    // anew from enc each time, where the model takes them ready-made.
    std::vector<float> step(int token, int j, std::vector<float>& ks, std::vector<float>& vs,
                            const std::vector<float>& enc, int n) const
    {
        const std::string L = "model.decoder.layers.0.";
        std::vector<float> x(D);
        for (int c = 0; c < D; ++c)
            x[c] = t.at("model.shared.weight")[size_t(token) * D + c] +
                   t.at("model.decoder.embed_positions.weight")[size_t(j + 2) * D + c];
        layerNorm(x, "model.decoder.layernorm_embedding");
        auto k = linear(x, 1, L + "self_attn.k_proj");
        auto v = linear(x, 1, L + "self_attn.v_proj");
        // Appended before the attention, because a step also attends to its own row.
        ks.insert(ks.end(), k.begin(), k.end());
        vs.insert(vs.end(), v.begin(), v.end());
        auto a = attention(linear(x, 1, L + "self_attn.q_proj"), 1, ks, vs, int(ks.size() / D));
        auto h1 = linear(a, 1, L + "self_attn.out_proj");
        add(h1, x);
        layerNorm(h1, L + "self_attn_layer_norm");
        auto c =
            attention(linear(h1, 1, L + "encoder_attn.q_proj"), 1, linear(enc, n, L + "encoder_attn.k_proj"),
                      linear(enc, n, L + "encoder_attn.v_proj"), n);
        auto h2 = linear(c, 1, L + "encoder_attn.out_proj");
        add(h2, h1);
        layerNorm(h2, L + "encoder_attn_layer_norm");
        auto f = linear(h2, 1, L + "fc1");
        gelu(f);
        auto h3 = linear(f, 1, L + "fc2");
        add(h3, h2);
        layerNorm(h3, L + "final_layer_norm");
        std::vector<float> scores(63);
        // The scores reuse the input embedding as output weights. Only its first 63 rows are
        // scored, although the table has 64.
        for (int i = 0; i < 63; ++i) {
            double s = 0;
            for (int c2 = 0; c2 < D; ++c2)
                s += double(t.at("model.shared.weight")[size_t(i) * D + c2]) * h3[c2];
            scores[i] = float(s) + t.at("final_logits_bias")[i];
        }
        return scores;
    }

    std::map<std::string, std::vector<float>> t;
};

double maxDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    // A size mismatch is recorded as a failure, and the loop below then stays within the shorter
    // vector.
    EXPECT_EQ(a.size(), b.size());
    double m = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        m = std::max(m, double(std::abs(a[i] - b[i])));
    return m;
}

// A network's rounding has no useful worst-case bound: each layer norm's 1/σ and each product's Σ|w|
// would compound it. It stays a share of the values' own size, though, which grows with the terms summed
// on the way: within N·ε of the largest output for N terms along the longest path, for the model and
// the reference alike. The paths: a layer norm sums its width twice (mean and variance), a product its
// inputs, a softmax and its weighted sum the rows attended to.
double roundingOf(int terms, const std::vector<float>& reference)
{
    // An empty reference gives a bound of 0, which EXPECT_LT cannot meet even without any
    // difference, so two empty results do not pass as equal.
    float largest = 0;
    for (float v : reference)
        largest = std::max(largest, std::abs(v));
    return 2.0 * terms * std::numeric_limits<float>::epsilon() * largest;
}

constexpr int ffnWidth = 1024;

// Norms, projections, scores and the feed-forward layer's two products for n source rows.
int encoderTerms(int n)
{
    // For seven source rows this is 1280 + 1024 + 14 = 2318, which allows a difference of about
    // 0.055 % of the largest output.
    return 10 * D + ffnWidth + 2 * n;
}

// Step j: on top of the encoder's (through the cross keys and values), its own norms, projections,
// self- and cross-attention over j + 1 and n rows, the feed-forward layer and the scores.
int stepTerms(int n, int j)
{
    // For seven source rows and step 0: 2318 + 2176 + 1024 + 2 + 14 = 5534, or about 0.13 % of the
    // largest score.
    return encoderTerms(n) + 17 * D + ffnWidth + 2 * (j + 1) + 2 * n;
}

// Every test gets its own directory with a complete model, removed again with the fixture, so
// files changed by one test do not reach another. The write helpers replace one file each. A
// failed assertion in a helper leaves only the helper, not the test that called it, whereas one in
// SetUp keeps the test body from running.
class DrovineModel : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(writeDrovineModel(dir.path(), 7)); }
    QString path(const char* name) const { return dir.filePath(name); }
    void writeConfig(const std::string& json)
    {
        ASSERT_TRUE(writeBytes(path("drovine_config.json"), QByteArray::fromStdString(json)));
    }
    void writeTensors(const std::vector<TestTensor>& t)
    {
        ASSERT_TRUE(writeBytes(path("drovine.safetensors"), safetensorsBytes(t)));
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(DrovineModel, EigenForwardPassMatchesThePlainLoops)
{
    auto model = Drovine::fromDirectory(dir.path());
    ASSERT_TRUE(model);
    auto loader = SafetensorsLoader::open(path("drovine.safetensors"));
    ASSERT_TRUE(loader.ok());
    const ReferenceModel ref(*loader);

    const std::vector<int> source{1, 10, 4, 22, 31, 8, 2};
    const int n = int(source.size());
    const auto encoded = model->encodeSource(source);
    const auto expected = ref.encode(source);
    EXPECT_LT(maxDifference(encoded, expected), roundingOf(encoderTerms(n), expected));

    const auto [ck, cv] = model->crossKeysValues(encoded, n);
    EXPECT_EQ(ck.size(), size_t(n) * D);
    // The model and the reference each keep their own caches and build on their own encoder
    // output, so differences carry over from step to step; stepTerms therefore includes the
    // encoder's terms.
    std::vector<float> ks, vs, rks, rvs;
    int token = 1;
    for (int j = 0; j < 6; ++j) {
        const auto scores = model->decoderStep(token, j, ks, vs, ck, cv, n);
        const auto want = ref.step(token, j, rks, rvs, expected, n);
        EXPECT_LT(maxDifference(scores, want), roundingOf(stepTerms(n, j), want)) << "step " << j;
        EXPECT_EQ(ks.size(), size_t(j + 1) * D);
        // Feeds 1, 4, 15, 26, 37 and 48 in turn, all within the 63 scored ids, whatever the scores
        // say.
        token = 4 + (j * 11) % 59;
    }
}

// Two hypotheses that share the start id and then part with 7 and 9 are scored together and one at
// a time. Each request has its own caches and its own 63 places in scores, so a mix-up between
// requests would show in the comparison.
TEST_F(DrovineModel, BatchedStepEqualsSingleSteps)
{
    auto model = Drovine::fromDirectory(dir.path());
    ASSERT_TRUE(model);
    const auto ids = model->sourceIds("word").value();
    const auto enc = model->encodeSource(ids);
    const auto [ck, cv] = model->crossKeysValues(enc, int(ids.size()));
    std::vector<float> k1, v1, k2, v2;
    (void)model->decoderStep(1, 0, k1, v1, ck, cv, int(ids.size()));
    (void)model->decoderStep(1, 0, k2, v2, ck, cv, int(ids.size()));
    const auto a = model->decoderStep(7, 1, k1, v1, ck, cv, int(ids.size()));
    const auto b = model->decoderStep(9, 1, k2, v2, ck, cv, int(ids.size()));

    std::vector<float> bk1, bv1, bk2, bv2, scores(126);
    const std::vector<int> t1{1}, t2{1, 7}, t3{1, 9};
    const DrovineStepRequest first[] = {{&t1, &bk1, &bv1, scores.data()},
                                        {&t1, &bk2, &bv2, scores.data() + 63}};
    // Position 0 must run first: it puts into each cache the row that the step at position 1
    // attends to. Its scores are overwritten by the second call.
    model->decoderStepBatch(0, first, ck.data(), cv.data(), int(ids.size()));
    const DrovineStepRequest second[] = {{&t2, &bk1, &bv1, scores.data()},
                                         {&t3, &bk2, &bv2, scores.data() + 63}};
    model->decoderStepBatch(1, second, ck.data(), cv.data(), int(ids.size()));
    const int n = int(ids.size());
    EXPECT_LT(maxDifference(std::vector<float>(scores.begin(), scores.begin() + 63), a),
              roundingOf(stepTerms(n, 1), a));
    EXPECT_LT(maxDifference(std::vector<float>(scores.begin() + 63, scores.end()), b),
              roundingOf(stepTerms(n, 1), b));
}

// Bad input gives an empty vector, not an error value. The accepted 64-id source marks the limit
// that the 65-id one exceeds.
TEST_F(DrovineModel, RefusesInvalidNetworkInputs)
{
    auto model = Drovine::fromDirectory(dir.path());
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->encodeSource({}).empty());
    EXPECT_TRUE(model->encodeSource(std::vector<int>(65, 4)).empty());
    EXPECT_TRUE(model->encodeSource({1, 64, 2}).empty()); // beyond the 64 embedding rows
    EXPECT_EQ(model->encodeSource(std::vector<int>(64, 4)).size(), 64u * D);
    const auto enc = model->encodeSource({1, 5, 2});
    const auto [ck, cv] = model->crossKeysValues(enc, 3);
    std::vector<float> k, v;
    // One argument is wrong in each call: position 50, when the 50 steps are 0 to 49; an id
    // without an embedding row; and a source length of 4 with cross keys for 3 rows.
    EXPECT_TRUE(model->decoderStep(1, 50, k, v, ck, cv, 3).empty());
    EXPECT_TRUE(model->decoderStep(99, 0, k, v, ck, cv, 3).empty());
    EXPECT_TRUE(model->decoderStep(1, 0, k, v, ck, cv, 4).empty());
}

TEST_F(DrovineModel, LoadsVocabulariesFromTheConfig)
{
    // A character's position in the string is its id, and the first four positions are reserved.
    // So "a" stands at 4 and 7, "b" at 5 and "x" at 4, while "0" gets no entry.
    writeConfig(drovineConfigJson("0123abca", "0123xyz"));
    auto model = Drovine::fromDirectory(dir.path());
    ASSERT_TRUE(model);
    EXPECT_EQ(model->graphemeToId().value("a"), 7); // a repeated character takes its later position
    EXPECT_EQ(model->graphemeToId().value("b"), 5);
    EXPECT_FALSE(model->graphemeToId().contains("0"));
    EXPECT_EQ(model->idToPhoneme().value(4), "x");
    EXPECT_EQ(model->resourceDirectory(), dir.path());
}

TEST_F(DrovineModel, ShortVocabulariesLoadButPredictNothing)
{
    // Four characters fill only the reserved positions, so no letter has an id and every word is
    // left without a source sequence.
    writeConfig(drovineConfigJson("abcd", "wxyz"));
    auto model = Drovine::fromDirectory(dir.path());
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->graphemeToId().isEmpty());
    EXPECT_FALSE(model->predict("hello").has_value());
    EXPECT_TRUE(model->predictNBestScored("hello", 4, 0, 0).empty());
}

TEST_F(DrovineModel, RejectsBrokenConfigurations)
{
    // In turn: no JSON, JSON that is not an object, a missing phoneme_chars, and one that is not a
    // string. The weights stay valid throughout, so the refusal comes from the configuration.
    for (const std::string& config :
         {std::string("not json"), std::string("[1]"), std::string(R"({"grapheme_chars": "____ab"})"),
          std::string(R"({"grapheme_chars": "____ab", "phoneme_chars": 5})")}) {
        writeConfig(config);
        EXPECT_FALSE(Drovine::fromDirectory(dir.path())) << config;
    }
    QFile::remove(path("drovine_config.json"));
    EXPECT_FALSE(Drovine::fromDirectory(dir.path()));
    EXPECT_FALSE(Drovine::fromBundle(std::nullopt));
}

// The loader does not compare a tensor's shape with its data, so the model itself has to refuse
// wrong value counts. Each case spoils one tensor of an otherwise valid list; some pick it by
// index and therefore depend on the order in which drovineTensors returns the list.
TEST_F(DrovineModel, RejectsMissingOrMisSizedTensors)
{
    struct Case {
        const char* name;
        std::function<void(std::vector<TestTensor>&)> change;
    };
    const Case cases[] = {
        {"missing final bias", [](auto& t) { t.pop_back(); }},
        {"short fc1",
         [](auto& t) {
             // 1000 values where 1024 outputs of 128 inputs need 131072.
             for (auto& x : t)
                 if (x.name == "model.decoder.layers.0.fc1.weight")
                     x.values.resize(1000);
         }},
        {"long bias",
         [](auto& t) {
             // One value more than the 128 outputs: a surplus is refused like a shortage.
             for (auto& x : t)
                 if (x.name == "model.encoder.layers.0.fc2.bias")
                     x.values.resize(129);
         }},
        {"few decoder positions",
         [](auto& t) {
             // The last step, 49, reads row 49 + 2 = 51, so 52 rows are needed and 51 are one too
             // few.
             for (auto& x : t)
                 if (x.name == "model.decoder.embed_positions.weight")
                     x.values.resize(51 * 128);
         }},
        {"few encoder positions",
         [](auto& t) {
             // The last of 64 source ids reads row 63 + 2 = 65, so 66 rows are needed.
             for (auto& x : t)
                 if (x.name == "model.encoder.embed_positions.weight")
                     x.values.resize(65 * 128);
         }},
        {"short logit bias", [](auto& t) { t[1].values.resize(62); }},
        {"embedding without the largest grapheme id", [](auto& t) { t[0].values.resize(31 * 128); }},
        {"half-precision tensor", [](auto& t) { t[5].dtype = "F16"; }},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so that the changes do not add up.
        auto tensors = drovineTensors(7);
        c.change(tensors);
        writeTensors(tensors);
        EXPECT_FALSE(Drovine::fromDirectory(dir.path())) << c.name;
    }
    // The unchanged list loads through the same writer, which shows that the changes caused the
    // refusals above.
    writeTensors(drovineTensors(7));
    EXPECT_TRUE(Drovine::fromDirectory(dir.path()));
    ASSERT_TRUE(writeBytes(path("drovine.safetensors"), safetensorsBytes(drovineTensors(7)).left(5000)));
    EXPECT_FALSE(Drovine::fromDirectory(dir.path())); // truncated data
}

// The start id 1 and end id 2 count towards the limit of 64, which leaves room for 62 mapped
// characters. Unmapped ones are dropped before counting, so 62 letters followed by "999" still
// fit, while a word with no mapped character has no sequence at all.
TEST_F(DrovineModel, SourceSequenceLimits)
{
    auto model = Drovine::fromDirectory(dir.path());
    ASSERT_TRUE(model);
    EXPECT_EQ(model->sourceIds("ab").value(), (std::vector<int>{1, 4, 5, 2}));
    EXPECT_EQ(model->sourceIds("a1b!").value(),
              (std::vector<int>{1, 4, 5, 2})); // unmapped characters skipped
    EXPECT_FALSE(model->sourceIds("123"));
    EXPECT_EQ(model->sourceIds(QString(62, 'a')).value().size(), 64u);
    EXPECT_FALSE(model->sourceIds(QString(63, 'a')));
    EXPECT_EQ(model->sourceIds(QString(62, 'a') + "999").value().size(), 64u);
    EXPECT_FALSE(model->predict(QString(200, 'q')).has_value());
    // One character and the longest decodable word run without a fault.
    (void)model->predict("a", 1, 0, false);
    (void)model->predict(QString(62, 'z'), 3, 0, false);
}

TEST_F(DrovineModel, OutputTextKeepsOnlyMappedIdsFromFour)
{
    auto model = Drovine::fromDirectory(dir.path());
    ASSERT_TRUE(model);
    // Ids below 4 are left out wherever they stand, and the end id 2 does not cut the text off:
    // the 6 after it still gives "d".
    EXPECT_EQ(model->outputText({1, 4, 0, 3, 5, 2, 6}), "abd");
    EXPECT_EQ(model->outputText({1, 0, 1, 2, 3}), "");
}

// With the same width and no penalties, predict must return the head of the n-best list. A search
// may also yield no text, so the two are compared only when both have a result.
TEST_F(DrovineModel, DecodingPathsAgreeWithTheNBestList)
{
    auto model = Drovine::fromDirectory(dir.path());
    ASSERT_TRUE(model);
    for (const char* word : {"cat", "drovine", "x"}) {
        const auto nbest = model->predictNBestScored(word, 4, 0.0f, 0.0f);
        const auto beam = model->predict(word, 4, 0.0f, false);
        if (!nbest.empty() && beam) {
            EXPECT_EQ(*beam, nbest.front().text) << word;
        }
        for (size_t i = 1; i < nbest.size(); ++i)
            EXPECT_GE(nbest[i - 1].logProb, nbest[i].logProb); // length penalty 0: raw order
        for (int width : {0, 1, -2})                           // greedy for every width below 2
            EXPECT_EQ(model->predict(word, width, 0.0f, false), model->predict(word, 1, 0.0f, false));
        // Width 0 differs between the two calls: the list is empty, while predict above falls back
        // to greedy decoding.
        EXPECT_TRUE(model->predictNBestScored(word, 0, 0.0f, 1.5f).empty());
        EXPECT_EQ(model->predictNBest(word, 3, 0, 1.5f).size(),
                  model->predictNBestScored(word, 3, 0, 1.5f).size());
    }
}

// The search may take a hypothesis's earlier keys and values from the rows the model keeps per
// id and position instead of from caches; a model that has decoded other words before must give
// the same bits as a fresh one, and both as a search that carries caches.
TEST_F(DrovineModel, KeptRowsGiveTheBitsOfCachesAndOfAFreshModel)
{
    class CachedStep final : public DrovineStepScoring {
    public:
        // The cross keys and values depend only on the source, so they are computed once here and
        // reused in every step. The model is held by reference and must outlive this object.
        CachedStep(const Drovine& model, const std::vector<int>& ids)
            : m_model(model), m_cross(model.crossKeysValues(model.encodeSource(ids), int(ids.size()))),
              m_n(int(ids.size()))
        {
        }
        // Makes the search carry caches, which sends decoderStepBatch down the path that does not
        // use the kept rows.
        bool needsNoCaches() const override { return false; }
        void scoreStep(int position, std::span<const DrovineStepRequest> requests) override
        {
            for (const auto& r : requests)
                EXPECT_TRUE(r.selfKeys && r.selfValues);
            m_model.decoderStepBatch(position, requests, m_cross.first.data(), m_cross.second.data(), m_n);
        }

    private:
        const Drovine& m_model;
        std::pair<std::vector<float>, std::vector<float>> m_cross;
        int m_n;
    };
    auto used = Drovine::fromDirectory(dir.path());
    ASSERT_TRUE(used);
    // Fills the kept rows of this one model with other words before the comparison.
    for (const char* word : {"quux", "blorptastic", "tindrelle"})
        (void)used->predictNBestScored(word, 8, 0.0f, 1.5f);
    for (const char* word : {"cat", "kubernetes", "drovine"}) {
        auto fresh = Drovine::fromDirectory(dir.path());
        ASSERT_TRUE(fresh);
        const auto want = fresh->predictNBestScored(word, 8, 0.0f, 1.5f);
        // Two empty lists would be equal and prove nothing.
        ASSERT_FALSE(want.empty()) << word;
        EXPECT_EQ(used->predictNBestScored(word, 8, 0.0f, 1.5f), want) << word;

        CachedStep cached(*fresh, fresh->sourceIds(word).value());
        std::vector<DrovineNBestEntry> viaCaches;
        for (const auto& b : drovineBeamSearch(cached, 8, 0.0f, 1.5f))
            if (QString text = fresh->outputText(b.tokens); !text.isEmpty())
                viaCaches.push_back({text, b.logProb});
        EXPECT_EQ(viaCaches, want) << word;
    }
}

// The first lookup reads the file, and its result, even an empty one, then stands for the life of
// the object. predict looks a word up in lower case but the keys are kept as written, so "KubeCTL"
// finds "kubectl" while the entry "Nginx" is counted yet never matched. The n-best list does not
// consult the overrides.
TEST_F(DrovineModel, OverridesComeFirstAndAreLoadedOnce)
{
    ASSERT_TRUE(writeBytes(path("tech_overrides.tsv"), "kubectl\tkjubˈkʌtəl\n123\twʌn\nNginx\tɛnʤɪnɛks\n"));
    auto model = Drovine::fromDirectory(dir.path());
    ASSERT_TRUE(model);
    EXPECT_EQ(model->predict("KubeCTL"), "kjubˈkʌtəl");
    EXPECT_EQ(model->predict("123"), "wʌn"); // no mapped character, but the override holds
    EXPECT_TRUE(model->predictNBestScored("123", 4, 0, 0).empty());
    EXPECT_FALSE(model->override("nginx")); // keys with capitals are never found
    EXPECT_EQ(model->pronunciationOverrides().size(), 3);
    QFile::remove(path("tech_overrides.tsv"));
    // Still answered after the file is gone, because the entries are held in memory.
    EXPECT_EQ(model->override("kubectl"), "kjubˈkʌtəl");

    auto fresh = Drovine::fromDirectory(dir.path());
    // This call uses up the single attempt while no file exists, so the one written next goes
    // unnoticed.
    EXPECT_TRUE(fresh->pronunciationOverrides().isEmpty());
    ASSERT_TRUE(writeBytes(path("tech_overrides.tsv"), "late\tleɪt\n"));
    EXPECT_FALSE(fresh->override("late")); // the one attempt has been made
}

// The two optional files behave differently: a missing trigram file is looked for again at the
// next prediction, whereas a missing reranker stays missing for that object. Rescoring may pick
// any entry of the candidate list, so the test asks only that the result belongs to it.
TEST_F(DrovineModel, RescoringUsesTheOptionalFilesWhenPresent)
{
    auto model = Drovine::fromDirectory(dir.path());
    ASSERT_TRUE(model);
    // Without a trigram model: the first entry of the width-4 diverse list.
    const auto list4 = model->predictNBestScored("table", 4, 0.0f, 1.5f);
    ASSERT_FALSE(list4.empty());
    EXPECT_EQ(model->predict("table"), list4.front().text);
    EXPECT_FALSE(model->hasTrigramLM());
    EXPECT_EQ(model->trigramScore("abc"), 0.0f);

    // A trigram file added later is picked up by the next prediction.
    ASSERT_TRUE(writeBytes(path("phoneme_trigram.tsv"), "V=40\n^^\ta\t5\n"));
    const auto rescored = model->predict("table");
    EXPECT_TRUE(model->hasTrigramLM());
    ASSERT_TRUE(rescored);
    bool inList = false;
    for (const auto& e : list4)
        inList = inList || e.text == *rescored;
    EXPECT_TRUE(inList);
    // The end after ^^ was not counted in the file, so the estimate is (0 + 1) / (5 + 40), with 40
    // from the V line.
    EXPECT_FLOAT_EQ(model->trigramScore(""), std::log(1.0f / 45.0f)); // ^^ has a total of 5

    // The reranker is tried once per object: a fresh one sees the file and widens to 8.
    ASSERT_TRUE(writeBytes(path("reranker.safetensors"), safetensorsBytes(rerankerTensors(3))));
    auto withReranker = Drovine::fromDirectory(dir.path());
    const auto chosen = withReranker->predict("table");
    EXPECT_TRUE(withReranker->hasReranker());
    ASSERT_TRUE(chosen);
    const auto list8 = withReranker->predictNBestScored("table", 8, 0.0f, 1.5f);
    bool inList8 = false;
    for (const auto& e : list8)
        inList8 = inList8 || e.text == *chosen;
    EXPECT_TRUE(inList8);
    // The older object had already predicted without a reranker and does not pick up the file,
    // although it now exists.
    EXPECT_FALSE(model->hasReranker());
}
