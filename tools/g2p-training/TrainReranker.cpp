// Trains the character CNN that reranks the model's n-best pronunciations and writes
// "reranker.safetensors". Training data: the n-best lists the inference code produced for the
// reranker part of the dictionary (never seen by the network's training), each candidate with
// its log-probability, trigram score and edit distance to the closest of the word's dictionary
// readings. The loss is listwise: the candidates of a word compete in a softmax whose target
// favours the closest.
#include "tools/g2p-training/Lexicon.h"
#include "tools/g2p-training/Safetensors.h"
#include "tools/g2p-training/Train.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <numeric>
#include <random>
#include <sstream>

namespace g2ptrain {

namespace {

// The vocabulary has 83 rows: ids 0 to 3 plus the 79 characters numbered by rerankerIds(). The
// embedding tables, filter shapes and first dense layer are sized from these constants, so
// changing one changes the shapes of the saved tensors.
constexpr int E = 32;
constexpr int C = 64;
constexpr int vocabRows = 83;
constexpr double bnEps = 1e-5;

// The reranker's character ids 4 to 82, as the inference code numbers them.
std::map<char32_t, int64_t> rerankerIds()
{
    // A character's id is 4 plus its position in this string, so the order is part of the saved
    // model. "'" is 4, "A" is 7, "a" is 33, "æ" is 59 and the last symbol is 82. Inserting a
    // character anywhere but at the end shifts later ids, and any addition needs a larger
    // vocabRows.
    std::u32string chars = U"'-.";
    for (char32_t c = U'A'; c <= U'Z'; ++c)
        chars.push_back(c);
    for (char32_t c = U'a'; c <= U'z'; ++c)
        chars.push_back(c);
    chars += U"æðŋθɑɔəɛɜɡɪɹɾʃʊʌʒʔʤʧˈˌᵊᵻ";
    std::map<char32_t, int64_t> ids;
    for (size_t i = 0; i < chars.size(); ++i)
        ids[chars[i]] = int64_t(4 + i);
    return ids;
}

// One row of network input. ids and types run in parallel and have the same length; distance is
// used for the training target and for counting hits, and is not fed to the network.
struct Candidate {
    std::vector<int64_t> ids, types;
    float logProb = 0, trigram = 0;
    int distance = 0;
};
struct Group {
    std::vector<Candidate> candidates;
};

// Reads tab-separated lines of word, candidate, log-probability, trigram score and distance, and
// starts a new group whenever the word changes. A word's lines must therefore be adjacent: if it
// turns up again later, it forms a second group.
std::vector<Group> readCandidates(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    const auto ids = rerankerIds();
    // Characters outside the table share id 0 with padding. The two do not mix, because padding is
    // masked out after the embedding lookup, so row 0 is trained by unknown characters alone.
    auto idOf = [&](char32_t c) {
        auto it = ids.find(c);
        return it == ids.end() ? int64_t(0) : it->second;
    };
    std::vector<Group> groups;
    std::string line, lastWord;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string field;
        while (std::getline(ss, field, '\t'))
            f.push_back(field);
        // Lines without exactly five fields are skipped silently. Non-numeric text in a score
        // field is different: std::stof or std::stoi throws and ends the read.
        if (f.size() != 5)
            continue;
        // The check for an empty list matters when the first line has an empty word, which would
        // equal the initial lastWord and leave no group to append to.
        if (groups.empty() || f[0] != lastWord)
            groups.emplace_back();
        lastWord = f[0];
        Candidate c;
        // The sequence is marker 1, the spelling, marker 2, the candidate, marker 3. Types tell
        // the parts apart: 0 for spelling, 1 for candidate, 2 for markers. A three-letter word
        // with a three-symbol candidate gives 9 positions.
        c.ids.push_back(1);
        c.types.push_back(2);
        for (char32_t ch : toU32(f[0])) {
            c.ids.push_back(idOf(ch));
            c.types.push_back(0);
        }
        c.ids.push_back(2);
        c.types.push_back(2);
        for (char32_t ch : toU32(f[1])) {
            c.ids.push_back(idOf(ch));
            c.types.push_back(1);
        }
        c.ids.push_back(3);
        c.types.push_back(2);
        c.logProb = std::stof(f[2]);
        c.trigram = std::stof(f[3]);
        c.distance = std::stoi(f[4]);
        groups.back().candidates.push_back(std::move(c));
    }
    return groups;
}

// Scores each candidate row by itself; candidates of a word first meet in the softmax of the
// training loop. features1() is kept apart from forward() so that the final statistics pass can
// read the values entering the first normalisation.
struct RerankerNet : torch::nn::Module {
    torch::Tensor charEmbed, typeEmbed, conv1W, conv1B, conv2W, conv2B, bn1W, bn1B, bn2W, bn2B, fc1W, fc1B,
        fc2W, fc2B;
    // These are plain tensors, not registered parameters, so net.parameters() does not return them
    // and the optimiser leaves them alone. norm() and the final statistics pass update the bn
    // values; the feature values are set once before training.
    torch::Tensor bn1Mean, bn1Var, bn2Mean, bn2Var, featMean, featStd;

