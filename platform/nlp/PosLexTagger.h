#pragma once
// An HMM part-of-speech tagger for English: per-word tag likelihoods and tag trigrams trained on
// the Wall Street Journal part of the Penn Treebank (the public POSLEX model), decoded with
// Viterbi over the candidate tags of each word. Words the model lacks get candidates from their
// shape and ending. Without model files the tagger still segments and guesses.

#include "platform/nlp/PartOfSpeechTagger.h"

#include <QHash>
#include <array>
#include <memory>
#include <vector>

namespace vz::nlp {

class PosLexTagger final : public PartOfSpeechTagger {
public:
    // Reads "wsj.wp39.poslexR" and "wsj.wp39.tri.ngrambin" from the folder; a missing or
    // malformed file leaves the tagger without a model.
    explicit PosLexTagger(const QString& modelFolder);
    // The folder the build found the model in (empty when it found none).
    static QString defaultModelFolder();

    bool hasModel() const { return m_model != nullptr; }
    std::vector<TaggedRange> tag(const QString& text) const override;

    struct Model;

private:
    std::shared_ptr<const Model> m_model;
};

} // namespace vz::nlp
