/*
 * Turns an ONNX export of the Kokoro model into the weights the ATen networks use, and separately
 * reads the symbol table of tokenizer.json. The graph goes through one Mapping object, which first
 * visits the nodes that carry weights, finding each layer from the node's name, and then takes the
 * remaining tensors by their own names. Both routes end in the same check against the expected
 * keys and shapes. Refusals inside Mapping are thrown as std::string and become a ModelError in
 * readOnnxExport, so none leaves as an exception.
 */
#include "platform/ml/torch/KokoroOnnxExport.h"

#include "platform/ml/torch/KokoroWeightsFile.h"
#include "platform/ml/torch/detail/OnnxModel.h"

#include <nlohmann/json.hpp>

#include <bit>
#include <cctype>
#include <cstring>
#include <set>

namespace vz::ml::kokoro {

using at::Tensor;
using onnx::OnnxNode;
using onnx::OnnxTensor;

namespace {

// A named initializer's key in our networks: "encoder.<section>.…" and "decoder.decoder.…" are the
// export's wrappers around the checkpoint's five sections. Empty for any other name.
std::string keyOfName(std::string_view name)
{
    // Only the outer wrapper goes: 16 is the length of "decoder.decoder.", so
    // "decoder.decoder.generator.x" becomes "decoder.generator.x".
    if (name.starts_with("decoder.decoder."))
        return "decoder." + std::string(name.substr(16));
    // The dot that ends each section name keeps "bert." from matching "bert_encoder.…". A name
    // under "encoder." that starts with none of the four yields the empty key.
    if (name.starts_with("encoder."))
        for (const char* section : {"bert.", "bert_encoder.", "predictor.", "text_encoder."})
            if (name.substr(8).starts_with(section))
                return std::string(name.substr(8));
    return {};
}

// The layer a node belongs to, from its name: "/encoder/F0.1/conv1x1/Conv" is predictor.F0.1.conv1x1.
// The export runs the predictor's F0 and N branches in the encoder's own scope; a layer applied again
// gets "_<n>" on its scope ("query_3"); a Sequential's child is named "<parent>.<index>" below its parent.
// Empty when the name fits none of that.
std::string moduleOfNode(std::string_view nodeName)
{
    std::vector<std::string> segments;
    std::size_t at = 0;
    // The <= lets the last segment through: find returns npos there, min turns it into the length,
    // and at then ends one past it. "/encoder/F0.1/conv1x1/Conv" splits into "", "encoder",
    // "F0.1", "conv1x1", "Conv".
    while (at <= nodeName.size()) {
        const std::size_t slash = std::min(nodeName.find('/', at), nodeName.size());
        segments.emplace_back(nodeName.substr(at, slash - at));
        at = slash + 1;
    }
    // A leading "/" and the node's own label.
    if (segments.size() < 3 || !segments.front().empty())
        return {};
    // At least three segments came in, so one is left after both removals and segments[0] below
    // exists.
    segments.erase(segments.begin());
    segments.pop_back();
    std::vector<std::string> path;
    if (segments[0] == "decoder" && segments.size() > 1 && segments[1] == "decoder") {
        path.push_back("decoder");
        segments.erase(segments.begin(), segments.begin() + 2);
    } else if (segments[0] == "encoder" && segments.size() > 1) {
        const std::string& s = segments[1];
        if (s == "bert" || s == "bert_encoder" || s == "predictor" || s == "text_encoder") {
            path.push_back(s);
            segments.erase(segments.begin(), segments.begin() + 2);
        } else if (s.starts_with("F0.") || s.starts_with("N.") || s == "shared" || s == "F0_proj" ||
                   s == "N_proj") {
            path.push_back("predictor");
            // Only "encoder" is removed here, since "F0.1" or "shared" is itself the first step
            // below predictor. The branches above drop two segments because the second is already
            // in path.
            segments.erase(segments.begin());
        } else {
            return {};
        }
    } else {
        return {};
    }
    for (std::string s : segments) {
        std::size_t digits = s.size();
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(s[digits - 1])))
            --digits;
        // Digits count as a repeat number only right after an underscore: "query_3" becomes
        // "query", while "conv1x1" and "F0.1" keep theirs.
        if (digits > 0 && digits < s.size() && s[digits - 1] == '_')
            s.resize(digits - 1);
        if (s.empty())
            return {};
        // A child repeats its parent's name, so "convs" followed by "convs.0" must become
        // "convs.0" and not "convs.convs.0". The size test protects path[0], the section, from
        // being replaced.
        if (path.size() > 1 && s.starts_with(path.back() + "."))
            path.back() = s;
        else
            path.push_back(s);
    }
    std::string module;
    for (const std::string& p : path)
        module += (module.empty() ? "" : ".") + p;
    return module;
}

