#include "platform/ml/torch/KokoroNetworks.h"

#include "platform/ml/torch/KokoroKernels.h"

#include <ATen/CPUGeneratorImpl.h>
#include <c10/util/Exception.h>
#include <torch/csrc/jit/serialization/pickle.h>

#include <cmath>
#include <set>

namespace vz::ml::kokoro {

using at::Tensor;
using Shape = std::vector<std::int64_t>;

namespace {

// --- the key inventory -----------------------------------------------------------------------------

struct ShapeList {
    TensorShapes list;
    void add(const std::string& key, Shape shape) { list.emplace_back(key, std::move(shape)); }
    void linear(const std::string& p, std::int64_t in, std::int64_t out)
    {
        add(p + ".weight", {out, in});
        add(p + ".bias", {out});
    }
    void norm(const std::string& p, std::int64_t c, const char* w = "weight", const char* b = "bias")
    {
        add(p + "." + w, {c});
        add(p + "." + b, {c});
    }
    void wn(const std::string& p, std::int64_t dim0, std::int64_t dim1, std::int64_t k, bool bias = true)
    {
        add(p + ".weight_g", {dim0, 1, 1});
        add(p + ".weight_v", {dim0, dim1, k});
        if (bias)
            add(p + ".bias", {dim0});
    }
    void conv(const std::string& p, std::int64_t in, std::int64_t out, std::int64_t k)
    {
        add(p + ".weight", {out, in, k});
        add(p + ".bias", {out});
    }
    void lstm(const std::string& p, std::int64_t in, std::int64_t hidden)
    {
        for (const char* suffix : {"", "_reverse"}) {
            add(p + ".weight_ih_l0" + suffix, {4 * hidden, in});
            add(p + ".weight_hh_l0" + suffix, {4 * hidden, hidden});
            add(p + ".bias_ih_l0" + suffix, {4 * hidden});
            add(p + ".bias_hh_l0" + suffix, {4 * hidden});
        }
    }
    void adainResBlk(const std::string& p, std::int64_t din, std::int64_t dout, std::int64_t style, bool up)
    {
        linear(p + ".norm1.fc", style, 2 * din);
        wn(p + ".conv1", dout, din, 3);
        linear(p + ".norm2.fc", style, 2 * dout);
        wn(p + ".conv2", dout, dout, 3);
        if (din != dout)
            wn(p + ".conv1x1", dout, din, 1, false);
        if (up)
            wn(p + ".pool", din, 1, 3);
    }
    void snakeResBlock(const std::string& p, std::int64_t c, std::int64_t k, std::int64_t style,
                       std::size_t n)
    {
        for (std::size_t d = 0; d < n; ++d) {
            const std::string i = "." + std::to_string(d);
            wn(p + ".convs1" + i, c, c, k);
            wn(p + ".convs2" + i, c, c, k);
            linear(p + ".adain1" + i + ".fc", style, 2 * c);
            linear(p + ".adain2" + i + ".fc", style, 2 * c);
            add(p + ".alpha1" + i, {1, c, 1});
            add(p + ".alpha2" + i, {1, c, 1});
        }
    }
};

std::int64_t product(const std::vector<int>& v, std::size_t from)
{
    std::int64_t p = 1;
    for (std::size_t i = from; i < v.size(); ++i)
        p *= v[i];
    return p;
}

std::string shapeText(at::IntArrayRef shape)
{
    std::string s = "[";
    for (std::size_t i = 0; i < shape.size(); ++i)
        s += (i ? ", " : "") + std::to_string(shape[i]);
    return s + "]";
}

QString errorText(const std::exception& e)
{
    if (const auto* c10 = dynamic_cast<const c10::Error*>(&e))
        return QString::fromStdString(c10->what_without_backtrace()).section(QLatin1Char('\n'), 0, 0);
    return QString::fromUtf8(e.what()).section(QLatin1Char('\n'), 0, 0);
}

} // namespace

TensorShapes checkpointShapes(const KokoroConfig& c)
{
    ShapeList s;
    const std::int64_t H = c.albertHidden, E = c.albertEmbedding, hid = c.hiddenDim, sty = c.styleDim;
    // bert
    s.add("bert.embeddings.word_embeddings.weight", {c.nToken, E});
    s.add("bert.embeddings.position_embeddings.weight", {c.albertPositions, E});
    s.add("bert.embeddings.token_type_embeddings.weight", {2, E});
    s.norm("bert.embeddings.LayerNorm", E);
    s.linear("bert.encoder.embedding_hidden_mapping_in", E, H);
    const std::string layer = "bert.encoder.albert_layer_groups.0.albert_layers.0.";
    for (const char* n : {"query", "key", "value", "dense"})
        s.linear(layer + "attention." + n, H, H);
    s.norm(layer + "attention.LayerNorm", H);
    s.linear(layer + "ffn", H, c.albertIntermediate);
    s.linear(layer + "ffn_output", c.albertIntermediate, H);
    s.norm(layer + "full_layer_layer_norm", H);
    s.linear("bert.pooler", H, H);
    // bert_encoder
    s.add("bert_encoder.weight", {hid, H});
    s.add("bert_encoder.bias", {hid});
    // predictor
    for (int i = 0; i < c.nLayer; ++i) {
        s.lstm("predictor.text_encoder.lstms." + std::to_string(2 * i), hid + sty, hid / 2);
        s.linear("predictor.text_encoder.lstms." + std::to_string(2 * i + 1) + ".fc", sty, 2 * hid);
    }
    s.lstm("predictor.lstm", hid + sty, hid / 2);
    s.linear("predictor.duration_proj.linear_layer", hid, c.maxDur);
    s.lstm("predictor.shared", hid + sty, hid / 2);
    for (const char* branch : {"F0", "N"}) {
        const std::string p = std::string("predictor.") + branch + ".";
        s.adainResBlk(p + "0", hid, hid, sty, false);
        s.adainResBlk(p + "1", hid, hid / 2, sty, true);
        s.adainResBlk(p + "2", hid / 2, hid / 2, sty, false);
    }
    s.conv("predictor.F0_proj", hid / 2, 1, 1);
    s.conv("predictor.N_proj", hid / 2, 1, 1);
    // text_encoder
    s.add("text_encoder.embedding.weight", {c.nToken, hid});
    for (int i = 0; i < c.nLayer; ++i) {
        const std::string p = "text_encoder.cnn." + std::to_string(i);
        s.wn(p + ".0", hid, hid, c.textKernelSize);
        s.norm(p + ".1", hid, "gamma", "beta");
    }
    s.lstm("text_encoder.lstm", hid, hid / 2);
    // decoder
    const std::int64_t dw = c.decoderWidth, res = c.asrResWidth, up0 = c.upsampleInitialChannel;
    s.wn("decoder.F0_conv", 1, 1, 3);
    s.wn("decoder.N_conv", 1, 1, 3);
    s.wn("decoder.asr_res.0", res, hid, 1);
    s.adainResBlk("decoder.encode", hid + 2, dw, sty, false);
    for (int i = 0; i < 3; ++i)
        s.adainResBlk("decoder.decode." + std::to_string(i), dw + res + 2, dw, sty, false);
    s.adainResBlk("decoder.decode.3", dw + res + 2, up0, sty, true);
    const std::string g = "decoder.generator.";
    s.linear(g + "m_source.l_linear", 9, 1);
    const std::size_t stages = c.upsampleRates.size();
    const std::int64_t bins = c.istftNFFT + 2;
    for (std::size_t i = 0; i < stages; ++i) {
        const std::int64_t ch = up0 >> (i + 1);
        const std::string n = std::to_string(i);
        if (i + 1 < stages)
            s.conv(g + "noise_convs." + n, bins, ch, 2 * product(c.upsampleRates, i + 1));
        else
            s.conv(g + "noise_convs." + n, bins, ch, 1);
    }
    for (std::size_t i = 0; i < stages; ++i)
        s.snakeResBlock(g + "noise_res." + std::to_string(i), up0 >> (i + 1), i + 1 < stages ? 7 : 11, sty,
                        3);
    for (std::size_t i = 0; i < stages; ++i) {
        // Transposed: v is [in, out, k] and the norm runs per input channel; the bias is per output.
        s.wn(g + "ups." + std::to_string(i), up0 >> i, up0 >> (i + 1), c.upsampleKernelSizes[i], false);
        s.add(g + "ups." + std::to_string(i) + ".bias", {up0 >> (i + 1)});
    }
    for (std::size_t i = 0; i < stages; ++i)
        for (std::size_t j = 0; j < c.resblockKernelSizes.size(); ++j)
            s.snakeResBlock(g + "resblocks." + std::to_string(i * c.resblockKernelSizes.size() + j),
                            up0 >> (i + 1), c.resblockKernelSizes[j], sty, c.resblockDilations[j].size());
    s.wn(g + "conv_post", bins, up0 >> stages, 7);
    return s.list;
}

bool partOwns(Part part, const std::string& key)
{
    if (part == Part::all)
        return true;
    const bool frontend = key.rfind("decoder.", 0) != 0 || key.rfind("decoder.generator.m_source.", 0) == 0;
    return (part == Part::frontend) == frontend;
}

Result<Weights, ModelError> readCheckpoint(const std::vector<char>& bytes, const KokoroConfig& config,
                                           Part part, const QString& name)
{
    const QString prefix = QStringLiteral("Kokoro checkpoint ") + name;
    Weights found;
    try {
        const c10::IValue top = torch::jit::pickle_load(bytes);
        if (!top.isGenericDict())
            return fail(ModelError{prefix + QStringLiteral(" is not a dict of state dicts")});
        for (const auto& section : top.toGenericDict()) {
            if (!section.key().isString() || !section.value().isGenericDict())
                return fail(ModelError{prefix + QStringLiteral(" is not a dict of state dicts")});
            const std::string sectionName = section.key().toStringRef();
            for (const auto& entry : section.value().toGenericDict()) {
                if (!entry.key().isString() || !entry.value().isTensor())
                    return fail(ModelError{prefix + QStringLiteral(": section ") +
                                           QString::fromStdString(sectionName) +
                                           QStringLiteral(" holds something other than named tensors")});
                std::string key = entry.key().toStringRef();
                if (key.rfind("module.", 0) == 0)
                    key.erase(0, 7);
                found[sectionName + "." + key] = entry.value().toTensor();
            }
        }
    } catch (const std::exception& e) {
        return fail(ModelError{prefix + QStringLiteral(" could not be read: ") + errorText(e)});
    }

    Weights kept;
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
        if (partOwns(part, key))
            kept[key] = t.contiguous();
    }
    for (const auto& [key, tensor] : found)
        if (!known.count(key))
            return fail(ModelError{prefix + QStringLiteral(" holds an unexpected tensor ") +
                                   QString::fromStdString(key)});
    return kept;
}

