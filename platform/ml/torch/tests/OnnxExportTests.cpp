// The ONNX reader on hand-made messages, and the export's weights mapped onto our networks on a tiny
// export written in the public export's conventions: the same payload as the checkpoint of those weights,
// and a refusal for whatever does not map exactly.
#include "platform/ml/CompiledModel.h"
#include "platform/ml/torch/KokoroNetworks.h"
#include "platform/ml/torch/KokoroOnnxExport.h"
#include "platform/ml/torch/KokoroTorch.h"
#include "platform/ml/torch/KokoroWeightsFile.h"
#include "platform/ml/torch/detail/OnnxModel.h"
#include "platform/ml/torch/tests/OnnxExportWriter.h"
#include "platform/ml/torch/tests/RandomKokoroWeights.h"

#include <c10/core/InferenceMode.h>
#include <torch/csrc/jit/serialization/pickle.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace vz;
using namespace vz::ml;
using namespace vz::ml::kokoro;
using namespace vz::ml::kokoro::onnxtest;

namespace onnx_export_tests {

// The span borrows the string's characters without copying them, so it is valid only while the
// string lives and keeps its contents.
std::span<const char> bytesOf(const std::string& s)
{
    return {s.data(), s.size()};
}

// Reduces a read to its error text. An empty text means the model was accepted, which is what the
// intact model in the prefix test must give.
std::string errorOf(const std::string& model)
{
    return onnx::readOnnxModel(bytesOf(model)).error;
}

// Wraps a graph in the smallest model used here: one integer in field 1, then the graph as a
// length-prefixed message in field 7. Both the accepted and the malformed cases build on it, so a
// refusal comes from the graph inside and not from the wrapping.
std::string modelWith(const Proto& graph)
{
    return Proto().varint(1, 8).message(7, graph).bytes;
}

// Puts the tensor in field 5 of an otherwise empty graph, so the reader's messages call it
// graph.initializer[0].
std::string graphWithTensor(const Proto& tensor)
{
    return modelWith(Proto().message(5, tensor));
}

// Protobuf allows a repeated number to arrive packed in one byte string or as one field per value,
// and a reader has to take both. This test mixes the two forms for dimensions, floats and integer
// lists, and puts fields the reader has no use for at the model, graph and tensor levels to show
// that they are stepped over.
TEST(OnnxModelReader, ReadsInitializersNodesAndAttributesAndSkipsTheRest)
{
    // The first three tensors carry float32 data in the three ways the format permits: raw bytes
    // in field 9, packed floats in field 4 with wire type 2, and a single float in field 4 with
    // wire type 5. The dimensions vary as well: "raw" gives 2 and 3 as separate varints, "packed"
    // gives its 2 inside a byte string.
    Proto graph;
    graph.string(2, "g")
        .message(5, Proto()
                        .varint(1, 2)
                        .varint(1, 3)
                        .varint(2, 1)
                        .string(8, "raw")
                        .string(9, floatBytes({1, 2, 3, 4, 5, 6}))
                        .fixed64(99, 7))
        .message(5, Proto()
                        .string(1, std::string("\x02", 1))
                        .varint(2, 1)
                        .string(8, "packed")
                        .string(4, floatBytes({0.5f, -1.5f})))
        .message(5, Proto().varint(1, 1).varint(2, 1).string(8, "unpacked").fixed32(4, 0x40490fdbu))
        // A constant of another type keeps its bytes unread.
        .message(5, Proto().varint(1, 1).varint(2, 7).string(8, "ints").string(7, std::string("\x05", 1)))
        .message(
            1,
            Proto()
                .string(1, "x")
                .string(1, "raw")
                .string(1, "")
                .string(2, "y")
                .string(3, "/encoder/layer/Conv")
                .string(4, "Conv")
                .string(7, "ai.onnx")
                .message(5, Proto().string(1, "group").varint(3, 4).varint(20, 2))
                .message(5, Proto().string(1, "alpha").fixed32(2, 0x3f800000u).varint(20, 1))
                .message(5, Proto().string(1, "direction").string(4, "bidirectional").varint(20, 3))
                .message(5, Proto().string(1, "pads").string(8, std::string("\x01\x7f", 2)).varint(20, 7))
                .message(5, Proto().string(1, "strides").varint(8, 2).varint(8, 3))
                // A subgraph is skipped whole, however it nests.
                .message(5, Proto().string(1, "body").message(6, Proto().message(1, Proto().string(4, "X")))))
        .string(11, "input value info");
    const auto result = onnx::readOnnxModel(
        bytesOf(Proto().varint(1, 8).string(2, "producer").message(7, graph).fixed32(30, 1).bytes));
    ASSERT_EQ(result.error, "");
    const onnx::OnnxGraph& g = result.graph;
    // The sizes are asserted, not just expected, because the lines after them index into the
    // vectors. Initializers keep the order in which they were written.
    ASSERT_EQ(g.initializers.size(), 4u);
    EXPECT_EQ(g.initializers[0].name, "raw");
    EXPECT_EQ(g.initializers[0].dims, (std::vector<std::int64_t>{2, 3}));
    ASSERT_TRUE(g.initializers[0].hasRaw);
    float third;
    // Byte 8 is where the third float begins, after two of 4 bytes each. It is copied out with
    // memcpy because raw bytes inside a message have no guaranteed alignment for a float.
    std::memcpy(&third, g.initializers[0].raw.data() + 8, 4);
    EXPECT_EQ(third, 3.0f);
    EXPECT_EQ(g.initializers[1].floats, (std::vector<float>{0.5f, -1.5f}));
    EXPECT_FALSE(g.initializers[1].hasRaw);
    ASSERT_EQ(g.initializers[2].floats.size(), 1u);
    // The bit pattern 0x40490fdb written above is pi rounded to float32, so this also checks that
    // the four bytes are taken in little-endian order.
    EXPECT_FLOAT_EQ(g.initializers[2].floats[0], 3.14159274f);
    EXPECT_EQ(g.initializers[3].dataType, 7);
    ASSERT_EQ(g.nodes.size(), 1u);
    const onnx::OnnxNode& n = g.nodes[0];
    // The empty third name must stay in the list: ONNX marks an omitted optional input that way,
    // and dropping it would shift the positions of the inputs after it.
    EXPECT_EQ(n.inputs, (std::vector<std::string_view>{"x", "raw", ""}));
    EXPECT_EQ(n.outputs, (std::vector<std::string_view>{"y"}));
    EXPECT_EQ(n.name, "/encoder/layer/Conv");
    EXPECT_EQ(n.opType, "Conv");
    EXPECT_EQ(n.domain, "ai.onnx");
    ASSERT_TRUE(n.attribute("group"));
    EXPECT_EQ(n.attribute("group")->i, 4);
    EXPECT_EQ(n.attribute("alpha")->f, 1.0f);
    EXPECT_EQ(n.attribute("direction")->s, "bidirectional");
    // Packed form: the bytes 0x01 and 0x7f are each a whole varint, since neither has its top bit
    // set, and give 1 and 127. The strides below come from two separate varint fields instead, and
    // from an attribute written without the type field 20 that the others carry.
    EXPECT_EQ(n.attribute("pads")->ints, (std::vector<std::int64_t>{1, 127}));
    EXPECT_EQ(n.attribute("strides")->ints, (std::vector<std::int64_t>{2, 3}));
    // An absent attribute is a null pointer, not a default value, so a caller has to test the
    // result before reading through it.
    EXPECT_EQ(n.attribute("missing"), nullptr);
}

// Each message is broken in one way, and the expected text includes the place where that matters:
// a path such as graph.node[0].attribute[0] is built from the nesting and the index of the element
// being read.
TEST(OnnxModelReader, RefusesMalformedMessagesSayingWhere)
{
    // Well-formed on its own at 13 bytes. The case that uses it announces 50, so the fault lies
    // only in the length in front of it.
    const Proto goodTensor = Proto().varint(1, 1).varint(2, 1).string(8, "t").string(9, floatBytes({1}));
    // The error is a fragment to be found in the message, not the whole message, so a case can pin
    // down just the part that identifies the refusal.
    struct Case {
        const char* what;
        std::string model;
        const char* error;
    };
    // Nine bytes of 7 bits each fill 63 bits, so a tenth byte may add only one more. Here it is
    // 0x02, whose set bit would be bit 64, one past the end of a 64-bit value.
    const std::string tenBytes = "\x80\x80\x80\x80\x80\x80\x80\x80\x80\x02";
    // Sizes are checked against dimensions in bytes: a dimension of 2 needs 8 bytes of float32,
    // and one raw float supplies 4. A dimension of -2 is written as its 64-bit two's complement,
    // as protobuf does for negative integers. Two dimensions of 2^40 multiply to 2^80, which no
    // 64-bit count can hold, so the product has to be checked as it is formed.
    const Case cases[] = {
        {"nothing", "", "the model has no graph"},
        {"a graph's length past the end", Proto().key(7, 2).varintValue(100).raw("abc").bytes,
         "the model has field 7 of 100 bytes, but only 3 are left"},
        {"a tensor's length past its graph",
         modelWith(Proto().key(5, 2).varintValue(50).raw(goodTensor.bytes)),
         "graph has field 5 of 50 bytes, but only"},
        {"a truncated varint", Proto().key(1, 0).raw("\x80\x80").bytes,
         "the model is truncated inside a skipped value"},
        {"a varint of eleven bytes", Proto().key(1, 0).raw(tenBytes.substr(0, 9) + "\x80\x80\x01").bytes,
         "more than"},
        {"a varint beyond 64 bits", Proto().key(1, 0).raw(tenBytes).bytes, "more than 64 bits"},
        {"a truncated key", std::string("\x80", 1), "truncated inside a field key"},
        {"field number 0", Proto().key(0, 0).varintValue(1).bytes, "the model has a field numbered 0"},
        {"a group", Proto().key(3, 3).bytes, "wire type 3"},
        {"a truncated fixed64", Proto().key(9, 1).raw("1234").bytes, "truncated inside a 64-bit value"},
        {"a truncated fixed32", modelWith(Proto().message(5, Proto().key(4, 5).raw("12"))),
         "graph.initializer[0] is truncated inside a 32-bit value"},
        {"two graphs", modelWith(Proto()) + Proto().message(7, Proto()).bytes,
         "the model has more than one graph"},
        {"a graph as an integer", Proto().varint(7, 1).bytes,
         "the model has field 7 of wire type 0, expected 2"},
        {"a name as an integer", graphWithTensor(Proto().varint(8, 3)),
         "graph.initializer[0] has field 8 of wire type 0, expected 2"},
        {"an op type as fixed32", modelWith(Proto().message(1, Proto().fixed32(4, 1))),
         "graph.node[0] has field 4 of wire type 5, expected 2"},
        {"an attribute's int as bytes",
         modelWith(Proto().message(1, Proto().string(4, "Gemm").message(5, Proto().string(3, "x")))),
         "graph.node[0].attribute[0] has field 3 of wire type 2, expected 0"},
        {"raw data shorter than the dims",
         graphWithTensor(Proto().varint(1, 2).varint(2, 1).string(9, floatBytes({1}))),
         "holds 4 bytes of float32, its dimensions need 8"},
        {"float data longer than the dims",
         graphWithTensor(Proto().varint(1, 1).varint(2, 1).string(4, floatBytes({1, 2}))),
         "holds 8 bytes of float32, its dimensions need 4"},
        {"packed floats of a ragged length", graphWithTensor(Proto().varint(2, 1).string(4, "abcde")),
         "not a multiple of 4"},
        {"a negative dimension",
         graphWithTensor(Proto().varint(1, std::uint64_t(-2)).varint(2, 1).string(9, "")),
         "has the negative dimension -2"},
        {"dimensions that overflow",
         graphWithTensor(Proto().varint(1, 1ull << 40).varint(1, 1ull << 40).varint(2, 1).string(9, "")),
         "whose product overflows"},
        {"too many dimensions", graphWithTensor(Proto().string(1, std::string(40, '\x01')).varint(2, 1)),
         "more than 32 values"},
        {"both raw and float data",
         graphWithTensor(Proto().varint(1, 1).varint(2, 1).string(9, floatBytes({1})).fixed32(4, 0)),
         "has both raw_data and float_data"},
        {"external data", graphWithTensor(Proto().varint(2, 1).message(13, Proto().string(1, "location"))),
         "keeps its data in another file"},
        {"an external location", graphWithTensor(Proto().varint(2, 1).varint(14, 1)),
         "keeps its data in another file"},
        {"a segment", graphWithTensor(Proto().message(3, Proto().varint(1, 0))), "is a segment of a tensor"},
    };
    for (const Case& c : cases) {
        const auto result = onnx::readOnnxModel(bytesOf(c.model));
        EXPECT_NE(result.error.find(c.error), std::string::npos)
            << c.what << ": \"" << result.error << "\", expected \"" << c.error << "\"";
        // A refusal hands back an empty graph, even where nodes or tensors had been read before
        // the error, so no caller can go on with half a model.
        EXPECT_TRUE(result.graph.nodes.empty() && result.graph.initializers.empty()) << c.what;
    }
}

// Only returning normally is required of the damaged models. Their results are discarded because
// some damage still leaves a readable message, for instance a changed letter in a name.
TEST(OnnxModelReader, EveryPrefixAndEveryCorruptedByteEndsCleanly)
{
    const std::string model = modelWith(
        Proto()
            .message(1, Proto()
                            .string(1, "a")
                            .string(3, "n")
                            .string(4, "MatMul")
                            .message(5, Proto().string(1, "k").string(8, std::string("\x01\x02", 2))))
            .message(5, Proto().varint(1, 2).varint(2, 1).string(8, "w").string(9, floatBytes({1, 2}))));
    // The undamaged model must be accepted first. Otherwise the loops below could all stop at the
    // same early refusal and never reach the deeper parsing.
    ASSERT_EQ(errorOf(model), "");
    for (std::size_t length = 0; length < model.size(); ++length)
        (void)errorOf(model.substr(0, length));
    // The values are chosen for their effect on varints: 0x00 and 0x7f end one with the smallest
    // and largest 7-bit group, 0x80 and 0xff ask for another byte with those same groups. Lengths
    // and keys are varints too, so this also disturbs the nesting. Each round starts from a fresh
    // copy, so exactly one position is altered at a time.
    for (std::size_t at = 0; at < model.size(); ++at)
        for (const char value : {'\x00', '\x7f', '\x80', '\xff'}) {
            std::string corrupted = model;
            corrupted[at] = value;
            (void)errorOf(corrupted);
        }
}

// --- the export's weights ----------------------------------------------------------------------------

const char* tinyConfigJson = R"({
  "hidden_dim": 16, "style_dim": 8, "decoder_width": 32, "asr_res_width": 8, "max_frames": 400,
  "plbert": {"hidden_size": 16, "num_attention_heads": 2, "intermediate_size": 32,
             "max_position_embeddings": 64, "num_hidden_layers": 2, "embedding_size": 8},
  "istftnet": {"upsample_initial_channel": 16},
  "vocab": {"a": 43, "b": 44, " ": 16, ".": 4}
})";