// The export's own STFT keeps fixed bases, which our networks compute.
bool exportBuffer(const std::string& key)
{
    // Tested in both passes, for convolution weights and for named tensors. Without it these bases
    // would reach put() as keys of the model.
    return key.starts_with("decoder.generator.stft.");
}

std::string quoted(std::string_view s)
{
    return "\"" + std::string(s) + "\"";
}

// One use maps one graph: run() moves the result out. The maps hold pointers and views into the
// graph, so the graph has to outlive this object, while the resulting tensors own their memory.
class Mapping {
public:
    Mapping(const onnx::OnnxGraph& graph, const KokoroConfig& config) : m_graph(graph)
    {
        for (const auto& [key, shape] : foldedShapes(config, Part::all))
            m_expected.emplace(key, shape);
    }

    // Throws the reason as a string on anything refused.
    Weights run()
    {
        for (const OnnxTensor& t : m_graph.initializers)
            if (!m_initializers.emplace(t.name, &t).second)
                throw "the initializer " + quoted(t.name) + " appears twice";
        // Every output gets an entry before any input is looked at, so the next loop records
        // consumers whatever the order of the nodes, and skips names that no node produces, such
        // as initializers.
        for (const OnnxNode& node : m_graph.nodes)
            for (const std::string_view output : node.outputs)
                m_consumersOf[output];
        for (const OnnxNode& node : m_graph.nodes)
            for (const std::string_view input : node.inputs)
                if (m_consumersOf.count(input))
                    m_consumersOf[input].push_back(&node);

        // This pass must come before the one by name. A MatMul weight needs transposing, and if it
        // is square, the shape check could not tell that the second pass had stored it unturned.
        for (const OnnxNode& node : m_graph.nodes) {
            if (node.opType == "Conv" || node.opType == "ConvTranspose")
                convolution(node);
            else if (node.opType == "MatMul")
                matMul(node);
            else if (node.opType == "Gemm")
                gemm(node);
            else if (node.opType == "LSTM")
                lstm(node);
        }
        // The rest of the named tensors by their names: embeddings, norms, biases, Snake alphas.
        for (const OnnxTensor& t : m_graph.initializers) {
            if (m_usedAsWeight.count(t.name))
                continue;
            const std::string key = keyOfName(t.name);
            if (key.empty())
                continue; // an unnamed constant of the graph
            if (!exportBuffer(key))
                put(key, t, floats(t, key));
        }
        // put() refuses keys that are not expected and this loop refuses missing ones, so a
        // returned map has exactly the expected keys. The first gap found ends the import.
        for (const auto& [key, shape] : m_expected)
            if (!m_weights.count(key))
                throw "the model's tensor " + key + " " + shapeText(shape) +
                    " is in none of the initializers";
        return std::move(m_weights);
    }

private:
    // Null both for an input the node does not have and for one that is computed in the graph
    // instead of stored.
    const OnnxTensor* initializer(const OnnxNode& node, std::size_t input) const
    {
        if (input >= node.inputs.size())
            return nullptr;
        const auto it = m_initializers.find(node.inputs[input]);
        return it == m_initializers.end() ? nullptr : it->second;
    }

    // The node's layer, from its name, checked against what the named bias beside it says.
    std::string module(const OnnxNode& node, const OnnxTensor* bias) const
    {
        const std::string fromName = moduleOfNode(node.name);
        if (fromName.empty())
            throw "the " + std::string(node.opType) + " node " + quoted(node.name) +
                " has a name that belongs to no layer of the model";
        if (bias) {
            const std::string key = keyOfName(bias->name);
            if (key.empty() || !key.ends_with(".bias") || key.substr(0, key.size() - 5) != fromName)
                throw "the " + std::string(node.opType) + " node " + quoted(node.name) + " (layer " +
                    fromName + ") takes the bias " + quoted(bias->name) + ", which belongs to another layer";
        }
        return fromName;
    }

