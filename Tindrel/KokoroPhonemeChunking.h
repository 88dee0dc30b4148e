#pragma once
// Cutting a phoneme string into sections the model accepts, and the sections into token chunks.

#include "platform/ml/KokoroModelIO.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vz::tindrel {

inline constexpr int phonemeSectionLimit = 505;              // Unicode scalars per section
inline constexpr int tokenLimit = ml::kokoro::io::maxTokens; // ids per inference, boundary ids included

using TokenChunk = std::vector<qint64>;

// Non-empty lines, trimmed of tabs and spaces; lines end at U+000A–U+000D, U+0085, U+2028, U+2029.
QStringList speechLines(const QString& text);

// Sections of at most maxScalars scalars, cut after a sentence end, else a colon or semicolon, else a
// comma or dash, else a space, else hard, never inside a character.
QStringList chunkPhonemes(const QString& phonemes, int maxScalars = phonemeSectionLimit);

// Encodes every section and merges neighbours while the result stays within tokenLimit ids.
std::vector<TokenChunk> mergeTokenSections(const std::vector<std::vector<qint64>>& encodedSections,
                                           int limit = tokenLimit);

} // namespace vz::tindrel
