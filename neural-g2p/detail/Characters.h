#pragma once
// User-perceived characters of short strings (words, phoneme strings), each in NFC so that
// canonically equivalent characters compare equal as plain strings.

#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

namespace vz::detail {

std::vector<QString> nfcCharacters(const QString& text);

// True when every code unit of text is a character of its own, already in NFC: then the
// characters nfcCharacters gives are exactly the code units.
bool isPlainText(const QString& text);

// The characters of text as numbers, equal for equal characters: a character of one code unit
// is that unit, longer ones are numbered in `numbers` as they come.
std::vector<int> characterNumbers(const QString& text, QHash<QString, int>& numbers);

// Levenshtein distance between two sequences of character numbers.
int64_t levenshtein(const std::vector<int>& x, const std::vector<int>& y);

} // namespace vz::detail
