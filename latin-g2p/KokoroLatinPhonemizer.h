#pragma once
// Turns one synthesis chunk of Spanish, French, Italian or Portuguese into the Kokoro phoneme
// string, keeping every word's and punctuation group's UTF-16 range for word timing.

#include "latin-g2p/KokoroLatinLanguage.h"
#include "latin-g2p/LatinNumberSpelling.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace vz {

struct KokoroLatinPhonemeToken {
    QString text; // the run as written
    int64_t sourceUTF16Location = 0;
    int64_t sourceUTF16Length = 0;
    QString phonemes;
    QString trailingWhitespace; // " " when a space follows in the phoneme string
    bool operator==(const KokoroLatinPhonemeToken&) const = default;
};

struct KokoroLatinPhonemeProjection {
    QString preprocessedText;
    QString phonemes;
    std::vector<KokoroLatinPhonemeToken> tokens;
    bool operator==(const KokoroLatinPhonemeProjection&) const = default;
};

class KokoroLatinPhonemizer {
public:
    enum class RunKind { word, punctuation, space };
    struct Run {
        RunKind kind;
        QString text;
        int64_t location = 0;
        int64_t length = 0;
        bool operator==(const Run&) const = default;
    };

    explicit KokoroLatinPhonemizer(KokoroLatinLanguage language,
                                   const LatinNumberSpelling& numbers = voiceNumberSpelling())
        : m_language(language), m_numbers(&numbers)
    {
    }

    KokoroLatinLanguage language() const { return m_language; }

    KokoroLatinPhonemeProjection projection(const QString& preprocessedText) const;
    QString phonemize(const QString& text) const { return projection(text).phonemes; }
    // One word: lowercase, letter rules, replacements, stress mark from 4 characters, NFD.
    QString phonemizeWord(const QString& word) const;
    // A word run: spelled out when the number speller takes it, else one word.
    QString phonemizeRun(const QString& run) const;

    static std::vector<Run> runs(const QString& text);

private:
    KokoroLatinLanguage m_language;
    const LatinNumberSpelling* m_numbers;
};

} // namespace vz
