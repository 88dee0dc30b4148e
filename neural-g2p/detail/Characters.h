#pragma once
// User-perceived characters of short strings (words, phoneme strings), each in NFC so that
// canonically equivalent characters compare equal as plain strings.

#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

namespace vz::detail {

std::vector<QString> nfcCharacters(const QString& text);

// The characters of text as small numbers, equal numbers for equal characters; new characters
// are added to `numbers`.
std::vector<int> characterNumbers(const QString& text, QHash<QString, int>& numbers);

// Levenshtein distance between two sequences of character numbers.
int64_t levenshtein(const std::vector<int>& x, const std::vector<int>& y);

} // namespace vz::detail
