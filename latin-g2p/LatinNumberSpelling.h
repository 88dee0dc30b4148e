#pragma once
// What the Latin phonemizer needs of the voice number speller: a locale for its language and
// the words of a numeric text.

#include <QString>
#include <optional>

namespace vz {

class LatinNumberSpelling {
public:
    virtual ~LatinNumberSpelling() = default;
    virtual std::optional<QString> localeIdentifier(const QString& languageCode) const = 0;
    // The number in words, or nothing when the text is not a number the speller spells.
    virtual std::optional<QString> words(const QString& text, const QString& localeIdentifier) const = 0;
};

// The process's speller (the shared voice number speller).
const LatinNumberSpelling& voiceNumberSpelling();

} // namespace vz
