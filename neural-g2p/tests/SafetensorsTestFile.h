/*
 * Seeded random values become lists of named tensors, one list for the drovine model and one for
 * the reranker. safetensorsBytes turns a list into a JSON header and a block of data,
 * headerAndData joins the two behind a length field, and writeBytes puts the result on disk.
 * Values depend on the order in which they are drawn, so moving a tensor within a list changes the
 * weights that follow it.
 */
#pragma once
// Writes small deterministic safetensors files (and the model's config) for tests and benchmarks.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vz::testing {

struct TestTensor {
    // Not explicit, so that nested braces such as {"a", {1, 2, 3}} can build a tensor in place.
    TestTensor(std::string n, std::vector<float> v, std::vector<int64_t> s = {})
        : name(std::move(n)), values(std::move(v)), shape(std::move(s))
    {
    }
    std::string name;
    std::vector<float> values;
    std::vector<int64_t> shape; // empty: one dimension of the value count
    // A label for the header; the values are written as 32-bit floats whatever it says.
    std::string dtype = "F32";
};

// Neither part is checked, which lets tests pass malformed headers or data that does not fit them.
inline QByteArray headerAndData(const std::string& header, const QByteArray& data)
{
    QByteArray out(8, '\0');
    uint64_t n = header.size();
    // Shifting writes the lowest byte first on any host: a length of 258 becomes 2, 1 and six
    // zeros.
    for (int i = 0; i < 8; ++i)
        out[i] = char((n >> (8 * i)) & 0xFF);
    out.append(header.data(), qsizetype(header.size()));
    out.append(data);
    return out;
}

// Values are written in list order while the JSON object sorts its names, so the offsets alone tie
// a name to its bytes. A repeated name keeps its last entry, and the earlier bytes stay in the
// data unused.
inline QByteArray safetensorsBytes(const std::vector<TestTensor>& tensors, const nlohmann::json& extra = {})
{
    nlohmann::json header = nlohmann::json::object();
    QByteArray data;
    for (const TestTensor& t : tensors) {
        // Offsets count from the start of the data, not of the file: three floats and then one
        // give [0, 12] and [12, 16].
        const int64_t begin = data.size();
        data.append(reinterpret_cast<const char*>(t.values.data()),
                    qsizetype(t.values.size() * sizeof(float)));
        header[t.name] = {
            {"dtype", t.dtype},
            {"shape", t.shape.empty() ? std::vector<int64_t>{int64_t(t.values.size())} : t.shape},
            {"data_offsets", {begin, int64_t(data.size())}}};
    }
    // The default is a null value, not an object, and adds nothing. An extra key equal to a
    // tensor's name replaces that tensor's entry.
    if (extra.is_object())
        for (auto it = extra.begin(); it != extra.end(); ++it)
            header[it.key()] = it.value();
    return headerAndData(header.dump(), data);
}

// Replaces an existing file but does not create folders; a short write counts as failure.
inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A small LCG: the same seed gives the same weights on every machine.
class TestRandom {
public:
    // The multiplier is odd, so different seeds give different starting states modulo 2^32.
    explicit TestRandom(uint32_t seed) : m_state(seed * 2654435761u + 1u) {}
    float uniform(float low, float high)
    {
        // Unsigned overflow is the generator's modulus of 2^32 and is wanted here.
        m_state = m_state * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly. A shifted state of 2^23 gives one half, so the
        // range -1 to 1 yields 0.
        return low + (high - low) * float(m_state >> 8) / float(1u << 24);
    }
    std::vector<float> values(size_t n, float low, float high)
    {
        std::vector<float> v(n);
        for (float& x : v)
            x = uniform(low, high);
        return v;
    }

private:
    uint32_t m_state;
};