    RerankerNet()
    {
        charEmbed = register_parameter("char_embed", torch::randn({vocabRows, E}) * 0.1);
        typeEmbed = register_parameter("type_embed", torch::randn({3, E}) * 0.1);
        auto conv = [&](const char* n, int in) {
            // The range shrinks with the number of inputs to a filter: about 0.079 for 32 input
            // channels and 0.056 for 64.
            const double bound = 1.0 / std::sqrt(double(in * 5));
            return register_parameter(n, torch::empty({C, in, 5}).uniform_(-bound, bound));
        };
        conv1W = conv("conv1_w", E);
        conv1B = register_parameter("conv1_b", torch::zeros({C}));
        conv2W = conv("conv2_w", C);
        conv2B = register_parameter("conv2_b", torch::zeros({C}));
        bn1W = register_parameter("bn1_w", torch::ones({C}));
        bn1B = register_parameter("bn1_b", torch::zeros({C}));
        bn2W = register_parameter("bn2_w", torch::ones({C}));
        bn2B = register_parameter("bn2_b", torch::zeros({C}));
        // The input is the 64 pooled channels followed by the two scores, at columns 64 and 65.
        // The starting weights set in trainReranker() rely on this order.
        fc1W = register_parameter("fc1_w", torch::empty({32, C + 2}).uniform_(-0.12, 0.12));
        fc1B = register_parameter("fc1_b", torch::zeros({32}));
        fc2W = register_parameter("fc2_w", torch::empty({1, 32}).uniform_(-0.17, 0.17));
        fc2B = register_parameter("fc2_b", torch::zeros({1}));
        bn1Mean = torch::zeros({C});
        bn1Var = torch::ones({C});
        bn2Mean = torch::zeros({C});
        bn2Var = torch::ones({C});
        featMean = torch::zeros({2});
        featStd = torch::ones({2});
    }

    // Batch normalisation over the real positions only; padding never enters the statistics.
    // mode 0: batch statistics (training), 1: running statistics, 2: running statistics and
    // collect exact statistics into the accumulators.
    torch::Tensor norm(const torch::Tensor& x, const torch::Tensor& mask, const torch::Tensor& w,
                       const torch::Tensor& b, torch::Tensor& runMean, torch::Tensor& runVar, bool training)
    {
        torch::Tensor mean, var;
        if (training) {
            // n counts the unmasked positions of the whole batch. Summing over rows and positions
            // leaves one mean and one variance per channel.
            const auto n = mask.sum();
            mean = (x * mask).sum(std::vector<int64_t>{0, 2}) / n;
            var = (((x - mean.view({1, C, 1})) * mask).pow(2)).sum(std::vector<int64_t>{0, 2}) / n;
            // The running averages are changed in place and must stay out of the gradient graph.
            // The guard ends with this block, so the scaling below is still recorded, and
            // gradients also flow through the batch mean and variance.
            torch::NoGradGuard g;
            runMean.mul_(0.9).add_(mean.detach() * 0.1);
            runVar.mul_(0.9).add_(var.detach() * 0.1);
        } else {
            mean = runMean;
            var = runVar;
        }
        // bnEps keeps the scale finite for a channel whose variance is zero.
        const auto scale = w / torch::sqrt(var + bnEps);
        return (x - mean.view({1, C, 1})) * scale.view({1, C, 1}) + b.view({1, C, 1});
    }

