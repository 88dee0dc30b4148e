#pragma once
// Stand-in for the Latin-script phonemizers while they are not in the build: each word is spelled
// in lower-case letters without accents, punctuation is kept, and every token keeps its place in the
// text. Include "Kestrine/KokoroLatinG2P.h", never this file.

#include <QString>
#include <optional>
#include <vector>

namespace vz {

enum class KokoroLatinLanguage { spanish, french, italian, portuguese };
QString rawValue(KokoroLatinLanguage language);
std::optional<KokoroLatinLanguage> kokoroLatinLanguageFromRawValue(const QString& raw);

struct KokoroLatinPhonemeToken {
    QString text;
    qint64 sourceUTF16Location = 0;
    qint64 sourceUTF16Length = 0;
    QString phonemes;
    QString trailingWhitespace;
};

struct KokoroLatinPhonemeProjection {
    QString preprocessedText;
    QString phonemes;
    std::vector<KokoroLatinPhonemeToken> tokens;
};

class KokoroLatinPhonemizer {
public:
    explicit KokoroLatinPhonemizer(KokoroLatinLanguage language) : language(language) {}
    KokoroLatinPhonemeProjection projection(const QString& preprocessedText) const;
    KokoroLatinLanguage language;
};

} // namespace vz
