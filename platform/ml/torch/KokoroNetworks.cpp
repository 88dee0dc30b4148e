/*
 * Turns a Kokoro checkpoint into checked tensors and runs the two networks built from them on
 * ATen. The frontend takes token ids, style and speed to durations, frame-aligned text features,
 * F0, N and the spectrum of a harmonic source; the backend turns those into audio samples. The
 * constructors run in two modes through Tensors: they either fetch weights or list the keys and
 * shapes they want, and that list is what readCheckpoint checks a file against. Each network keeps
 * its layers in a shared Impl that its const run only reads, and run reports exceptions from the
 * tensor work as a ModelError.
 */
#include "platform/ml/torch/KokoroNetworks.h"

#include "platform/ml/torch/detail/KokoroKernels.h"
#include "platform/ml/torch/detail/KokoroSignal.h"
#include "platform/ml/torch/detail/TorchArchive.h"

#include <ATen/CPUGeneratorImpl.h>
#include <ATen/record_function.h>
#include <c10/util/Exception.h>
#include <torch/csrc/jit/serialization/pickle.h>

#include <cmath>
#include <mutex>
#include <set>

namespace vz::ml::kokoro {

using at::Tensor;
using Shape = std::vector<std::int64_t>;

// Gives "[1, 256]" for two dimensions and "[]" for a scalar; used in the checkpoint's error
// messages.
std::string shapeText(at::IntArrayRef shape)
{
    std::string s = "[";
    for (std::size_t i = 0; i < shape.size(); ++i)
        s += (i ? ", " : "") + std::to_string(shape[i]);
    return s + "]";
}

namespace {

// --- helpers -------------------------------------------------------------------------------------------

std::int64_t product(const std::vector<int>& v, std::size_t from)
{
    // Starting from 1 makes an empty range give 1. The last generator stage relies on this: no
    // rates follow it, so its stride is 1.
    std::int64_t p = 1;
    for (std::size_t i = from; i < v.size(); ++i)
        p *= v[i];
    return p;
}

// Keeps the first line only. For a c10::Error the text without the backtrace is taken, since
// what() would carry the whole stack into a message meant for the user.
QString errorText(const std::exception& e)
{
    if (const auto* c10 = dynamic_cast<const c10::Error*>(&e))
        return QString::fromStdString(c10->what_without_backtrace()).section(QLatin1Char('\n'), 0, 0);
    return QString::fromUtf8(e.what()).section(QLatin1Char('\n'), 0, 0);
}

} // namespace

// The frontend owns every key outside "decoder." and also the harmonic source inside it:
// "decoder.generator.m_source.l_linear.weight" is the frontend's, "decoder.F0_conv.weight" the
// backend's. This split must match what the two Impl constructors ask for.
bool partOwns(Part part, const std::string& key)
{
    if (part == Part::all)
        return true;
    const bool frontend = key.rfind("decoder.", 0) != 0 || key.rfind("decoder.generator.m_source.", 0) == 0;
    return (part == Part::frontend) == frontend;
}

// Flattens the sections into "section.key" names, then compares them with checkpointShapes. A
// tensor of the other part may be absent, but if present it must still have the right shape and
// type. The result holds only the tensors that `part` owns, with weight norm still as "weight_g"
// and "weight_v".
Result<Weights, ModelError> readCheckpoint(std::span<const char> bytes, const KokoroConfig& config, Part part,
                                           const QString& name)
{
    const QString prefix = QStringLiteral("Kokoro checkpoint ") + name;
    const TorchArchiveResult archive = readTorchArchive(bytes);
    if (!archive.error.empty())
        return fail(ModelError{prefix + QStringLiteral(" could not be read: ") +
                               QString::fromStdString(archive.error)});
    const PickleDict* sections = archive.root.dict();
    if (!sections)
        return fail(ModelError{prefix + QStringLiteral(" is not a dict of state dicts")});
    Weights found;
    for (const auto& [sectionName, section] : *sections) {
        const PickleDict* entries = section.dict();
        if (!entries)
            return fail(ModelError{prefix + QStringLiteral(" is not a dict of state dicts")});
        for (const auto& [name, value] : *entries) {
            if (!value.tensor())
                return fail(ModelError{prefix + QStringLiteral(": section ") +
                                       QString::fromStdString(sectionName) +
                                       QStringLiteral(" holds something other than named tensors")});
            // Left over from data-parallel training in the published file.
            std::string key = name;
            if (key.rfind("module.", 0) == 0)
                key.erase(0, 7);
            // In section "bert", "module.pooler.bias" becomes "bert.pooler.bias". Should a section
            // hold a name both with and without the prefix, the later entry replaces the earlier
            // one.
            found[sectionName + "." + key] = *value.tensor();
        }
    }

    Weights kept;
    // Collects the keys of both parts, so that a complete checkpoint is accepted when a single
    // part is read.
    std::set<std::string> known;
    for (const auto& [key, shape] : checkpointShapes(config)) {
        known.insert(key);
        const auto it = found.find(key);
        if (it == found.end()) {
            if (partOwns(part, key))
                return fail(ModelError{prefix + QStringLiteral(" is missing the tensor ") +
                                       QString::fromStdString(key) + QStringLiteral(" ") +
                                       QString::fromStdString(shapeText(shape))});
            continue;
        }
        const Tensor& t = it->second;
        if (t.sizes() != at::IntArrayRef(shape))
            return fail(ModelError{prefix + QStringLiteral(": tensor ") + QString::fromStdString(key) +
                                   QStringLiteral(" has shape ") +
                                   QString::fromStdString(shapeText(t.sizes())) +
                                   QStringLiteral(", expected ") + QString::fromStdString(shapeText(shape))});
        if (t.scalar_type() != at::kFloat || !t.device().is_cpu())
            return fail(ModelError{prefix + QStringLiteral(": tensor ") + QString::fromStdString(key) +
                                   QStringLiteral(" is not stored as float32 for the CPU")});
        // contiguous() returns the tensor itself when it is already dense, so a kept entry can
        // still lie on the storage that readTorchArchive gave it.
        if (partOwns(part, key))
            kept[key] = t.contiguous();
    }
    // Runs last because `known` is complete only after the loop above. Refusing extra tensors
    // catches a checkpoint of a different architecture whose other shapes happen to fit.
    for (const auto& [key, tensor] : found)
        if (!known.count(key))
            return fail(ModelError{prefix + QStringLiteral(" holds an unexpected tensor ") +
                                   QString::fromStdString(key)});
    return kept;
}

// The reverse of readCheckpoint's flattening: "bert.pooler.bias" goes into section "bert" as
// "module.pooler.bias". A key under none of checkpointSections() is not written.
std::vector<char> writeCheckpoint(const Weights& weights)
{
    c10::impl::GenericDict top(c10::StringType::get(), c10::AnyType::get());
    for (const std::string& section : checkpointSections()) {
        c10::impl::GenericDict dict(c10::StringType::get(), c10::TensorType::get());
        // The dot belongs to the match: without it, section "bert" would also take the keys of
        // "bert_encoder".
        for (const auto& [key, tensor] : weights)
            if (key.rfind(section + ".", 0) == 0)
                dict.insert("module." + key.substr(section.size() + 1), tensor);
        // A section without tensors is left out, so the weights of one part give a file with just
        // the sections it touches.
        if (dict.size())
            top.insert(section, dict);
    }
    return torch::jit::pickle_save(top);
}

// --- layers ---------------------------------------------------------------------------------------------

namespace {

// Where the layers' tensors come from. Loading reads each from the part's folded weights (weight
// norm folded into "<layer>.weight"); describing records its checkpoint key and shape (weight norm as
// "weight_g" and "weight_v") and builds nothing. The networks' constructors are thus the one
// description of the checkpoint: its inventory is what they ask for when describing.
class Tensors {
public:
    // The constructor chosen sets the mode: exactly one of the two pointers is non-null. Both
    // point at the caller's object, which must outlive this one.
    explicit Tensors(const Weights& weights) : m_weights(&weights) {}
    explicit Tensors(TensorShapes& shapes) : m_shapes(&shapes) {}
    bool loading() const { return m_weights != nullptr; }