    // ids, types [N,L]; mask [N,1,L]; feats [N,2] raw.
    torch::Tensor features1(const torch::Tensor& ids, const torch::Tensor& types, const torch::Tensor& mask)
    {
        // The mask zeroes the embedding of padding, which would otherwise leak into the last real
        // positions through the five-wide filter. Padding then looks just like the zeros the
        // convolution adds at the edges.
        auto x =
            (torch::embedding(charEmbed, ids) + torch::embedding(typeEmbed, types)).transpose(1, 2) * mask;
        // Stride 1 and padding 2 with a filter width of 5 keep the length L, so the same mask fits
        // after both convolutions.
        return torch::conv1d(x, conv1W, conv1B, 1, 2);
    }
    torch::Tensor forward(const torch::Tensor& ids, const torch::Tensor& types, const torch::Tensor& mask,
                          const torch::Tensor& feats, bool training)
    {
        // Normalisation turns the zeros at padded positions into other values, so the mask is
        // applied again before the second convolution reads them.
        auto h = torch::relu(norm(features1(ids, types, mask), mask, bn1W, bn1B, bn1Mean, bn1Var, training)) *
                 mask;
        h = torch::conv1d(h, conv2W, conv2B, 1, 2);
        h = torch::relu(norm(h, mask, bn2W, bn2B, bn2Mean, bn2Var, training)) * mask;
        // Averages over real positions, so long and short candidates are on the same scale. Each
        // row needs at least one unmasked position, or this divides by zero; makeBatch() sees to
        // that for filler rows.
        auto pooled = h.sum(2) / mask.sum(2);
        // The scores arrive raw and are standardised here, so callers must not scale them
        // beforehand.
        auto z = torch::cat({pooled, (feats - featMean) / featStd}, 1);
        z = torch::relu(torch::matmul(z, fc1W.t()) + fc1B);
        return (torch::matmul(z, fc2W.t()) + fc2B).squeeze(1);
    }
};

struct Batch {
    torch::Tensor ids, types, mask, feats, target, valid; // target/valid [G,K]
    int64_t groups = 0, width = 0;
};

// Lays out the words in idx as G blocks of K rows, K being the largest candidate count among them.
// Candidate k of word g is row g*K+k: for words with 3 and 1 candidates, K is 3, the second word's
// candidate is row 3, and rows 4 and 5 are filler.
Batch makeBatch(const std::vector<Group>& data, const std::vector<size_t>& idx, double sharpness)
{
    size_t K = 0, L = 0;
    for (size_t g : idx) {
        K = std::max(K, data[g].candidates.size());
        for (const Candidate& c : data[g].candidates)
            L = std::max(L, c.ids.size());
    }
    const int64_t G = int64_t(idx.size()), N = G * int64_t(K);
    Batch b;
    b.groups = G;
    b.width = int64_t(K);
    b.ids = torch::zeros({N, int64_t(L)}, torch::kLong);
    b.types = torch::zeros({N, int64_t(L)}, torch::kLong);
    b.mask = torch::zeros({N, 1, int64_t(L)});
    b.feats = torch::zeros({N, 2});
    b.target = torch::zeros({G, int64_t(K)});
    b.valid = torch::zeros({G, int64_t(K)}, torch::kBool);
    auto ids = b.ids.accessor<int64_t, 2>();
    auto types = b.types.accessor<int64_t, 2>();
    auto mask = b.mask.accessor<float, 3>();
    auto feats = b.feats.accessor<float, 2>();
    auto target = b.target.accessor<float, 2>();
    auto valid = b.valid.accessor<bool, 2>();
    for (int64_t g = 0; g < G; ++g) {
        const auto& cs = data[idx[size_t(g)]].candidates;
        // The target is a softmax over negative distance. With sharpness 3, distances 0, 1 and 2
        // weigh 1, 0.0498 and 0.0025, giving shares of about 0.950, 0.047 and 0.002. Two
        // candidates at the same distance get equal shares, and a word without an exact candidate
        // still favours its nearest one.
        double sum = 0;
        for (size_t k = 0; k < cs.size(); ++k)
            sum += std::exp(-sharpness * cs[k].distance);
        for (size_t k = 0; k < K; ++k) {
            const int64_t n = g * int64_t(K) + int64_t(k);
            if (k >= cs.size()) {
                // A filler row keeps the shapes regular; it takes part in no softmax.
                ids[n][0] = 1;
                types[n][0] = 2;
                // One unmasked position prevents a division by zero when forward() averages this
                // row. Its target stays 0 and its valid flag false.
                mask[n][0][0] = 1;
                continue;
            }
            const Candidate& c = cs[k];
            for (size_t j = 0; j < c.ids.size(); ++j) {
                ids[n][int64_t(j)] = c.ids[j];
                types[n][int64_t(j)] = c.types[j];
                mask[n][0][int64_t(j)] = 1;
            }
            feats[n][0] = c.logProb;
            feats[n][1] = c.trigram;
            target[g][int64_t(k)] = float(std::exp(-sharpness * c.distance) / sum);
            valid[g][int64_t(k)] = true;
        }
    }
    return b;
}

// Share of words whose chosen candidate equals the dictionary pronunciation.
double exactRate(const std::vector<Group>& groups, const std::vector<size_t>& idx,
                 const std::vector<float>& scoreOf, const std::vector<size_t>& offset)
{
    // scoreOf is one flat list for all groups, with candidate k of group g at offset[g]+k. Entries
    // of groups outside idx are not read, so callers may leave them unset.
    size_t correct = 0;
    for (size_t g : idx) {
        const auto& cs = groups[g].candidates;
        // The strict comparison keeps the earlier candidate on a tie. Group g must have at least
        // one candidate, since the first is read without a check.
        size_t best = 0;
        for (size_t k = 1; k < cs.size(); ++k)
            if (scoreOf[offset[g] + k] > scoreOf[offset[g] + best])
                best = k;
        correct += cs[best].distance == 0;
    }
    return idx.empty() ? 0 : double(correct) / double(idx.size());
}

} // namespace

