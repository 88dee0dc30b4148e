// Trains the one-layer encoder-decoder of the neural fallback on the dictionary's training part
// and writes "drovine.safetensors", "drovine_config.json" and "phoneme_trigram.tsv". The forward
// pass mirrors the inference code: embeddings without scaling, post-norm sub-layers, exact GELU,
// one head of width 128, the output projection tied to the first 63 embedding rows.
#include "tools/g2p-training/Lexicon.h"
#include "tools/g2p-training/Safetensors.h"
#include "tools/g2p-training/Train.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <sstream>

namespace g2ptrain {

namespace {

// The width of every state and of the single attention head, so no split into heads is needed.
constexpr int D = 128;
constexpr int FF = 1024;
// Rows of the shared embedding and also the number of output scores. Ids run from 0 to 62, and the
// first four are reserved, which leaves 59 for phonemes.
constexpr int scored = 63;
constexpr int encoderPositions = 66; // 64 source ids + offset 2
constexpr int decoderPositions = 52; // 50 steps + offset 2
constexpr int64_t padId = 0;
constexpr int64_t startId = 1;
constexpr int64_t endId = 2;
// These take the ids 0 to 3, so the first three line up with padding, start and end. The saved
// alphabets begin with them, which makes a character's index in the string its id.
const std::u32string placeholders = U"_<>?";

// The markers are uneven on purpose: the source already carries its own, while makeBatch adds
// those of the target, once shifted as input and once as output.
struct Example {
    std::vector<int64_t> src; // start, graphemes, end
    std::vector<int64_t> tgt; // phonemes only
};

// Graphemes and phonemes share one embedding table, so the same id stands for a letter in the
// source and a phoneme in the target. Modules start as nullptr because the constructor creates
// them. Registering them is what lets parameters() hand them to the optimizer and lets train() and
// eval() reach the dropout.
struct DrovineNet : torch::nn::Module {
    torch::Tensor shared, logitBias, ePos, dPos;
    torch::nn::LayerNorm eLnE{nullptr}, eSaLn{nullptr}, eFLn{nullptr}, dLnE{nullptr}, dSaLn{nullptr},
        dCaLn{nullptr}, dFLn{nullptr};
    torch::nn::Linear eQ{nullptr}, eK{nullptr}, eV{nullptr}, eO{nullptr}, eF1{nullptr}, eF2{nullptr},
        dSQ{nullptr}, dSK{nullptr}, dSV{nullptr}, dSO{nullptr}, dCQ{nullptr}, dCK{nullptr}, dCV{nullptr},
        dCO{nullptr}, dF1{nullptr}, dF2{nullptr};
    torch::nn::Dropout drop{nullptr};

    explicit DrovineNet(double dropout)
    {
        // Small starting values matter here, since this table also produces the output scores.
        shared = register_parameter("shared", torch::randn({scored, D}) * 0.02);
        logitBias = register_parameter("logit_bias", torch::zeros({scored}));
        ePos = register_parameter("e_pos", torch::randn({encoderPositions, D}) * 0.02);
        dPos = register_parameter("d_pos", torch::randn({decoderPositions, D}) * 0.02);
        auto ln = [&](const char* n) {
            return register_module(n, torch::nn::LayerNorm(torch::nn::LayerNormOptions({D}).eps(1e-5)));
        };
        auto lin = [&](const char* n, int in, int out) {
            return register_module(n, torch::nn::Linear(torch::nn::LinearOptions(in, out)));
        };
        eLnE = ln("eLnE");
        eSaLn = ln("eSaLn");
        eFLn = ln("eFLn");
        dLnE = ln("dLnE");
        dSaLn = ln("dSaLn");
        dCaLn = ln("dCaLn");
        dFLn = ln("dFLn");
        eQ = lin("eQ", D, D);
        eK = lin("eK", D, D);
        eV = lin("eV", D, D);
        eO = lin("eO", D, D);
        eF1 = lin("eF1", D, FF);
        eF2 = lin("eF2", FF, D);
        dSQ = lin("dSQ", D, D);
        dSK = lin("dSK", D, D);
        dSV = lin("dSV", D, D);
        dSO = lin("dSO", D, D);
        dCQ = lin("dCQ", D, D);
        dCK = lin("dCK", D, D);
        dCV = lin("dCV", D, D);
        dCO = lin("dCO", D, D);
        dF1 = lin("dF1", D, FF);
        dF2 = lin("dF2", FF, D);
        drop = register_module("drop", torch::nn::Dropout(dropout));
    }