std::vector<char> writeCheckpoint(const Weights& weights)
{
    c10::impl::GenericDict top(c10::StringType::get(), c10::AnyType::get());
    for (const std::string& section : checkpointSections()) {
        c10::impl::GenericDict dict(c10::StringType::get(), c10::TensorType::get());
        for (const auto& [key, tensor] : weights)
            if (key.rfind(section + ".", 0) == 0)
                dict.insert("module." + key.substr(section.size() + 1), tensor);
        if (dict.size())
            top.insert(section, dict);
    }
    return torch::jit::pickle_save(top);
}

// --- layers ---------------------------------------------------------------------------------------------

namespace {

// The part's folded tensors (KokoroWeightsFile.h) by key.
struct Store {
    const Weights& w;
    Tensor operator()(const std::string& key) const { return w.at(key); }
    Tensor optional(const std::string& key) const
    {
        const auto it = w.find(key);
        return it == w.end() ? Tensor() : it->second;
    }
};

struct Linear {
    Tensor w, b;
    Linear() = default;
    Linear(const Store& s, const std::string& p) : w(s(p + ".weight")), b(s(p + ".bias")) {}
    Tensor operator()(const Tensor& x) const { return parallelLinear(x, w, b); }
};

struct Conv {
    Tensor w, b;
    std::int64_t stride = 1, pad = 0, dilation = 1;
    Conv() = default;
    Conv(const Store& s, const std::string& p, std::int64_t stride_, std::int64_t pad_,
         std::int64_t dilation_ = 1)
        : w(s(p + ".weight")), b(s.optional(p + ".bias")), stride(stride_), pad(pad_), dilation(dilation_)
    {
    }
    Tensor operator()(const Tensor& x) const { return at::conv1d(x, w, b, {stride}, {pad}, {dilation}); }
};

// Bidirectional single-layer LSTM over [1, L, C], zero initial state.
struct BiLSTM {
    LstmDirection forward, backward;
    BiLSTM() = default;
    BiLSTM(const Store& s, const std::string& p)
    {
        for (const char* suffix : {"", "_reverse"}) {
            LstmDirection& d = std::string(suffix).empty() ? forward : backward;
            d.inputWeight = s(p + ".weight_ih_l0" + suffix);
            d.hiddenWeight = s(p + ".weight_hh_l0" + suffix);
            d.bias = s(p + ".bias_ih_l0" + suffix) + s(p + ".bias_hh_l0" + suffix);
        }
    }
    Tensor operator()(const Tensor& x) const { return bidirectionalLstm(x, forward, backward); }
};

// The style projection of an adaptive instance norm: γ and β, [1, 2C], from fc(s).
struct AdaIN {
    Linear fc;
    AdaIN() = default;
    AdaIN(const Store& s, const std::string& p) : fc(s, p + ".fc") {}
    Tensor operator()(const Tensor& style) const { return fc(style); }
};

struct AdainResBlk1d {
    AdaIN norm1, norm2;
    Conv conv1, conv2, conv1x1;
    Tensor poolWeight, poolBias; // the depthwise ×2 upsampling
    bool upsample = false, learnedShortcut = false;
    AdainResBlk1d() = default;
    AdainResBlk1d(const Store& s, const std::string& p, bool upsample_)
        : norm1(s, p + ".norm1"), norm2(s, p + ".norm2"), conv1(s, p + ".conv1", 1, 1),
          conv2(s, p + ".conv2", 1, 1), upsample(upsample_)
    {
        learnedShortcut = s.w.count(p + ".conv1x1.weight") > 0;
        if (learnedShortcut)
            conv1x1 = Conv(s, p + ".conv1x1", 1, 0);
        if (upsample) {
            poolWeight = s(p + ".pool.weight");
            poolBias = s(p + ".pool.bias");
        }
    }
    Tensor operator()(const Tensor& x, const Tensor& style) const
    {
        // A 1×1 convolution commutes with repeating frames, so it runs before the upsampling.
        Tensor shortcut = learnedShortcut ? conv1x1(x) : x;
        if (upsample)
            shortcut = at::repeat_interleave(shortcut, 2, 2);
        Tensor r = adaptiveNormLeaky(x, norm1(style), 0.2);
        if (upsample)
            r = depthwiseUpsample2(r, poolWeight, poolBias);
        r = conv2(adaptiveNormLeaky(conv1(r), norm2(style), 0.2));
        return r.add_(shortcut).mul_(1.0 / std::sqrt(2.0));
    }
};

struct SnakeResBlock {
    struct Stage {
        Conv convs1, convs2;
        AdaIN adain1, adain2;
        Tensor alpha1, alpha2;
    };
    std::vector<Stage> stages;
    SnakeResBlock() = default;
    SnakeResBlock(const Store& s, const std::string& p, std::int64_t k, const std::vector<int>& dilations)
    {
        for (std::size_t d = 0; d < dilations.size(); ++d) {
            const std::string i = "." + std::to_string(d);
            Stage st;
            st.convs1 = Conv(s, p + ".convs1" + i, 1, dilations[d] * (k - 1) / 2, dilations[d]);
            st.convs2 = Conv(s, p + ".convs2" + i, 1, (k - 1) / 2);
            st.adain1 = AdaIN(s, p + ".adain1" + i);
            st.adain2 = AdaIN(s, p + ".adain2" + i);
            st.alpha1 = s(p + ".alpha1" + i);
            st.alpha2 = s(p + ".alpha2" + i);
            stages.push_back(std::move(st));
        }
    }
    Tensor operator()(Tensor x, const Tensor& style) const
    {
        for (const Stage& st : stages) {
            Tensor t = st.convs1(adaptiveNormSnake(x, st.adain1(style), st.alpha1));
            t = st.convs2(adaptiveNormSnake(t, st.adain2(style), st.alpha2));
            x = t.add_(x);
        }
        return x;
    }
};

Tensor hann(int n)
{
    return at::hann_window(n, true, at::kFloat);
}

} // namespace

