#pragma once

#include <filesystem>

namespace g2ptrain {

struct Options {
    std::filesystem::path lexicon;    // folder with us_gold.json and us_silver.json
    std::filesystem::path out;        // payload data folder
    std::filesystem::path candidates; // reranker training data (n-best candidates)
    std::filesystem::path init;       // weights to continue from (a drovine.safetensors)
    std::filesystem::path readings;   // every dictionary reading (cmu-readings.mjs); empty: lexicon's only
    int seed = 20260323;
    int epochs = 2;
    int stopAfter = 0; // epochs to run of the schedule; 0 runs them all
    int batchSize = 256;
    int threads = 4;
    int warmupSteps = 1000;
    int averageLast = 0; // epochs whose end weights are averaged into the written model
    double learningRate = 2e-3;
    double dropout = 0.1;
    double labelSmoothing = 0.1;
};

int trainDrovine(const Options& o);
int trainReranker(const Options& o);

} // namespace g2ptrain