    // Takes queries [B,T,D] and keys and values [B,S,D], and returns [B,T,D]. Places where blocked
    // is true get a score of -1e9, so the softmax gives them practically no weight. The mask
    // broadcasts: [B,1,S] hides the same source places from every query, and [1,T,T] applies to
    // every word of the batch.
    static torch::Tensor attend(const torch::Tensor& q, const torch::Tensor& k, const torch::Tensor& v,
                                const torch::Tensor& blocked)
    {
        auto s = torch::matmul(q, k.transpose(1, 2)) * (1.0 / std::sqrt(double(D)));
        if (blocked.defined())
            s = s.masked_fill(blocked, -1e9);
        return torch::matmul(torch::softmax(s, -1), v);
    }

    // src [B,S] -> states [B,S,D]; srcPad [B,1,S] true where padding.
    torch::Tensor encode(const torch::Tensor& src, const torch::Tensor& srcPad)
    {
        const int64_t S = src.size(1);
        // Positions start at row 2 of the table. A source of 64 ids uses rows 2 to 65, the last
        // one there is, so longer words must be kept out beforehand.
        auto x = torch::embedding(shared, src) + ePos.slice(0, 2, 2 + S).unsqueeze(0);
        x = drop(eLnE(x));
        auto a = attend(eQ(x), eK(x), eV(x), srcPad);
        // The residual is added first and the sum normalized afterwards; swapping the two would
        // give weights that the inference code cannot use.
        auto h = eSaLn(drop(eO(a)) + x);
        auto f = eF2(drop(torch::gelu(eF1(h))));
        return eFLn(drop(f) + h);
    }

    // tgtIn [B,T] -> scores [B,T,63].
    torch::Tensor decode(const torch::Tensor& tgtIn, const torch::Tensor& memory, const torch::Tensor& srcPad)
    {
        const int64_t T = tgtIn.size(1);
        auto x = torch::embedding(shared, tgtIn) + dPos.slice(0, 2, 2 + T).unsqueeze(0);
        x = drop(dLnE(x));
        // True above the diagonal: with three positions, the first may not see the second and
        // third, and the second may not see the third. Without it a position could read the very
        // phoneme it has to predict.
        const auto causal = torch::ones({T, T}, torch::kBool).triu(1).unsqueeze(0);
        auto a = attend(dSQ(x), dSK(x), dSV(x), causal);
        auto h1 = dSaLn(drop(dSO(a)) + x);
        // Queries come from the decoder, keys and values from the encoder's states. The padding
        // mask is needed again, because padded source places also have states.
        auto c = attend(dCQ(h1), dCK(memory), dCV(memory), srcPad);
        auto h2 = dCaLn(drop(dCO(c)) + h1);
        auto f = dF2(drop(torch::gelu(dF1(h2))));
        auto h3 = dFLn(drop(f) + h2);
        // The score of an id is the product of the state with that id's embedding row, plus a
        // bias. The table is therefore trained from both inputs and from the output.
        return torch::matmul(h3, shared.t()) + logitBias;
    }

