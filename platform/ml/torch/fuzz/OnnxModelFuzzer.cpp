// libFuzzer target: the ONNX model reader, which reads a file fetched from the network (tools/fuzz runs it).
// Whatever the bytes, it ends with a graph or an error, never a crash, and what it hands back lies inside
// the input with the sizes it claims.
#include "platform/ml/torch/detail/OnnxModel.h"

#include <cstdint>
#include <cstdlib>

using namespace vz::ml::kokoro::onnx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* begin = reinterpret_cast<const char*>(data);
    const OnnxReadResult result = readOnnxModel({begin, size});
    const auto inside = [&](std::string_view s) {
        return s.empty() || (s.data() >= begin && s.data() + s.size() <= begin + size);
    };
    if (!result.error.empty() && (!result.graph.nodes.empty() || !result.graph.initializers.empty()))
        std::abort();
    for (const OnnxTensor& t : result.graph.initializers) {
        if (!inside(t.name) || !inside({t.raw.data(), t.raw.size()}))
            std::abort();
        if (t.dataType == floatType) {
            const std::int64_t count = t.elementCount();
            const std::size_t have = t.hasRaw ? t.raw.size() : t.floats.size() * 4;
            if (count < 0 || have != std::size_t(count) * 4)
                std::abort();
        }
    }
    for (const OnnxNode& n : result.graph.nodes) {
        if (!inside(n.name) || !inside(n.opType) || !inside(n.domain))
            std::abort();
        for (const auto& list : {n.inputs, n.outputs})
            for (std::string_view s : list)
                if (!inside(s))
                    std::abort();
        for (const OnnxAttribute& a : n.attributes)
            if (!inside(a.name) || !inside(a.s))
                std::abort();
    }
    return 0;
}