    // Copies the values into a tensor of its own, so the result stays valid after the model's
    // bytes are gone. The key serves only the error message.
    Tensor floats(const OnnxTensor& t, const std::string& key) const
    {
        if (t.dataType != onnx::floatType)
            throw "the tensor " + quoted(t.name) + " for " + key + " is not float32 (data type " +
                std::to_string(t.dataType) + ")";
        const std::vector<std::int64_t> dims(t.dims.begin(), t.dims.end());
        Tensor out = at::empty(dims, at::kFloat);
        if (t.hasRaw) {
            static_assert(std::endian::native == std::endian::little,
                          "the export's raw data is little-endian");
            std::memcpy(out.data_ptr<float>(), t.raw.data(), t.raw.size());
        } else {
            std::memcpy(out.data_ptr<float>(), t.floats.data(), t.floats.size() * sizeof(float));
        }
        return out;
    }

    // The single way into m_weights. A layer applied several times arrives here once per node with
    // the same initializer, which is accepted and stores the same values again; a second
    // initializer for the same key is refused.
    void put(const std::string& key, const OnnxTensor& source, Tensor value)
    {
        const auto expected = m_expected.find(key);
        if (expected == m_expected.end())
            throw "the tensor " + quoted(source.name) + " maps onto " + key +
                ", which the model does not have";
        if (value.sizes() != at::IntArrayRef(expected->second))
            throw "the tensor " + quoted(source.name) + " for " + key + " has shape " +
                shapeText(value.sizes()) + ", expected " + shapeText(expected->second);
        const auto [it, fresh] = m_sources.emplace(key, source.name);
        if (!fresh && it->second != source.name)
            throw "both " + quoted(it->second) + " and " + quoted(source.name) + " map onto " + key;
        // A transposed matrix is only a view with swapped strides; contiguous() lays it out in row
        // order.
        m_weights[key] = value.contiguous();
    }

    void markWeight(const OnnxTensor& t) { m_usedAsWeight.insert(t.name); }

    // A weight that has a name of its own must be the one its layer gives.
    void checkOwnName(const OnnxTensor& t, const std::string& key) const
    {
        const std::string own = keyOfName(t.name);
        if (!own.empty() && own != key)
            throw "the tensor " + quoted(t.name) + " is used as the weight of " + key;
    }

    void convolution(const OnnxNode& node)
    {
        const OnnxTensor* w = initializer(node, 1);
        if (!w)
            return;
        // The export's inverse STFT runs as a transposed convolution with its fixed basis.
        if (exportBuffer(keyOfName(w->name)))
            return;
        // Input 2 is the optional bias, used here only to confirm the layer. It is stored later,
        // by its own name. The weight needs no transposing, as ONNX and PyTorch lay out
        // convolution kernels alike, transposed ones included.
        const std::string m = module(node, initializer(node, 2));
        const std::string key = m + ".weight";
        checkOwnName(*w, key);
        markWeight(*w);
        put(key, *w, floats(*w, key));
    }

    // The bias a MatMul's layer adds: the named ".bias" of the one Add that takes its output.
    const OnnxTensor* addedBias(const OnnxNode& node) const
    {
        if (node.outputs.size() != 1)
            return nullptr;
        const auto consumers = m_consumersOf.find(node.outputs[0]);
        if (consumers == m_consumersOf.end())
            return nullptr;
        // Add may have its operands in either order, so both are tried: with {bias, x}, i = 0
        // finds x at index 1 and the bias at index 0. Without a match the result is null and
        // module() relies on the node's name alone.
        for (const OnnxNode* c : consumers->second)
            if (c->opType == "Add" && c->inputs.size() == 2)
                for (std::size_t i = 0; i < 2; ++i)
                    if (c->inputs[1 - i] == node.outputs[0])
                        if (const OnnxTensor* b = initializer(*c, i);
                            b && keyOfName(b->name).ends_with(".bias"))
                            return b;
        return nullptr;
    }

    void matMul(const OnnxNode& node)
    {
        const OnnxTensor* w = initializer(node, 1);
        if (!w)
            return; // attention's products of activations
        const std::string key = module(node, addedBias(node)) + ".weight";
        checkOwnName(*w, key);
        markWeight(*w);
        if (w->dims.size() != 2)
            throw "the MatMul weight " + quoted(w->name) + " for " + key + " has shape " +
                shapeText(w->dims) + ", not two dimensions";
        // MatMul computes x·W, whereas a PyTorch linear layer computes x·Wᵀ. For 4 inputs and 3
        // outputs the stored [4, 3] therefore becomes [3, 4].
        put(key, *w, floats(*w, key).t()); // [in, out] → [out, in]
    }

