#pragma once
// The labelled homograph set (Tindrel/data/homographs: sentences from English Wikipedia, each
// with one homograph and the pronunciation it takes there) and the table that maps each of the
// set's pronunciations to the lexicon key it is read under. Shared by the trainer, the accuracy
// report and the tests.

#include "Tindrel/EnglishG2P.h"
#include "shared-identity/Result.h"

#include <QHash>
#include <QString>
#include <vector>

namespace vz::tindrel {

struct HomographExample {
    QString homograph;
    QString wordid;
    QString sentence;
    // The homograph's place in the sentence, UTF-16 (the files count UTF-8 bytes).
    qsizetype start = 0;
    qsizetype end = 0;
};

struct HomographReadingRow {
    QString homograph;
    QString wordid;
    QString key;
    QString arpabet;
};

// A sentence of our own evaluation set: every homograph in it with the reading it takes, what kind
// of cue it tests and where the sentence comes from. Its columns: the sentence, the readings' ids
// (separated by spaces, in the order their words occur), the kind and the source.
struct HomographSentence {
    QString sentence;
    std::vector<HomographExample> homographs;
    QString kind;
    QString source;
};

Result<std::vector<HomographExample>, QString> readHomographExamples(const QString& path);
// Each id must be one of the readings', and each of its words must occur in the sentence as often
// as the ids name it.
Result<std::vector<HomographSentence>, QString>
readHomographSentences(const QString& path, const std::vector<HomographReadingRow>& readings);
Result<std::vector<HomographReadingRow>, QString> readHomographReadings(const QString& path);

// The example's sentence as the phonemizer tokenizes it, and the index of the homograph among the
// tokens (nothing when the tokenizer did not keep it as a word of its own).
struct LocatedExample {
    std::vector<MTokenPtr> tokens;
    std::optional<size_t> at;
};
LocatedExample locate(const EnglishG2P& g2p, const HomographExample& example);
// The same, from the phonemizer's final tokens (after merging) for scoring its output.
std::optional<size_t> locateIn(const std::vector<MTokenPtr>& tokens, const HomographExample& example);

// Which of a homograph's readings the phonemizer's output for it is: the closest by edits to the
// reading or to its demoted form (a sentence's stress may demote a word's), with the output's flap
// and glottal-stop letters read as t; nothing when two readings are equally close.
std::optional<size_t> closestReading(const QString& output, const std::vector<QString>& readings);

} // namespace vz::tindrel
