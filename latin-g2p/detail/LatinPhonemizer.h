#pragma once
// Letter-to-phoneme rule sets for Spanish, French, Italian and Portuguese: a few context
// rules, then the longest matching letter group of a fixed table.

#include <QString>

namespace vz {

struct LatinPhonemizer {
    enum class Language { french, spanish, portuguese, italian };
    Language language;

    // Raw phonemes of a lowercase word (before replacements, stress mark and decomposition).
    static QString phonemizeSpanish(const QString& word);
    static QString phonemizeFrench(const QString& word);
    static QString phonemizeItalian(const QString& word);
    static QString phonemizePortuguese(const QString& word);

    QString phonemize(const QString& lowercaseWord) const;
};

} // namespace vz
