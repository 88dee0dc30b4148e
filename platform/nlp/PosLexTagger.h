#pragma once
// A part-of-speech tagger for English: an HMM, per-word tag likelihoods and tag trigrams trained on
// the Wall Street Journal part of the Penn Treebank (the public POSLEX model), decoded with Viterbi
// over the candidate tags of each word; words the model lacks get candidates from their shape and
// ending. Without model files the tagger still segments and guesses. Trained perceptrons
// (PerceptronTagger) may add, sentence by sentence, their own Penn tag of each word and the names.

#include "platform/nlp/PartOfSpeechTagger.h"
#include "platform/nlp/PerceptronTagger.h"

#include <QHash>
#include <array>
#include <memory>
#include <vector>

namespace vz::nlp {

class PosLexTagger final : public PartOfSpeechTagger {
public:
    // Reads "wsj.wp39.poslexR" and "wsj.wp39.tri.ngrambin" from the folder; a missing or
    // malformed file leaves the tagger without a model.
    // With part-of-speech weights, each word's TaggedRange::trainedTag is theirs. With names, a
    // perceptron whose classes are "person", "place", "organization" and "o", a proper noun it
    // names is tagged PersonalName, PlaceName or OrganizationName.
    explicit PosLexTagger(const QString& modelFolder, std::shared_ptr<const PerceptronTagger> perceptron = {},
                          std::shared_ptr<const PerceptronTagger> names = {});
    // The folder the build found the model in (empty when it found none).
    static QString defaultModelFolder();

    bool hasModel() const { return m_model != nullptr; }
    std::vector<TaggedRange> tag(const QString& text) const override;

    struct Model;

private:
    std::shared_ptr<const Model> m_model;
    std::shared_ptr<const PerceptronTagger> m_perceptron;
    std::shared_ptr<const PerceptronTagger> m_names;
};

} // namespace vz::nlp
