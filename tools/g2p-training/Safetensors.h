#pragma once
// Writes named 32-bit float tensors as a safetensors file, atomically (temporary file, rename).

#include <torch/torch.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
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
        const torch::Tensor t = tensor.detach().to(torch::kCPU, torch::kFloat32).contiguous();
        const int64_t begin = int64_t(data.size());
        data.append(reinterpret_cast<const char*>(t.data_ptr<float>()), size_t(t.numel()) * sizeof(float));
        std::vector<int64_t> shape(t.sizes().begin(), t.sizes().end());
        header[name] = {{"dtype", "F32"}, {"shape", shape}, {"data_offsets", {begin, int64_t(data.size())}}};
    }
    nlohmann::json meta = nlohmann::json::object();
    for (auto it = metadata.begin(); it != metadata.end(); ++it)
        meta[it.key()] = it.value().is_string() ? it.value().get<std::string>() : it.value().dump();
    header["__metadata__"] = meta;
    std::string text = header.dump();
    // The data section starts 8-byte aligned.
    while ((8 + text.size()) % 8 != 0)
        text.push_back(' ');

    const std::filesystem::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        uint64_t n = text.size();
        unsigned char length[8];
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