    // The shape is used only when describing; when loading it is not compared, and a missing key
    // throws from at(). When describing, the returned tensor is undefined, so a constructor may
    // store it but must not compute with it unless loading() is true.
    Tensor operator()(const std::string& key, Shape shape) const
    {
        if (!loading()) {
            m_shapes->emplace_back(key, std::move(shape));
            return {};
        }
        return m_weights->at(key);
    }
    // g·v/‖v‖ with v [dim0, dim1, k] and g [dim0, 1, 1].
    Tensor weightNormed(const std::string& layer, std::int64_t dim0, std::int64_t dim1, std::int64_t k) const
    {
        // A description lists two tensors where loading fetches one. "decoder.F0_conv", for
        // example, is listed with weight_g [1, 1, 1] and weight_v [1, 1, 3].
        if (!loading()) {
            m_shapes->emplace_back(layer + ".weight_g", Shape{dim0, 1, 1});
            m_shapes->emplace_back(layer + ".weight_v", Shape{dim0, dim1, k});
            return {};
        }
        return m_weights->at(layer + ".weight");
    }
    // In the checkpoint, never read.
    void unused(const std::string& key, Shape shape) const
    {
        // Listing the tensor keeps readCheckpoint from refusing it as unexpected; it takes no part
        // in loading.
        if (!loading())
            m_shapes->emplace_back(key, std::move(shape));
    }

private:
    const Weights* m_weights = nullptr;
    TensorShapes* m_shapes = nullptr;
};

// The weight is [out, in], as PyTorch stores it, while the constructor takes the input size first.
struct Linear {
    Tensor w, b;
    Linear() = default;
    Linear(const Tensors& t, const std::string& p, std::int64_t in, std::int64_t out)
        : w(t(p + ".weight", {out, in})), b(t(p + ".bias", {out}))
    {
    }
    Tensor operator()(const Tensor& x) const { return parallelLinear(x, w, b); }
};

// Holds the two tensors only; the caller applies the norm with its own epsilon, 1e-12 in ALBERT
// and 1e-5 in the text encoder. The names are parameters because the text encoder's are stored as
// "gamma" and "beta".
struct LayerNorm {
    Tensor w, b;
    LayerNorm() = default;
    LayerNorm(const Tensors& t, const std::string& p, std::int64_t c, const char* weight = "weight",
              const char* bias = "bias")
        : w(t(p + "." + weight, {c})), b(t(p + "." + bias, {c}))
    {
    }
};

// Filled by position, so the order of the fields matters: {din, dout, 1, 1, 0, 1, true, false} is
// a 1×1 convolution with weight norm and no bias.
struct ConvShape {
    std::int64_t in, out, kernel, stride = 1, pad = 0, dilation = 1;
    bool normed = true, bias = true;
};

// One set of weights with four ways to run it. The call operator is the general one and the only
// one that accepts a stride; the others hand the work to kernels that take in the preceding norm
// and activation or read another layout, and they throw on a stride other than 1.
struct Conv {
    Tensor w, b;
    std::int64_t stride = 1, pad = 0, dilation = 1;
    Conv() = default;
    Conv(const Tensors& t, const std::string& p, const ConvShape& s)
        : w(s.normed ? t.weightNormed(p, s.out, s.in, s.kernel) : t(p + ".weight", {s.out, s.in, s.kernel})),
          b(s.bias ? t(p + ".bias", {s.out}) : Tensor()), stride(s.stride), pad(s.pad), dilation(s.dilation)
    {
    }
    Tensor operator()(const Tensor& x) const
    {
        return at::conv1d(x, floatWeight(w), b, {stride}, {pad}, {dilation});
    }
    // This convolution of adaptiveNormSnake(x, styleProjection, alpha), added into `into` when given.
    Tensor snake(const Tensor& x, const Tensor& styleProjection, const Tensor& alpha,
                 const Tensor& into = {}) const
    {
        TORCH_CHECK(stride == 1, "snake convolution: stride 1 only");
        return snakeConvolution(x, styleProjection, alpha, w, b, pad, dilation, into);
    }
    // This convolution of adaptiveNormLeaky(x, styleProjection, slope), or of x without a style projection
    // and with slope 1.
    Tensor leaky(const Tensor& x, const Tensor& styleProjection, double slope) const
    {
        TORCH_CHECK(stride == 1, "leaky convolution: stride 1 only");
        return leakyConvolution(x, styleProjection, slope, w, b, pad, dilation);
    }
    // This convolution of x laid out frame by frame, [L, C_in] → [L', C_out], as the row products run it.
    Tensor rows(const Tensor& x) const
    {
        TORCH_CHECK(stride == 1 && dilation == 1, "row convolution: stride and dilation 1 only");
        return rowConvolution(x, floatWeight(w), b, pad);
    }
};

// Bidirectional single-layer LSTM over [1, L, C], zero initial state.
struct BiLSTM {
    // The hidden size is per direction, so the output has 2·hidden channels; callers pass half the
    // width they want.
    LstmDirection forward, backward;
    BiLSTM() = default;
    BiLSTM(const Tensors& t, const std::string& p, std::int64_t in, std::int64_t hidden)
    {
        for (const char* suffix : {"", "_reverse"}) {
            LstmDirection& d = std::string(suffix).empty() ? forward : backward;
            // The factor 4 is PyTorch's layout: the weights of the three gates and of the cell
            // candidate are stacked along the first dimension.
            d.inputWeight = t(p + ".weight_ih_l0" + suffix, {4 * hidden, in});
            d.hiddenWeight = t(p + ".weight_hh_l0" + suffix, {4 * hidden, hidden});
            const Tensor inputBias = t(p + ".bias_ih_l0" + suffix, {4 * hidden});
            const Tensor hiddenBias = t(p + ".bias_hh_l0" + suffix, {4 * hidden});
            // PyTorch stores two biases that are always added together, so their sum is kept.
            // Guarded because both are undefined when describing.
            if (t.loading())
                d.bias = inputBias + hiddenBias;
        }
    }
    Tensor operator()(const Tensor& x) const { return bidirectionalLstm(x, forward, backward); }
};

// The style projection of an adaptive instance norm: γ and β, [1, 2C], from fc(s).
struct AdaIN {
    Linear fc;
    AdaIN() = default;
    AdaIN(const Tensors& t, const std::string& p, std::int64_t style, std::int64_t channels)
        : fc(t, p + ".fc", style, 2 * channels)
    {
    }
    Tensor operator()(const Tensor& style) const { return fc(style); }
};

// A residual block whose two convolutions are steered by the style. The input goes through the
// convolutions and, side by side, through a shortcut; `upsample` doubles the frames on both paths
// so that they can still be added.
struct AdainResBlk1d {
    AdaIN norm1;
    Conv conv1;
    AdaIN norm2;
    Conv conv2, conv1x1;
    Tensor poolWeight, poolBias; // the depthwise ×2 upsampling
    bool upsample = false, learnedShortcut = false;
    AdainResBlk1d() = default;
    AdainResBlk1d(const Tensors& t, const std::string& p, std::int64_t din, std::int64_t dout,
                  std::int64_t style, bool upsample_)
        : norm1(t, p + ".norm1", style, din), conv1(t, p + ".conv1", {din, dout, 3, 1, 1}),
          norm2(t, p + ".norm2", style, dout), conv2(t, p + ".conv2", {dout, dout, 3, 1, 1}),
          upsample(upsample_), learnedShortcut(din != dout)
    {
        // The sum needs equal channel counts, so the shortcut is projected exactly when din and
        // dout differ.
        if (learnedShortcut)
            conv1x1 = Conv(t, p + ".conv1x1", {din, dout, 1, 1, 0, 1, true, false});
        if (upsample) {
            poolWeight = t.weightNormed(p + ".pool", din, 1, 3);
            poolBias = t(p + ".pool.bias", {din});
        }
    }
    Tensor operator()(const Tensor& x, const Tensor& style) const
    {
        // A 1×1 convolution commutes with repeating frames, so it runs before the upsampling. On the tiles:
        // the library's convolution converted the float16 weight whole and reordered it on every call.
        Tensor shortcut = learnedShortcut ? conv1x1.leaky(x, {}, 1.0) : x;
        // Repeats each frame in place, a b → a a b b, to match the frame count of the convolution
        // path.
        if (upsample)
            shortcut = at::repeat_interleave(shortcut, 2, 2);
        // The norms and activations run inside the convolutions, as they read their input.
        const Tensor r = upsample ? conv1.leaky(depthwiseUpsample2(adaptiveNormLeaky(x, norm1(style), 0.2),
                                                                   floatWeight(poolWeight), poolBias),
                                                {}, 1.0)
                                  : conv1.leaky(x, norm1(style), 0.2);
        // Adding in place writes into the fresh output of conv2. The shortcut may be x itself and
        // is only read, so the caller's tensor keeps its values. The factor 1/√2 keeps the
        // variance level when two independent signals of equal variance are added.
        return conv2.leaky(r, norm2(style), 0.2).add_(shortcut).mul_(1.0 / std::sqrt(2.0));
    }
};

// One stage per dilation. Each runs a dilated convolution, then an undilated one, and adds the
// result to a running sum that is also the next stage's input.
struct SnakeResBlock {
    struct Stage {
        Conv convs1, convs2;
        AdaIN adain1, adain2;
        Tensor alpha1, alpha2;
    };
    std::vector<Stage> stages;
    SnakeResBlock() = default;
    SnakeResBlock(const Tensors& t, const std::string& p, std::int64_t c, std::int64_t k,
                  const std::vector<int>& dilations, std::int64_t style)
    {
        for (std::size_t d = 0; d < dilations.size(); ++d) {
            const std::string i = "." + std::to_string(d);
            Stage st;
            // The padding keeps the length for an odd kernel: with k = 7 and dilation 3 the kernel
            // spans 18 frames beyond its first, and 9 are padded on each side. The in-place sum
            // needs this equality.
            st.convs1 = Conv(t, p + ".convs1" + i, {c, c, k, 1, dilations[d] * (k - 1) / 2, dilations[d]});
            st.convs2 = Conv(t, p + ".convs2" + i, {c, c, k, 1, (k - 1) / 2});
            st.adain1 = AdaIN(t, p + ".adain1" + i, style, c);
            st.adain2 = AdaIN(t, p + ".adain2" + i, style, c);
            st.alpha1 = t(p + ".alpha1" + i, {1, c, 1});
            st.alpha2 = t(p + ".alpha2" + i, {1, c, 1});
            stages.push_back(std::move(st));
        }
    }
    // Unless the caller hands the input over (`owned`), it is shared with sibling blocks and the
    // running sum starts as a copy; every stage then adds into it. The sum keeps the input's type.
    Tensor operator()(Tensor x, const Tensor& style, bool owned = false) const
    {
        for (const Stage& st : stages) {
            const Tensor t = st.convs1.snake(x, st.adain1(style), st.alpha1);
            // Copying a Tensor copies a handle to the same storage, so the clone is what keeps the
            // caller's data intact. It happens once, in the first stage; later stages work on the
            // block's own copy.
            if (!owned) {
                x = x.clone();
                owned = true;
            }
            // Adds into x and drops the return value. The convolution reads t, not x, so writing x
            // while it runs does not disturb its input.
            st.convs2.snake(t, st.adain2(style), st.alpha2, x);
        }
        return x;
    }
};

// Runs one stage of a network under its name, for profilers (the benches' per-stage times); costs
// nothing when none listens.
template <typename F> auto stage(const char* name, F&& body)
{
    // The scope lasts until the function returns, so it covers the body. Stages that share a name
    // are recorded as separate entries under it.
    RECORD_USER_SCOPE(name);
    return body();
}

Tensor hann(int n)
{
    // `true` asks for the periodic window, the form suited to overlapping frames in an STFT and
    // its inverse.
    return at::hann_window(n, true, at::kFloat);
}

} // namespace

long long KokoroConfig::samplesPerFrame() const
{
    // The factor 2 is the doubling in the decoder's last block; the generator's rates and the hop
    // give the rest. Rates and hop that multiply to 300 give 600 samples per duration frame.
    return 2 * product(upsampleRates, 0) * istftHop;
}

// --- frontend -------------------------------------------------------------------------------------------

struct KokoroFrontendNet::Impl {
    KokoroConfig c;
    // ALBERT
    Tensor word, position, tokenType;
    LayerNorm embLn;
    Linear mappingIn, queryKeyValue, dense, ffn, ffnOut; // the three projections as one
    LayerNorm attnLn, fullLn;
    Linear bertEncoder;
    // predictor
    std::vector<BiLSTM> durLstms;
    // Each gives 2·hidden values from the style: the scale and the shift of an adaptive layer
    // norm, applied in run.
    std::vector<Linear> durNorms;
    BiLSTM durationLstm, shared;
    Linear durationProj;
    // Two branches of the same form, one ending in f0Proj and the other in nProj. They share their
    // input but no weights.
    std::vector<AdainResBlk1d> f0Blocks, nBlocks;
    Conv f0Proj, nProj;
    // text encoder
    Tensor textEmbedding;
    std::vector<Conv> cnn;
    std::vector<LayerNorm> cnnNorm;
    BiLSTM textLstm;
    // source
    Linear sourceLinear;
    Tensor window;

