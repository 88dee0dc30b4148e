#pragma once
// A reader of our own for the part of an ONNX model (protobuf ModelProto) that holds weights: the
// graph's initializers and, for finding which layer each one belongs to, its nodes with their op
// types, names, inputs, outputs and scalar attributes. The file is untrusted: every length, offset
// and count is checked against what is left, the nesting never goes deeper than the fields read
// here, and anything malformed is an error, never a crash. Tensors stored outside the file are
// refused. Names and data point into the caller's bytes, which must outlive the result. Needs no
// torch header (its fuzz target builds without LibTorch). Internal to vz_ml_torch.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vz::ml::kokoro::onnx {

inline constexpr std::int32_t floatType = 1; // TensorProto.DataType FLOAT

struct OnnxTensor {
    std::string_view name;
    std::vector<std::int64_t> dims;
    std::int32_t dataType = 0;
    // Exactly one of these holds the values: raw_data as stored (little-endian), or float_data.
    std::span<const char> raw;
    std::vector<float> floats;
    bool hasRaw = false;

    // Elements the dims give, or -1 when that overflows.
    std::int64_t elementCount() const;
};

struct OnnxAttribute {
    std::string_view name;
    std::int32_t type = 0; // AttributeProto.AttributeType: 1 FLOAT, 2 INT, 3 STRING, 6 FLOATS, 7 INTS
    float f = 0;
    std::int64_t i = 0;
    std::string_view s;
    std::vector<std::int64_t> ints;
};

struct OnnxNode {
    std::string_view name, opType, domain;
    std::vector<std::string_view> inputs, outputs;
    std::vector<OnnxAttribute> attributes;

    const OnnxAttribute* attribute(std::string_view name) const;
};

struct OnnxGraph {
    std::vector<OnnxTensor> initializers;
    std::vector<OnnxNode> nodes;
};

struct OnnxReadResult {
    OnnxGraph graph;
    std::string error; // empty on success
};

OnnxReadResult readOnnxModel(std::span<const char> bytes);

} // namespace vz::ml::kokoro::onnx
