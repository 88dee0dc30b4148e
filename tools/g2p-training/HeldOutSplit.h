#pragma once
// Which part of the dictionary a word belongs to. A fixed hash of the word's UTF-8 bytes, so
// the trainer, the reranker data and the quality bench agree without a stored word list.

#include <cstdint>
#include <string_view>

namespace vz::g2p_split {

enum class Part { train, reranker, test };

inline Part partOf(std::string_view utf8Word)
{
    uint32_t h = 2166136261u; // FNV-1a
    for (unsigned char c : utf8Word) {
        h ^= c;
        h *= 16777619u;
    }
    const uint32_t bucket = h % 100u;
    if (bucket < 5)
        return Part::test;
    if (bucket < 12)
        return Part::reranker;
    return Part::train;
}

} // namespace vz::g2p_split