    // Runs both to load and to describe, so whatever computes with a tensor stands behind
    // t.loading(). A tensor asked for here becomes required in the checkpoint.
    Impl(const KokoroConfig& config, const Tensors& t) : c(config)
    {
        const std::int64_t H = c.albertHidden, E = c.albertEmbedding, hid = c.hiddenDim, sty = c.styleDim;
        word = t("bert.embeddings.word_embeddings.weight", {c.nToken, E});
        position = t("bert.embeddings.position_embeddings.weight", {c.albertPositions, E});
        tokenType = t("bert.embeddings.token_type_embeddings.weight", {2, E});
        embLn = LayerNorm(t, "bert.embeddings.LayerNorm", E);
        mappingIn = Linear(t, "bert.encoder.embedding_hidden_mapping_in", E, H);
        // One layer, its weights shared by every pass.
        const std::string layer = "bert.encoder.albert_layer_groups.0.albert_layers.0.";
        const Linear query(t, layer + "attention.query", H, H), key(t, layer + "attention.key", H, H),
            value(t, layer + "attention.value", H, H);
        if (t.loading()) {
            // The attention's 1/√d goes into the queries' projection, once.
            const double scale = 1.0 / std::sqrt(double(H / c.albertHeads));
            // Stacks three [H, H] weights to [3H, H], so that one product yields queries, keys and
            // values in this order. The query bias is scaled too, since the scale applies to the
            // whole projected query. With H = 768 and 12 heads, d is 64 and the scale 1/8.
            queryKeyValue.w = at::cat({query.w * scale, key.w, value.w}, 0);
            queryKeyValue.b = at::cat({query.b * scale, key.b, value.b}, 0);
        }
        dense = Linear(t, layer + "attention.dense", H, H);
        attnLn = LayerNorm(t, layer + "attention.LayerNorm", H);
        ffn = Linear(t, layer + "ffn", H, c.albertIntermediate);
        ffnOut = Linear(t, layer + "ffn_output", c.albertIntermediate, H);
        fullLn = LayerNorm(t, layer + "full_layer_layer_norm", H);
        t.unused("bert.pooler.weight", {H, H});
        t.unused("bert.pooler.bias", {H});
        bertEncoder = Linear(t, "bert_encoder", H, hid);

        // LSTMs and norms alternate under one index: layer 1 reads "lstms.2" and "lstms.3.fc".
        // Each LSTM takes the hidden features with the style appended and gives hid channels
        // again, half from each direction, so hid must be even.
        for (int i = 0; i < c.nLayer; ++i) {
            durLstms.emplace_back(t, "predictor.text_encoder.lstms." + std::to_string(2 * i), hid + sty,
                                  hid / 2);
            durNorms.emplace_back(t, "predictor.text_encoder.lstms." + std::to_string(2 * i + 1) + ".fc", sty,
                                  2 * hid);
        }
        durationLstm = BiLSTM(t, "predictor.lstm", hid + sty, hid / 2);
        durationProj = Linear(t, "predictor.duration_proj.linear_layer", hid, c.maxDur);
        shared = BiLSTM(t, "predictor.shared", hid + sty, hid / 2);
        // The middle block doubles the frames and halves the channels, so F0 and N come out at two
        // values per duration frame.
        for (auto [branch, blocks] : {std::pair{"F0", &f0Blocks}, std::pair{"N", &nBlocks}}) {
            const std::string p = std::string("predictor.") + branch + ".";
            blocks->emplace_back(t, p + "0", hid, hid, sty, false);
            blocks->emplace_back(t, p + "1", hid, hid / 2, sty, true);
            blocks->emplace_back(t, p + "2", hid / 2, hid / 2, sty, false);
        }
        f0Proj = Conv(t, "predictor.F0_proj", {hid / 2, 1, 1, 1, 0, 1, false});
        nProj = Conv(t, "predictor.N_proj", {hid / 2, 1, 1, 1, 0, 1, false});

        textEmbedding = t("text_encoder.embedding.weight", {c.nToken, hid});
        for (int i = 0; i < c.nLayer; ++i) {
            const std::string p = "text_encoder.cnn." + std::to_string(i);
            // Half the kernel as padding keeps one output per token, provided that the kernel size
            // is odd.
            cnn.emplace_back(t, p + ".0", ConvShape{hid, hid, c.textKernelSize, 1, c.textKernelSize / 2});
            cnnNorm.emplace_back(t, p + ".1", hid, "gamma", "beta");
        }
        textLstm = BiLSTM(t, "text_encoder.lstm", hid, hid / 2);
        // Lies under "decoder." in the checkpoint but runs in the frontend; partOwns carries the
        // matching exception.
        sourceLinear = Linear(t, "decoder.generator.m_source.l_linear", 9, 1);
        if (t.loading())
            window = hann(c.istftNFFT);
    }

