#pragma once
// Character-level CNN ("reranker.safetensors") that scores how well a candidate phoneme
// string fits a word, given the decoder's log-probability and the trigram score.

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace vz {

class SafetensorsLoader;

struct NeuralReranker {
    QHash<QString, int> charToId;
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

    static std::optional<NeuralReranker> load(const QString& path);
    static std::optional<NeuralReranker> fromLoader(const SafetensorsLoader& loader);

    float score(const QString& word, const QString& candidate, float logProb, float trigramScore) const;
};

} // namespace vz
