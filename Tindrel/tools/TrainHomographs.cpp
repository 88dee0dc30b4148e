// Trains the homograph models (homographs.model) on the training part of the labelled homograph
// set: per homograph, an averaged perceptron over the features HomographDisambiguator computes,
// on sentences tokenized and tagged as the phonemizer does it, trained together with the shared
// model of the homographs read by their part of speech. Deterministic: a fixed seed, one
// thread. Run by tools/train-homographs:
//   vz-train-homographs <data folder> <output file> [epochs] [seed]
// Another seed shows how far the order of the sentences alone moves the figures.
#include "Tindrel/HomographDisambiguator.h"
#include "Tindrel/tools/HomographSet.h"
#include "platform/core/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>

using namespace vz::tindrel;

namespace {

// A feature seen once in a homograph's training sentences says nothing reliable about it.
constexpr int kMinimumCount = 2;
constexpr float kSmallestWeight = 0.01f;
constexpr unsigned kSeed = 20261219;
// How often a reading must be seen capitalised inside a sentence, and never in lower case, to be
// taken as one only ever written with a capital.
constexpr int kMinimumCapitalised = 3;
// The sense signatures' smoothing (in units of their words' weight), the folds that choose how much
// they count against the trained models, and the weights tried, in units of the word's model's
// mean margin between its two best readings on its training sentences (its models' scores differ in
// scale from word to word).
constexpr float kSenseSmoothing = 0.5f;
constexpr int kSenseFolds = 5;
constexpr float kSenseScales[] = {0.0f, 0.025f, 0.05f, 0.1f, 0.2f, 0.4f, 0.8f, 1.6f};
// A stem whose weights all stay below this, once scaled, changes no decision worth keeping.
constexpr float kSmallestSenseWeight = 0.05f;

// The weights of one model (a homograph's, or the shared one), with the running sums of an
// averaged perceptron: `total` holds each weight summed over every step so far, updated lazily.
struct Part {
    QStringList keys;
    QHash<QString, int> index;
    std::vector<QString> names;
    std::vector<float> weights, total;
    std::vector<long> stamp;