    void gemm(const OnnxNode& node)
    {
        const OnnxTensor* w = initializer(node, 1);
        if (!w)
            return;
        const std::string key = module(node, initializer(node, 2)) + ".weight";
        checkOwnName(*w, key);
        markWeight(*w);
        // An attribute left out of the node takes ONNX's default: 0 for the transpose flags, 1 for
        // alpha and beta.
        const auto integer = [&](const char* name, std::int64_t absent) {
            const onnx::OnnxAttribute* a = node.attribute(name);
            return a ? a->i : absent;
        };
        const auto real = [&](const char* name) {
            const onnx::OnnxAttribute* a = node.attribute(name);
            return a ? a->f : 1.0f;
        };
        if (integer("transA", 0) != 0 || real("alpha") != 1.0f || real("beta") != 1.0f)
            throw "the Gemm node " + quoted(node.name) +
                " scales or transposes its input, which no layer does";
        // With transB = 1, Gemm itself transposes the weight, so it is stored as [out, in]
        // already. Otherwise it has MatMul's layout and is turned below.
        const bool transposed = integer("transB", 0) == 1;
        if (w->dims.size() != 2)
            throw "the Gemm weight " + quoted(w->name) + " for " + key + " has shape " + shapeText(w->dims) +
                ", not two dimensions";
        Tensor t = floats(*w, key);
        put(key, *w, transposed ? t : t.t());
    }

    void lstm(const OnnxNode& node)
    {
        // No bias is passed for a cross-check, because B packs the biases of both directions into
        // one tensor; the layer comes from the node's name alone.
        const std::string m = module(node, nullptr);
        const OnnxTensor* w = initializer(node, 1);
        const OnnxTensor* r = initializer(node, 2);
        const OnnxTensor* b = initializer(node, 3);
        if (!w || !r || !b)
            throw "the LSTM node " + quoted(node.name) + " (" + m + ") lacks a stored W, R or B";
        // An allowlist: attributes such as clip or input_forget would change the arithmetic, so
        // anything beyond these three is refused. Layout 0 is ONNX's default, with the sequence
        // dimension first.
        for (const onnx::OnnxAttribute& a : node.attributes) {
            const bool known = a.name == "hidden_size" || (a.name == "direction" && a.s == "bidirectional") ||
                               (a.name == "layout" && a.i == 0);
            if (!known)
                throw "the LSTM node " + quoted(node.name) + " has the attribute " + quoted(a.name) +
                    ", which the model's LSTMs do not have";
        }
        // Presence is enough here, since the loop has refused every other value. A missing
        // attribute would mean ONNX's default, "forward".
        if (!node.attribute("direction"))
            throw "the LSTM node " + quoted(node.name) + " is not bidirectional";
        for (const OnnxTensor* t : {w, r, b}) {
            // The key passed is the layer, not a tensor, so a W, R or B whose own name maps onto
            // some other key is refused.
            checkOwnName(*t, m);
            markWeight(*t);
        }
        // All sizes follow from W. With W [2, 1024, in], H is 256, R must be [2, 1024, 256] and B
        // [2, 2048].
        if (w->dims.size() != 3 || w->dims[0] != 2 || w->dims[1] % 4 || r->dims.size() != 3 ||
            r->dims != std::vector<std::int64_t>{2, w->dims[1], w->dims[1] / 4} || b->dims.size() != 2 ||
            b->dims != std::vector<std::int64_t>{2, 2 * w->dims[1]})
            throw "the LSTM node " + quoted(node.name) + " (" + m + ") has W " + shapeText(w->dims) + ", R " +
                shapeText(r->dims) + " and B " + shapeText(b->dims) +
                ", not [2, 4H, in], [2, 4H, H] and [2, 8H]";
        const std::int64_t hidden = w->dims[1] / 4;
        if (const onnx::OnnxAttribute* h = node.attribute("hidden_size"); h && h->i != hidden)
            throw "the LSTM node " + quoted(node.name) + " says hidden_size " + std::to_string(h->i) +
                ", its weights have " + std::to_string(hidden);
        const Tensor W = floats(*w, m), R = floats(*r, m), B = floats(*b, m);
        // ONNX's gates i, o, f, c in PyTorch's order i, f, g (= c), o.
        const auto gates = [&](const Tensor& t) {
            // The split gives g[0] = i, g[1] = o, g[2] = f, g[3] = c, hence the order 0, 2, 3, 1.
            // It works along dimension 0, so the same lambda serves matrices and bias vectors.
            const std::vector<Tensor> g = t.split(hidden, 0);
            return at::cat({g[0], g[2], g[3], g[1]}, 0);
        };
        for (std::int64_t direction = 0; direction < 2; ++direction) {
            const std::string suffix = direction ? "_l0_reverse" : "_l0";
            put(m + ".weight_ih" + suffix, *w, gates(W[direction]));
            put(m + ".weight_hh" + suffix, *r, gates(R[direction]));
            // Each row of B holds the four input biases followed by the four recurrent ones. For H
            // = 256, these are elements 0 to 1023 and 1024 to 2047.
            put(m + ".bias_ih" + suffix, *b, gates(B[direction].narrow(0, 0, 4 * hidden)));
            put(m + ".bias_hh" + suffix, *b, gates(B[direction].narrow(0, 4 * hidden, 4 * hidden)));
        }
    }

