#pragma once
// The training pronunciations: the American lexicon that tools/build-lexicon.mjs converts from
// the CMU dictionary, so the network learns exactly the phoneme alphabet the lexicon speaks.

#include "tools/g2p-training/HeldOutSplit.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace g2ptrain {

inline std::u32string toU32(const std::string& s)
{
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = (unsigned char)s[i];
        char32_t cp;
        int extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c >> 5) == 6) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c >> 4) == 14) {
            cp = c & 0x0F;
            extra = 2;
        } else {
            cp = c & 0x07;
            extra = 3;
        }
        ++i;
        for (int k = 0; k < extra && i < s.size(); ++k, ++i)
            cp = (cp << 6) | ((unsigned char)s[i] & 0x3F);
        out.push_back(cp);
    }
    return out;
}

inline std::string toUtf8(const std::u32string& s)
{
    std::string out;
    for (char32_t cp : s) {
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

struct Entry {
    std::string word;     // UTF-8, lowercase
    std::string phonemes; // UTF-8
    vz::g2p_split::Part part;
};

// Letters and the three marks dictionary words carry; other keys (the capital letter names of
// the spelled-out path) are not words to learn from.
inline bool isTrainableWord(const std::string& w)
{
    bool letter = false;
    for (char c : w) {
        if (c >= 'a' && c <= 'z')
            letter = true;
        else if (c != '\'' && c != '-' && c != '.')
            return false;
    }
    return letter;
}

inline nlohmann::json readJson(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + p.string());
    return nlohmann::json::parse(in);
}

// Gold entries first (a heteronym contributes its default reading), then silver for the rest.
inline std::vector<Entry> loadLexicon(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> readings;
    for (const char* name : {"us_gold.json", "us_silver.json"}) {
        const nlohmann::json j = readJson(folder / name);
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!isTrainableWord(it.key()) || readings.count(it.key()))
                continue;
            std::string ph;
            if (it.value().is_string())
                ph = it.value().get<std::string>();
            else if (it.value().is_object() && it.value().contains("DEFAULT") &&
                     it.value()["DEFAULT"].is_string())
                ph = it.value()["DEFAULT"].get<std::string>();
            if (!ph.empty())
                readings[it.key()] = ph;
        }
    }
    std::vector<Entry> out;
    for (auto& [w, p] : readings)
        out.push_back({w, p, vz::g2p_split::partOf(w)});
    return out;
}

// Every dictionary reading of a word, as tools/g2p-training/cmu-readings.mjs lists them.
using Readings = std::map<std::string, std::vector<std::string>>;

inline Readings loadReadings(const std::filesystem::path& file)
{
    Readings out;
    const nlohmann::json j = readJson(file);
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.value().is_array())
            for (const auto& r : it.value())
                if (r.is_string())
                    out[it.key()].push_back(r.get<std::string>());
    return out;
}

// The lexicon's reading first, then the dictionary's others in their order.
inline std::vector<std::string> readingsOf(const Entry& e, const Readings& all)
{
    std::vector<std::string> out{e.phonemes};
    if (const auto it = all.find(e.word); it != all.end())
        for (const auto& r : it->second)
            if (r != e.phonemes)
                out.push_back(r);
    return out;
}

} // namespace g2ptrain
