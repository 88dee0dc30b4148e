#pragma once
// The neural fallback of the English phonemizer: a one-layer encoder-decoder transformer
// that spells an out-of-vocabulary word as phonemes. Built from "drovine_config.json" and
// "drovine.safetensors"; the optional overrides, trigram model and reranker beside them are
// loaded on first use. One caller at a time (the lazy members are not locked).

#include "neural-g2p/DrovineDecoding.h"
#include "neural-g2p/NeuralReranker.h"
#include "neural-g2p/PhonemeTrigramLM.h"
#include "neural-g2p/detail/DecoderMath.h"
#include "neural-g2p/detail/LinearKernel.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace vz {

struct DrovineWeights {
    std::vector<float> sharedW, logitBias, ePosW, eLnEW, eLnEB, eQW, eQB, eKW, eKB, eVW, eVB, eOW, eOB,
        eSaLnW, eSaLnB, eF1W, eF1B, eF2W, eF2B, eFLnW, eFLnB, dPosW, dLnEW, dLnEB, dSQW, dSQB, dSKW, dSKB,
        dSVW, dSVB, dSOW, dSOB, dSaLnW, dSaLnB, dCQW, dCQB, dCKW, dCKB, dCVW, dCVB, dCOW, dCOB, dCaLnW,
        dCaLnB, dF1W, dF1B, dF2W, dF2B, dFLnW, dFLnB;
};

// The products of the network, ready for the kernels. The self-attention projections of
// a layer are stacked as one product (queries, keys, values), as are the cross keys and values.
struct DrovineLayers {
    detail::LinearLayer eQKV, eO, eF1, eF2, dSQKV, dSO, dCQ, dCKV, dCO, dF1, dF2, logits;
};

struct DrovineNBestEntry {
    QString text;
    float logProb = 0.0f;
    bool operator==(const DrovineNBestEntry&) const = default;
};

class Drovine {
public:
    using Beam = DrovineBeam;

    static constexpr int maxSourceLength = 64;
    static constexpr int feedForwardWidth = 1024;
    static constexpr int positionOffset = 2;
    static const float attentionScale;

    // No object when either file is missing or malformed, or a tensor is missing or has a
    // size the computation cannot use.
    static std::unique_ptr<Drovine> load(const QString& weightsPath, const QString& configPath);
    static std::unique_ptr<Drovine> fromDirectory(const QString& directory);
    // The service's own resource folder, when it has one.
    static std::unique_ptr<Drovine> fromBundle(const std::optional<QString>& resourceFolder);

    // The phonemizer's entry: overrides, then the rescored n-best choice (rescoreLM), a beam
    // search (beamWidth > 1) or greedy decoding.
    std::optional<QString> predict(const QString& word, int beamWidth = 1, float lengthPenalty = 0.0f,
                                   bool rescoreLM = true);
    // The list of the full search, never stopped early: the reranker is trained on these.
    std::vector<DrovineNBestEntry> predictNBestScored(const QString& word, int beamWidth, float lengthPenalty,
                                                      float diversityPenalty);
    std::vector<QString> predictNBest(const QString& word, int beamWidth, float lengthPenalty,
                                      float diversityPenalty);
    float trigramScore(const QString& phonemes);
    QHash<QString, QString> pronunciationOverrides();
    std::optional<QString> override(const QString& word);

    // The network. Source ids begin with the start id and end with the end id (at most 64).
    // Invalid ids or positions give empty results rather than reads outside the weights.
    std::vector<float> encodeSource(const std::vector<int>& ids) const;
    std::pair<std::vector<float>, std::vector<float>> crossKeysValues(const std::vector<float>& encoded,
                                                                      int sourceLength) const;
    std::vector<float> decoderStep(int token, int position, std::vector<float>& selfKeys,
                                   std::vector<float>& selfValues, const std::vector<float>& crossKeys,
                                   const std::vector<float>& crossValues, int sourceLength) const;
    // Several hypotheses at one step index, sharing the cross keys and values. A request
    // without caches has its earlier keys and values found from its ids.
    // crossKeysTransposed, when given, holds the cross keys transposed (see transposeKeys in
    // detail/DecoderMath.h), so that a caller running many steps of one word transposes once.
    void decoderStepBatch(int position, std::span<const DrovineStepRequest> requests, const float* crossKeys,
                          const float* crossValues, int sourceLength,
                          const float* crossKeysTransposed = nullptr) const;
    // True when the rows of earlier steps are kept per id and position, so that requests need
    // no caches (on processors where a product row has the same bits in any batch).
    bool keepsInputRows() const { return m_inputRows != nullptr; }

    const QHash<QString, int>& graphemeToId() const { return m_graphemeToId; }
    const QHash<int, QString>& idToPhoneme() const { return m_idToPhoneme; }
    const QString& resourceDirectory() const { return m_resourceDirectory; }
    bool hasTrigramLM() const { return m_trigramLM.has_value(); }
    bool hasReranker() const { return m_reranker.has_value(); }

    // Source ids of a word (start, mapped characters, end); none when no character maps or
    // the word is too long.
    std::optional<std::vector<int>> sourceIds(const QString& word) const;
    // Output text of an id sequence: start id dropped, ids below 4 dropped, unmapped ids skipped.
    QString outputText(const std::vector<int>& ids) const;

private:
    Drovine() = default;
    std::optional<QString> predictRescored(const QString& word);
    std::vector<DrovineNBestEntry> nBestScored(const QString& word, int beamWidth, float lengthPenalty,
                                               float diversityPenalty, std::optional<float> settledMargin);
    // [x | q | k | v] of an id at a position: the kept one, or computed into spare.
    const float* inputRow(int id, int position, float* spare) const;
    struct StepBuffers;
    void stepInputRows(int position, std::span<const DrovineStepRequest> requests, StepBuffers& b) const;
    void loadTrigramIfAbsent();

    QHash<QString, int> m_graphemeToId;
    QHash<int, QString> m_idToPhoneme;
    QString m_resourceDirectory;
    std::optional<QHash<QString, QString>> m_overrides;
    bool m_overridesChecked = false;
    std::optional<PhonemeTrigramLM> m_trigramLM;
    std::optional<NeuralReranker> m_reranker;
    bool m_rerankerChecked = false;
    DrovineWeights m_w;
    DrovineLayers m_layers;
    // Only where the product kernel gives a row the same bits in any batch (AVX2 and up).
    std::unique_ptr<detail::DecoderInputRows> m_inputRows;
    int m_sharedRows = 0;
    int m_encoderPositionRows = 0;
    int m_decoderPositionRows = 0;
};

} // namespace vz
