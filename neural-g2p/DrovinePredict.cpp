/*
 * Turns a written word into phoneme text. An entry in the override table wins; otherwise the word
 * becomes source ids, the encoder runs once, and a greedy or beam search drives the decoder
 * through the step-scorer interface. The rescoring path takes several scored hypotheses from that
 * search and picks one by weighing the network's score, a trigram language model, an optional
 * neural reranker and the agreement between the candidates. The tables and extra models are loaded
 * from the resource directory on first use and kept in members, so the prediction methods change
 * the object.
 */
#include "neural-g2p/Drovine.h"

#include "neural-g2p/DrovineText.h"
#include "neural-g2p/detail/Characters.h"
#include "neural-g2p/detail/DecoderMath.h"
#include "neural-g2p/detail/LinearKernel.h"
#include "platform/unicode/Unicode.h"

#include <QDir>
#include <cmath>
#include <limits>

namespace vz {

namespace {

// The settled margin below takes effect only at length penalty 0; at another value the search
// would ignore it and run on in full.
constexpr float rescoreLengthPenalty = 0.0f;
constexpr float rescoreDiversityPenalty = 1.5f;
constexpr float trigramWeight = 0.35f;
constexpr float consensusWeight = 0.3f;
// The rescoring search stops once its open hypotheses trail the best finished one by this much:
// most of them would otherwise run to the step limit without ever finishing. With 10 (or 20) every
// held-out word gets the full search's phonemes; 5 already changes one.
constexpr float rescoreSettledMargin = 10.0f;

// The network behind the step seam, for one word's cross-attention keys and values.
class NetworkStep final : public DrovineStepScoring {
public:
    // The body reads m_cross, not cross, because the vectors have already been moved into the
    // member by then.
    NetworkStep(const Drovine& model, std::pair<std::vector<float>, std::vector<float>> cross,
                int sourceLength)
        : m_model(model), m_cross(std::move(cross)), m_sourceLength(sourceLength)
    {
        // Only the AVX-512 score kernel reads the keys transposed.
        if (detail::hasAvx512() && sourceLength >= 2 &&
            m_cross.first.size() >= size_t(sourceLength) * drovineModelWidth) {
            // Left empty when the condition fails; scoreStep tells the two cases apart by that
            // emptiness.
            m_keysTransposed.resize(m_cross.first.size());
            detail::transposeKeys(m_cross.first.data(), sourceLength, m_keysTransposed.data());
        }
    }
    void scoreStep(int position, std::span<const DrovineStepRequest> requests) override
    {
        m_model.decoderStepBatch(position, requests, m_cross.first.data(), m_cross.second.data(),
                                 m_sourceLength,
                                 m_keysTransposed.empty() ? nullptr : m_keysTransposed.data());
    }
    // When the model keeps its decoder input rows, the beam search carries no key and value caches
    // for its hypotheses.
    bool needsNoCaches() const override { return m_model.keepsInputRows(); }

private:
    // Held by reference, so the step object must not outlive the model.
    const Drovine& m_model;
    std::pair<std::vector<float>, std::vector<float>> m_cross;
    int m_sourceLength;
    std::vector<float> m_keysTransposed;
};

// Encodes the word and computes its cross-attention data once, for use in each later decoder step.
// Gives nothing when the word yields no usable ids. The object is built in place inside the
// optional.
std::optional<NetworkStep> networkFor(const Drovine& model, const QString& word)
{
    std::optional<std::vector<int>> ids = model.sourceIds(word);
    if (!ids)
        return std::nullopt;
    // Counts the start and end ids too, since they are part of the encoded source.
    const int n = int(ids->size());
    return std::optional<NetworkStep>(std::in_place, model,
                                      model.crossKeysValues(model.encodeSource(*ids), n), n);
}

} // namespace

std::optional<std::vector<int>> Drovine::sourceIds(const QString& word) const
{
    std::vector<int> ids{drovineStartId};
    for (const QString& c : detail::nfcCharacters(word)) {
        // A character without an id is dropped and the rest of the word is still used.
        auto it = m_graphemeToId.constFind(c);
        if (it != m_graphemeToId.constEnd())
            ids.push_back(*it);
    }
    // Size 1 means that just the start id is there, so no character was known. The added 1 is the
    // end id appended below: a word with 10 known characters gives 12 ids, and that total must not
    // exceed maxSourceLength.
    if (ids.size() == 1 || ids.size() + 1 > size_t(maxSourceLength))
        return std::nullopt;
    ids.push_back(drovineEndId);
    return ids;
}

QString Drovine::outputText(const std::vector<int>& ids) const
{
    QString text;
    // Begins at 1 to step over the start id. Ids below 4, the end id among them, and ids without a
    // phoneme entry add nothing, so the text can come out empty.
    for (size_t i = 1; i < ids.size(); ++i) {
        if (ids[i] < 4)
            continue;
        auto it = m_idToPhoneme.constFind(ids[i]);
        if (it != m_idToPhoneme.constEnd())
            text += *it;
    }
    return text;
}

std::optional<QString> Drovine::override(const QString& word)
{
    if (!m_overridesChecked) {
        // Set before the read, so a missing or undecodable file is tried once and not again for
        // each word.
        m_overridesChecked = true;
        if (auto text =
                readUtf8TextFile(QDir(m_resourceDirectory).filePath(QStringLiteral("tech_overrides.tsv")))) {
            // Words are keyed in NFC so that canonically equivalent spellings find each other.
            QHash<QString, QString> table;
            const QHash<QString, QString> parsed = parsePronunciationOverrides(*text);
            for (auto it = parsed.begin(); it != parsed.end(); ++it)
                table.insert(unicode::normalized(it.key(), unicode::NormalizationForm::NFC), it.value());
            m_overrides = std::move(table);
        }
    }
    if (!m_overrides)
        return std::nullopt;
    // The word is lower-cased here but the stored keys are only normalised, so an entry has to be
    // written in lower case to be found.
    auto it =
        m_overrides->constFind(unicode::normalized(unicode::toLower(word), unicode::NormalizationForm::NFC));
    if (it == m_overrides->constEnd())
        return std::nullopt;
    return *it;
}

// Looks up an empty word purely to trigger the load; the parser stores no empty key, so that
// lookup finds nothing. The result is an empty table when the file could not be read.
QHash<QString, QString> Drovine::pronunciationOverrides()
{
    (void) override(QString());
    return m_overrides.value_or(QHash<QString, QString>{});
}

void Drovine::loadTrigramIfAbsent()
{
    if (!m_trigramLM)
        m_trigramLM =
            PhonemeTrigramLM::load(QDir(m_resourceDirectory).filePath(QStringLiteral("phoneme_trigram.tsv")));
}

float Drovine::trigramScore(const QString& phonemes)
{
    loadTrigramIfAbsent();
    // Without a language model the score is 0, which is neutral in a sum of log-probabilities.
    return m_trigramLM ? m_trigramLM->logProbability(phonemes) : 0.0f;
}

// The override is checked before anything else, also when rescoring is asked for. With rescoreLM
// the given width and penalty are not used, as the rescoring path has its own. A width of 1 or
// less means greedy decoding, and an empty text is reported as no prediction.
std::optional<QString> Drovine::predict(const QString& word, int beamWidth, float lengthPenalty,
                                        bool rescoreLM)
{
    if (auto entry = override(word))
        return entry;
    if (rescoreLM)
        return predictRescored(word);
    std::optional<NetworkStep> network = networkFor(*this, word);
    if (!network)
        return std::nullopt;
    QString text;
    if (beamWidth > 1) {
        const std::vector<Beam> beams = drovineBeamSearch(*network, beamWidth, lengthPenalty, 0.0f);
        if (beams.empty())
            return std::nullopt;
        text = outputText(beams.front().tokens);
    } else {
        text = outputText(drovineGreedyDecode(*network));
    }
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// Keeps the order of the search, which is by normalised score, but hands out each hypothesis's
// logProb. Hypotheses without text are left out and equal texts are not merged, so the list can be
// shorter than the beam and can hold duplicates.
std::vector<DrovineNBestEntry> Drovine::nBestScored(const QString& word, int beamWidth, float lengthPenalty,
                                                    float diversityPenalty,
                                                    std::optional<float> settledMargin)
{
    std::vector<DrovineNBestEntry> out;
    std::optional<NetworkStep> network = networkFor(*this, word);
    if (!network)
        return out;
    for (const Beam& b :
         drovineBeamSearch(*network, beamWidth, lengthPenalty, diversityPenalty, settledMargin)) {
        QString text = outputText(b.tokens);
        if (!text.isEmpty())
            out.push_back({std::move(text), b.logProb});
    }
    return out;
}

std::vector<DrovineNBestEntry> Drovine::predictNBestScored(const QString& word, int beamWidth,
                                                           float lengthPenalty, float diversityPenalty)
{
    // No margin is passed because callers of this method want the complete list.
    return nBestScored(word, beamWidth, lengthPenalty, diversityPenalty, std::nullopt);
}

std::vector<QString> Drovine::predictNBest(const QString& word, int beamWidth, float lengthPenalty,
                                           float diversityPenalty)
{
    std::vector<QString> texts;
    // The temporary list lives until the loop ends, so its texts can be moved out.
    for (DrovineNBestEntry& e : predictNBestScored(word, beamWidth, lengthPenalty, diversityPenalty))
        texts.push_back(std::move(e.text));
    return texts;
}

// Chooses the candidate with the best base score minus a penalty for disagreeing with the other
// likely candidates.
std::optional<QString> Drovine::predictRescored(const QString& word)
{
    loadTrigramIfAbsent();
    if (!m_rerankerChecked) {
        m_rerankerChecked = true;
        m_reranker =
            NeuralReranker::load(QDir(m_resourceDirectory).filePath(QStringLiteral("reranker.safetensors")));
    }
    // The reranker gets a wider list to choose from; without it the beam stays at 4.
    const int width = m_reranker ? 8 : 4;
    const std::vector<DrovineNBestEntry> list =
        nBestScored(word, width, rescoreLengthPenalty, rescoreDiversityPenalty, rescoreSettledMargin);
    if (list.empty())
        return std::nullopt;
    // Both ways of scoring below need the trigram value, so without it the search's own first
    // choice stands, even if a reranker was loaded.
    if (!m_trigramLM)
        return list.front().text;

    const size_t n = list.size();
    // Subtracting the maximum makes the largest exponential 1, so the total cannot underflow to
    // zero for very low log-probabilities. Log-probabilities -1 and -2 give 1 and 0.368, hence
    // shares of 0.731 and 0.269.
    float m = list.front().logProb;
    for (const auto& e : list)
        m = std::max(m, e.logProb);
    std::vector<float> p(n);
    float total = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        p[i] = std::exp(list[i].logProb - m);
        total += p[i];
    }
    for (float& v : p)
        v /= total;

    // Each candidate's characters once, as numbers, for the pairwise distances.
    QHash<QString, int> numbers;
    std::vector<std::vector<int>> characters;
    characters.reserve(n);
    for (const auto& e : list)
        characters.push_back(detail::characterNumbers(e.text, numbers));
    // Expected edit distance to the list, weighted by those shares. Distance is symmetric, so each
    // pair is measured once and added to both sides. With shares 0.731 and 0.269 and a distance of
    // 2, the risks are 0.538 and 1.462: the likelier candidate is penalised less.
    std::vector<float> risk(n, 0.0f);
    for (size_t i = 0; i < n; ++i)
        for (size_t k = i + 1; k < n; ++k) {
            const float d = float(detail::levenshtein(characters[i], characters[k]));
            risk[i] += p[k] * d;
            risk[k] += p[i] * d;
        }

    std::vector<float> lm(n);
    for (size_t i = 0; i < n; ++i)
        lm[i] = m_trigramLM->logProbability(list[i].text);
    std::vector<float> reranked;
    if (m_reranker) {
        // The candidates point at the texts in list, which must stay in place until the scores are
        // back.
        std::vector<NeuralReranker::Candidate> candidates;
        candidates.reserve(n);
        for (size_t i = 0; i < n; ++i)
            candidates.push_back({&list[i].text, list[i].logProb, lm[i]});
        reranked = m_reranker->scores(m_reranker->prepareWord(word), candidates);
    }
    float bestScore = -std::numeric_limits<float>::infinity();
    const DrovineNBestEntry* best = nullptr;
    for (size_t i = 0; i < n; ++i) {
        // The reranker's score replaces the weighted sum instead of joining it, since it already
        // receives both values as inputs.
        const float base = m_reranker ? reranked[i] : list[i].logProb + trigramWeight * lm[i];
        const float score = base - consensusWeight * risk[i];
        // The strict comparison keeps the earlier candidate on a tie. A NaN score never wins; if
        // no score does, best stays null and the first candidate is returned.
        if (score > bestScore) {
            bestScore = score;
            best = &list[i];
        }
    }
    return best ? best->text : list.front().text;
}

} // namespace vz