// The order of stages matters: split the words, set the feature scaling, choose the starting
// weights, train, then replace the running statistics and save. The check words are used for
// reporting only and influence none of the saved values.
int trainReranker(const Options& o)
{
    // Torch's generator draws the initial weights, while rng shuffles the words, so both need the
    // seed for a repeatable run.
    torch::manual_seed(uint64_t(o.seed));
    std::mt19937_64 rng(uint64_t(o.seed));
    std::vector<Group> groups = readCandidates(o.candidates);
    groups.erase(
        std::remove_if(groups.begin(), groups.end(), [](const Group& g) { return g.candidates.empty(); }),
        groups.end());
    std::vector<size_t> all(groups.size());
    std::iota(all.begin(), all.end(), 0);
    std::shuffle(all.begin(), all.end(), rng);
    // The split is by group, so candidates of one group stay together. 259 groups give 25 for
    // checking and 234 for training; fewer than ten give an empty check set, for which exactRate()
    // returns 0.
    const size_t devCount = all.size() / 10;
    const std::vector<size_t> dev(all.begin(), all.begin() + ptrdiff_t(devCount));
    std::vector<size_t> train(all.begin() + ptrdiff_t(devCount), all.end());
    std::cerr << "reranker: " << train.size() << " training words, " << dev.size() << " for checking\n";

    RerankerNet net;
    {
        // Feature statistics over the training candidates.
        double s[2] = {0, 0}, q[2] = {0, 0};
        size_t n = 0;
        for (size_t g : train)
            for (const Candidate& c : groups[g].candidates) {
                s[0] += c.logProb;
                s[1] += c.trigram;
                q[0] += double(c.logProb) * c.logProb;
                q[1] += double(c.trigram) * c.trigram;
                ++n;
            }
        for (int i = 0; i < 2; ++i) {
            const double mean = s[i] / double(n);
            net.featMean[i].fill_(mean);
            // The variance is the mean square minus the squared mean: values -1 and -3 give 5 - 4
            // = 1. The floor of 1e-6 keeps the deviation at 0.001 or more, so a constant feature
            // does not cause a division by zero in forward().
            net.featStd[i].fill_(std::sqrt(std::max(1e-6, q[i] / double(n) - mean * mean)));
        }
    }

    // Groups of 3, 1 and 4 candidates get offsets 0, 3 and 4, with a total of 8. Later shuffles
    // reorder index lists, not groups, so the offsets stay valid.
    std::vector<size_t> offset(groups.size());
    size_t total = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        offset[g] = total;
        total += groups[g].candidates.size();
    }
    auto baseline = [&](double trigramWeight) {
        std::vector<float> s(total);
        for (size_t g = 0; g < groups.size(); ++g)
            for (size_t k = 0; k < groups[g].candidates.size(); ++k)
                s[offset[g] + k] =
                    groups[g].candidates[k].logProb + float(trigramWeight) * groups[g].candidates[k].trigram;
        return s;
    };
    std::cerr << "reranker: check words, first candidate " << exactRate(groups, dev, baseline(0), offset)
              << ", with trigram " << exactRate(groups, dev, baseline(0.35), offset) << "\n";

    // The better the network, the less the trigram model adds: the starting weight of its score
    // is the one that ranks the training words best.
    double trigramWeight = 0.0, bestRate = -1.0;
    // Tries weights 0 to 0.5 in steps of 0.05. Starting from a rate of -1 means weight 0 is
    // accepted first, and the strict comparison keeps the smallest weight among equals.
    for (int k = 0; k <= 10; ++k) {
        const double rate = exactRate(groups, train, baseline(0.05 * k), offset);
        if (rate > bestRate) {
            bestRate = rate;
            trigramWeight = 0.05 * k;
        }
    }
    std::cerr << "reranker: starting trigram weight " << trigramWeight << "\n";
    {
        // Start from log-probability plus the weighted trigram score: two hidden units carry the
        // normalised features through the rectifier, so training refines that ranking instead of
        // learning it from nothing.
        torch::NoGradGuard guard;
        // Shrinks the random part so the other 30 hidden units barely disturb the starting
        // ranking, yet can still learn.
        net.fc1W.mul_(0.1);
        net.fc2W.mul_(0.1);
        for (int f = 0; f < 2; ++f) {
            net.fc1W[f].zero_();
            // Hidden unit f reads just feature f. The bias of 10 keeps the rectifier in its linear
            // range for any value less than ten deviations below the mean.
            net.fc1W[f][C + f].fill_(1.0);
            net.fc1B[f].fill_(10.0);
        }
        // Multiplying by the deviation undoes the standardisation: std * ((x - mean) / std + 10)
        // is x plus a constant. That constant is the same for each candidate, so it changes
        // neither the ranking nor the softmax.
        net.fc2W[0][0].fill_(net.featStd[0].item<float>());
        net.fc2W[0][1].fill_(trigramWeight * net.featStd[1].item<float>());
    }

    constexpr double sharpness = 3.0;
    auto evaluate = [&](const std::vector<size_t>& idx) {
        torch::NoGradGuard guard;
        std::vector<float> s(total);
        for (size_t start = 0; start < idx.size(); start += 256) {
            std::vector<size_t> part(idx.begin() + ptrdiff_t(start),
                                     idx.begin() + ptrdiff_t(std::min(idx.size(), start + 256)));
            Batch b = makeBatch(groups, part, sharpness);
            // Running statistics are used here, so a score does not depend on which words share
            // the batch, and evaluating leaves the statistics unchanged.
            auto scores = net.forward(b.ids, b.types, b.mask, b.feats, false).view({b.groups, b.width});
            auto a = scores.accessor<float, 2>();
            // Copies the scores of real candidates and passes over the filler columns.
            for (size_t g = 0; g < part.size(); ++g)
                for (size_t k = 0; k < groups[part[g]].candidates.size(); ++k)
                    s[offset[part[g]] + k] = a[int64_t(g)][int64_t(k)];
        }
        return exactRate(groups, idx, s, offset);
    };

    std::cerr << "reranker: check words exact before training " << evaluate(dev) << "\n";
    torch::optim::Adam opt(net.parameters(), torch::optim::AdamOptions(o.learningRate).weight_decay(1e-5));
    const size_t batchWords = size_t(o.batchSize);
    // Rounds the batches per epoch up to count the last partial one: 1000 words in batches of 64
    // make 16 steps. batchSize must be positive.
    const size_t totalSteps = (train.size() + batchWords - 1) / batchWords * size_t(o.epochs);
    size_t step = 0;
    for (int epoch = 0; epoch < o.epochs; ++epoch) {
        std::shuffle(train.begin(), train.end(), rng);
        double lossSum = 0;
        size_t batches = 0;
        for (size_t start = 0; start < train.size(); start += batchWords) {
            // A cosine schedule: the full rate at step 0, half of it midway, and just above zero
            // at the last step. It is set per batch, before opt.step() uses it.
            const double lr =
                o.learningRate * 0.5 * (1.0 + std::cos(M_PI * double(step) / double(totalSteps)));
            for (auto& group : opt.param_groups())
                static_cast<torch::optim::AdamOptions&>(group.options()).lr(lr);
            std::vector<size_t> part(train.begin() + ptrdiff_t(start),
                                     train.begin() + ptrdiff_t(std::min(train.size(), start + batchWords)));
            Batch b = makeBatch(groups, part, sharpness);
            auto scores = net.forward(b.ids, b.types, b.mask, b.feats, true).view({b.groups, b.width});
            // Filler gets practically no probability. The value is finite on purpose: with minus
            // infinity, the zero target times the log-probability would be NaN.
            scores = scores.masked_fill(b.valid.logical_not(), -1e9);
            // Cross-entropy against a soft target does not fall to zero. For distances 0, 1 and 2
            // its minimum is about 0.21, the entropy of the target itself.
            auto loss = -(b.target * torch::log_softmax(scores, 1)).sum(1).mean();
            opt.zero_grad();
            loss.backward();
            opt.step();
            lossSum += loss.item<double>();
            ++batches;
            ++step;
        }
        std::cerr << "reranker: epoch " << epoch + 1 << " loss " << lossSum / double(batches)
                  << ", check words exact " << evaluate(dev) << "\n";
    }

    // Exact normalisation statistics over all training candidates with the final weights, so
    // that inference (which only has the folded running statistics) sees what training saw.
    {
        torch::NoGradGuard guard;
        // Layer 0 must come first: the inputs to the second normalisation are computed with the
        // first layer's new mean and variance.
        for (int layer = 0; layer < 2; ++layer) {
            torch::Tensor sum = torch::zeros({C}, torch::kDouble), sq = torch::zeros({C}, torch::kDouble);
            double n = 0;
            for (size_t start = 0; start < train.size(); start += 256) {
                std::vector<size_t> part(train.begin() + ptrdiff_t(start),
                                         train.begin() + ptrdiff_t(std::min(train.size(), start + 256)));
                Batch b = makeBatch(groups, part, sharpness);
                // Filler rows are left out of the statistics.
                auto keep = b.valid.view({-1});
                auto mask = b.mask.index({keep});
                auto x = net.features1(b.ids.index({keep}), b.types.index({keep}), mask);
                // Repeats the first half of forward() up to the values that enter the second
                // normalisation, with running statistics.
                if (layer == 1) {
                    auto h =
                        torch::relu(net.norm(x, mask, net.bn1W, net.bn1B, net.bn1Mean, net.bn1Var, false)) *
                        mask;
                    x = torch::conv1d(h, net.conv2W, net.conv2B, 1, 2);
                }
                // The convolution gives non-zero values at padded positions, so the mask is needed
                // again before summing. Doubles limit the rounding error of sums over the whole
                // training set.
                auto xd = (x * mask).to(torch::kDouble);
                sum += xd.sum(std::vector<int64_t>{0, 2});
                sq += (xd * xd).sum(std::vector<int64_t>{0, 2});
                n += mask.sum().item<double>();
            }
            auto mean = (sum / n);
            // Rounding can make the difference slightly negative for a nearly constant channel,
            // and norm() takes a square root of it.
            auto var = (sq / n - mean * mean).clamp_min(0);
            (layer == 0 ? net.bn1Mean : net.bn2Mean).copy_(mean.to(torch::kFloat));
            (layer == 0 ? net.bn1Var : net.bn2Var).copy_(var.to(torch::kFloat));
        }
    }
    std::cerr << "reranker: check words exact after final statistics " << evaluate(dev) << "\n";

    // The running statistics and feature scaling are listed by hand because they are not
    // parameters. bnEps and the character numbering are not written, so code that loads this file
    // must use the same ones.
    NamedTensors t = {{"char_embed.weight", net.charEmbed},
                      {"type_embed.weight", net.typeEmbed},
                      {"conv1.weight", net.conv1W},
                      {"conv1.bias", net.conv1B},
                      {"bn1.weight", net.bn1W},
                      {"bn1.bias", net.bn1B},
                      {"bn1.running_mean", net.bn1Mean},
                      {"bn1.running_var", net.bn1Var},
                      {"conv2.weight", net.conv2W},
                      {"conv2.bias", net.conv2B},
                      {"bn2.weight", net.bn2W},
                      {"bn2.bias", net.bn2B},
                      {"bn2.running_mean", net.bn2Mean},
                      {"bn2.running_var", net.bn2Var},
                      {"fc1.weight", net.fc1W},
                      {"fc1.bias", net.fc1B},
                      {"fc2.weight", net.fc2W},
                      {"fc2.bias", net.fc2B},
                      {"feat_mean", net.featMean},
                      {"feat_std", net.featStd}};
    std::filesystem::create_directories(o.out);
    writeSafetensors(o.out / "reranker.safetensors", t,
                     {{"seed", std::to_string(o.seed)}, {"epochs", std::to_string(o.epochs)}});
    std::cerr << "reranker: wrote " << (o.out / "reranker.safetensors").string() << "\n";
    return 0;
}

} // namespace g2ptrain
