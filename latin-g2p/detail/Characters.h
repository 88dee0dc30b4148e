#pragma once
// Boundaries of user-perceived characters, with a fast path for text in which every code
// unit is a character of its own.

#include <QString>
#include <vector>

namespace vz::latin_detail {

// Offsets of character starts, plus the text length at the end (size = characters + 1).
std::vector<qsizetype> characterBoundaries(QStringView text);
qsizetype characterCount(QStringView text);

} // namespace vz::latin_detail