    int feature(const QString& name)
    {
        auto it = index.find(name);
        if (it == index.end()) {
            it = index.insert(name, int(names.size()));
            names.push_back(name);
            const size_t grown = names.size() * size_t(keys.size());
            weights.resize(grown);
            total.resize(grown);
            stamp.resize(grown);
        }
        return *it;
    }
    float score(const std::vector<int>& features, qsizetype key) const
    {
        float sum = 0;
        for (int f : features)
            sum += weights[size_t(f) * size_t(keys.size()) + size_t(key)];
        return sum;
    }
    void bump(const std::vector<int>& features, qsizetype key, float by, long step)
    {
        for (int f : features) {
            const size_t w = size_t(f) * size_t(keys.size()) + size_t(key);
            total[w] += float(step - stamp[w]) * weights[w];
            stamp[w] = step;
            weights[w] += by;
        }
    }
    HomographModel averaged(long step) const
    {
        HomographModel model{keys, {}};
        const size_t classes = size_t(keys.size());
        for (size_t f = 0; f < names.size(); ++f) {
            std::vector<float> mean(classes);
            float largest = 0;
            for (size_t k = 0; k < classes; ++k) {
                const size_t w = f * classes + k;
                mean[k] = (total[w] + float(step - stamp[w]) * weights[w]) / float(step);
                largest = std::max(largest, std::abs(mean[k]));
            }
            if (largest >= kSmallestWeight)
                model.weights.insert(names[f], std::move(mean));
        }
        return model;
    }
};

struct Sample {
    Part* word = nullptr;
    std::vector<int> own, shared;
    qsizetype label = 0;
    // Each reading's key in the shared model, or -1.
    std::vector<qsizetype> sharedKey;
};

// Trains every homograph's model together with the shared one: a homograph read by its part of
// speech learns the cues that all such homographs have in common ("to" before a verb) from all of
// their sentences, and its own model only what is particular to it.
// The words whose readings differ in meaning take no part in the shared model: a key named for a
// part of speech ("VERB" for "tear") also holds a noun there.
QHash<QString, HomographModel>
train(std::map<QString, Part>& parts, Part& shared,
      const std::vector<std::pair<QString, std::pair<std::vector<QString>, qsizetype>>>& data, int epochs,
      unsigned seed, const std::set<QString>& meanings)
{
    QHash<QString, int> sharedCounts;
    std::map<QString, QHash<QString, int>> counts;
    for (const auto& [word, example] : data)
        for (const QString& f : example.first) {
            ++counts[word][f];
            ++sharedCounts[f];
        }
    std::vector<Sample> samples;
    for (const auto& [word, example] : data) {
        Part& part = parts[word];
        Sample s{&part, {}, {}, example.second, {}};
        const bool alone = meanings.count(word) > 0;
        for (const QString& f : example.first) {
            if (counts[word][f] >= kMinimumCount || f == u"bias")
                s.own.push_back(part.feature(f));
            if (sharedCounts[f] >= kMinimumCount && !alone)
                s.shared.push_back(shared.feature(f));
        }
        for (const QString& key : part.keys)
            s.sharedKey.push_back(alone ? -1 : shared.keys.indexOf(HomographDisambiguator::sharedKeyOf(key)));
        samples.push_back(std::move(s));
    }
    std::mt19937 rng(seed);
    std::vector<size_t> order(samples.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    long step = 0;
    for (int epoch = 0; epoch < epochs; ++epoch) {
        for (size_t i = order.size(); i > 1; --i)
            std::swap(order[i - 1], order[std::uniform_int_distribution<size_t>(0, i - 1)(rng)]);
        for (size_t o : order) {
            ++step;
            const Sample& s = samples[o];
            const qsizetype classes = s.word->keys.size();
            std::vector<float> score(static_cast<size_t>(classes));
            for (qsizetype k = 0; k < classes; ++k)
                score[size_t(k)] =
                    s.word->score(s.own, k) +
                    (s.sharedKey[size_t(k)] >= 0 ? shared.score(s.shared, s.sharedKey[size_t(k)]) : 0);
            qsizetype guess = 0;
            for (qsizetype k = 1; k < classes; ++k)
                if (score[size_t(k)] > score[size_t(guess)])
                    guess = k;
            // A tie counts as wrong, so the first steps learn too.
            const bool tie = std::count(score.begin(), score.end(), score[size_t(guess)]) > 1;
            if (guess == s.label && !tie)
                continue;
            s.word->bump(s.own, s.label, 1.0f, step);
            if (s.sharedKey[size_t(s.label)] >= 0)
                shared.bump(s.shared, s.sharedKey[size_t(s.label)], 1.0f, step);
            if (guess != s.label) {
                s.word->bump(s.own, guess, -1.0f, step);
                if (s.sharedKey[size_t(guess)] >= 0)
                    shared.bump(s.shared, s.sharedKey[size_t(guess)], -1.0f, step);
            }
        }
    }
    QHash<QString, HomographModel> models;
    for (const auto& [word, part] : parts) {
        HomographModel m = part.averaged(step);
        if (meanings.count(word))
            m.weights.insert(HomographDisambiguator::meaningsFeature(),
                             std::vector<float>(size_t(m.keys.size()), 1.0f));
        models.insert(word, std::move(m));
    }
    models.insert(HomographDisambiguator::sharedModelName(), shared.averaged(step));
    return models;
}

using Examples = std::vector<std::pair<QString, std::pair<std::vector<QString>, qsizetype>>>;

// Per homograph, per stem, one weight per reading: how much more the stem belongs to the words of
// that reading's senses than to the others' (the log of its smoothed share, less the mean over
// the readings). Read from the signatures tools/wordnet-signatures.mjs writes.
using SenseWeights = std::map<QString, std::map<QString, std::vector<float>>>;
// The rows whose word is "*name" give, per reading, the share of its senses that are names; those
// whose word is "*n", "*v" or "*a" the parts of speech its senses have.
using NameShares = std::map<QString, std::vector<float>>;
using SenseParts = std::map<QString, std::map<QString, std::set<QString>>>;
// The rows whose word is "*phrase=" and words give the fixed expressions that hold the homograph, with
// the reading each takes.
vz::Result<SenseWeights, QString> readSenses(const QString& path, const std::map<QString, QStringList>& keys,
                                             NameShares& names, SenseParts& parts, SenseWeights& phrases)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return vz::fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
    std::map<QString, std::map<QString, std::vector<float>>> counts;
    int n = 0;
    while (!file.atEnd()) {
        ++n;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList f = line.split(u'\t');
        bool ok = false;
        const float weight = f.size() == 4 ? f[3].toFloat(&ok) : 0.0f;
        const auto word = keys.find(f.value(0));
        const qsizetype key = word == keys.end() ? -1 : word->second.indexOf(f.value(1));
        if (!ok || key < 0 || !(weight > 0))
            return vz::fail(
                QStringLiteral("%1: line %2: not a homograph, one of its readings, a word and a weight")
                    .arg(path)
                    .arg(n));
        // Not words: the share of the reading's senses that are names, and how many it has of a
        // part of speech.
        if (f[2] == u"*name") {
            auto& shares = names[f[0]];
            shares.resize(size_t(word->second.size()));
            shares[size_t(key)] = weight;
            continue;
        }
        // A fixed expression that holds the word, read as the reading named.
        if (f[2].startsWith(u"*phrase=")) {
            auto& reading = phrases[f[0]][HomographDisambiguator::phraseFeature() + f[2].mid(8)];
            reading.resize(size_t(word->second.size()));
            reading[size_t(key)] = 1.0f;
            continue;
        }
        if (f[2].startsWith(u'*')) {
            parts[f[0]][f[1]].insert(f[2].mid(1));
            continue;
        }
        const QString stem = HomographDisambiguator::senseStem(f[2]);
        if (stem.isEmpty())
            continue;
        auto& c = counts[f[0]][stem];
        c.resize(size_t(word->second.size()));
        c[size_t(key)] += weight;
    }
    SenseWeights senses;
    for (const auto& [word, stems] : counts) {
        const size_t classes = size_t(keys.at(word).size());
        std::vector<float> total(classes, 0.0f);
        for (const auto& [stem, c] : stems)
            for (size_t k = 0; k < classes; ++k)
                total[k] += c[k];
        for (size_t k = 0; k < classes; ++k)
            if (total[k] == 0)
                return vz::fail(QStringLiteral("%1: no sense of \"%2\" is read as %3")
                                    .arg(path, word, keys.at(word).at(qsizetype(k))));
        const float vocabulary = float(stems.size());
        for (const auto& [stem, c] : stems) {
            std::vector<float> w(classes);
            float mean = 0;
            for (size_t k = 0; k < classes; ++k) {
                w[k] = std::log((c[k] + kSenseSmoothing) / (total[k] + kSenseSmoothing * vocabulary));
                mean += w[k] / float(classes);
            }
            for (float& x : w)
                x -= mean;
            senses[word][stem] = std::move(w);
        }
    }
    return senses;
}

// The mean margin between the two best readings' scores of a homograph's trained model over its
// training sentences: how strongly its weights speak, to which the signatures are scaled.
std::map<QString, float> marginsOf(const QHash<QString, HomographModel>& models, const Examples& data,
                                   const SenseWeights& senses)
{
    const HomographModel& shared = models[HomographDisambiguator::sharedModelName()];
    std::map<QString, std::pair<double, int>> sums;
    for (const auto& [word, example] : data) {
        if (!senses.count(word))
            continue;
        const HomographModel& m = models[word];
        std::vector<float> score(size_t(m.keys.size()), 0.0f);
        for (const QString& f : example.first) {
            if (const auto it = m.weights.constFind(f); it != m.weights.constEnd())
                for (size_t k = 0; k < score.size(); ++k)
                    score[k] += (*it)[k];
            if (const auto it = shared.weights.constFind(f);
                it != shared.weights.constEnd() &&
                !m.weights.contains(HomographDisambiguator::meaningsFeature()))
                for (size_t k = 0; k < score.size(); ++k)
                    if (const qsizetype s =
                            shared.keys.indexOf(HomographDisambiguator::sharedKeyOf(m.keys[qsizetype(k)]));
                        s >= 0)
                        score[k] += (*it)[size_t(s)];
        }
        std::sort(score.begin(), score.end(), std::greater<>());
        auto& [sum, n] = sums[word];
        sum += score[0] - score[1];
        ++n;
    }
    std::map<QString, float> margins;
    for (const auto& [word, sum] : sums)
        margins[word] = float(sum.first / sum.second);
    return margins;
}

void addSenses(QHash<QString, HomographModel>& models, const SenseWeights& senses,
               const std::map<QString, float>& margins, float scale)
{
    if (scale <= 0)
        return;
    for (const auto& [word, stems] : senses) {
        const auto margin = margins.find(word);
        const float factor = scale * (margin == margins.end() ? 1.0f : margin->second);
        for (const auto& [stem, w] : stems) {
            std::vector<float> scaled;
            float largest = 0;
            for (float x : w) {
                scaled.push_back(x * factor);
                largest = std::max(largest, std::abs(x * factor));
            }
            if (largest >= kSmallestSenseWeight)
                models[word].weights.insert(HomographDisambiguator::senseFeature() + stem, std::move(scaled));
        }
    }
}

void addPhrases(QHash<QString, HomographModel>& models, const SenseWeights& phrases)
{
    for (const auto& [word, expressions] : phrases)
        for (const auto& [name, reading] : expressions)
            models[word].weights.insert(name, reading);
}

// The words with a reading named for a part of speech whose senses are of another too ("tear" read as
// its verb is also the noun of a rip): they are not read by their part of speech.
std::set<QString> wordsReadByMeaning(const SenseParts& senseParts)
{
    std::set<QString> meanings;
    for (const auto& [word, readingParts] : senseParts)
        for (const auto& [key, partsOfSpeech] : readingParts) {
            const QString shared = HomographDisambiguator::sharedKeyOf(key);
            const QString part = shared == u"NOUN" ? "n" : shared == u"ADJ" ? "a" : "v";
            if (!shared.isEmpty() && std::any_of(partsOfSpeech.begin(), partsOfSpeech.end(),
                                                 [&](const QString& p) { return p != part; }))
                meanings.insert(word);
        }
    return meanings;
}

// The casing features: the readings the set only ever writes with a capital inside a sentence, and
// each reading's share of capitals.
void addCasing(QHash<QString, HomographModel>& models, const Examples& data,
               const std::map<QString, QStringList>& keys)
{
    // The readings the set only ever writes with a capital inside a sentence, where another
    // reading of the word is written in lower case there.
    std::map<QString, std::vector<std::pair<int, int>>> casing;
    for (const auto& [word, example] : data) {
        auto& counts = casing[word];
        counts.resize(size_t(keys.at(word).size()));
        // Inside the sentence a word is capitalised ("cap") or not; its first word is neither.
        const auto has = [&](QStringView name) {
            return std::find(example.first.begin(), example.first.end(), name) != example.first.end();
        };
        if (has(u"cap"))
            ++counts[size_t(example.second)].first;
        else if (!has(u"initial"))
            ++counts[size_t(example.second)].second;
    }
    for (const auto& [word, counts] : casing) {
        std::vector<float> only(counts.size(), 0.0f);
        bool someLower = false, someOnly = false;
        for (size_t k = 0; k < counts.size(); ++k) {
            someLower = someLower || counts[k].second > 0;
            if (counts[k].first >= kMinimumCapitalised && counts[k].second == 0) {
                only[k] = 1.0f;
                someOnly = true;
            }
        }
        if (someLower && someOnly)
            models[word].weights.insert(HomographDisambiguator::capitalOnlyFeature(), only);
    }
    // Per reading, the share of its sentences that write the word with a capital inside the
    // sentence, counting one more in lower case: a reading is taken for a name only on sentences
    // that show it so (the set's words of titles and its readings without a sentence are not).
    for (const auto& [word, counts] : casing) {
        std::vector<float> shares;
        for (const auto& [capitalised, lower] : counts)
            shares.push_back(float(capitalised) / float(capitalised + lower + 1));
        models[word].weights.insert(HomographDisambiguator::capitalShareFeature(), shares);
    }
}

float bestSenseScale(const std::map<QString, QStringList>& keys, const Examples& data,
                     const std::vector<std::pair<size_t, LocatedExample>>& senseExamples, int epochs,
                     unsigned seed, const std::set<QString>& meanings, const SenseWeights& senses,
                     const SenseWeights& phrases)
{
    // How much the signatures count: the weight that reads the most sentences of those homographs
    // right, each read by models trained without its fold (the smaller weight on a tie).
    std::vector<int> right(std::size(kSenseScales), 0);
    for (int fold = 0; fold < kSenseFolds; ++fold) {
        Examples rest;
        for (size_t i = 0; i < data.size(); ++i)
            if (int(i % kSenseFolds) != fold)
                rest.push_back(data[i]);
        std::map<QString, Part> foldParts;
        for (const auto& [word, k] : keys)
            foldParts[word].keys = k;
        Part foldShared;
        foldShared.keys = HomographDisambiguator::sharedKeys();
        const QHash<QString, HomographModel> trained =
            train(foldParts, foldShared, rest, epochs, seed, meanings);
        const std::map<QString, float> margins = marginsOf(trained, rest, senses);
        for (size_t s = 0; s < std::size(kSenseScales); ++s) {
            QHash<QString, HomographModel> withSenses = trained;
            addSenses(withSenses, senses, margins, kSenseScales[s]);
            addPhrases(withSenses, phrases);
            const HomographDisambiguator reader(std::move(withSenses));
            for (const auto& [i, located] : senseExamples)
                if (int(i % kSenseFolds) == fold) {
                    const QString& word = data[i].first;
                    right[s] += reader.reading(located.tokens, *located.at) ==
                                keys.at(word).at(data[i].second.second);
                }
        }
    }
    const size_t best = size_t(std::max_element(right.begin(), right.end()) - right.begin());
    std::printf("sense signatures:");
    for (size_t s = 0; s < std::size(kSenseScales); ++s)
        std::printf(" %g: %d/%zu", double(kSenseScales[s]), right[s], senseExamples.size());
    std::printf("; weight %g\n", double(kSenseScales[best]));
    return kSenseScales[best];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: vz-train-homographs <data folder> <output file> [epochs] [seed]\n");
        return 2;
    }
    const QDir folder(args[1]);
    const int epochs = args.size() > 3 ? args[3].toInt() : 8;
    const unsigned seed = args.size() > 4 ? args[4].toUInt() : kSeed;
    auto readings = readHomographReadings(folder.filePath(QStringLiteral("readings.tsv")));
    auto examples = readHomographExamples(folder.filePath(QStringLiteral("train.tsv")));
    if (!readings || !examples) {
        std::fprintf(stderr, "vz-train-homographs: %s\n",
                     qPrintable(!readings ? readings.error() : examples.error()));
        return 1;
    }
    // Keys in the table's order (most frequent first), and which key each pronunciation takes.
    std::map<QString, QStringList> keys;
    QHash<QString, QString> keyOf;
    for (const HomographReadingRow& r : *readings) {
        keys[r.homograph] << r.key;
        keyOf.insert(r.wordid, r.key);
    }
    // The tokenizer and tagger alone are used; the lexicon is not.
    const EnglishG2P g2p(
        false, QStringLiteral("?"),
        std::make_shared<const Lexicon>(false, nlohmann::json::object(), nlohmann::json::object()));
    std::map<QString, Part> parts;
    for (const auto& [word, k] : keys)
        parts[word].keys = k;
    Part shared;
    shared.keys = HomographDisambiguator::sharedKeys();
    NameShares names;
    SenseParts senseParts;
    SenseWeights phrases;
    auto senses = readSenses(folder.filePath(QStringLiteral("senses.tsv")), keys, names, senseParts, phrases);
    if (!senses) {
        std::fprintf(stderr, "vz-train-homographs: %s\n", qPrintable(senses.error()));
        return 1;
    }
    const std::set<QString> meanings = wordsReadByMeaning(senseParts);
    Examples data;
    // The sentences of the homographs with sense signatures, to weigh those against the models.
    std::vector<std::pair<size_t, LocatedExample>> senseExamples;
    size_t unlocated = 0;
    for (const HomographExample& e : *examples) {
        const LocatedExample located = locate(g2p, e);
        if (!located.at || !keyOf.contains(e.wordid)) {
            ++unlocated;
            continue;
        }
        data.push_back({e.homograph,
                        {HomographDisambiguator::features(located.tokens, *located.at),
                         keys[e.homograph].indexOf(keyOf.value(e.wordid))}});
        if (senses->count(e.homograph))
            senseExamples.emplace_back(data.size() - 1, located);
    }
    const float senseScale =
        bestSenseScale(keys, data, senseExamples, epochs, seed, meanings, *senses, phrases);
    QHash<QString, HomographModel> models = train(parts, shared, data, epochs, seed, meanings);
    addSenses(models, *senses, marginsOf(models, data, *senses), senseScale);
    addCasing(models, data, keys);
    for (const auto& [word, shares] : names)
        models[word].weights.insert(HomographDisambiguator::nameShareFeature(), shares);
    addPhrases(models, phrases);
    const QByteArray out = HomographDisambiguator(std::move(models)).serialized();
    QString error;
    if (!vz::writeFileAtomically(args[2], out, &error)) {
        std::fprintf(stderr, "vz-train-homographs: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%zu sentences, %zu not located, %zu homographs, %lld bytes\n", examples->size(), unlocated,
                parts.size(), qlonglong(out.size()));
    return 0;
}
