/*
 * Builds a model graph in memory, lets a test alter it, then serialises it to ONNX bytes.
 * exportGraph walks the folded weights, turns each into an initializer and, for the layers that
 * have one, a node that refers to it by name. exportScope and exportName derive those names from
 * the checkpoint keys. TestGraph::write then nests Proto messages from the inside out. Tensors and
 * nodes are tied together by name strings alone, so an edit to one must be carried to the other.
 */
#pragma once
// Writes protobuf messages by hand, and from folded Kokoro weights an ONNX graph laid out as the public
// export lays out its weights (weight norm folded into unnamed "…/Mul_output_0" tensors, MatMul weights
// transposed and unnamed, Gemm with transB, LSTMs as W, R, B with the gates i, o, f, c, a repeated
// ALBERT layer's nodes "_<n>", the STFT's named basis), for the reader's and the mapping's tests. Needs the
// torch headers (QT_NO_KEYWORDS).

#include "platform/ml/torch/KokoroNetworks.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace vz::ml::kokoro::onnxtest {

// One message's bytes, field by field.
struct Proto {
    std::string bytes;

    Proto& raw(const std::string& b)
    {
        bytes += b;
        return *this;
    }
    // Seven bits a byte, lowest group first, the top bit set while more follow: 300 becomes 0xAC
    // 0x02. The do-while matters for zero, which must still write one byte.
    Proto& varintValue(std::uint64_t v)
    {
        do {
            bytes += char((v & 0x7f) | (v > 0x7f ? 0x80 : 0));
            v >>= 7;
        } while (v);
        return *this;
    }
    // The field number sits above three bits of wire type, so field 5 with wire type 2 is 42, one
    // byte, while field 20 with wire type 0 is 160 and takes two.
    Proto& key(std::uint32_t field, int wire)
    {
        return varintValue(std::uint64_t(field) << 3 | unsigned(wire));
    }
    Proto& varint(std::uint32_t field, std::uint64_t v) { return key(field, 0).varintValue(v); }
    // Shifting the bytes out lowest first gives protobuf's little-endian order whatever the host's
    // own order is.
    Proto& fixed32(std::uint32_t field, std::uint32_t v)
    {
        key(field, 5);
        for (int i = 0; i < 4; ++i)
            bytes += char(v >> (8 * i) & 0xff);
        return *this;
    }
    Proto& fixed64(std::uint32_t field, std::uint64_t v)
    {
        key(field, 1);
        for (int i = 0; i < 8; ++i)
            bytes += char(v >> (8 * i) & 0xff);
        return *this;
    }
    // The length prefix lets the payload hold any bytes, zeros included, so raw tensor data goes
    // through here as well as names.
    Proto& string(std::uint32_t field, const std::string& s)
    {
        key(field, 2).varintValue(s.size());
        bytes += s;
        return *this;
    }
    // A nested message has the same wire form as a string. Its length comes first, so `m` must be
    // complete when passed; fields added to it afterwards do not reach this one.
    Proto& message(std::uint32_t field, const Proto& m) { return string(field, m.bytes); }
};

inline std::string floatBytes(const std::vector<float>& values)
{
    std::string out(values.size() * 4, '\0');
    std::memcpy(out.data(), values.data(), out.size());
    return out;
}

// A graph as the tests build and edit it before it is written.
struct TestTensor {
    std::string name;
    std::vector<std::int64_t> dims;
    std::vector<float> values;
    // ONNX's code for float. Changing it alters only the tag that write() emits: the payload is
    // still `values` as 32-bit floats.
    std::int32_t dataType = 1;
    // Marks the tensor's data location as external; write() still puts the values inline.
    bool external = false;
};

// exportGraph fills this by position in braces, so the order of the members is part of its use.
struct TestNode {
    std::string opType, name;
    std::vector<std::string> inputs, outputs;
    std::vector<std::pair<std::string, std::int64_t>> intAttributes;
    std::vector<std::pair<std::string, std::string>> stringAttributes;
};