// The same four characters and ids as the vocab in the configuration, plus "$" at the boundary id
// 0. The two must stay in step, since the payloads built from the export and the checkpoint are
// compared file by file.
const char* tinyTokenizerJson = R"({"model": {"vocab": {"$": 0, "a": 43, "b": 44, " ": 16, ".": 4}}})";

// Parses the same text that the tests write out as config.json, so the shapes of the generated
// weights agree with the configuration the payload builder reads from disk.
KokoroConfig tinyConfig()
{
    return parseKokoroConfig(QByteArray(tinyConfigJson)).value();
}

// One set of random weights in three forms: as a checkpoint, folded into plain weights, and as an
// export graph made from the folded ones. Since all derive from the same tensors, results can be
// compared for exact equality. The configuration is a member initializer and so is ready before
// the constructor's body uses it.
struct TinyModel {
    KokoroConfig config = tinyConfig();
    Weights checkpoint, folded;
    TestGraph graph;

    TinyModel()
    {
        // Covers only the constructor. A test that goes on working with these tensors opens its
        // own guard first.
        c10::InferenceMode guard;
        checkpoint = randomWeights(config, 11, 0.2, -2.5);
        folded = foldWeights(checkpoint, config, Part::all, WeightStorage::full);
        // Collects the layers whose weight the checkpoint stores under weight normalisation,
        // recognised by a key ending in ".weight_v". Cutting those 9 characters leaves the layer's
        // name: "a.conv1.weight_v" becomes "a.conv1". The folded weights no longer show this, so
        // it is passed to the graph separately.
        std::set<std::string> normed;
        for (const auto& [key, shape] : checkpointShapes(config))
            if (key.ends_with(".weight_v"))
                normed.insert(key.substr(0, key.size() - 9));
        graph = exportGraph(folded, normed, config.albertLayers);
    }
};