long long KokoroConfig::samplesPerFrame() const
{
    return 2 * product(upsampleRates, 0) * istftHop;
}

// --- frontend -------------------------------------------------------------------------------------------

struct KokoroFrontendNet::Impl {
    KokoroConfig c;
    // ALBERT
    Tensor word, position, tokenType, embLnW, embLnB;
    Linear mappingIn, query, key, value, dense, ffn, ffnOut;
    Tensor attnLnW, attnLnB, fullLnW, fullLnB;
    Linear bertEncoder;
    // predictor
    std::vector<BiLSTM> durLstms;
    std::vector<Linear> durNorms;
    BiLSTM durationLstm, shared;
    Linear durationProj;
    std::vector<AdainResBlk1d> f0Blocks, nBlocks;
    Conv f0Proj, nProj;
    // text encoder
    Tensor textEmbedding;
    std::vector<Conv> cnn;
    std::vector<std::pair<Tensor, Tensor>> cnnNorm;
    BiLSTM textLstm;
    // source
    Linear sourceLinear;
    Tensor window;

    Tensor albert(const Tensor& ids) const
    {
        const std::int64_t n = ids.size(0);
        const std::int64_t heads = c.albertHeads, dh = c.albertHidden / c.albertHeads;
        Tensor x = at::embedding(word, ids) + position.slice(0, 0, n) + tokenType[0];
        x = at::layer_norm(x, {c.albertEmbedding}, embLnW, embLnB, 1e-12);
        x = mappingIn(x.unsqueeze(0)); // [1, N, H]
        const auto split = [&](const Tensor& t) { return t.view({1, n, heads, dh}).transpose(1, 2); };
        for (int layer = 0; layer < c.albertLayers; ++layer) {
            const Tensor q = split(query(x)), k = split(key(x)), v = split(value(x));
            const Tensor scores = at::softmax(at::matmul(q, k.transpose(-1, -2)) / std::sqrt(double(dh)), -1);
            const Tensor context = at::matmul(scores, v).transpose(1, 2).reshape({1, n, c.albertHidden});
            const Tensor attention =
                at::layer_norm(x + dense(context), {c.albertHidden}, attnLnW, attnLnB, 1e-12);
            const Tensor f = ffnOut(at::gelu(ffn(attention), "tanh"));
            x = at::layer_norm(f + attention, {c.albertHidden}, fullLnW, fullLnB, 1e-12);
        }
        return x;
    }