// drovineTensors draws in this order, so reordering the names changes the values a seed gives.
inline const char* const drovineTensorNames[50] = {
    "model.shared.weight",
    "final_logits_bias",
    "model.encoder.embed_positions.weight",
    "model.encoder.layernorm_embedding.weight",
    "model.encoder.layernorm_embedding.bias",
    "model.encoder.layers.0.self_attn.q_proj.weight",
    "model.encoder.layers.0.self_attn.q_proj.bias",
    "model.encoder.layers.0.self_attn.k_proj.weight",
    "model.encoder.layers.0.self_attn.k_proj.bias",
    "model.encoder.layers.0.self_attn.v_proj.weight",
    "model.encoder.layers.0.self_attn.v_proj.bias",
    "model.encoder.layers.0.self_attn.out_proj.weight",
    "model.encoder.layers.0.self_attn.out_proj.bias",
    "model.encoder.layers.0.self_attn_layer_norm.weight",
    "model.encoder.layers.0.self_attn_layer_norm.bias",
    "model.encoder.layers.0.fc1.weight",
    "model.encoder.layers.0.fc1.bias",
    "model.encoder.layers.0.fc2.weight",
    "model.encoder.layers.0.fc2.bias",
    "model.encoder.layers.0.final_layer_norm.weight",
    "model.encoder.layers.0.final_layer_norm.bias",
    "model.decoder.embed_positions.weight",
    "model.decoder.layernorm_embedding.weight",
    "model.decoder.layernorm_embedding.bias",
    "model.decoder.layers.0.self_attn.q_proj.weight",
    "model.decoder.layers.0.self_attn.q_proj.bias",
    "model.decoder.layers.0.self_attn.k_proj.weight",
    "model.decoder.layers.0.self_attn.k_proj.bias",
    "model.decoder.layers.0.self_attn.v_proj.weight",
    "model.decoder.layers.0.self_attn.v_proj.bias",
    "model.decoder.layers.0.self_attn.out_proj.weight",
    "model.decoder.layers.0.self_attn.out_proj.bias",
    "model.decoder.layers.0.self_attn_layer_norm.weight",
    "model.decoder.layers.0.self_attn_layer_norm.bias",
    "model.decoder.layers.0.encoder_attn.q_proj.weight",
    "model.decoder.layers.0.encoder_attn.q_proj.bias",
    "model.decoder.layers.0.encoder_attn.k_proj.weight",
    "model.decoder.layers.0.encoder_attn.k_proj.bias",
    "model.decoder.layers.0.encoder_attn.v_proj.weight",
    "model.decoder.layers.0.encoder_attn.v_proj.bias",
    "model.decoder.layers.0.encoder_attn.out_proj.weight",
    "model.decoder.layers.0.encoder_attn.out_proj.bias",
    "model.decoder.layers.0.encoder_attn_layer_norm.weight",
    "model.decoder.layers.0.encoder_attn_layer_norm.bias",
    "model.decoder.layers.0.fc1.weight",
    "model.decoder.layers.0.fc1.bias",
    "model.decoder.layers.0.fc2.weight",
    "model.decoder.layers.0.fc2.bias",
    "model.decoder.layers.0.final_layer_norm.weight",
    "model.decoder.layers.0.final_layer_norm.bias",
};

// Input characters at ids 4 to 31 and output symbols at ids 4 to 62, after four placeholders.
inline const char* const testGraphemeChars = "____abcdefghijklmnopqrstuvwxyz'-";
// Many of these symbols take several bytes in UTF-8, so an id counts characters and not bytes.
inline const char* const testPhonemeChars =
    "____abdefhijklmnoprstuvwzæðŋθɑɔəɛɜɡɪɹɾʃʊʌʒʔʤʧˈˌᵊᵻACDEFGHIJKLMNOQRSTUVWY";

// Number of values, not bytes. sharedRows affects the shared embedding alone: 64 rows give 64 *
// 128 = 8192.
inline size_t drovineTensorSize(const std::string& name, int sharedRows)
{
    const size_t d = 128;
    if (name == "model.shared.weight")
        return size_t(sharedRows) * d;
    if (name == "final_logits_bias")
        return 63;
    if (name == "model.encoder.embed_positions.weight")
        return 66 * d;
    if (name == "model.decoder.embed_positions.weight")
        return 52 * d;
    // One layer widens 128 to 1024 and the other narrows it back, so both weights have the same
    // count, 131072.
    if (name.ends_with("fc1.weight") || name.ends_with("fc2.weight"))
        return 1024 * d;
    if (name.ends_with("fc1.bias"))
        return 1024;
    if (name.ends_with("proj.weight"))
        return d * d;
    // What is left has one value per model dimension: the norms' weights and biases, the
    // projections' biases and fc2's bias.
    return d;
}