// Returns void because the fatal gtest assertions inside need it. A failure there leaves only this
// function, and the calling test continues.
void writeFile(const QString& path, const QByteArray& bytes)
{
    // QFile does not create missing folders, so the parent path is made before opening.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty, the same as a file without content.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds two source folders from the same weights, configuration and voices, one in the export's
// layout and one in the checkpoint's, runs both through buildKokoroPayload and requires equal
// results. The comparisons are exact, without tolerance, because neither route may change a value.
TEST(KokoroOnnxExport, TheExportGivesThePayloadOfTheCheckpointOfItsWeights)
{
    c10::InferenceMode guard;
    installKokoroTorchRuntime();
    const TinyModel tiny;
    QTemporaryDir dir;
    const QString fromExport = dir.path() + "/export", fromCheckpoint = dir.path() + "/checkpoint";
    // Kept in a named variable because the span given to readOnnxExport further down views this
    // string.
    const std::string model = tiny.graph.write();
    writeFile(fromExport + "/onnx/model.onnx", QByteArray::fromStdString(model));
    writeFile(fromExport + "/tokenizer.json", tinyTokenizerJson);
    writeFile(fromExport + "/config.json", tinyConfigJson);
    const std::vector<char> checkpoint = writeCheckpoint(tiny.checkpoint);
    writeFile(fromCheckpoint + "/kokoro-v1_0.pth",
              QByteArray(checkpoint.data(), qsizetype(checkpoint.size())));
    writeFile(fromCheckpoint + "/config.json", tinyConfigJson);
    for (const char* voice : {"af_test", "bm_other"}) {
        // The same pack goes to both folders: for the export as bare floats without a header, 510
        // * 16 * 4 = 32640 bytes, and for the checkpoint as a pickled tensor.
        const at::Tensor pack = at::randn({510, 1, 16});
        writeFile(fromExport + "/voices/" + voice + ".bin",
                  QByteArray(reinterpret_cast<const char*>(pack.data_ptr<float>()), 510 * 16 * 4));
        const std::vector<char> pt = torch::jit::pickle_save(pack);
        writeFile(fromCheckpoint + "/voices/" + voice + ".pt", QByteArray(pt.data(), qsizetype(pt.size())));
    }

    // The mapping alone gives the folded tensors themselves.
    auto read = readOnnxExport(bytesOf(model), tiny.config, "tiny");
    ASSERT_TRUE(read.ok()) << qPrintable(read.error().message);
    // With equal sizes, finding every folded key in the result also proves that the result has no
    // extra ones. The loop alone would not notice a surplus tensor.
    ASSERT_EQ(read->size(), tiny.folded.size());
    for (const auto& [key, tensor] : tiny.folded)
        EXPECT_TRUE(read->count(key) && at::equal(read->at(key), tensor)) << key;

    auto a = buildKokoroPayload(fromExport, dir.path() + "/payload-export");
    ASSERT_TRUE(a.ok()) << qPrintable(a.error().message);
    auto b = buildKokoroPayload(fromCheckpoint, dir.path() + "/payload-checkpoint");
    ASSERT_TRUE(b.ok()) << qPrintable(b.error().message);
    // The builder returns the names of the voices, without their file extensions, and the same
    // list whether they came from .bin or .pt files.
    EXPECT_EQ(a.value(), (QStringList{"af_test", "bm_other"}));
    EXPECT_EQ(a.value(), b.value());
    for (const auto& [folder, part] : {std::pair{"/kokoro_frontend.mlmodelc", Part::frontend},
                                       std::pair{"/kokoro_backend.mlmodelc", Part::backend}}) {
        auto ours =
            readWeightsFile(dir.path() + "/payload-export" + folder + "/weights.bin", tiny.config, part);
        auto theirs =
            readWeightsFile(dir.path() + "/payload-checkpoint" + folder + "/weights.bin", tiny.config, part);
        // Both reads must have succeeded before either is dereferenced below.
        ASSERT_TRUE(ours.ok() && theirs.ok());
        ASSERT_EQ(ours->size(), theirs->size());
        for (const auto& [key, tensor] : theirs.value())
            EXPECT_TRUE(at::equal(ours->at(key), tensor)) << key;
        // The configuration travels into each model folder byte for byte, not re-serialised, so it
        // is compared with the original text.
        EXPECT_EQ(readFile(dir.path() + "/payload-export" + folder + "/config.json"),
                  QByteArray(tinyConfigJson));
    }
    for (const char* file :
         {"/voices/af_test.bin", "/voices/bm_other.bin", "/voice-catalog.json", "/vocab_index.json"})
        EXPECT_EQ(readFile(dir.path() + "/payload-export" + file),
                  readFile(dir.path() + "/payload-checkpoint" + file))
            << file;

    // A voice pack of the wrong size is refused, naming it.
    writeFile(fromExport + "/voices/zz_short.bin", QByteArray(100, '\0'));
    // The short pack has 100 bytes where 32640 are needed. This build is aimed at the folder that
    // already holds the good payload, and the frontend is loaded from there afterwards, so the
    // test also depends on a refused build leaving the earlier frontend in place.
    auto refused = buildKokoroPayload(fromExport, dir.path() + "/payload-export");
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(
        refused.error().message.contains("zz_short.bin is not a float32 tensor of shape [510, 1, 16]"))
        << qPrintable(refused.error().message);
    // The export's payload runs.
    auto front = CompiledModel::load(dir.path() + "/payload-export/kokoro_frontend.mlmodelc",
                                     ModelConfiguration{ComputeUnits::cpuOnly, 1});
    ASSERT_TRUE(front.ok()) << qPrintable(front.error().message);
}

// Each case makes one edit to a copy of a graph that maps completely, so the refusal can only come
// from that edit. The messages have to name the tensor or node concerned, and for most cases also
// the weight it was meant for.
TEST(KokoroOnnxExport, WhatDoesNotMapExactlyIsRefusedNamingTheTensor)
{
    c10::InferenceMode guard;
    const TinyModel tiny;
    // Goes through the node because this weight has no layer name of its own, only a generated one
    // starting with "onnx::MatMul_". The node's second input gives that name, and the initializer
    // is looked up by it.
    const auto matMulWeight = [](TestGraph& g, const std::string& node) {
        return g.find(g.node(node)->inputs[1]);
    };
    // Every fragment in errors has to appear in the message, in any order. The edit works on the
    // graph before it is serialised.
    struct Case {
        const char* what;
        std::function<void(TestGraph&)> edit;
        std::vector<std::string> errors;
    };
    // Node paths leave out part of the layer's name: this one stands for predictor.F0.0.conv1,
    // although its path has no "predictor". The bert and text_encoder paths below contain their
    // layer names in full.
    const std::string conv = "/encoder/F0.0/conv1/Conv";
    const std::string lstm = "/encoder/text_encoder/lstm/LSTM";
    const std::string mapping = "/encoder/bert/encoder/embedding_hidden_mapping_in/MatMul";
    const Case cases[] = {
        {"a missing tensor",
         [](TestGraph& g) {
             std::erase_if(g.initializers, [](const TestTensor& t) {
                 return t.name == "encoder.text_encoder.embedding.weight";
             });
         },
         {"text_encoder.embedding.weight [178, 16] is in none of the initializers"}},
        {"a named tensor of the wrong shape",
         [](TestGraph& g) {
             // Dimensions and values shrink together here and in the other shape cases. If only
             // the dimensions changed, the reader would refuse the byte count before the mapping
             // could compare shapes.
             TestTensor* t = g.find("encoder.text_encoder.cnn.0.1.gamma");
             t->dims = {15};
             t->values.resize(15);
         },
         {"\"encoder.text_encoder.cnn.0.1.gamma\" for text_encoder.cnn.0.1.gamma has shape [15], expected "
          "[16]"}},
        {"an unnamed weight of the wrong shape",
         [&](TestGraph& g) {
             // A MatMul weight is stored transposed relative to the layer's own: the 16 by 8
             // weight lies in the graph as [8, 16]. Cutting it to [8, 15] is therefore reported as
             // [15, 8], in the layer's orientation.
             TestTensor* t = matMulWeight(g, mapping);
             t->dims = {8, 15};
             t->values.resize(8 * 15);
         },
         {"bert.encoder.embedding_hidden_mapping_in.weight has shape [15, 8], expected [16, 8]",
          "onnx::MatMul_"}},
        {"an LSTM's weights of the wrong shape",
         [&](TestGraph& g) {
             // The leading 2 counts the directions, and the mapping splits them into separate
             // weights. The message thus speaks of one direction's [32, 15]; the 32 rows are four
             // gates of width 8.
             TestTensor* t = g.find(g.node(lstm)->inputs[1]);
             t->dims = {2, 32, 15};
             t->values.resize(2 * 32 * 15);
         },
         {"for text_encoder.lstm.weight_ih_l0 has shape [32, 15], expected [32, 16]", "onnx::LSTM_W"}},
        {"an LSTM's recurrent weights not of its width",
         [&](TestGraph& g) {
             // The recurrent weights must be as wide as the hidden state, 32 / 4 = 8 columns. With
             // 7 the node contradicts itself, so the message shows both W and R instead of a
             // single weight.
             TestTensor* t = g.find(g.node(lstm)->inputs[2]);
             t->dims = {2, 32, 7};
             t->values.resize(2 * 32 * 7);
         },
         {"the LSTM node \"/encoder/text_encoder/lstm/LSTM\" (text_encoder.lstm) has W [2, 32, 16], R [2, "
          "32, 7]"}},
        {"an LSTM that clips",
         [&](TestGraph& g) { g.node(lstm)->intAttributes.emplace_back("clip", 3); },
         {"has the attribute \"clip\""}},
        {"a bias of another layer",
         [&](TestGraph& g) { g.node(conv)->inputs[2] = "encoder.predictor.F0.0.conv2.bias"; },
         {"(layer predictor.F0.0.conv1) takes the bias \"encoder.predictor.F0.0.conv2.bias\", which belongs "
          "to "
          "another layer"}},
        {"a node named for no layer",
         [&](TestGraph& g) { g.node(conv)->name = "/elsewhere/conv1/Conv"; },
         {"\"/elsewhere/conv1/Conv\" has a name that belongs to no layer"}},
        {"two tensors for one weight",
         [&](TestGraph& g) {
             // Copied by value before the push_back, which may reallocate the vector and
             // invalidate the pointer that find returned. The same holds for the node copied
             // below.
             TestTensor copy = *g.find(g.node(conv)->inputs[1]);
             copy.name = "/encoder/F0.0/Mul_99_output_0";
             g.initializers.push_back(copy);
             TestNode twice = *g.node(conv);
             // The suffix "_1" still resolves to the layer conv1, so two nodes with different
             // weight tensors now claim the same weight. Neither may silently win.
             twice.name = "/encoder/F0.0/conv1/Conv_1";
             twice.inputs[1] = copy.name;
             g.nodes.push_back(twice);
         },
         {"and \"/encoder/F0.0/Mul_99_output_0\" map onto predictor.F0.0.conv1.weight"}},
        {"a named tensor the model does not have",
         [](TestGraph& g) {
             // No node uses this tensor, yet it is refused: its name alone claims a place in the
             // model. The leading "encoder." is dropped to get the weight's key.
             g.initializers.push_back(testTensor("encoder.predictor.F0.0.extra.weight", at::ones({2})));
         },
         {"\"encoder.predictor.F0.0.extra.weight\" maps onto predictor.F0.0.extra.weight, which the model "
          "does not "
          "have"}},
        {"a weight that is not float32",
         [](TestGraph& g) { g.find("encoder.text_encoder.embedding.weight")->dataType = 11; },
         {"\"encoder.text_encoder.embedding.weight\" for text_encoder.embedding.weight is not float32"}},
        {"a weight kept in another file",
         [](TestGraph& g) { g.initializers.front().external = true; },
         {"is malformed: graph.initializer[0] keeps its data in another file"}},
        {"a Gemm that scales",
         [](TestGraph& g) {
             // The result of the search is used directly, so the tiny graph has to contain at
             // least one Gemm node.
             std::find_if(g.nodes.begin(), g.nodes.end(), [](const TestNode& n) {
                 return n.opType == "Gemm";
             })->intAttributes.emplace_back("transA", 1);
         },
         {"scales or transposes its input"}},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that edits do not add up and the order of the cases does
        // not matter.
        TestGraph g = tiny.graph;
        c.edit(g);
        const std::string model = g.write();
        auto read = readOnnxExport(bytesOf(model), tiny.config, "tiny.onnx");
        ASSERT_FALSE(read.ok()) << c.what;
        for (const std::string& error : c.errors)
            EXPECT_TRUE(read.error().message.contains(QString::fromStdString(error)))
                << c.what << ": " << qPrintable(read.error().message);
        // The third argument of readOnnxExport appears at the start of every refusal, which tells
        // the user which file is meant.
        EXPECT_TRUE(read.error().message.startsWith("Kokoro ONNX export tiny.onnx")) << c.what;
    }
}

// The tokenizer lists the boundary "$" with id 0, while the configuration's vocabulary does not
// have it. The reader checks that it is there and then leaves it out, so both sources give the
// same map.
TEST(KokoroOnnxExport, TheTokenizersVocabularyWithoutTheBoundary)
{
    const KokoroConfig config = tinyConfig();
    auto vocab = readTokenizerVocabulary(tinyTokenizerJson, config);
    ASSERT_TRUE(vocab.ok()) << qPrintable(vocab.error().message);
    EXPECT_EQ(vocab.value(), (std::map<std::string, int>{{"a", 43}, {"b", 44}, {" ", 16}, {".", 4}}));
    // Ids must be integers from 0 to 177, matching the 178 rows of the text encoder's embedding,
    // so 178 is the first one too large. The string "1" is not converted. The last two differ in
    // cause: in one another character holds id 0, in the other nothing does.
    const std::pair<const char*, const char*> refused[] = {
        {"{", "is malformed"},
        {R"({"model": {}})", "has no model.vocab mapping"},
        {R"({"model": {"vocab": {"$": 0, "a": 178}}})", "outside 0…177"},
        {R"({"model": {"vocab": {"$": 0, "a": -1}}})", "outside 0…177"},
        {R"({"model": {"vocab": {"$": 0, "a": "1"}}})", "outside 0…177"},
        {R"({"model": {"vocab": {"a": 0}}})", "gives the boundary id 0 to \"a\""},
        {R"({"model": {"vocab": {"a": 3}}})", "lacks the boundary"},
    };
    for (const auto& [json, error] : refused) {
        auto r = readTokenizerVocabulary(json, config);
        ASSERT_FALSE(r.ok()) << json;
        EXPECT_TRUE(r.error().message.contains(error)) << json << ": " << qPrintable(r.error().message);
    }
}

} // namespace onnx_export_tests