    const onnx::OnnxGraph& m_graph;
    std::map<std::string, std::vector<std::int64_t>> m_expected;
    std::map<std::string_view, const OnnxTensor*> m_initializers;
    // Keyed by the outputs of nodes only; a node that takes an output twice is listed twice.
    std::map<std::string_view, std::vector<const OnnxNode*>> m_consumersOf;
    std::set<std::string_view> m_usedAsWeight;
    // The initializer that first filled each key, which lets put() tell a reused layer from a
    // conflict. One initializer may stand under several keys, as those of an LSTM do.
    std::map<std::string, std::string_view> m_sources;
    Weights m_weights;
};

} // namespace

Result<Weights, ModelError> readOnnxExport(std::span<const char> bytes, const KokoroConfig& config,
                                           const QString& name)
{
    const QString prefix = QStringLiteral("Kokoro ONNX export ") + name;
    const onnx::OnnxReadResult model = onnx::readOnnxModel(bytes);
    if (!model.error.empty())
        return fail(
            ModelError{prefix + QStringLiteral(" is malformed: ") + QString::fromStdString(model.error)});
    try {
        return Mapping(model.graph, config).run();
    } catch (const std::string& why) {
        // A std::string is no std::exception, so the refusals of Mapping need this handler of
        // their own. The next one takes what ATen or the standard library throws.
        return fail(ModelError{prefix + QStringLiteral(": ") + QString::fromStdString(why)});
    } catch (const std::exception& e) {
        return fail(
            ModelError{prefix + QStringLiteral(" could not be read: ") + QString::fromUtf8(e.what())});
    }
}

// The returned map leaves out the boundary: "$" must have id 0, which is checked here and not
// passed on. Ids of the other symbols lie in 1…nToken - 1.
Result<std::map<std::string, int>, ModelError> readTokenizerVocabulary(const QByteArray& text,
                                                                       const KokoroConfig& config)
{
    const auto bad = [](const QString& what) {
        return fail(ModelError{QStringLiteral("Kokoro tokenizer.json ") + what});
    };
    std::map<std::string, int> vocab;
    try {
        const nlohmann::json j = nlohmann::json::parse(text.constData(), text.constData() + text.size());
        if (!j.is_object() || !j.contains("model") || !j.at("model").is_object() ||
            !j.at("model").contains("vocab") || !j.at("model").at("vocab").is_object())
            return bad(QStringLiteral("has no model.vocab mapping"));
        bool boundary = false;
        for (const auto& [symbol, id] : j.at("model").at("vocab").items()) {
            // The type is tested first because get would convert a fraction such as 3.7 to 3.
            if (!id.is_number_integer() || id.get<long long>() < 0 || id.get<long long>() >= config.nToken)
                return bad(QStringLiteral("maps a symbol to an id outside 0…%1").arg(config.nToken - 1));
            if (id.get<long long>() == 0) {
                if (symbol != "$")
                    return bad(QStringLiteral("gives the boundary id 0 to \"%1\", not to \"$\"")
                                   .arg(QString::fromStdString(symbol)));
                boundary = true;
                continue;
            }
            vocab[symbol] = int(id.get<long long>());
        }
        // This also catches a "$" with an id other than 0: it lands in vocab as a symbol, but
        // boundary stays false.
        if (!boundary || vocab.empty())
            return bad(QStringLiteral("lacks the boundary \"$\" or any symbol"));
    } catch (const std::exception& e) {
        return bad(QStringLiteral("is malformed: ") + QString::fromUtf8(e.what()));
    }
    return vocab;
}

} // namespace vz::ml::kokoro
