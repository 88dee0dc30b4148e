// g2p-train drovine|reranker [options]: trains the neural fallback's payload files.
#include "tools/g2p-training/Train.h"

#include <torch/torch.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

// Returns 2 for a bad command line, 1 when a trainer throws, and otherwise whatever the chosen
// trainer returns. The mode in argv[1] is checked before anything else, so every later step can
// assume it is one of the two names.
int main(int argc, char** argv)
{
    if (argc < 2 || (std::strcmp(argv[1], "drovine") != 0 && std::strcmp(argv[1], "reranker") != 0)) {
        std::cerr
            << "usage: g2p-train drovine --lexicon DIR --out DIR [--epochs N] [--stop-after N] [--seed "
               "N]\n                         [--threads N] [--lr X] [--batch N] [--warmup STEPS] "
               "[--average N]\n"
               "                         [--dropout X] [--smoothing X] [--init FILE] [--readings FILE]\n"
               "       g2p-train reranker --candidates FILE --out DIR [--epochs N] [--seed N]\n";
        return 2;
    }
    g2ptrain::Options o;
    const bool reranker = std::strcmp(argv[1], "reranker") == 0;
    // These defaults must be set before the options are parsed, so that an explicit --epochs,
    // --batch or --lr still replaces them. The drovine mode keeps the defaults of Options.
    if (reranker) {
        o.epochs = 2;
        o.batchSize = 64; // words per batch, each with its candidates
        o.learningRate = 5e-4;
    }
    // Options are read as name and value pairs from argv[2] on, and the bound i + 1 < argc keeps
    // the value read inside argv. A repeated option overwrites the earlier one. Both modes accept
    // the same names, so --candidates parses under drovine too.
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const char* value = argv[i + 1];
        if (key == "--lexicon")
            o.lexicon = value;
        else if (key == "--out")
            o.out = value;
        else if (key == "--init")
            o.init = value;
        else if (key == "--readings")
            o.readings = value;
        else if (key == "--candidates")
            o.candidates = value;
        else if (key == "--epochs")
            o.epochs = std::atoi(value);
        else if (key == "--stop-after")
            o.stopAfter = std::atoi(value);
        else if (key == "--seed")
            o.seed = std::atoi(value);
        else if (key == "--threads")
            o.threads = std::atoi(value);
        else if (key == "--lr")
            o.learningRate = std::atof(value);
        else if (key == "--batch")
            o.batchSize = std::atoi(value);
        else if (key == "--warmup")
            o.warmupSteps = std::atoi(value);
        else if (key == "--average")
            o.averageLast = std::atoi(value);
        else if (key == "--dropout")
            o.dropout = std::atof(value);
        else if (key == "--smoothing")
            o.labelSmoothing = std::atof(value);
        else {
            std::cerr << "g2p-train: unknown option " << key << "\n";
            return 2;
        }
    }
    // The thread count is set for the whole process, so it has to come after parsing and before
    // either trainer starts work.
    torch::set_num_threads(o.threads);
    try {
        return reranker ? g2ptrain::trainReranker(o) : g2ptrain::trainDrovine(o);
    } catch (const std::exception& e) {
        std::cerr << "g2p-train: " << e.what() << "\n";
        return 1;
    }
}
