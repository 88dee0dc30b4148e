#pragma once
// The English phonemizer's token, its attribute record and the right context of resolution.
// Tokens are shared objects: the stages of one phonemizer call change them in place.

#include "platform/nlp/NLTag.h"
#include "platform/unicode/Unicode.h"

#include <QString>
#include <memory>
#include <optional>

namespace vz::tindrel {

using nlp::NLTag;
using TextRange = unicode::Range;

class Underscore {
public:
    bool is_head = true;
    std::optional<QString> alias;
    std::optional<double> stress;
    std::optional<QString> currency;
    QString num_flags;
    bool prespace = false;
    std::optional<int> rating;

    QString description() const;
};

class MToken {
public:
    QString text;
    TextRange tokenRange;
    std::optional<NLTag> tag;
    QString whitespace;
    std::optional<QString> phonemes;
    std::optional<double> start_ts;
    std::optional<double> end_ts;
    Underscore meta;
    // The tagger's fine Penn Treebank tag ("VBD", "VBN" …), which tells apart verb forms that the
    // lexical class alone cannot; empty when the tagger gave none.
    QString fineTag;
    // The lexicon key of the reading the homograph disambiguator chose from the context; empty
    // when it has no model of the word.
    QString reading;

    QString description() const;
};

using MTokenPtr = std::shared_ptr<MToken>;

class TokenContext {
public:
    std::optional<bool> futureVowel;
    bool futureTo = false;
};

} // namespace vz::tindrel