struct TestGraph {
    std::vector<TestTensor> initializers;
    std::vector<TestNode> nodes;

    // The first match, or null when there is none. The pointer goes into the vector, so adding an
    // initializer may invalidate it; the same holds for node() and the nodes.
    TestTensor* find(const std::string& name)
    {
        for (TestTensor& t : initializers)
            if (t.name == name)
                return &t;
        return nullptr;
    }
    TestNode* node(const std::string& name)
    {
        for (TestNode& n : nodes)
            if (n.name == name)
                return &n;
        return nullptr;
    }

    // The numbers are those of ONNX's own schema: in a node 1 is an input, 2 an output, 3 the
    // name, 4 the operator and 5 an attribute. Inputs keep their order, which is what gives them
    // their meaning.
    std::string write() const
    {
        Proto graph;
        for (const TestNode& n : nodes) {
            Proto node;
            for (const std::string& i : n.inputs)
                node.string(1, i);
            for (const std::string& o : n.outputs)
                node.string(2, o);
            node.string(3, n.name).string(4, n.opType);
            // Field 20 is the attribute's type, 2 for an integer held in field 3 and, below, 3 for
            // a string held in field 4. A negative value would be written as its 64-bit two's
            // complement, ten bytes long.
            for (const auto& [name, value] : n.intAttributes)
                node.message(5, Proto().string(1, name).varint(3, std::uint64_t(value)).varint(20, 2));
            for (const auto& [name, value] : n.stringAttributes)
                node.message(5, Proto().string(1, name).string(4, value).varint(20, 3));
            graph.message(1, node);
        }
        for (const TestTensor& t : initializers) {
            Proto tensor;
            // One key per dimension, unpacked, in order; a scalar has no dimensions and writes
            // none.
            for (std::int64_t d : t.dims)
                tensor.varint(1, std::uint64_t(d));
            tensor.varint(2, std::uint64_t(t.dataType)).string(8, t.name).string(9, floatBytes(t.values));
            if (t.external)
                tensor.varint(14, 1);
            graph.message(5, tensor);
        }
        return Proto().varint(1, 8).string(2, "tests").message(7, graph).bytes;
    }
};

inline TestTensor testTensor(const std::string& name, const at::Tensor& t)
{
    // contiguous() is what makes a transposed view come out row by row in its new shape; its raw
    // storage would still be in the old order. `c` keeps the copied memory alive while the vectors
    // are filled.
    const at::Tensor c = t.to(at::kFloat).contiguous();
    return {name, std::vector<std::int64_t>(c.sizes().begin(), c.sizes().end()),
            std::vector<float>(c.data_ptr<float>(), c.data_ptr<float>() + c.numel())};
}

// "predictor.F0.1.conv1x1" → "/encoder/F0.1/conv1x1"; a Sequential's child "cnn.0.0" under "cnn.0".
inline std::string exportScope(const std::string& module)
{
    std::vector<std::string> tokens;
    // Running to `at <= size` lets the last token, which has no dot after it, be pushed too, and
    // gives even an empty name one token, so segments.front() below is valid.
    for (std::size_t at = 0; at <= module.size();) {
        const std::size_t dot = std::min(module.find('.', at), module.size());
        tokens.push_back(module.substr(at, dot - at));
        at = dot + 1;
    }
    std::vector<std::string> segments;
    for (const std::string& t : tokens) {
        if (!segments.empty() && !t.empty() && std::isdigit(static_cast<unsigned char>(t[0]))) {
            // A second index gets its parent as a scope of its own, as the export has it.
            if (segments.back().find('.') != std::string::npos && segments.back().back() != '.') {
                segments.push_back(segments.back() + "." + t);
                continue;
            }
            segments.back() += "." + t;
        } else {
            segments.push_back(t);
        }
    }
    std::string scope;
    // Copied before the erase, which shifts the other segments down so that segments[0] is the
    // part after the section.
    const std::string section = segments.front();
    segments.erase(segments.begin());
    if (section == "decoder")
        scope = "/decoder/decoder";
    else if (section == "predictor" && !segments.empty() &&
             (segments[0].rfind("F0.", 0) == 0 || segments[0].rfind("N.", 0) == 0 ||
              segments[0] == "shared" || segments[0] == "F0_proj" || segments[0] == "N_proj"))
        scope = "/encoder";
    else
        scope = "/encoder/" + section;
    for (const std::string& s : segments)
        scope += "/" + s;
    return scope;
}