    // Takes ids of shape [N]. N must not exceed albertPositions: the position slice would come out
    // shorter than the word embeddings and the addition would throw. Token type 0 is used for the
    // whole text.
    Tensor albert(const Tensor& ids) const
    {
        const std::int64_t n = ids.size(0);
        Tensor x = at::embedding(word, ids) + position.slice(0, 0, n) + tokenType[0];
        x = at::layer_norm(x, {c.albertEmbedding}, embLn.w, embLn.b, 1e-12);
        x = mappingIn(x); // [N, H]
        // Every pass uses the same weights; only x changes.
        for (int layer = 0; layer < c.albertLayers; ++layer) {
            const Tensor context = multiHeadSelfAttention(queryKeyValue(x), c.albertHeads);
            // The norm follows the addition of the residual, for the attention here and for the
            // feed-forward part below. The in-place additions write into fresh outputs of the
            // projections, never into x.
            const Tensor attention =
                at::layer_norm(dense(context).add_(x), {c.albertHidden}, attnLn.w, attnLn.b, 1e-12);
            const Tensor f = ffnOut(at::gelu(ffn(attention), "tanh"));
            x = at::layer_norm(f.add_(attention), {c.albertHidden}, fullLn.w, fullLn.b, 1e-12);
        }
        return x.unsqueeze(0); // [1, N, H]
    }

