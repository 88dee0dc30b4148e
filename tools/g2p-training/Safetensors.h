/*
 * Lays a tensor file out as an eight-byte little-endian header length, a JSON header and the raw
 * values, and walks the same layout when reading. Offsets in the header count from the start of
 * the data section, so padding the header does not shift them. The tensor writer and the text
 * writer both fill a sibling file ending in .tmp and then rename it over the target, so a failed
 * write throws before the old file is touched.
 */
#pragma once
// Writes named 32-bit float tensors as a safetensors file, atomically (temporary file, rename),
// and reads them back to continue training.

#include <torch/torch.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace g2ptrain {

using NamedTensors = std::vector<std::pair<std::string, torch::Tensor>>;

inline void writeSafetensors(const std::filesystem::path& path, const NamedTensors& tensors,
                             const nlohmann::json& metadata)
{
    nlohmann::json header = nlohmann::json::object();
    std::string data;
    for (const auto& [name, tensor] : tensors) {
        // The copy below reads memory straight through, so the tensor must be dense and in row
        // order; a transposed view would otherwise be written in its storage order.
        const torch::Tensor t = tensor.detach().to(torch::kCPU, torch::kFloat32).contiguous();
        // A first tensor of 63 by 128 floats takes the offsets 0 to 32256, and 63 floats after it
        // take 32256 to 32508.
        const int64_t begin = int64_t(data.size());
        data.append(reinterpret_cast<const char*>(t.data_ptr<float>()), size_t(t.numel()) * sizeof(float));
        std::vector<int64_t> shape(t.sizes().begin(), t.sizes().end());
        header[name] = {{"dtype", "F32"}, {"shape", shape}, {"data_offsets", {begin, int64_t(data.size())}}};
    }
    nlohmann::json meta = nlohmann::json::object();
    // The format allows only strings as metadata values, so a number such as 3 is stored as "3".
    for (auto it = metadata.begin(); it != metadata.end(); ++it)
        meta[it.key()] = it.value().is_string() ? it.value().get<std::string>() : it.value().dump();
    header["__metadata__"] = meta;
    // The stored length includes the padding, which JSON permits after the closing brace: 13 bytes
    // of text become 16.
    std::string text = header.dump();
    // The data section starts 8-byte aligned.
    while ((8 + text.size()) % 8 != 0)
        text.push_back(' ');

    const std::filesystem::path tmp = path.string() + ".tmp";
    {
        // The inner scope closes the stream, and so flushes it, before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        uint64_t n = text.size();
        unsigned char length[8];
        // Shifting out single bytes gives the same order on every host.
        for (int i = 0; i < 8; ++i)
            length[i] = (unsigned char)((n >> (8 * i)) & 0xFF);
        out.write(reinterpret_cast<const char*>(length), 8);
        out.write(text.data(), std::streamsize(text.size()));
        out.write(data.data(), std::streamsize(data.size()));
        if (!out)
            throw std::runtime_error("cannot write " + tmp.string());
    }
    std::filesystem::rename(tmp, path);
}

inline std::map<std::string, torch::Tensor> readSafetensors(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char length[8];
    if (!in.read(reinterpret_cast<char*>(length), 8))
        throw std::runtime_error("cannot read " + path.string());
    uint64_t n = 0;
    for (int i = 0; i < 8; ++i)
        n |= uint64_t(length[i]) << (8 * i);
    std::string text(n, '\0');
    in.read(text.data(), std::streamsize(n));
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const nlohmann::json header = nlohmann::json::parse(text);
    std::map<std::string, torch::Tensor> out;
    for (auto it = header.begin(); it != header.end(); ++it) {
        if (it.key() == "__metadata__")
            continue;
        const auto shape = it.value().at("shape").get<std::vector<int64_t>>();
        const auto offsets = it.value().at("data_offsets").get<std::vector<size_t>>();
        // These bounds must hold before the copy below, which trusts the offsets.
        if (it.value().at("dtype") != "F32" || offsets.size() != 2 || offsets[1] > data.size() ||
            offsets[0] > offsets[1])
            throw std::runtime_error("unexpected tensor " + it.key() + " in " + path.string());
        auto t = torch::empty(shape, torch::kFloat32);
        // The shape has to account for exactly the bytes listed, or the copy would overrun the
        // tensor or leave part of it unset.
        if (size_t(t.numel()) * sizeof(float) != offsets[1] - offsets[0])
            throw std::runtime_error("wrong size of " + it.key() + " in " + path.string());
        // Each tensor gets its own memory, so the result outlives the file buffer.
        std::memcpy(t.data_ptr<float>(), data.data() + offsets[0], offsets[1] - offsets[0]);
        out[it.key()] = t;
    }
    return out;
}

// Throws on a failed write and leaves the target as it was.
inline void writeTextAtomically(const std::filesystem::path& path, const std::string& text)
{
    const std::filesystem::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out)
            throw std::runtime_error("cannot write " + tmp.string());
    }
    std::filesystem::rename(tmp, path);
}

} // namespace g2ptrain