    // The tensors returned are handles on the live parameters, not copies: saving reads through
    // them, and continuing a run copies stored weights into them. The names are the file's keys,
    // so renaming one makes earlier weight files unreadable here.
    NamedTensors named()
    {
        NamedTensors t;
        t.emplace_back("model.shared.weight", shared);
        t.emplace_back("final_logits_bias", logitBias);
        t.emplace_back("model.encoder.embed_positions.weight", ePos);
        auto norm = [&](const std::string& n, torch::nn::LayerNorm& m) {
            t.emplace_back(n + ".weight", m->weight);
            t.emplace_back(n + ".bias", m->bias);
        };
        auto linear = [&](const std::string& n, torch::nn::Linear& m) {
            t.emplace_back(n + ".weight", m->weight);
            t.emplace_back(n + ".bias", m->bias);
        };
        const std::string e = "model.encoder.layers.0.";
        const std::string d = "model.decoder.layers.0.";
        norm("model.encoder.layernorm_embedding", eLnE);
        linear(e + "self_attn.q_proj", eQ);
        linear(e + "self_attn.k_proj", eK);
        linear(e + "self_attn.v_proj", eV);
        linear(e + "self_attn.out_proj", eO);
        norm(e + "self_attn_layer_norm", eSaLn);
        linear(e + "fc1", eF1);
        linear(e + "fc2", eF2);
        norm(e + "final_layer_norm", eFLn);
        t.emplace_back("model.decoder.embed_positions.weight", dPos);
        norm("model.decoder.layernorm_embedding", dLnE);
        linear(d + "self_attn.q_proj", dSQ);
        linear(d + "self_attn.k_proj", dSK);
        linear(d + "self_attn.v_proj", dSV);
        linear(d + "self_attn.out_proj", dSO);
        norm(d + "self_attn_layer_norm", dSaLn);
        linear(d + "encoder_attn.q_proj", dCQ);
        linear(d + "encoder_attn.k_proj", dCK);
        linear(d + "encoder_attn.v_proj", dCV);
        linear(d + "encoder_attn.out_proj", dCO);
        norm(d + "encoder_attn_layer_norm", dCaLn);
        linear(d + "fc1", dF1);
        linear(d + "fc2", dF2);
        norm(d + "final_layer_norm", dFLn);
        return t;
    }
};

struct Batch {
    torch::Tensor src, srcPad, tgtIn, tgtOut;
};

// Pads the chosen examples to the longest of the batch. A target of 7, 9 becomes the input 1, 7, 9
// and the output 7, 9, 2, so each position is asked for the id that follows what it has seen. In a
// batch one place wider, the input ends in 0 and the output in -100.
Batch makeBatch(const std::vector<Example>& data, const std::vector<size_t>& idx)
{
    size_t S = 0, T = 0;
    for (size_t i : idx) {
        S = std::max(S, data[i].src.size());
        // One more than the phonemes, for the start id in the input and the end id in the output.
        T = std::max(T, data[i].tgt.size() + 1);
    }
    const int64_t B = int64_t(idx.size());
    auto src = torch::full({B, int64_t(S)}, padId, torch::kLong);
    // Target padding needs no mask of its own: it comes after the real ids, where the causal mask
    // already hides it from them.
    auto tgtIn = torch::full({B, int64_t(T)}, padId, torch::kLong);
    // The same -100 is the loss's ignore_index, so padded places cost nothing. Filling with the
    // padding id instead would teach the network to predict padding.
    auto tgtOut = torch::full({B, int64_t(T)}, int64_t(-100), torch::kLong);
    auto s = src.accessor<int64_t, 2>();
    auto ti = tgtIn.accessor<int64_t, 2>();
    auto to = tgtOut.accessor<int64_t, 2>();
    for (int64_t b = 0; b < B; ++b) {
        const Example& e = data[idx[size_t(b)]];
        for (size_t j = 0; j < e.src.size(); ++j)
            s[b][int64_t(j)] = e.src[j];
        ti[b][0] = startId;
        for (size_t j = 0; j < e.tgt.size(); ++j) {
            ti[b][int64_t(j) + 1] = e.tgt[j];
            to[b][int64_t(j)] = e.tgt[j];
        }
        to[b][int64_t(e.tgt.size())] = endId;
    }
    // Finding padding by its id works because no grapheme has id 0; they start at 4.
    return {src, (src == padId).unsqueeze(1), tgtIn, tgtOut};
}

// Batched greedy decoding (full recompute per step), for the progress report only.
double greedyAccuracy(DrovineNet& net, const std::vector<Example>& data, size_t limit)
{
    torch::NoGradGuard guard;
    // Switches dropout off for the measurement. The call to train() at the end must undo it, or
    // the following epochs would run without dropout.
    net.eval();
    size_t correct = 0, total = std::min(limit, data.size());
    for (size_t start = 0; start < total; start += 256) {
        std::vector<size_t> idx;
        for (size_t i = start; i < std::min(total, start + 256); ++i)
            idx.push_back(i);
        Batch b = makeBatch(data, idx);
        auto memory = net.encode(b.src, b.srcPad);
        auto out = torch::full({int64_t(idx.size()), 1}, startId, torch::kLong);
        auto ended = torch::zeros({int64_t(idx.size()), 1}, torch::kBool);
        // Produces at most 32 ids per word, so a word with more phonemes than that counts as
        // wrong. The loop ends sooner once every word of the batch has produced its end id.
        for (int step = 0; step < 32 && !ended.all().item<bool>(); ++step) {
            auto scores = net.decode(out, memory, b.srcPad);
            // Only the last position predicts something new. Keeping the dimension gives a [B,1]
            // column that can be appended to the output.
            auto next = scores.select(1, scores.size(1) - 1).argmax(-1, true);
            out = torch::cat({out, next}, 1);
            // Finished words go on receiving ids while others are still running; the reading below
            // stops at the first end id, so these have no effect.
            ended = ended.logical_or(next == endId);
        }
        auto o = out.accessor<int64_t, 2>();
        for (size_t k = 0; k < idx.size(); ++k) {
            std::vector<int64_t> got;
            for (int64_t j = 1; j < out.size(1) && o[int64_t(k)][j] != endId; ++j)
                got.push_back(o[int64_t(k)][j]);
            // A word counts only if its whole sequence is right, a single wrong phoneme makes it a
            // miss.
            if (got == data[idx[k]].tgt)
                ++correct;
        }
    }
    net.train();
    return total ? double(correct) / double(total) : 0.0;
}

// Trigram counts over the stress-free phoneme sequence, as the loader scores them.
std::string trigramFile(const std::vector<std::string>& pronunciations)
{
    // Ordered by context and then by symbol, so the same pronunciations always give the same file.
    std::map<std::pair<std::u32string, char32_t>, int64_t> counts;
    std::set<char32_t> symbols;
    for (const std::string& p : pronunciations) {
        // Two start marks give the first phoneme a full context: "kæt" becomes ^^kæt$ and counts
        // ^^ with k, ^k with æ, kæ with t and æt with $.
        std::u32string seq = U"^^";
        for (char32_t c : toU32(p)) {
            if (c == U'ˈ' || c == U'ˌ' || c == U'ʔ')
                continue;
            // These variants are counted as their plain sound, so their contexts pool with it and
            // the alphabet size below counts them once.
            if (c == U'ɾ')
                c = U't';
            else if (c == U'ᵊ')
                c = U'ə';
            else if (c == U'ᵻ')
                c = U'ɪ';
            seq.push_back(c);
            symbols.insert(c);
        }
        // The end mark is not added to the symbols, hence the extra one in the V line.
        seq.push_back(U'$');
        for (size_t i = 0; i + 2 < seq.size(); ++i)
            ++counts[{seq.substr(i, 2), seq[i + 2]}];
    }
    std::ostringstream out;
    // Every phoneme can follow a context, and so can the end of the word.
    out << "V=" << symbols.size() + 1 << "\n";
    for (const auto& [key, n] : counts)
        out << toUtf8(key.first) << '\t' << toUtf8(std::u32string(1, key.second)) << '\t' << n << '\n';
    return out.str();
}

} // namespace

int trainDrovine(const Options& o)
{
    // Two generators from one seed: torch's for the starting weights and dropout, rng for the
    // shuffles.
    torch::manual_seed(uint64_t(o.seed));
    std::mt19937_64 rng(uint64_t(o.seed));
    const std::vector<Entry> lexicon = loadLexicon(o.lexicon);

    // Alphabets: graphemes in a fixed order, phonemes as the lexicon spells them.
    const std::u32string graphemes = U"'-.abcdefghijklmnopqrstuvwxyz";
    // The set sorts by code point, so phoneme ids depend on which symbols occur and not on the
    // order of entries. A new symbol shifts the ids after it, and weights to continue from must
    // have been trained with the same numbering.
    std::set<char32_t> phonemeSet;
    for (const Entry& e : lexicon)
        for (char32_t c : toU32(e.phonemes))
            phonemeSet.insert(c);
    const std::u32string phonemes(phonemeSet.begin(), phonemeSet.end());
    // At most 59 symbols fit beside the four placeholders; one more would need an id without an
    // embedding row.
    if (4 + phonemes.size() > size_t(scored))
        throw std::runtime_error("too many phoneme symbols for 63 output ids");
    // Both maps count from 4, matching the saved alphabets, where the placeholders come first.
    std::map<char32_t, int64_t> gid, pid;
    for (size_t i = 0; i < graphemes.size(); ++i)
        gid[graphemes[i]] = int64_t(4 + i);
    for (size_t i = 0; i < phonemes.size(); ++i)
        pid[phonemes[i]] = int64_t(4 + i);

    // With the dictionary's readings, a training word teaches each of its readings as a pair of
    // its own; the split stays by word, and a reading with a symbol the lexicon never uses is
    // left out so the alphabet stays the lexicon's.
    Readings dictionary;
    // Without a readings file each word keeps just its lexicon pronunciation.
    if (!o.readings.empty())
        dictionary = loadReadings(o.readings);

    // The reranker's part is never trained on: it checks progress and picks the final weights,
    // so the held-out part stays untouched until the quality report.
    std::vector<Example> train, dev;
    std::vector<std::string> trainPronunciations;
    size_t trainWords = 0;
    for (const Entry& e : lexicon) {
        // Skipped before anything is collected, so these words reach neither the training pairs
        // nor the checking words nor the trigram counts.
        if (e.part == vz::g2p_split::Part::test)
            continue;
        const bool training = e.part == vz::g2p_split::Part::train;
        // Checking words keep the single lexicon reading even when a dictionary is given, so each
        // is decoded and counted once.
        const std::vector<std::string> targets = training && !o.readings.empty()
                                                     ? readingsOf(e, dictionary)
                                                     : std::vector<std::string>{e.phonemes};
        bool used = false;
        for (const std::string& target : targets) {
            Example x;
            x.src.push_back(startId);
            // The lookup throws on an unknown character, but loadLexicon lets through only the 29
            // characters mapped above. The word "cat" becomes 1, 9, 7, 26, 2.
            for (char32_t c : toU32(e.word))
                x.src.push_back(gid.at(c));
            x.src.push_back(endId);
            bool known = true;
            for (char32_t c : toU32(target)) {
                const auto it = pid.find(c);
                if (it == pid.end()) {
                    known = false;
                    break;
                }
                x.tgt.push_back(it->second);
            }
            // Counted before the length check, so a reading too long for the network still informs
            // the trigrams.
            if (known && training)
                trainPronunciations.push_back(target);
            // The limits follow from the position tables: 66 rows less the offset of 2 leave 64
            // source ids, and 52 rows leave 50 decoder steps. That allows 62 characters and 49
            // phonemes.
            if (!known || x.src.size() > 64 || x.tgt.size() + 1 > 50)
                continue;
            if (training) {
                train.push_back(std::move(x));
                used = true;
            } else {
                dev.push_back(std::move(x));
            }
        }
        // Adds one per word with at least one usable pair, however many readings it has.
        trainWords += used;
    }
    // The lexicon comes sorted by word, so without this the first 2000 would share their initial
    // letters. Shuffling just once means every epoch is measured on the same words.
    std::shuffle(dev.begin(), dev.end(), rng);
    constexpr size_t devWords = 2000;
    std::cerr << "drovine: " << trainWords << " training words, " << train.size() << " pairs, "
              << std::min(devWords, dev.size()) << " checking words, " << phonemes.size()
              << " phoneme symbols\n";

    DrovineNet net(o.dropout);
    if (!o.init.empty()) {
        // A second cycle of the schedule continues from the first one's weights.
        const auto stored = readSafetensors(o.init);
        // Torch refuses to change a parameter in place while gradients are being recorded.
        torch::NoGradGuard guard;
        for (auto& [name, tensor] : net.named()) {
            auto it = stored.find(name);
            if (it == stored.end() || !it->second.sizes().equals(tensor.sizes()))
                throw std::runtime_error("no tensor " + name + " of the right shape in " + o.init.string());
            tensor.copy_(it->second);
        }
        std::cerr << "drovine: continuing from " << o.init.string() << "\n";
    }
    int64_t params = 0;
    for (const auto& p : net.parameters())
        params += p.numel();
    std::cerr << "drovine: " << params << " parameters\n";
    // Created fresh even when continuing from stored weights: only the weights carry over, not the
    // optimizer's running averages or the step count.
    torch::optim::AdamW opt(net.parameters(),
                            torch::optim::AdamWOptions(o.learningRate).betas({0.9, 0.98}).weight_decay(0.01));

    const size_t batchSize = size_t(o.batchSize);
    // Rounds up so the last, smaller batch counts: 1000 pairs in batches of 256 make 4 steps, the
    // last with 232 pairs.
    const size_t stepsPerEpoch = (train.size() + batchSize - 1) / batchSize;
    const size_t totalSteps = stepsPerEpoch * size_t(o.epochs);
    // Short runs warm up for a tenth of their steps: with 3000 steps in all, a setting of 1000 is
    // cut to 300.
    const size_t warmup = std::min<size_t>(size_t(o.warmupSteps), totalSteps / 10);
    std::cerr << "drovine: " << o.epochs << " epochs of " << stepsPerEpoch << " steps, batch " << batchSize
              << ", lr " << o.learningRate << ", warm-up " << warmup << ", dropout " << o.dropout
              << ", label smoothing " << o.labelSmoothing << ", average of last " << o.averageLast << "\n";
    const int lastEpoch = o.stopAfter > 0 ? std::min(o.stopAfter, o.epochs) : o.epochs;
    std::vector<torch::Tensor> averaged;
    int averagedCount = 0;
    std::ostringstream settings;
    settings << "batch " << batchSize << ", lr " << o.learningRate << ", warm-up " << warmup
             << ", cosine decay, dropout " << o.dropout << ", label smoothing " << o.labelSmoothing;
    if (!o.init.empty())
        settings << ", continued from " << o.init.filename().string() << " of an earlier cycle";
    // Captured by reference below, so the metadata says 1 until the averaged weights are chosen.
    int averagedEpochs = 1;
    // Written after every epoch, so an interrupted run still leaves a usable model.
    auto save = [&](int epochsDone) {
        std::filesystem::create_directories(o.out);
        nlohmann::json meta = {{"seed", std::to_string(o.seed)},
                               {"epochs", std::to_string(epochsDone)},
                               {"averaged_epochs", std::to_string(averagedEpochs)},
                               {"settings", settings.str()},
                               {"source", "CMU pronouncing dictionary via tools/build-lexicon.mjs"}};
        writeSafetensors(o.out / "drovine.safetensors", net.named(), meta);
        nlohmann::json config = {{"grapheme_chars", toUtf8(placeholders + graphemes)},
                                 {"phoneme_chars", toUtf8(placeholders + phonemes)},
                                 {"d_model", D},
                                 {"encoder_layers", 1},
                                 {"decoder_layers", 1},
                                 {"ffn_dim", FF},
                                 {"attention_heads", 1},
                                 {"seed", o.seed}};
        writeTextAtomically(o.out / "drovine_config.json", config.dump(2) + "\n");
        writeTextAtomically(o.out / "phoneme_trigram.tsv", trigramFile(trainPronunciations));
        std::cerr << "drovine: wrote " << (o.out / "drovine.safetensors").string() << "\n";
    };
    size_t step = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int epoch = 0; epoch < o.epochs; ++epoch) {
        // Shuffle, then sort chunks by length so a batch holds words of similar length.
        std::vector<size_t> order(train.size());
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), rng);
        // With batches of 256 this sorts 12800 pairs at a time. Similar lengths keep padding low,
        // while sorting only within a chunk still mixes the batches differently in every epoch.
        const size_t chunk = batchSize * 50;
        for (size_t c = 0; c < order.size(); c += chunk) {
            auto end = order.begin() + ptrdiff_t(std::min(order.size(), c + chunk));
            std::stable_sort(order.begin() + ptrdiff_t(c), end,
                             [&](size_t a, size_t b) { return train[a].src.size() < train[b].src.size(); });
        }
        std::vector<std::vector<size_t>> batches;
        for (size_t c = 0; c < order.size(); c += batchSize)
            batches.emplace_back(order.begin() + ptrdiff_t(c),
                                 order.begin() + ptrdiff_t(std::min(order.size(), c + batchSize)));
        // Without a second shuffle each chunk would run from short words to long ones.
        std::shuffle(batches.begin(), batches.end(), rng);

        double lossSum = 0.0;
        for (const auto& idx : batches) {
            // Rises in a line, then falls along a half cosine to 2 percent. With a rate of 0.002
            // and 300 warm-up steps, step 299 reaches 0.002, the middle of the decay has 0.00102
            // and the end approaches 0.00004. A warm-up of zero never enters the first branch, so
            // nothing is divided by zero.
            const double lr =
                step < warmup ? o.learningRate * double(step + 1) / double(warmup)
                              : o.learningRate * (0.02 + 0.98 * 0.5 *
                                                             (1.0 + std::cos(M_PI * double(step - warmup) /
                                                                             double(totalSteps - warmup))));
            // The optimizer reads its rate from the group options, so this has to happen before
            // each step.
            for (auto& group : opt.param_groups())
                static_cast<torch::optim::AdamWOptions&>(group.options()).lr(lr);
            Batch b = makeBatch(train, idx);
            auto memory = net.encode(b.src, b.srcPad);
            auto scores = net.decode(b.tgtIn, memory, b.srcPad);
            auto loss = torch::nn::functional::cross_entropy(
                scores.reshape({-1, scored}), b.tgtOut.reshape({-1}),
                torch::nn::functional::CrossEntropyFuncOptions().ignore_index(-100).label_smoothing(
                    o.labelSmoothing));
            // Gradients add up across calls to backward, so the previous batch's must be cleared
            // first.
            opt.zero_grad();
            loss.backward();
            // Belongs between backward and step: it scales the finished gradients down to a total
            // norm of 1 before they are applied.
            torch::nn::utils::clip_grad_norm_(net.parameters(), 1.0);
            opt.step();
            lossSum += loss.item<double>();
            ++step;
            if (step % 100 == 0)
                std::cerr << "drovine: step " << step << "/" << totalSteps << " loss " << loss.item<double>()
                          << " ("
                          << std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                                 60.0
                          << " min)\n";
        }
        const double minutes =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 60.0;
        std::cerr << "drovine: epoch " << epoch + 1 << "/" << o.epochs << " loss "
                  << lossSum / double(batches.size()) << " checking greedy word accuracy "
                  << greedyAccuracy(net, dev, devWords) << " (" << minutes << " min)\n";
        save(epoch + 1);
        // With ten epochs to run and three to average, this collects after epochs 8, 9 and 10.
        // With zero to average it is never true.
        if (epoch + 1 > lastEpoch - o.averageLast) {
            torch::NoGradGuard guard;
            const auto params = net.parameters();
            // The first set is cloned because the parameters keep changing in place during the
            // next epoch; later sets are added to it, and the division comes at the end.
            if (averaged.empty())
                for (const auto& p : params)
                    averaged.push_back(p.detach().clone());
            else
                for (size_t i = 0; i < params.size(); ++i)
                    averaged[i].add_(params[i].detach());
            ++averagedCount;
        }
        // The learning rate follows the schedule of all epochs; stopping early keeps a model
        // that is not fully annealed, for a shorter run.
        if (epoch + 1 >= lastEpoch)
            break;
    }

    // The mean of the last epochs' weights usually decodes a little better than the last ones;
    // it is kept only when the checking words say so.
    if (averagedCount > 1) {
        const double last = greedyAccuracy(net, dev, devWords);
        std::vector<torch::Tensor> kept;
        {
            torch::NoGradGuard guard;
            const auto params = net.parameters();
            for (size_t i = 0; i < params.size(); ++i) {
                // The clone must be taken before the line below overwrites the parameter, or there
                // would be nothing to go back to.
                kept.push_back(params[i].detach().clone());
                params[i].copy_(averaged[i] / double(averagedCount));
            }
        }
        const double mean = greedyAccuracy(net, dev, devWords);
        std::cerr << "drovine: checking greedy word accuracy, last epoch " << last << ", mean of last "
                  << averagedCount << " epochs " << mean << "\n";
        // A tie goes to the mean. The count is set before saving because save() writes it into the
        // metadata.
        if (mean >= last) {
            averagedEpochs = averagedCount;
            save(lastEpoch);
        } else {
            // Puts the last epoch's weights back in the network. No new save is needed, since the
            // files written at the end of that epoch already hold them.
            torch::NoGradGuard guard;
            const auto params = net.parameters();
            for (size_t i = 0; i < params.size(); ++i)
                params[i].copy_(kept[i]);
        }
    }

    return 0;
}

} // namespace g2ptrain
