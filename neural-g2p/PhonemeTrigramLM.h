#pragma once
// Add-one smoothed phoneme trigram model ("phoneme_trigram.tsv") that rescoring uses to
// prefer pronunciations with plausible phoneme sequences.

#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>

namespace vz {

struct PhonemeTrigramLM {
    static constexpr int64_t defaultVocabSize = 42;

    QHash<QString, QHash<QString, int64_t>> counts; // context (two symbols) -> next -> count
    QHash<QString, int64_t> ctxTotals;
    int64_t vocabSize = defaultVocabSize;

    static std::optional<PhonemeTrigramLM> load(const QString& path);
    static PhonemeTrigramLM parse(const QString& text);

    float logProbability(const QString& phonemes) const;

    // The counts of contexts of two code units and next symbols of one, keyed by the units
    // themselves; parse() fills them so that text of plain characters needs no strings.
    QHash<uint64_t, int64_t> unitCounts;
    QHash<uint32_t, int64_t> unitTotals;
    bool unitsIndexed = false;
};

} // namespace vz
