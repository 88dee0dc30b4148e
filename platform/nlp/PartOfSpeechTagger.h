#pragma once
// Word segmentation with part-of-speech tags, shaped after what the English phonemizer asks of
// the platform's language tagger: every character of the text lies in exactly one reported range,
// in order; a run of whitespace is one range tagged Whitespace; ranges are UTF-16.

#include "platform/nlp/NLTag.h"
#include "platform/unicode/Unicode.h"

#include <QString>
#include <optional>
#include <vector>

namespace vz::nlp {

struct TaggedRange {
    unicode::Range range;
    std::optional<NLTag> tag;
    // The Penn Treebank tag the tagger chose ("VBD", "NN" …); empty for whitespace.
    QString pennTag;
    // The trained perceptron's Penn tag, where the tagger has one; empty otherwise.
    QString trainedTag;
    bool operator==(const TaggedRange&) const = default;
};

class PartOfSpeechTagger {
public:
    virtual ~PartOfSpeechTagger() = default;
    virtual std::vector<TaggedRange> tag(const QString& text) const = 0;
};

} // namespace vz::nlp