    // The harmonic-plus-noise source and its spectrum, from F0 at the prosody frame rate.
    Tensor harmonics(const Tensor& f0, at::Generator& generator) const
    {
        // Counts F0 values, which is twice the number of duration frames.
        const std::int64_t frames = f0.size(1);
        // Samples per F0 value, so half of samplesPerFrame().
        const std::int64_t upsample = product(c.upsampleRates, 0) * c.istftHop;
        const std::int64_t length = frames * upsample;
        // One draw of the generator seeds the noise's blocks: the same inputs give the same noise on any
        // thread count (not at::randn's stream for that generator).
        std::uint64_t seed = 0;
        {
            // The generator may be shared between threads, so its state advances under its own
            // mutex. The draw moves the generator on: a second run with the same generator gets
            // other noise unless it is seeded again.
            std::lock_guard lock(generator.mutex());
            seed = at::check_generator<at::CPUGeneratorImpl>(generator)->random64();
        }
        // The 9 must equal the input width of sourceLinear.
        const Tensor source = harmonicSource(f0, excitationNoise(length, 9, seed), upsample,
                                             double(sampleRate), sourceLinear.w, sourceLinear.b);
        return shortTimeMagnitudeAndPhase(source, window, c.istftNFFT, c.istftHop);
    }
};

// Expects weight norm already folded: a layer with only "weight_g" and "weight_v" makes at() throw
// here. The Impl keeps tensor handles, so the map itself is not needed afterwards, and copies of
// the network share one Impl.
KokoroFrontendNet::KokoroFrontendNet(const KokoroConfig& config, const Weights& weights)
    : m(std::make_shared<Impl>(config, Tensors(weights)))
{
}

// Works in two rates. Up to the durations there is one column per token; from there on each
// token's columns are repeated for its frames. Ids are [N], and style needs at least 2·styleDim
// columns. The speed divides the durations, so it must be positive.
Result<FrontendResult, ModelError> KokoroFrontendNet::run(const Tensor& ids, const Tensor& style,
                                                          double speed, at::Generator generator) const
{
    const KokoroConfig& c = m->c;
    const std::int64_t n = ids.size(0);
    // Only the second half of the style steers the frontend: with a styleDim of 128, columns 128
    // to 255.
    const Tensor prosodyStyle = style.slice(1, c.styleDim, 2 * c.styleDim); // [1, S]
    try {
        const Tensor dEn = stage("albert", [&] { return m->bertEncoder(m->albert(ids)); }); // [1, N, hidden]
        const Tensor styleRows = prosodyStyle.unsqueeze(1).expand({1, n, c.styleDim});
        const Tensor d = stage("prosody lstms", [&] {
            Tensor d = at::cat({dEn, styleRows}, 2);
            for (std::size_t i = 0; i < m->durLstms.size(); ++i) {
                Tensor x = m->durLstms[i](d);
                const Tensor h = m->durNorms[i](prosodyStyle).unsqueeze(1); // [1, 1, 2·hidden]
                // Normalized without weights of its own: scale and shift come from the style in
                // the next step, the first half of h as the scale and the second as the shift.
                // Because of the 1 +, h = 0 leaves the normalized values as they are.
                x = at::layer_norm(x, {c.hiddenDim}, {}, {}, 1e-5);
                x = (1 + h.slice(2, 0, c.hiddenDim)) * x + h.slice(2, c.hiddenDim);
                // The style is appended again after every layer, as the next LSTM and the later
                // ones expect hidden + S channels.
                d = at::cat({x, styleRows}, 2);
            }
            return d;
        });
        const Tensor durations = stage("prosody lstms", [&] {
            const Tensor logits = m->durationProj(m->durationLstm(d));
            // Each token has maxDur sigmoids whose sum is its length in frames. A sum of 5.2 at
            // speed 2 gives 2.6, rounded to 3; a sum of 0.3 rounds to 0 and is raised to 1, so no
            // token disappears from the alignment.
            return at::round(at::sigmoid(logits).sum(-1) / speed).clamp_min(1).to(at::kLong).view({n});
        });
        const std::int64_t frames = durations.sum().item<std::int64_t>();
        // Checked before the first tensor of frame length is built, so an overlong chunk is
        // refused before it costs that memory.
        if (frames > c.maxFrames)
            return fail(ModelError{
                QStringLiteral("Kokoro frontend: the chunk needs %1 duration frames, more than the "
                               "limit of %2 (%3 s of audio); speak it in shorter pieces")
                    .arg(frames)
                    .arg(c.maxFrames)
                    .arg(double(c.maxFrames) * double(c.samplesPerFrame()) / sampleRate)});

        const Tensor sharedOut = stage("prosody lstms", [&] {
            // Durations 2 and 1 turn the token columns a b into a a b. T is the sum of the
            // durations.
            const Tensor en = at::repeat_interleave(d.transpose(1, 2), durations, 2); // [1, hidden+S, T]
            return m->shared(en.transpose(1, 2)).transpose(1, 2);                     // [1, hidden, T]
        });
        // Both branches start from the same tensor. That works without a copy because the blocks
        // never write into their input.
        auto [f0, nn] = stage("prosody F0 N", [&] {
            Tensor f0 = sharedOut, nn = sharedOut;
            for (const auto& block : m->f0Blocks)
                f0 = block(f0, prosodyStyle);
            for (const auto& block : m->nBlocks)
                nn = block(nn, prosodyStyle);
            return std::pair{m->f0Proj(f0).squeeze(1), m->nProj(nn).squeeze(1)};
        });

        const Tensor tEn = stage("text encoder", [&] {
            // Token by token ([N, hidden]), as the norms and the LSTM read it.
            Tensor t = at::embedding(m->textEmbedding, ids);
            for (std::size_t i = 0; i < m->cnn.size(); ++i) {
                // rows reads and gives [N, hidden], so the layer norm finds the channels in the
                // last dimension without a transpose.
                t = m->cnn[i].rows(t);
                t = at::leaky_relu(at::layer_norm(t, {c.hiddenDim}, m->cnnNorm[i].w, m->cnnNorm[i].b, 1e-5),
                                   0.2);
            }
            return m->textLstm(t.unsqueeze(0)).transpose(1, 2);
        });

        FrontendResult r;
        r.durations = durations;
        r.frames = frames;
        // Uses the same durations as the prosody path, so that text and pitch stay aligned: T
        // frames here, 2·T values in F0 and N.
        r.asr = at::repeat_interleave(tEn, durations, 2).contiguous();
        r.f0 = f0.contiguous();
        r.n = nn.contiguous();
        // Comes last because it reads the finished F0. This is the only step that uses the
        // generator.
        r.har = stage("harmonic source", [&] { return m->harmonics(r.f0, generator).contiguous(); });
        return r;
    } catch (const std::exception& e) {
        // Covers the failures of the tensor library, such as shape mismatches and failed checks,
        // so that they reach the caller as a result and not as an exception.
        return fail(ModelError{QStringLiteral("Kokoro frontend failed: ") + errorText(e)});
    }
}

// --- backend --------------------------------------------------------------------------------------------

struct KokoroBackendNet::Impl {
    KokoroConfig c;
    Conv f0Conv, nConv, asrRes, convPost;
    AdainResBlk1d encode;
    std::vector<AdainResBlk1d> decode;
    std::vector<Conv> noiseConvs;
    std::vector<SnakeResBlock> noiseRes, resblocks;
    std::vector<PhaseUpsampler> ups;
    Tensor window;