    // The harmonic-plus-noise source and its spectrum, from F0 at the prosody frame rate.
    Tensor harmonics(const Tensor& f0, at::Generator& generator) const
    {
        const std::int64_t frames = f0.size(1);
        const std::int64_t upsample = product(c.upsampleRates, 0) * c.istftHop;
        const std::int64_t length = frames * upsample;
        const Tensor h = at::arange(1, 10, f0.options()).view({1, 9, 1});
        // The frame-rate phase increments equal the linear downsampling of the per-sample ones,
        // since f0 is constant within a frame. The initial random phase only touches sample 0,
        // which that downsampling never reads, so it cannot change the output.
        const Tensor increments = at::remainder(f0.unsqueeze(1) * h / double(sampleRate), 1.0);
        const Tensor phase = at::cumsum(increments, 2) * (2 * M_PI * double(upsample));
        const Tensor samplePhase = at::upsample_linear1d(phase, at::IntArrayRef{length}, false,
                                                         c10::optional<double>(double(upsample)));
        const Tensor voiced = (at::repeat_interleave(f0, upsample, 1) > 10.0).to(at::kFloat).unsqueeze(1);
        const Tensor noiseAmp = voiced * 0.003 + (1 - voiced) * (0.1 / 3);
        const Tensor noise = noiseAmp * at::randn({1, length, 9}, generator, f0.options()).transpose(1, 2);
        const Tensor excitation = at::sin(samplePhase) * 0.1 * voiced + noise;
        const Tensor source = at::tanh(sourceLinear(excitation.transpose(1, 2))).view({1, length});
        const Tensor spectrum = at::stft(source, c.istftNFFT, c.istftHop, c.istftNFFT, window, true,
                                         "reflect", false, true, true);
        return at::cat({at::abs(spectrum), at::angle(spectrum)}, 1);
    }
};