// "decoder.a.weight" becomes "decoder.decoder.a.weight", while "predictor.a.weight" becomes
// "encoder.predictor.a.weight".
inline std::string exportName(const std::string& key)
{
    return key.rfind("decoder.", 0) == 0 ? "decoder." + key : "encoder." + key;
}

// The export's graph of the whole model from folded float32 weights (foldWeights(…, Part::all, full));
// `normed` names the layers whose weights are weight-normed in the checkpoint.
inline TestGraph exportGraph(const Weights& folded, const std::set<std::string>& normed, int albertLayers)
{
    TestGraph g;
    int counter = 0;
    std::set<std::string> done;
    const auto has = [&](const std::string& key) { return folded.count(key) > 0; };
    // Adds the tensor on the first call and only returns its name on later ones, so several nodes
    // can share one bias. A key absent from `folded` throws.
    const auto named = [&](const std::string& key) {
        if (done.insert(key).second)
            g.initializers.push_back(testTensor(exportName(key), folded.at(key)));
        return exportName(key);
    };
    for (const auto& [key, tensor] : folded) {
        if (done.count(key))
            continue;
        const std::size_t dot = key.rfind('.');
        const std::string module = key.substr(0, dot), leaf = key.substr(dot + 1);
        const std::string scope = exportScope(module);
        // This one key stands for the whole LSTM: its other seven tensors are fetched and marked
        // done here, and are passed over if the loop met them earlier.
        if (leaf == "weight_ih_l0") {
            const std::int64_t hidden = folded.at(module + ".weight_hh_l0").size(1);
            const auto gates = [&](const at::Tensor& t) { // i, f, g, o → i, o, f, c
                const std::vector<at::Tensor> s = t.split(hidden, 0);
                return at::cat({s[0], s[3], s[1], s[2]}, 0);
            };
            // Forward then reverse on a new first axis, as ONNX wants its directions. With H
            // hidden units the weights become [2, 4H, …], and each bias [2, 4H].
            const auto both = [&](const char* name) {
                done.insert(module + "." + name + "_l0");
                done.insert(module + "." + name + "_l0_reverse");
                return at::stack({gates(folded.at(module + "." + name + "_l0")),
                                  gates(folded.at(module + "." + name + "_l0_reverse"))});
            };
            const at::Tensor W = both("weight_ih"), R = both("weight_hh");
            // ONNX keeps input and recurrent biases in one tensor, joined along the gates: with H
            // = 2, two of [2, 8] give [2, 16].
            const at::Tensor B = at::cat({both("bias_ih"), both("bias_hh")}, 1);
            const std::string n = std::to_string(counter++);
            g.initializers.push_back(testTensor("onnx::LSTM_W" + n, W));
            g.initializers.push_back(testTensor("onnx::LSTM_R" + n, R));
            g.initializers.push_back(testTensor("onnx::LSTM_B" + n, B));
            g.nodes.push_back({"LSTM",
                               scope + "/LSTM",
                               {scope + "/Transpose_output_0", "onnx::LSTM_W" + n, "onnx::LSTM_R" + n,
                                "onnx::LSTM_B" + n, "", scope + "/ConstantOfShape_output_0"},
                               {scope + "/LSTM_output_0"},
                               {{"hidden_size", hidden}},
                               {{"direction", "bidirectional"}}});
            continue;
        }
        // Embeddings, norms and biases are named tensors, as are the Linear layers' only when run by Gemm.
        if (leaf != "weight" || tensor.dim() == 1 || (tensor.dim() == 2 && !has(module + ".bias")))
            continue; // named below
        const bool bias = has(module + ".bias");
        if (tensor.dim() == 3) {
            const bool transposed = module.size() > 5 && (module.ends_with(".pool") ||
                                                          module.find("generator.ups.") != std::string::npos);
            std::string weight = exportName(key);
            // The tensor's name now tells only the parent's scope and a number, so the layer can
            // be recognised only by the node that takes it as input. The key is marked done by
            // hand because named(), which would give it its checkpoint name, is bypassed.
            if (normed.count(module)) {
                const std::string parent = scope.substr(0, scope.rfind('/'));
                weight = parent + "/Mul_" + std::to_string(counter++) + "_output_0";
                g.initializers.push_back(testTensor(weight, tensor));
                done.insert(key);
            } else {
                named(key);
            }
            TestNode n{transposed ? "ConvTranspose" : "Conv",
                       scope + (transposed ? "/ConvTranspose" : "/Conv")};
            n.inputs = {scope + "/input", weight};
            if (bias)
                n.inputs.push_back(named(module + ".bias"));
            n.outputs = {n.name + "_output_0"};
            g.nodes.push_back(n);
        } else if (module.ends_with(".fc")) {
            // transB lets the weight stay [out, in] as the checkpoint has it, and so keep its
            // name.
            g.nodes.push_back({"Gemm",
                               scope + "/Gemm",
                               {"/style", named(key), named(module + ".bias")},
                               {scope + "/Gemm_output_0"},
                               {{"transB", 1}}});
        } else {
            const std::string weight = "onnx::MatMul_" + std::to_string(counter++);
            // MatMul multiplies x from the left, so a Linear from 3 to 5 features, [5, 3] in
            // torch, is stored as [3, 5].
            g.initializers.push_back(testTensor(weight, tensor.t()));
            done.insert(key);
            const bool repeated = module.find("albert_layers") != std::string::npos;
            // With three layers the scopes end in "", "_1" and "_2", all reading the same weight
            // and bias. With none, no node is made and the bias is left for the sweep below.
            for (int layer = 0; layer < (repeated ? albertLayers : 1); ++layer) {
                const std::string s = scope + (layer ? "_" + std::to_string(layer) : "");
                g.nodes.push_back(
                    {"MatMul", s + "/MatMul", {s + "/input", weight}, {s + "/MatMul_output_0"}});
                // The bias has a name but the weight has not; the MatMul output that both nodes
                // mention is what links them.
                g.nodes.push_back({"Add",
                                   s + "/Add",
                                   {named(module + ".bias"), s + "/MatMul_output_0"},
                                   {s + "/Add_output_0"}});
            }
        }
    }
    // Picks up what no node above took: embeddings, norms and any other parameter, each under its
    // exported name.
    for (const auto& [key, tensor] : folded)
        if (!done.count(key))
            named(key);
    // What the export holds besides the weights: the STFT's basis, an AdaLayerNorm's constant ones.
    g.initializers.push_back(
        testTensor("decoder.decoder.generator.stft.istft.stft.inverse_basis", at::ones({22, 1, 20})));
    g.nodes.push_back({"ConvTranspose",
                       "/decoder/decoder/generator/istft/stft/ConvTranspose",
                       {"/spectrum", "decoder.decoder.generator.stft.istft.stft.inverse_basis"},
                       {"/audio"}});
    g.initializers.push_back(
        testTensor("/encoder/predictor/text_encoder/lstms.1/Constant_7_output_0", at::ones({4})));
    // The constant stands as the norm's scale input, a tensor that matches no key of `folded`.
    g.nodes.push_back({"LayerNormalization",
                       "/encoder/predictor/text_encoder/lstms.1/LayerNormalization",
                       {"/x", "/encoder/predictor/text_encoder/lstms.1/Constant_7_output_0"},
                       {"/y"}});
    return g;
}

} // namespace vz::ml::kokoro::onnxtest
