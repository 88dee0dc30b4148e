#pragma once
// The small text resources beside the neural model's weights, and the two numeric helpers
// its decoding uses.

#include <QHash>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace vz {

// The whole file as UTF-8 text; nothing when it is missing, unreadable or not valid UTF-8.
std::optional<QString> readUtf8TextFile(const QString& path);

// "tech_overrides.tsv": word, tab, phonemes per line. Malformed lines are skipped.
QHash<QString, QString> parsePronunciationOverrides(const QString& text);

// ln-softmax over the 63 output scores of one decoder step, in place.
void logSoftmax(std::array<float, 63>& scores);
void logSoftmax(float* scores63);

// Levenshtein distance over user-perceived characters, compared by canonical equivalence.
int64_t editDistance(const QString& a, const QString& b);

} // namespace vz