KokoroFrontendNet::KokoroFrontendNet(const KokoroConfig& config, const Weights& weights)
{
    auto impl = std::make_shared<Impl>();
    Impl& m = *impl;
    const Store s{weights};
    m.c = config;
    m.word = s("bert.embeddings.word_embeddings.weight");
    m.position = s("bert.embeddings.position_embeddings.weight");
    m.tokenType = s("bert.embeddings.token_type_embeddings.weight");
    m.embLnW = s("bert.embeddings.LayerNorm.weight");
    m.embLnB = s("bert.embeddings.LayerNorm.bias");
    m.mappingIn = Linear(s, "bert.encoder.embedding_hidden_mapping_in");
    const std::string layer = "bert.encoder.albert_layer_groups.0.albert_layers.0.";
    m.query = Linear(s, layer + "attention.query");
    m.key = Linear(s, layer + "attention.key");
    m.value = Linear(s, layer + "attention.value");
    m.dense = Linear(s, layer + "attention.dense");
    m.attnLnW = s(layer + "attention.LayerNorm.weight");
    m.attnLnB = s(layer + "attention.LayerNorm.bias");
    m.ffn = Linear(s, layer + "ffn");
    m.ffnOut = Linear(s, layer + "ffn_output");
    m.fullLnW = s(layer + "full_layer_layer_norm.weight");
    m.fullLnB = s(layer + "full_layer_layer_norm.bias");
    m.bertEncoder = Linear(s, "bert_encoder");
    for (int i = 0; i < config.nLayer; ++i) {
        m.durLstms.emplace_back(s, "predictor.text_encoder.lstms." + std::to_string(2 * i));
        m.durNorms.emplace_back(s, "predictor.text_encoder.lstms." + std::to_string(2 * i + 1) + ".fc");
    }
    m.durationLstm = BiLSTM(s, "predictor.lstm");
    m.shared = BiLSTM(s, "predictor.shared");
    m.durationProj = Linear(s, "predictor.duration_proj.linear_layer");
    for (int i = 0; i < 3; ++i) {
        m.f0Blocks.emplace_back(s, "predictor.F0." + std::to_string(i), i == 1);
        m.nBlocks.emplace_back(s, "predictor.N." + std::to_string(i), i == 1);
    }
    m.f0Proj = Conv(s, "predictor.F0_proj", 1, 0);
    m.nProj = Conv(s, "predictor.N_proj", 1, 0);
    m.textEmbedding = s("text_encoder.embedding.weight");
    for (int i = 0; i < config.nLayer; ++i) {
        const std::string p = "text_encoder.cnn." + std::to_string(i);
        m.cnn.emplace_back(s, p + ".0", 1, config.textKernelSize / 2);
        m.cnnNorm.emplace_back(s(p + ".1.gamma"), s(p + ".1.beta"));
    }
    m.textLstm = BiLSTM(s, "text_encoder.lstm");
    m.sourceLinear = Linear(s, "decoder.generator.m_source.l_linear");
    m.window = hann(config.istftNFFT);
    this->m = std::move(impl);
}