// All fifty tensors with random but well-scaled values; `skip` leaves one out, `sizeOf`
// may change a size.
inline std::vector<TestTensor> drovineTensors(uint32_t seed, int sharedRows = 64)
{
    TestRandom random(seed);
    std::vector<TestTensor> tensors;
    for (const char* name : drovineTensorNames) {
        const std::string n = name;
        const size_t size = drovineTensorSize(n, sharedRows);
        std::vector<float> values;
        // The order of these tests matters. "layernorm_embedding.weight" contains both "norm" and
        // "embed" and must get a scale near 1, not a value from -1 to 1; likewise fc2's bias must
        // be caught before the fc2 test.
        if (n.find("norm") != std::string::npos && n.ends_with(".weight"))
            values = random.values(size, 0.8f, 1.2f);
        else if (n.ends_with(".bias") || n == "final_logits_bias")
            values = random.values(size, -0.1f, 0.1f);
        else if (n.find("fc2") != std::string::npos)
            values = random.values(size, -0.05f, 0.05f);
        else if (n.find("embed") != std::string::npos || n == "model.shared.weight")
            values = random.values(size, -1.0f, 1.0f);
        else
            values = random.values(size, -0.15f, 0.15f);
        tensors.push_back({n, std::move(values)});
    }
    return tensors;
}

// dump() leaves characters outside ASCII as UTF-8 and throws on invalid UTF-8, so both strings
// must be valid.
inline std::string drovineConfigJson(const std::string& graphemes = testGraphemeChars,
                                     const std::string& phonemes = testPhonemeChars)
{
    return nlohmann::json{{"grapheme_chars", graphemes}, {"phoneme_chars", phonemes}, {"note", "test model"}}
        .dump();
}

inline bool writeDrovineModel(const QString& dir, uint32_t seed,
                              const std::vector<TestTensor>* tensors = nullptr)
{
    // The seed matters only when no tensors are passed; otherwise nothing is generated and the
    // caller's list is written as it is.
    const std::vector<TestTensor> own = tensors ? std::vector<TestTensor>{} : drovineTensors(seed);
    const std::string config = drovineConfigJson();
    // The folder must exist. If the tensors cannot be written, the config is not attempted.
    return writeBytes(QDir(dir).filePath("drovine.safetensors"),
                      safetensorsBytes(tensors ? *tensors : own)) &&
           writeBytes(QDir(dir).filePath("drovine_config.json"), QByteArray::fromStdString(config));
}

inline std::vector<TestTensor> rerankerTensors(uint32_t seed, bool withFeatureStats = true)
{
    TestRandom random(seed);
    // Elements of a braced list are evaluated from left to right, so the draws happen in the order
    // written and a seed gives the same weights with any compiler. fc1 takes 66 inputs: 64
    // channels and two features.
    std::vector<TestTensor> t = {
        {"char_embed.weight", random.values(83 * 32, -1.0f, 1.0f)},
        {"type_embed.weight", random.values(3 * 32, -1.0f, 1.0f)},
        {"conv1.weight", random.values(64 * 32 * 5, -0.1f, 0.1f), {64, 32, 5}},
        {"conv1.bias", random.values(64, -0.1f, 0.1f)},
        {"conv2.weight", random.values(64 * 64 * 5, -0.08f, 0.08f), {64, 64, 5}},
        {"conv2.bias", random.values(64, -0.1f, 0.1f)},
        {"bn1.weight", random.values(64, 0.8f, 1.2f)},
        {"bn1.bias", random.values(64, -0.1f, 0.1f)},
        {"bn1.running_mean", random.values(64, -0.2f, 0.2f)},
        {"bn1.running_var", random.values(64, 0.5f, 1.5f)},
        {"bn2.weight", random.values(64, 0.8f, 1.2f)},
        {"bn2.bias", random.values(64, -0.1f, 0.1f)},
        {"bn2.running_mean", random.values(64, -0.2f, 0.2f)},
        {"bn2.running_var", random.values(64, 0.5f, 1.5f)},
        {"fc1.weight", random.values(32 * 66, -0.2f, 0.2f), {32, 66}},
        {"fc1.bias", random.values(32, -0.1f, 0.1f)},
        {"fc2.weight", random.values(32, -0.3f, 0.3f), {1, 32}},
        {"fc2.bias", random.values(1, -0.1f, 0.1f)},
    };
    // These are fixed numbers and draw nothing, so a seed gives the same weights with or without
    // them. feat_std has to stay last, because a reranker test changes it through back().
    if (withFeatureStats) {
        t.push_back({"feat_mean", {-3.0f, -20.0f}});
        t.push_back({"feat_std", {2.0f, 8.0f}});
    }
    return t;
}

} // namespace vz::testing
