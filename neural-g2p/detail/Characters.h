#pragma once
// User-perceived characters of short strings (words, phoneme strings), each in NFC so that
// canonically equivalent characters compare equal as plain strings.

#include <QString>
#include <vector>

namespace vz::detail {

std::vector<QString> nfcCharacters(const QString& text);

} // namespace vz::detail
