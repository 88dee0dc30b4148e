#pragma once
// Character-level CNN ("reranker.safetensors") that scores how well a candidate phoneme
// string fits a word, given the decoder's log-probability and the trigram score.

#include "neural-g2p/detail/LinearKernel.h"

#include <QHash>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace vz {

class SafetensorsLoader;

struct NeuralReranker {
    QHash<QString, int> charToId;
    std::vector<int> unitToId;     // charToId for characters of one code unit below 0x2000
    std::vector<float> charEmbedW; // rows of 32
    std::vector<float> typeEmbedW; // rows of 32
    std::vector<float> conv1W;     // [64][5][32]
    std::vector<float> conv1B;
    std::vector<float> bn1Scale;
    std::vector<float> bn1Bias;
    std::vector<float> conv2W; // [64][5][64]
    std::vector<float> conv2B;
    std::vector<float> bn2Scale;
    std::vector<float> bn2Bias;
    std::vector<float> fc1W; // [32][66]
    std::vector<float> fc1B;
    std::vector<float> fc2W; // [1][32]
    std::vector<float> fc2B;
    std::vector<float> featMean{0.0f, 0.0f};
    std::vector<float> featStd{1.0f, 1.0f};
    // The two convolutions as products over the window of five positions.
    detail::LinearLayer conv1Layer, conv2Layer;

    static std::optional<NeuralReranker> load(const QString& path);
    static std::optional<NeuralReranker> fromLoader(const SafetensorsLoader& loader);

    // The word's part of the input, shared by all of its candidates: (character id, type) pairs,
    // and the rows of both convolutions that see nothing else.
    struct Word {
        std::vector<std::pair<int, int>> sequence;
        std::vector<float> conv1Rows, conv2Rows;
    };
    Word prepareWord(const QString& word) const;

    float score(const QString& word, const QString& candidate, float logProb, float trigramScore) const;
    float score(const Word& word, const QString& candidate, float logProb, float trigramScore) const;

    // The scores of one word's candidates, each as score() gives it. A candidate that begins
    // like an earlier one takes the convolution rows of that beginning from it (where a
    // product row has the same bits in any batch): the candidates of a beam share long prefixes.
    struct Candidate {
        const QString* text;
        float logProb;
        float trigramScore;
    };
    std::vector<float> scores(const Word& word, const std::vector<Candidate>& candidates) const;

private:
    // The input sequence of a candidate, and its two layers' rows (padded as convolve() takes them).
    struct Rows {
        std::vector<std::pair<int, int>> sequence;
        std::vector<float> h1, h2;
    };
    void sequenceOf(const Word& word, const QString& candidate, std::vector<std::pair<int, int>>& out) const;
    // earlier: a candidate scored before whose sequence begins with the same `common` entries.
    float scoreRows(const Word& word, Rows& rows, const Rows* earlier, int common, float logProb,
                    float trigramScore) const;
};

} // namespace vz
