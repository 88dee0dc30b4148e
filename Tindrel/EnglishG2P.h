#pragma once
// English text to Kokoro phonemes: preprocessing, tagging, retokenization, right-to-left
// resolution through the lexicon and the fallback chain, and assembly of the phoneme string.

#include "Tindrel/HomographDisambiguator.h"
#include "Tindrel/Lexicon.h"
#include "Tindrel/MToken.h"
#include "Tindrel/NeuralFallback.h"
#include "Tindrel/Phonemizer.h"
#include "platform/nlp/PartOfSpeechTagger.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace vz::tindrel {

class EnglishG2P final : public Phonemizer {
public:
    struct PreprocessFeature {
        using Value = std::variant<qint64, double, QString>;
        Value value;
        TextRange tokenRange; // UTF-16 range of the link text in the preprocessed text
        bool operator==(const PreprocessFeature&) const = default;
    };

    // A single token, or a compound of tokens that touch without whitespace.
    struct RetokenizedItem {
        bool compound = false;
        std::vector<MTokenPtr> tokens;
    };

    // Builds the lexicon and the homograph models from the folder (or the service's resources)
    // and the default tagger. The neural model is optional; without it the chain skips its step.
    // Without homograph models the tagger alone picks a homograph's reading.
    EnglishG2P(bool british, QString unk, const std::optional<QString>& resourceDirectory,
               std::shared_ptr<const nlp::PartOfSpeechTagger> tagger = nullptr,
               std::shared_ptr<NeuralFallback> bart = nullptr);
    EnglishG2P(bool british, QString unk, std::shared_ptr<const Lexicon> lexicon,
               std::shared_ptr<const nlp::PartOfSpeechTagger> tagger = nullptr,
               std::shared_ptr<NeuralFallback> bart = nullptr,
               std::shared_ptr<const HomographDisambiguator> homographs = nullptr);

    // "homographs.model" in the folder (or the service's resources); nothing when it is missing
    // or malformed (logged).
    static std::shared_ptr<const HomographDisambiguator>
    loadHomographs(const std::optional<QString>& resourceDirectory);

    QString phonemize(const QString& text) override;
    std::pair<QString, std::vector<MTokenPtr>> phonemize(const QString& text, bool preprocess);

    static std::pair<QString, std::vector<PreprocessFeature>> preprocess(const QString& text);
    std::vector<MTokenPtr> tokenize(const QString& text,
                                    const std::vector<PreprocessFeature>& features) const;
    static std::vector<RetokenizedItem> retokenize(const std::vector<MTokenPtr>& tokens);

    std::pair<QString, int> fallback(const MToken& token) const;
    std::pair<QString, int> fallbackWord(const QString& word) const;
    static QStringList splitCapitalRuns(const QString& word);
    static MTokenPtr mergeTokens(const std::vector<MTokenPtr>& tokens, const std::optional<QString>& unk);
    static void resolveTokens(const std::vector<MTokenPtr>& tokens);
    static TokenContext tokenContext(const TokenContext& context, const std::optional<QString>& phonemes,
                                     const MToken& token);
    static int stressWeight(const std::optional<QString>& phonemes);

    const Lexicon& lexicon() const { return *m_lexicon; }
    const HomographDisambiguator* homographs() const { return m_homographs.get(); }
    bool hasNeuralFallback() const { return m_bart != nullptr; }

    const bool british;
    const QString unk;

private:
    void resolve(std::vector<RetokenizedItem>& items) const;
    void resolveCompound(const std::vector<MTokenPtr>& w, TokenContext& context) const;

    std::shared_ptr<const nlp::PartOfSpeechTagger> m_tagger;
    std::shared_ptr<const Lexicon> m_lexicon;
    std::shared_ptr<NeuralFallback> m_bart;
    std::shared_ptr<const HomographDisambiguator> m_homographs;
};

} // namespace vz::tindrel