Result<FrontendResult, ModelError> KokoroFrontendNet::run(const Tensor& ids, const Tensor& style,
                                                          double speed, at::Generator generator) const
{
    const KokoroConfig& c = m->c;
    const std::int64_t n = ids.size(0);
    const Tensor prosodyStyle = style.slice(1, c.styleDim, 2 * c.styleDim); // [1, S]
    try {
        const Tensor dEn = m->bertEncoder(m->albert(ids)); // [1, N, hidden]
        const Tensor styleRows = prosodyStyle.unsqueeze(1).expand({1, n, c.styleDim});
        Tensor d = at::cat({dEn, styleRows}, 2);
        for (std::size_t i = 0; i < m->durLstms.size(); ++i) {
            Tensor x = m->durLstms[i](d);
            const Tensor h = m->durNorms[i](prosodyStyle).unsqueeze(1); // [1, 1, 2·hidden]
            x = at::layer_norm(x, {c.hiddenDim}, {}, {}, 1e-5);
            x = (1 + h.slice(2, 0, c.hiddenDim)) * x + h.slice(2, c.hiddenDim);
            d = at::cat({x, styleRows}, 2);
        }
        const Tensor logits = m->durationProj(m->durationLstm(d));
        const Tensor durations =
            at::round(at::sigmoid(logits).sum(-1) / speed).clamp_min(1).to(at::kLong).view({n});
        const std::int64_t frames = durations.sum().item<std::int64_t>();
        if (frames > c.maxFrames)
            return fail(ModelError{
                QStringLiteral("Kokoro frontend: the chunk needs %1 duration frames, more than the "
                               "limit of %2 (%3 s of audio); speak it in shorter pieces")
                    .arg(frames)
                    .arg(c.maxFrames)
                    .arg(double(c.maxFrames) * double(c.samplesPerFrame()) / sampleRate)});

        const Tensor en = at::repeat_interleave(d.transpose(1, 2), durations, 2); // [1, hidden+S, T]
        const Tensor sharedOut = m->shared(en.transpose(1, 2)).transpose(1, 2);   // [1, hidden, T]
        Tensor f0 = sharedOut, nn = sharedOut;
        for (const auto& block : m->f0Blocks)
            f0 = block(f0, prosodyStyle);
        for (const auto& block : m->nBlocks)
            nn = block(nn, prosodyStyle);
        f0 = m->f0Proj(f0).squeeze(1);
        nn = m->nProj(nn).squeeze(1);

        Tensor t = at::embedding(m->textEmbedding, ids).unsqueeze(0).transpose(1, 2); // [1, hidden, N]
        for (std::size_t i = 0; i < m->cnn.size(); ++i) {
            t = m->cnn[i](t);
            t = at::layer_norm(t.transpose(1, 2), {c.hiddenDim}, m->cnnNorm[i].first, m->cnnNorm[i].second,
                               1e-5)
                    .transpose(1, 2);
            t = at::leaky_relu(t, 0.2);
        }
        const Tensor tEn = m->textLstm(t.transpose(1, 2)).transpose(1, 2);

        FrontendResult r;
        r.durations = durations;
        r.frames = frames;
        r.asr = at::repeat_interleave(tEn, durations, 2).contiguous();
        r.f0 = f0.contiguous();
        r.n = nn.contiguous();
        r.har = m->harmonics(r.f0, generator).contiguous();
        return r;
    } catch (const std::exception& e) {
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
};

KokoroBackendNet::KokoroBackendNet(const KokoroConfig& config, const Weights& weights)
{
    auto impl = std::make_shared<Impl>();
    Impl& m = *impl;
    const Store s{weights};
    m.c = config;
    m.f0Conv = Conv(s, "decoder.F0_conv", 2, 1);
    m.nConv = Conv(s, "decoder.N_conv", 2, 1);
    m.asrRes = Conv(s, "decoder.asr_res.0", 1, 0);
    m.encode = AdainResBlk1d(s, "decoder.encode", false);
    for (int i = 0; i < 4; ++i)
        m.decode.emplace_back(s, "decoder.decode." + std::to_string(i), i == 3);
    const std::string g = "decoder.generator.";
    const std::size_t stages = config.upsampleRates.size();
    for (std::size_t i = 0; i < stages; ++i) {
        const std::string n = std::to_string(i);
        if (i + 1 < stages) {
            const std::int64_t strideF0 = product(config.upsampleRates, i + 1);
            m.noiseConvs.emplace_back(s, g + "noise_convs." + n, strideF0, (strideF0 + 1) / 2);
        } else {
            m.noiseConvs.emplace_back(s, g + "noise_convs." + n, 1, 0);
        }
        m.noiseRes.emplace_back(s, g + "noise_res." + n, i + 1 < stages ? 7 : 11, std::vector<int>{1, 3, 5});
        m.ups.emplace_back(s(g + "ups." + n + ".weight"), s(g + "ups." + n + ".bias"),
                           config.upsampleRates[i]);
        for (std::size_t j = 0; j < config.resblockKernelSizes.size(); ++j)
            m.resblocks.emplace_back(
                s, g + "resblocks." + std::to_string(i * config.resblockKernelSizes.size() + j),
                config.resblockKernelSizes[j], config.resblockDilations[j]);
    }
    m.convPost = Conv(s, g + "conv_post", 1, 3);
    m.window = hann(config.istftNFFT);
    this->m = std::move(impl);
}

Result<Tensor, ModelError> KokoroBackendNet::run(const Tensor& asr, const Tensor& f0, const Tensor& n,
                                                 const Tensor& har, const Tensor& styleContent) const
{
    const KokoroConfig& c = m->c;
    try {
        const Tensor f0c = m->f0Conv(f0.unsqueeze(1));
        const Tensor nc = m->nConv(n.unsqueeze(1));
        Tensor x = m->encode(at::cat({asr, f0c, nc}, 1), styleContent);
        const Tensor residual = m->asrRes(asr);
        bool concatenate = true;
        for (const auto& block : m->decode) {
            if (concatenate)
                x = at::cat({x, residual, f0c, nc}, 1);
            x = block(x, styleContent);
            if (block.upsample)
                concatenate = false;
        }
        const std::size_t stages = m->ups.size(), kernels = c.resblockKernelSizes.size();
        for (std::size_t i = 0; i < stages; ++i) {
            x = at::leaky_relu(x, 0.1);
            const Tensor source = m->noiseRes[i](m->noiseConvs[i](har), styleContent);
            x = m->ups[i](x);
            if (i + 1 == stages)
                x = at::reflection_pad1d(x, {1, 0});
            x.add_(source);
            Tensor sum = m->resblocks[i * kernels](x, styleContent);
            for (std::size_t j = 1; j < kernels; ++j)
                sum.add_(m->resblocks[i * kernels + j](x, styleContent));
            x = sum.div_(double(kernels));
        }
        x = m->convPost(at::leaky_relu(x, 0.01));
        const std::int64_t bins = c.istftNFFT / 2 + 1;
        const Tensor spectrum = at::polar(at::exp(x.slice(1, 0, bins)), at::sin(x.slice(1, bins)));
        const Tensor audio =
            at::istft(spectrum, c.istftNFFT, c.istftHop, c.istftNFFT, m->window, true, false, true);
        return audio.unsqueeze(1).contiguous();
    } catch (const std::exception& e) {
        return fail(ModelError{QStringLiteral("Kokoro backend failed: ") + errorText(e)});
    }
}

} // namespace vz::ml::kokoro
