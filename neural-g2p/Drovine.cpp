/*
 * Loads a small encoder-decoder transformer, with one layer on each side, and runs it to score the
 * next phoneme id for a sequence of grapheme ids. load() checks the config and every tensor before
 * it builds the layers, so the forward pass can index the weights without further size checks. A
 * caller encodes the source once, derives the cross-attention keys and values from it once, and
 * then takes one decoder step per position in rising order. The decoder's memory is either caches
 * that grow by a row per step or the list of ids fed so far. Scratch buffers are kept per thread.
 */
#include "neural-g2p/Drovine.h"

#include "neural-g2p/detail/Characters.h"
#include "neural-g2p/detail/DecoderMath.h"
#include "neural-g2p/detail/Gelu.h"
#include "neural-g2p/detail/LinearKernel.h"
#include "neural-g2p/detail/SafetensorsLoader.h"

#include <Eigen/Core>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <nlohmann/json.hpp>

namespace vz {

namespace {

constexpr int D = drovineModelWidth;
constexpr int F = Drovine::feedForwardWidth;

using RowMatrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
using ConstRowMap = Eigen::Map<const RowMatrix>;
using RowMap = Eigen::Map<RowMatrix>;

// Names the element count a tensor must have. The exact kinds fix it, while the embedding, the
// final bias and the two position tables may hold more rows than the model needs.
enum class Size {
    exactVector,
    exactSquare,
    fc1Weight,
    fc1Bias,
    fc2Weight,
    embedding,
    bias63,
    encoderPositions,
    decoderPositions
};

// Ties a tensor name in the file to the member that receives it, so load() can fill the weights in
// one loop.
struct TensorSlot {
    const char* name;
    std::vector<float> DrovineWeights::*member;
    Size size;
};

// In file order, weight before bias.
const TensorSlot tensorSlots[] = {
    {"model.shared.weight", &DrovineWeights::sharedW, Size::embedding},
    {"final_logits_bias", &DrovineWeights::logitBias, Size::bias63},
    {"model.encoder.embed_positions.weight", &DrovineWeights::ePosW, Size::encoderPositions},
    {"model.encoder.layernorm_embedding.weight", &DrovineWeights::eLnEW, Size::exactVector},
    {"model.encoder.layernorm_embedding.bias", &DrovineWeights::eLnEB, Size::exactVector},
    {"model.encoder.layers.0.self_attn.q_proj.weight", &DrovineWeights::eQW, Size::exactSquare},
    {"model.encoder.layers.0.self_attn.q_proj.bias", &DrovineWeights::eQB, Size::exactVector},
    {"model.encoder.layers.0.self_attn.k_proj.weight", &DrovineWeights::eKW, Size::exactSquare},
    {"model.encoder.layers.0.self_attn.k_proj.bias", &DrovineWeights::eKB, Size::exactVector},
    {"model.encoder.layers.0.self_attn.v_proj.weight", &DrovineWeights::eVW, Size::exactSquare},
    {"model.encoder.layers.0.self_attn.v_proj.bias", &DrovineWeights::eVB, Size::exactVector},
    {"model.encoder.layers.0.self_attn.out_proj.weight", &DrovineWeights::eOW, Size::exactSquare},
    {"model.encoder.layers.0.self_attn.out_proj.bias", &DrovineWeights::eOB, Size::exactVector},
    {"model.encoder.layers.0.self_attn_layer_norm.weight", &DrovineWeights::eSaLnW, Size::exactVector},
    {"model.encoder.layers.0.self_attn_layer_norm.bias", &DrovineWeights::eSaLnB, Size::exactVector},
    {"model.encoder.layers.0.fc1.weight", &DrovineWeights::eF1W, Size::fc1Weight},
    {"model.encoder.layers.0.fc1.bias", &DrovineWeights::eF1B, Size::fc1Bias},
    {"model.encoder.layers.0.fc2.weight", &DrovineWeights::eF2W, Size::fc2Weight},
    {"model.encoder.layers.0.fc2.bias", &DrovineWeights::eF2B, Size::exactVector},
    {"model.encoder.layers.0.final_layer_norm.weight", &DrovineWeights::eFLnW, Size::exactVector},
    {"model.encoder.layers.0.final_layer_norm.bias", &DrovineWeights::eFLnB, Size::exactVector},
    {"model.decoder.embed_positions.weight", &DrovineWeights::dPosW, Size::decoderPositions},
    {"model.decoder.layernorm_embedding.weight", &DrovineWeights::dLnEW, Size::exactVector},
    {"model.decoder.layernorm_embedding.bias", &DrovineWeights::dLnEB, Size::exactVector},
    {"model.decoder.layers.0.self_attn.q_proj.weight", &DrovineWeights::dSQW, Size::exactSquare},
    {"model.decoder.layers.0.self_attn.q_proj.bias", &DrovineWeights::dSQB, Size::exactVector},
    {"model.decoder.layers.0.self_attn.k_proj.weight", &DrovineWeights::dSKW, Size::exactSquare},
    {"model.decoder.layers.0.self_attn.k_proj.bias", &DrovineWeights::dSKB, Size::exactVector},
    {"model.decoder.layers.0.self_attn.v_proj.weight", &DrovineWeights::dSVW, Size::exactSquare},
    {"model.decoder.layers.0.self_attn.v_proj.bias", &DrovineWeights::dSVB, Size::exactVector},
    {"model.decoder.layers.0.self_attn.out_proj.weight", &DrovineWeights::dSOW, Size::exactSquare},
    {"model.decoder.layers.0.self_attn.out_proj.bias", &DrovineWeights::dSOB, Size::exactVector},
    {"model.decoder.layers.0.self_attn_layer_norm.weight", &DrovineWeights::dSaLnW, Size::exactVector},
    {"model.decoder.layers.0.self_attn_layer_norm.bias", &DrovineWeights::dSaLnB, Size::exactVector},
    {"model.decoder.layers.0.encoder_attn.q_proj.weight", &DrovineWeights::dCQW, Size::exactSquare},
    {"model.decoder.layers.0.encoder_attn.q_proj.bias", &DrovineWeights::dCQB, Size::exactVector},
    {"model.decoder.layers.0.encoder_attn.k_proj.weight", &DrovineWeights::dCKW, Size::exactSquare},
    {"model.decoder.layers.0.encoder_attn.k_proj.bias", &DrovineWeights::dCKB, Size::exactVector},
    {"model.decoder.layers.0.encoder_attn.v_proj.weight", &DrovineWeights::dCVW, Size::exactSquare},
    {"model.decoder.layers.0.encoder_attn.v_proj.bias", &DrovineWeights::dCVB, Size::exactVector},
    {"model.decoder.layers.0.encoder_attn.out_proj.weight", &DrovineWeights::dCOW, Size::exactSquare},
    {"model.decoder.layers.0.encoder_attn.out_proj.bias", &DrovineWeights::dCOB, Size::exactVector},
    {"model.decoder.layers.0.encoder_attn_layer_norm.weight", &DrovineWeights::dCaLnW, Size::exactVector},
    {"model.decoder.layers.0.encoder_attn_layer_norm.bias", &DrovineWeights::dCaLnB, Size::exactVector},
    {"model.decoder.layers.0.fc1.weight", &DrovineWeights::dF1W, Size::fc1Weight},
    {"model.decoder.layers.0.fc1.bias", &DrovineWeights::dF1B, Size::fc1Bias},
    {"model.decoder.layers.0.fc2.weight", &DrovineWeights::dF2W, Size::fc2Weight},
    {"model.decoder.layers.0.fc2.bias", &DrovineWeights::dF2B, Size::exactVector},
    {"model.decoder.layers.0.final_layer_norm.weight", &DrovineWeights::dFLnW, Size::exactVector},
    {"model.decoder.layers.0.final_layer_norm.bias", &DrovineWeights::dFLnB, Size::exactVector},
};
// Stops the build when a row is added or dropped without changing this count.
static_assert(std::size(tensorSlots) == 50);

// Compares element counts only, not shapes, which is why the two feed-forward weights share a case
// although one is the transpose of the other in shape. The size_t casts keep the products out of
// int arithmetic.
bool sizeFits(Size kind, size_t n)
{
    switch (kind) {
    case Size::exactVector:
        return n == size_t(D);
    case Size::exactSquare:
        return n == size_t(D) * D;
    case Size::fc1Weight:
    case Size::fc2Weight:
        return n == size_t(F) * D;
    case Size::fc1Bias:
        return n == size_t(F);
    case Size::embedding:
        // The output layer reuses the first rows of the embedding, so at least the scored ids must
        // be present.
        return n >= size_t(drovineScoredIds) * D;
    case Size::bias63:
        return n >= size_t(drovineScoredIds);
    case Size::encoderPositions:
        return n >= size_t(Drovine::maxSourceLength + Drovine::positionOffset) * D;
    case Size::decoderPositions:
        // The offset is added because position 0 reads row positionOffset, not row 0.
        return n >= size_t(drovineStepLimit + Drovine::positionOffset) * D;
    }
    return false;
}

// A view without a copy, so the vector has to outlive it and hold at least rows * cols floats.
ConstRowMap matrix(const std::vector<float>& w, int rows, int cols)
{
    return ConstRowMap(w.data(), rows, cols);
}
// Each row of x is one token, and the result has as many rows, each as wide as the layer's output.
RowMatrix linear(const RowMatrix& x, const detail::LinearLayer& layer)
{
    RowMatrix y(x.rows(), layer.outputs());
    layer.apply(x.data(), int(x.rows()), y.data());
    return y;
}

// Columns [first, first + D) of a stacked product.
RowMatrix part(const RowMatrix& stacked, int first)
{
    return stacked.middleCols(first, D);
}

// Weights are stored row by row, so appending one matrix to another stacks their outputs. One
// product with the joined matrix then gives several projections side by side.
std::vector<float> joined(std::initializer_list<const std::vector<float>*> parts)
{
    std::vector<float> all;
    for (const std::vector<float>* p : parts)
        all.insert(all.end(), p->begin(), p->end());
    return all;
}

// Query, key and value are stacked in that order, and the code that splits the product relies on
// it: for eQKV they begin at columns 0, D and 2 * D. The decoder's cross-attention stacks only key
// and value, because its query comes from the decoder while those two come from the encoder.
DrovineLayers layersOf(const DrovineWeights& w)
{
    using detail::LinearLayer;
    DrovineLayers l;
    l.eQKV = LinearLayer(joined({&w.eQW, &w.eKW, &w.eVW}), joined({&w.eQB, &w.eKB, &w.eVB}), 3 * D, D);
    l.eO = LinearLayer(w.eOW, w.eOB, D, D);
    l.eF1 = LinearLayer(w.eF1W, w.eF1B, F, D);
    l.eF2 = LinearLayer(w.eF2W, w.eF2B, D, F);
    l.dSQKV = LinearLayer(joined({&w.dSQW, &w.dSKW, &w.dSVW}), joined({&w.dSQB, &w.dSKB, &w.dSVB}), 3 * D, D);
    l.dSO = LinearLayer(w.dSOW, w.dSOB, D, D);
    l.dCQ = LinearLayer(w.dCQW, w.dCQB, D, D);
    l.dCKV = LinearLayer(joined({&w.dCKW, &w.dCVW}), joined({&w.dCKB, &w.dCVB}), 2 * D, D);
    l.dCO = LinearLayer(w.dCOW, w.dCOB, D, D);
    l.dF1 = LinearLayer(w.dF1W, w.dF1B, F, D);
    l.dF2 = LinearLayer(w.dF2W, w.dF2B, D, F);
    // The output projection is tied to the first 63 embedding rows.
    l.logits = LinearLayer(std::vector<float>(w.sharedW.begin(), w.sharedW.begin() + drovineScoredIds * D),
                           std::vector<float>(w.logitBias.begin(), w.logitBias.begin() + drovineScoredIds),
                           drovineScoredIds, D);
    return l;
}

// Normalizes each row in place, with g as the gain and b as the bias of the D columns.
void layerNorm(RowMatrix& x, const std::vector<float>& g, const std::vector<float>& b)
{
    detail::layerNormRows(x.data(), int(x.rows()), g.data(), b.data());
}

// out = softmax(q K^T * scale) V for r query rows over n key and value rows, all D wide; scores
// (r x n) is the caller's scratch. keysTransposed, when given, saves transposing the keys again.
void attentionInto(const float* q, int r, const float* k, const float* v, int n, const float* keysTransposed,
                   float* scores, float* out)
{
    // This path needs the keys transposed. When the caller brings none, they are transposed into a
    // per-thread buffer that is reused, so its content is good for this call only.
    if (detail::hasAvx512() && n >= 2) {
        if (!keysTransposed) {
            thread_local std::vector<float> keysT;
            keysT.resize(size_t(n) * D);
            detail::transposeKeys(k, n, keysT.data());
            keysTransposed = keysT.data();
        }
        detail::scaledScores(q, r, keysTransposed, n, Drovine::attentionScale, scores);
    } else {
        // The general path multiplies with the plain keys and ignores keysTransposed. It fills the
        // same r x n layout, so the loop below serves both.
        const RowMatrix queries = ConstRowMap(q, r, D);
        RowMap(scores, r, n) = (queries * ConstRowMap(k, n, D).transpose()) * Drovine::attentionScale;
    }
    // Softmax runs over one query's scores at a time, which turns them into weights that sum to 1
    // before the value rows are mixed.
    for (int i = 0; i < r; ++i) {
        float* row = scores + size_t(i) * size_t(n);
        detail::softmaxRow(row, n);
        detail::weightedSum(row, v, n, out + size_t(i) * D);
    }
}

void gelu(RowMatrix& x)
{
    detail::gelu(x.data(), size_t(x.size()));
}

} // namespace

// About 0.0884. It shrinks the dot products before softmax, which would otherwise put nearly all
// weight on one key.
const float Drovine::attentionScale = 1.0f / std::sqrt(128.0f);

// Every failure returns null and frees the half-built model, so a caller gets either a complete
// model or none. The config is read before the much larger weights.
std::unique_ptr<Drovine> Drovine::load(const QString& weightsPath, const QString& configPath)
{
    std::unique_ptr<Drovine> model(new Drovine);
    model->m_resourceDirectory = QFileInfo(weightsPath).path();

    QFile configFile(configPath);
    if (!configFile.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray configBytes = configFile.readAll();
    // With exceptions switched off, malformed JSON comes back as a discarded value, which the next
    // check catches.
    nlohmann::json config = nlohmann::json::parse(configBytes.begin(), configBytes.end(), nullptr, false);
    if (config.is_discarded() || !config.is_object())
        return nullptr;
    auto graphemes = config.find("grapheme_chars");
    auto phonemes = config.find("phoneme_chars");
    if (graphemes == config.end() || !graphemes->is_string() || phonemes == config.end() ||
        !phonemes->is_string())
        return nullptr;
    // An id is the character's position in the config string. Positions 0 to 3 get no entry in
    // either map, so the fifth character is the first one mapped, with id 4. The highest id is
    // remembered for a check against the embedding; it stays -1 when nothing is mapped, and that
    // check then passes.
    int maxGraphemeId = -1;
    int p = 0;
    for (const QString& c : detail::nfcCharacters(QString::fromStdString(graphemes->get<std::string>()))) {
        if (p >= 4) {
            model->m_graphemeToId.insert(c, p);
            maxGraphemeId = p;
        }
        ++p;
    }
    p = 0;
    // The opposite direction from the graphemes: here the id is the key, since the decoder
    // produces ids that have to be turned into text.
    for (const QString& c : detail::nfcCharacters(QString::fromStdString(phonemes->get<std::string>()))) {
        if (p >= 4)
            model->m_idToPhoneme.insert(p, c);
        ++p;
    }

    auto loader = SafetensorsLoader::open(weightsPath);
    if (!loader)
        return nullptr;
    // The first tensor that is missing or has the wrong size ends the load.
    for (const TensorSlot& slot : tensorSlots) {
        auto values = loader->floats(QString::fromLatin1(slot.name));
        // A short or oversized tensor would make the forward pass read outside it.
        if (!values || !sizeFits(slot.size, values->size()))
            return nullptr;
        model->m_w.*slot.member = std::move(*values);
    }
    // The division drops an incomplete last row, and the cap keeps the result inside int. These
    // row counts are the limits that encodeSource and decoderStep test against.
    model->m_sharedRows = int(std::min<size_t>(model->m_w.sharedW.size() / D, 1u << 30));
    model->m_encoderPositionRows = int(std::min<size_t>(model->m_w.ePosW.size() / D, 1u << 30));
    model->m_decoderPositionRows = int(std::min<size_t>(model->m_w.dPosW.size() / D, 1u << 30));
    // An id from the grapheme map is used as an embedding row, so a config with more characters
    // than the table has rows is refused here.
    if (maxGraphemeId >= model->m_sharedRows)
        return nullptr;
    // Has to follow the tensor loop, because it joins and slices the loaded weights.
    model->m_layers = layersOf(model->m_w);
    // Without these instructions the pointer stays null, and the decoder computes each input row
    // anew.
    if (detail::hasAvx2Fma())
        model->m_inputRows = std::make_unique<detail::DecoderInputRows>();
    return model;
}

std::unique_ptr<Drovine> Drovine::fromDirectory(const QString& directory)
{
    const QDir dir(directory);
    return load(dir.filePath(QStringLiteral("drovine.safetensors")),
                dir.filePath(QStringLiteral("drovine_config.json")));
}

std::unique_ptr<Drovine> Drovine::fromBundle(const std::optional<QString>& resourceFolder)
{
    if (!resourceFolder)
        return nullptr;
    return fromDirectory(*resourceFolder);
}

// Returns one row of D floats per id, or an empty vector when the source is empty, too long or
// contains an id outside the embedding.
std::vector<float> Drovine::encodeSource(const std::vector<int>& ids) const
{
    const int n = int(ids.size());
    // The second limit comes from the loaded table: the last id reads row n - 1 + positionOffset,
    // which must exist.
    if (n < 1 || n > maxSourceLength || n + positionOffset > m_encoderPositionRows)
        return {};
    for (int id : ids)
        if (id < 0 || id >= m_sharedRows)
            return {};
    const auto& w = m_w;
    RowMatrix x(n, D);
    // Adds the embedding of the id and that of its place. Without the second term, attention could
    // not tell one order of the letters from another.
    for (int i = 0; i < n; ++i)
        x.row(i) = matrix(w.sharedW, m_sharedRows, D).row(ids[i]) +
                   matrix(w.ePosW, m_encoderPositionRows, D).row(i + positionOffset);
    layerNorm(x, w.eLnEW, w.eLnEB);
    const RowMatrix qkv = linear(x, m_layers.eQKV);
    // Splits the stacked product in the order in which layersOf joined the weights.
    const RowMatrix q = part(qkv, 0);
    const RowMatrix k = part(qkv, D);
    const RowMatrix v = part(qkv, 2 * D);
    RowMatrix scores(n, n), a(n, D);
    attentionInto(q.data(), n, k.data(), v.data(), n, nullptr, scores.data(), a.data());
    // Attention output is added to its own input and the sum is normalized afterwards. The
    // feed-forward part below follows the same order, which has to match the way the weights were
    // trained.
    RowMatrix h = linear(a, m_layers.eO) + x;
    layerNorm(h, w.eSaLnW, w.eSaLnB);
    RowMatrix f = linear(h, m_layers.eF1);
    gelu(f);
    RowMatrix out = linear(f, m_layers.eF2) + h;
    layerNorm(out, w.eFLnW, w.eFLnB);
    return std::vector<float>(out.data(), out.data() + out.size());
}

// Depends on the encoded source alone, so one result serves all decoder steps for that source.
// Both vectors are empty when the input holds fewer than sourceLength rows.
std::pair<std::vector<float>, std::vector<float>> Drovine::crossKeysValues(const std::vector<float>& encoded,
                                                                           int sourceLength) const
{
    if (sourceLength < 1 || encoded.size() < size_t(sourceLength) * D)
        return {};
    const RowMatrix x = ConstRowMap(encoded.data(), sourceLength, D);
    const RowMatrix kv = linear(x, m_layers.dCKV);
    const RowMatrix k = part(kv, 0);
    const RowMatrix v = part(kv, D);
    return {std::vector<float>(k.data(), k.data() + k.size()),
            std::vector<float>(v.data(), v.data() + v.size())};
}

// Runs one step for a single sequence. It appends one row to selfKeys and one to selfValues, so
// steps must come in position order with the same two vectors. The result holds drovineScoredIds
// scores; it is empty when an argument is rejected, and the caches are then unchanged.
std::vector<float> Drovine::decoderStep(int token, int position, std::vector<float>& selfKeys,
                                        std::vector<float>& selfValues, const std::vector<float>& crossKeys,
                                        const std::vector<float>& crossValues, int sourceLength) const
{
    // decoderStepBatch does not repeat these range checks, so they have to happen here. Cache
    // sizes must match and be whole rows, or keys and values would no longer line up.
    if (token < 0 || token >= m_sharedRows || position < 0 ||
        position + positionOffset >= m_decoderPositionRows || sourceLength < 1 ||
        crossKeys.size() < size_t(sourceLength) * D || crossValues.size() < size_t(sourceLength) * D ||
        selfKeys.size() != selfValues.size() || selfKeys.size() % D != 0)
        return {};
    std::vector<float> scores(drovineScoredIds);
    // The current id is enough, because the caches stand in for the earlier ones.
    const std::vector<int> tokens{token};
    const DrovineStepRequest request{&tokens, &selfKeys, &selfValues, scores.data()};
    decoderStepBatch(position, std::span(&request, 1), crossKeys.data(), crossValues.data(), sourceLength);
    return scores;
}

// Per-thread buffers of the decoder step, so a step allocates nothing once they have grown.
struct Drovine::StepBuffers {
    // Buffers grow and are not shrunk, and old content is left in them, so each step must write a
    // part before it reads it.
    detail::AlignedFloats newX, newQKV, a, h1, cq, crossScores, c, h2, f, h3, logits, scores, newFull, spare;
    std::vector<int> newRows;
    std::vector<const float*> current, keyRows, valueRows;
    // Makes room for the given number of requests at this position. At position 5 the history is 6
    // rows, the five earlier ones and the current one. The cross-attention scores are sized later,
    // since they depend on the source length.
    void reserve(int rows, int position)
    {
        constexpr int W = detail::DecoderInputRows::width;
        for (auto [buffer, width] :
             {std::pair{&newX, D}, std::pair{&newQKV, 3 * D}, std::pair{&a, D}, std::pair{&h1, D},
              std::pair{&cq, D}, std::pair{&c, D}, std::pair{&h2, D}, std::pair{&f, F}, std::pair{&h3, D},
              std::pair{&logits, drovineScoredIds}, std::pair{&newFull, W}})
            if (buffer->size() < size_t(rows) * size_t(width))
                buffer->resize(size_t(rows) * size_t(width));
        const size_t history = size_t(position) + 1;
        // A cache may hold more rows than the position when a caller feeds it so.
        if (scores.size() < history)
            scores.resize(history);
        // One full row per position, because the rows computed for a history must all stay in
        // place until attention has read them.
        if (spare.size() < history * W)
            spare.resize(history * W);
        for (auto* pointers : {&keyRows, &valueRows})
            if (pointers->size() < history)
                pointers->resize(history);
        if (current.size() < size_t(rows))
            current.resize(size_t(rows));
    }
};

namespace {

// y += x, element by element (in vectors: each sum is one rounding, whatever the width).
void addInto(float* y, const float* x, size_t n)
{
    Eigen::Map<Eigen::ArrayXf>(y, Eigen::Index(n)) += Eigen::Map<const Eigen::ArrayXf>(x, Eigen::Index(n));
}

} // namespace

// Gives the row [x | q | k | v] for one id at one position, either from the table of known rows or
// computed into spare. The pointer may therefore point into spare, which needs room for the whole
// row and must stay untouched while the result is in use.
const float* Drovine::inputRow(int id, int position, float* spare) const
{
    if (m_inputRows)
        if (const float* known = m_inputRows->find(id, position))
            return known;
    const float* token = m_w.sharedW.data() + size_t(id) * D;
    const float* place = m_w.dPosW.data() + size_t(position + positionOffset) * D;
    for (int c = 0; c < D; ++c)
        spare[c] = token[c] + place[c];
    // The embedding sum is normalized in place first, because the projections take the normalized
    // row and the later residual addition uses it too.
    detail::layerNormRows(spare, 1, m_w.dLnEW.data(), m_w.dLnEB.data());
    m_layers.dSQKV.apply(spare, 1, spare + D);
    return spare;
}

// Each request's input row and its query, key and value [x | q | k | v] into b.current: they depend only
// on the fed id and the position, so known ones are looked up and the others computed together.
void Drovine::stepInputRows(int position, std::span<const DrovineStepRequest> requests, StepBuffers& b) const
{
    constexpr int W = detail::DecoderInputRows::width;
    const auto& w = m_w;
    const int r = int(requests.size());
    // All requests of a batch are at the same position, so they share one position row.
    const float* place = w.dPosW.data() + size_t(position + positionOffset) * D;
    b.newRows.clear();
    for (int i = 0; i < r; ++i) {
        // The last id in the list is the one being fed in this step.
        const int id = requests[i].tokens->back();
        b.current[size_t(i)] = m_inputRows ? m_inputRows->find(id, position) : nullptr;
        if (b.current[size_t(i)])
            continue;
        const float* token = w.sharedW.data() + size_t(id) * D;
        // Unknown rows are packed without gaps so one product can handle them. If only request 1
        // of three is known, newRows becomes {0, 2}, and packed row 1 belongs to request 2.
        float* x = b.newX.data() + b.newRows.size() * D;
        for (int c = 0; c < D; ++c)
            x[c] = token[c] + place[c];
        b.newRows.push_back(i);
    }
    if (!b.newRows.empty()) {
        const int n = int(b.newRows.size());
        detail::layerNormRows(b.newX.data(), n, w.dLnEW.data(), w.dLnEB.data());
        m_layers.dSQKV.apply(b.newX.data(), n, b.newQKV.data());
        for (int k = 0; k < n; ++k) {
            // Norm and projection leave x and the three projections in separate buffers. They are
            // joined here into the single layout that both the lookup table and the attention code
            // read.
            float* row = b.newFull.data() + size_t(k) * W;
            std::copy_n(b.newX.data() + size_t(k) * D, D, row);
            std::copy_n(b.newQKV.data() + size_t(k) * 3 * D, 3 * D, row + D);
            const int i = b.newRows[size_t(k)];
            // Points into a buffer of this thread and holds until the next step overwrites it.
            b.current[size_t(i)] = row;
            if (m_inputRows)
                m_inputRows->store(requests[i].tokens->back(), position, row);
        }
    }
}

// Advances several sequences by one position against one source, writing drovineScoredIds scores
// for each. It needs at least one request, ids and a position within the loaded tables, and cross
// keys and values of sourceLength rows.
void Drovine::decoderStepBatch(int position, std::span<const DrovineStepRequest> requests,
                               const float* crossKeys, const float* crossValues, int sourceLength,
                               const float* crossKeysTransposed) const
{
    constexpr int W = detail::DecoderInputRows::width;
    const auto& w = m_w;
    const int r = int(requests.size());
    thread_local StepBuffers b;
    b.reserve(r, position);
    const size_t rowsD = size_t(r) * D;
    stepInputRows(position, requests, b);
    for (int i = 0; i < r; ++i) {
        const float* row = b.current[size_t(i)];
        const float* q = row + D;
        // With caches, the new key and value are appended before attention, so the token also
        // attends to itself and even the first step has one row to read. The row pointer stays
        // valid when the vectors reallocate, since it does not point into them.
        if (requests[i].selfKeys) {
            DrovineCache& keys = *requests[i].selfKeys;
            DrovineCache& values = *requests[i].selfValues;
            keys.insert(keys.end(), row + 2 * D, row + 3 * D);
            values.insert(values.end(), row + 3 * D, row + 4 * D);
            const int rows = int(keys.size() / D);
            // The row count comes from the cache and not from the position, so the buffer may have
            // to grow beyond what reserve() gave it.
            if (b.scores.size() < size_t(rows))
                b.scores.resize(size_t(rows));
            detail::queryAttention(q, keys.data(), values.data(), rows, attentionScale, b.scores.data(),
                                   b.a.data() + size_t(i) * D);
            continue;
        }
        // No caches: the earlier keys and values are those of the ids fed at each position.
        const std::vector<int>& ids = *requests[i].tokens;
        // The last id is the current one and already has its row. With position 2 and three ids,
        // earlier is 2 and attention covers 3 rows.
        const int earlier = std::min(position, int(ids.size()) - 1);
        const int rows = earlier + 1;
        for (int p = 0; p < earlier; ++p) {
            // Each earlier position gets its own part of spare, because the key and value pointers
            // taken from it are read only after the loop.
            const float* past = inputRow(ids[size_t(p)], p, b.spare.data() + size_t(p) * W);
            b.keyRows[size_t(p)] = past + 2 * D;
            b.valueRows[size_t(p)] = past + 3 * D;
        }
        b.keyRows[size_t(earlier)] = row + 2 * D;
        b.valueRows[size_t(earlier)] = row + 3 * D;
        detail::queryAttention(q, b.keyRows.data(), b.valueRows.data(), rows, attentionScale, b.scores.data(),
                               b.a.data() + size_t(i) * D);
    }
    m_layers.dSO.apply(b.a.data(), r, b.h1.data());
    // The residual input lies in scattered rows, some in the lookup table and some in newFull, so
    // it is added row by row. The later residuals are contiguous and take a single call.
    for (int i = 0; i < r; ++i)
        addInto(b.h1.data() + size_t(i) * D, b.current[size_t(i)], D);
    detail::layerNormRows(b.h1.data(), r, w.dSaLnW.data(), w.dSaLnB.data());

    m_layers.dCQ.apply(b.h1.data(), r, b.cq.data());
    const int n = sourceLength;
    // Sized here because the source length is not known to reserve().
    if (b.crossScores.size() < size_t(r) * size_t(n))
        b.crossScores.resize(size_t(r) * size_t(n));
    // The requests share the source, so all their queries are scored against the same keys in one
    // call.
    attentionInto(b.cq.data(), r, crossKeys, crossValues, n, crossKeysTransposed, b.crossScores.data(),
                  b.c.data());
    m_layers.dCO.apply(b.c.data(), r, b.h2.data());
    addInto(b.h2.data(), b.h1.data(), rowsD);
    detail::layerNormRows(b.h2.data(), r, w.dCaLnW.data(), w.dCaLnB.data());

    // The feed-forward part treats each row on its own, so the whole batch passes through at once.
    m_layers.dF1.apply(b.h2.data(), r, b.f.data());
    detail::gelu(b.f.data(), size_t(r) * F);
    m_layers.dF2.apply(b.f.data(), r, b.h3.data());
    addInto(b.h3.data(), b.h2.data(), rowsD);
    detail::layerNormRows(b.h3.data(), r, w.dFLnW.data(), w.dFLnB.data());

    // Straight into the callers' scores when they lie one after the other.
    bool adjacent = true;
    // A single request counts as adjacent. With more, request i must have its scores exactly i *
    // drovineScoredIds floats after those of request 0.
    for (int i = 1; i < r && adjacent; ++i)
        adjacent = requests[i].scores == requests[0].scores + size_t(i) * drovineScoredIds;
    if (adjacent) {
        m_layers.logits.apply(b.h3.data(), r, requests[0].scores);
        return;
    }
    // Scores scattered in memory are computed side by side first and then copied to each caller's
    // place.
    m_layers.logits.apply(b.h3.data(), r, b.logits.data());
    for (int i = 0; i < r; ++i)
        std::copy_n(b.logits.data() + size_t(i) * drovineScoredIds, drovineScoredIds, requests[i].scores);
}

} // namespace vz