    Impl(const KokoroConfig& config, const Tensors& t) : c(config)
    {
        const std::int64_t hid = c.hiddenDim, sty = c.styleDim, dw = c.decoderWidth, res = c.asrResWidth,
                           up0 = c.upsampleInitialChannel, bins = c.istftNFFT + 2;
        // Stride 2 brings F0 and N from 2·T values back to the T frames of the text features: 10
        // values padded by 1 on each side give 5.
        f0Conv = Conv(t, "decoder.F0_conv", {1, 1, 3, 2, 1});
        nConv = Conv(t, "decoder.N_conv", {1, 1, 3, 2, 1});
        asrRes = Conv(t, "decoder.asr_res.0", {hid, res, 1});
        // The 2 extra channels are F0 and N, one each.
        encode = AdainResBlk1d(t, "decoder.encode", hid + 2, dw, sty, false);
        // Each block takes the previous output together with the text residual, F0 and N. The last
        // one also changes to the generator's width and doubles the frames.
        for (int i = 0; i < 4; ++i)
            decode.emplace_back(t, "decoder.decode." + std::to_string(i), dw + res + 2, i == 3 ? up0 : dw,
                                sty, i == 3);
        const std::string g = "decoder.generator.";
        const std::size_t stages = c.upsampleRates.size(), kernels = c.resblockKernelSizes.size();
        for (std::size_t i = 0; i < stages; ++i) {
            const std::string n = std::to_string(i);
            // The channels halve with every stage: from 512 to 256, then 128.
            const std::int64_t channels = up0 >> (i + 1);
            // The source's spectrum comes at the last stage's rate: earlier stages stride down to theirs.
            const std::int64_t stride = product(c.upsampleRates, i + 1);
            // The kernel and padding are chosen so that the spectrum's one extra frame vanishes.
            // With rates 10 and 6, one duration frame gives 121 spectrum frames; stage 0 uses
            // stride 6, kernel 12 and padding 3 and gets 20, exactly the length of the upsampled
            // signal. The last stage keeps all 121, which run evens out by reflection.
            noiseConvs.emplace_back(
                t, g + "noise_convs." + n,
                i + 1 < stages ? ConvShape{bins, channels, 2 * stride, stride, (stride + 1) / 2, 1, false}
                               : ConvShape{bins, channels, 1, 1, 0, 1, false});
            noiseRes.emplace_back(t, g + "noise_res." + n, channels, i + 1 < stages ? 7 : 11,
                                  std::vector<int>{1, 3, 5}, sty);
        }
        for (std::size_t i = 0; i < stages; ++i) {
            // Transposed: v is [in, out, k] and the norm runs per input channel; the bias is per output.
            const std::string p = g + "ups." + std::to_string(i);
            const Tensor weight = t.weightNormed(p, up0 >> i, up0 >> (i + 1), c.upsampleKernelSizes[i]);
            const Tensor bias = t(p + ".bias", {up0 >> (i + 1)});
            // When describing, the weight is undefined, so no upsampler can be built and `ups`
            // stays empty.
            if (t.loading())
                ups.emplace_back(floatWeight(weight), bias, c.upsampleRates[i]);
        }
        // Stored flat, stage by stage: run finds block j of stage i at i · kernels + j, the
        // numbering that the checkpoint uses too.
        for (std::size_t i = 0; i < stages; ++i)
            for (std::size_t j = 0; j < kernels; ++j)
                resblocks.emplace_back(t, g + "resblocks." + std::to_string(i * kernels + j), up0 >> (i + 1),
                                       c.resblockKernelSizes[j], c.resblockDilations[j], sty);
        // The output channels are two halves of istftNFFT / 2 + 1 each, one for the magnitude and
        // one for the phase.
        convPost = Conv(t, g + "conv_post", {up0 >> stages, bins, 7, 1, 3});
        if (t.loading())
            window = hann(c.istftNFFT);
    }
};

KokoroBackendNet::KokoroBackendNet(const KokoroConfig& config, const Weights& weights)
    : m(std::make_shared<Impl>(config, Tensors(weights)))
{
}

// Builds both networks in describing mode and discards them; only the list they filled remains. No
// weights are needed. A tensor asked for twice would be listed twice.
TensorShapes checkpointShapes(const KokoroConfig& config)
{
    TensorShapes shapes;
    const Tensors describe(shapes);
    (void)KokoroFrontendNet::Impl{config, describe};
    (void)KokoroBackendNet::Impl{config, describe};
    return shapes;
}

namespace {

// A generator stage's input: the upsampled frames, reflected by `reflect` frames at the front (the last
// stage's padding), plus the noise source, in the source's type. Span by span, so that neither a padded
// copy nor a float copy of a compact source exists at full length.
Tensor stageInput(Tensor up, const Tensor& source, std::int64_t reflect)
{
    // Without padding and with equal types the sum goes into `up`, which the caller has handed
    // over, and no second tensor is needed.
    if (reflect == 0 && source.scalar_type() == up.scalar_type())
        return up.add_(source);
    const std::int64_t channels = up.size(1), length = up.size(2);
    // The mirror below reads frames 1 to `reflect` of `up`, hence reflect < length.
    TORCH_CHECK(source.size(1) == channels && source.size(2) == length + reflect && reflect < length,
                "generator stage: the source has the padded length");
    // With 120 upsampled frames and reflect 1, x has 121: frames 1 to 120 take frames 0 to 119 of
    // `up`, and frame 0 takes the mirrored frame 1. Each adds the source at its own position in x.
    Tensor x = at::empty({1, channels, length + reflect}, source.options());
    const std::int64_t span = spanFrames(channels);
    for (std::int64_t first = 0; first < length; first += span) {
        // The last span is cut to what is left, so the length need not be a multiple of the span.
        const std::int64_t frames = std::min(span, length - first);
        x.narrow(2, reflect + first, frames)
            .copy_(up.narrow(2, first, frames).add(source.narrow(2, reflect + first, frames)));
    }
    // Padding frame reflect − 1 − k mirrors frame k + 1.
    for (std::int64_t k = 0; k < reflect; ++k)
        x.narrow(2, reflect - 1 - k, 1)
            .copy_(up.narrow(2, k + 1, 1).add(source.narrow(2, reflect - 1 - k, 1)));
    return x;
}

} // namespace

// Takes asr [1, hidden, T], F0 and N as [1, 2·T], and the source spectrum. The decoder merges the
// text and prosody at the frame rate, then each generator stage raises the rate and adds its own
// view of the spectrum. `storage` changes only the type that the last stage keeps its activations
// in.
Result<Tensor, ModelError> KokoroBackendNet::run(const Tensor& asr, const Tensor& f0, const Tensor& n,
                                                 const Tensor& har, const Tensor& styleContent,
                                                 Activations storage) const
{
    const KokoroConfig& c = m->c;
    try {
        Tensor x = stage("decoder", [&] {
            const Tensor f0c = m->f0Conv(f0.unsqueeze(1));
            const Tensor nc = m->nConv(n.unsqueeze(1));
            Tensor x = m->encode(at::cat({asr, f0c, nc}, 1), styleContent);
            // Computed once from the text features and fed again to each decoder block that still
            // runs at their rate.
            const Tensor residual = m->asrRes(asr);
            // Turned off after a block that upsamples: x then has twice the frames of the
            // residual, F0 and N, and they could no longer be joined.
            bool concatenate = true;
            for (const auto& block : m->decode) {
                if (concatenate)
                    x = at::cat({x, residual, f0c, nc}, 1);
                x = block(x, styleContent);
                if (block.upsample)
                    concatenate = false;
            }
            return x;
        });
        // Indexed by stage, so both lists need a name for every entry of upsampleRates; a fifth
        // rate needs a fifth name in each.
        static constexpr const char* sourceStage[] = {"generator 0 source", "generator 1 source",
                                                      "generator 2 source", "generator 3 source"};
        static constexpr const char* mainStage[] = {"generator 0 resblocks", "generator 1 resblocks",
                                                    "generator 2 resblocks", "generator 3 resblocks"};
        const std::size_t stages = m->ups.size(), kernels = c.resblockKernelSizes.size();
        for (std::size_t i = 0; i < stages; ++i) {
            // The last stage runs at the highest rate: its activations, kept as bfloat16 when compact,
            // are what a long chunk's peak memory is made of.
            const bool last = i + 1 == stages;
            const at::ScalarType type = last && storage == Activations::compact ? at::kBFloat16 : at::kFloat;
            Tensor source = stage(sourceStage[i], [&] {
                // The converted convolution output is a temporary that nobody else holds, so the
                // block gets it as owned and adds into it without a clone.
                return m->noiseRes[i](m->noiseConvs[i](har).to(type), styleContent, true);
            });
            Tensor up = stage("generator upsampling", [&] { return m->ups[i](x, type, 0.1); });
            // In the last stage the source is one frame longer than the upsampled signal, 121
            // against 120 in the example of the constructor, and one reflected frame makes up for
            // it.
            x = stageInput(std::move(up), source, last ? 1 : 0);
            source.reset(); // stage activations are the largest: none is kept past its last use
            x = stage(mainStage[i], [&] {
                // This block is not given ownership, so it clones x. The sum is therefore a tensor
                // of its own, and the other blocks still read the stage input unchanged.
                Tensor sum = m->resblocks[i * kernels](x, styleContent);
                for (std::size_t j = 1; j < kernels; ++j) {
                    // The last block may work in the stage input itself: nothing reads it after.
                    Tensor block = j + 1 == kernels ? std::move(x) : x;
                    // The move and the flag go together: only the last block gets both. Passing
                    // owned = true to an earlier one would change the input of the blocks after
                    // it.
                    sum.add_(m->resblocks[i * kernels + j](std::move(block), styleContent, j + 1 == kernels));
                }
                // The blocks' outputs are averaged, so the level does not grow with the number of
                // kernel sizes.
                return sum.div_(double(kernels));
            });
        }
        // The final convolution and the inverse transform work in float32, whatever the last stage
        // was stored in. For a float tensor this makes no copy.
        x = x.to(at::kFloat);
        const Tensor audio = stage("post conv and iSTFT", [&] {
            const Tensor y = m->convPost.leaky(x, {}, 0.01);
            const std::int64_t bins = c.istftNFFT / 2 + 1;
            // The first half of the channels is a logarithm, so exp makes the magnitudes positive;
            // sin keeps the phases within -1 to 1. With an istftNFFT of 20 each half has 11
            // channels.
            return inverseShortTimeSpectrum(at::exp(y.slice(1, 0, bins)), at::sin(y.slice(1, bins)),
                                            m->window, c.istftNFFT, c.istftHop);
        });
        return audio.unsqueeze(1).contiguous();
    } catch (const std::exception& e) {
        return fail(ModelError{QStringLiteral("Kokoro backend failed: ") + errorText(e)});
    }
}

} // namespace vz::ml::kokoro
