// Quality of the trained neural fallback, through the inference code, on the held-out part of
// the dictionary: word accuracy and phoneme error rate for greedy decoding, beam 8, and beam 8
// rescored with the trigram model and the reranker. Each is scored against the lexicon's reading
// (the first) and against every dictionary reading of the word (the closest counts).
//   vz_neural_g2p_quality --data DIR --lexicon DIR [--readings FILE] [--limit N] [--threads N]
//                         [--predictions FILE]
// --predictions writes every word's output in each mode (mode, word, phonemes per line), so two
// builds can be compared word by word.
// With --candidates FILE it writes the reranker's training data instead: the rescoring n-best
// list of every word of the reranker part, with log-probability, trigram score and distance to
// the closest dictionary reading.
#include "neural-g2p/Drovine.h"
#include "neural-g2p/DrovineText.h"
#include "platform/core/tests/TreePaths.h"
#include "tools/g2p-training/Lexicon.h"

#include <QString>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

using namespace vz;

namespace {

// A word is right when it equals the reading scored against; its phoneme errors are the edits to
// that reading. Against several readings, the closest one counts (fewest edits, the first of equals).
struct Score {
    // Counts readings matched with zero edits; Tally::print divides it by the number of words.
    size_t correct = 0;
    int64_t errors = 0, length = 0;
    void add(const QString& got, const std::vector<QString>& readings)
    {
        // -1 means that no reading has been compared yet, so readings must not be empty, or the -1
        // would be added to errors. With distances 2, 1, 1 and lengths 5, 6, 7, the word adds 1
        // error and length 6.
        int64_t best = -1, bestLength = 0;
        for (const QString& r : readings) {
            const int64_t d = editDistance(got, r);
            if (best < 0 || d < best) {
                best = d;
                bestLength = r.size();
            }
        }
        correct += best == 0;
        errors += best;
        length += bestLength;
    }
    void merge(const Score& o)
    {
        correct += o.correct;
        errors += o.errors;
        length += o.length;
    }
};

// Four scores over the same words, so one word count serves as the divisor for all of them. Each
// worker thread fills its own tally, and these are merged after the threads have joined.
struct Tally {
    size_t words = 0;
    // First reading only, any reading; each with and without stress marks.
    Score first, any, firstNoStress, anyNoStress;
    void add(const QString& got, const std::vector<QString>& readings)
    {
        // Removes the primary and secondary stress marks. The string is taken by value, so the
        // caller's copy keeps its marks.
        auto strip = [](QString s) { return s.remove(QChar(0x02C8)).remove(QChar(0x02CC)); };
        ++words;
        // front() needs at least one reading.
        first.add(got, {readings.front()});
        any.add(got, readings);
        std::vector<QString> stripped;
        for (const QString& r : readings)
            stripped.push_back(strip(r));
        // The output and the readings are both stripped, so a misplaced stress mark costs nothing
        // here. The length shrinks too: a reading of four characters, one of them a stress mark,
        // counts as three.
        firstNoStress.add(strip(got), {stripped.front()});
        anyNoStress.add(strip(got), stripped);
    }
    // Only sums are merged, so the order of the threads doesn't matter; percentages are worked out
    // in print.
    void merge(const Tally& o)
    {
        words += o.words;
        first.merge(o.first);
        any.merge(o.any);
        firstNoStress.merge(o.firstNoStress);
        anyNoStress.merge(o.anyNoStress);
    }
    // The error rate is total edits over total reading length, so long words weigh more: 1 edit in
    // 4 and 1 in 16 give 2/20, or 10 %, not the mean of 25 % and 6.25 %. It can exceed 100 %.
    // There must be at least one word and a nonzero length.
    void print(const char* name, double seconds) const
    {
        auto line = [&](const char* label, const char* scoring, const Score& s, const Score& noStress) {
            std::printf("%-28s %-13s word accuracy %5.1f %%  PER %5.2f %%  | without stress: %5.1f %%  PER "
                        "%5.2f %%\n",
                        label, scoring, 100.0 * double(s.correct) / double(words),
                        100.0 * double(s.errors) / double(s.length),
                        100.0 * double(noStress.correct) / double(words),
                        100.0 * double(noStress.errors) / double(noStress.length));
        };
        line(name, "first reading", first, firstNoStress);
        line("", "any reading", any, anyNoStress);
        std::printf("%-28s %.2f ms/word\n", "", 1000.0 * seconds / double(words));
    }
};

const char* argument(int argc, char** argv, const char* key, const char* fallback)
{
    // Stops one short of the end, so a key given last without a value falls back to the default.
    // The first occurrence of a key wins, and unknown arguments are ignored. The result points
    // into argv or at fallback and owns nothing.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == key)
            return argv[i + 1];
    return fallback;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string dataDefault = vz::test::treePath(VZ_NEURAL_G2P_DATA_DIR).toStdString();
    const std::string lexiconDefault = vz::test::treePath(VZ_LEXICON_PAYLOAD_DIR).toStdString();
    const QString data = QString::fromLocal8Bit(argument(argc, argv, "--data", dataDefault.c_str()));
    const std::string lexicon = argument(argc, argv, "--lexicon", lexiconDefault.c_str());
#ifdef VZ_CMU_READINGS_FILE
    const std::string readingsDefault = vz::test::treePath(VZ_CMU_READINGS_FILE).toStdString();
    const std::string readingsFile = argument(argc, argv, "--readings", readingsDefault.c_str());
#else
    const std::string readingsFile = argument(argc, argv, "--readings", "");
#endif
    const std::string candidates = argument(argc, argv, "--candidates", "");
    // A limit of 0 keeps all the words, as the sampling below is then skipped. Text that isn't a
    // number makes stoul throw.
    const size_t limit = std::stoul(argument(argc, argv, "--limit", "1000000"));
    const int threads = std::max(1, std::stoi(argument(argc, argv, "--threads", "4")));
    const std::string predictionsFile = argument(argc, argv, "--predictions", "");

    std::vector<g2ptrain::Entry> words;
    // The reranker's training data comes from its own part of the lexicon, apart from the words
    // scored for quality.
    const auto wanted = candidates.empty() ? g2p_split::Part::test : g2p_split::Part::reranker;
    for (auto& e : g2ptrain::loadLexicon(lexicon))
        if (e.part == wanted)
            words.push_back(std::move(e));
    // An evenly spread sample, not the alphabet's first letters.
    if (words.size() > limit && limit > 0) {
        std::vector<g2ptrain::Entry> sample;
        // With 10 words and a limit of 4 this takes indices 0, 2, 5 and 7. They never repeat,
        // because there are more words than the limit.
        for (size_t i = 0; i < limit; ++i)
            sample.push_back(words[i * words.size() / limit]);
        words = std::move(sample);
    }
    // The model loaded here only proves that the directory works and is dropped at once. The
    // worker threads load their own and use it without another check.
    if (words.empty() || !Drovine::fromDirectory(data)) {
        std::cerr << "no words or no model in " << data.toStdString() << "\n";
        return 1;
    }

    if (readingsFile.empty()) {
        std::cerr << "no dictionary readings file (--readings)\n";
        return 1;
    }
    g2ptrain::Readings dictionary;
    try {
        dictionary = g2ptrain::loadReadings(readingsFile);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    if (!candidates.empty()) {
        // One slot per word: each thread writes only to its own slots, so no lock is needed, and
        // the file keeps the word order whichever thread finishes first.
        std::vector<std::string> lines(words.size());
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                auto model = Drovine::fromDirectory(data);
                // Threads take interleaved words: with 4 threads, thread 1 gets 1, 5, 9 and so on.
                // A thread whose number is past the last word does nothing.
                for (size_t i = size_t(t); i < words.size(); i += size_t(threads)) {
                    const QString word = QString::fromStdString(words[i].word);
                    std::vector<QString> truths;
                    for (const auto& p : g2ptrain::readingsOf(words[i], dictionary))
                        truths.push_back(QString::fromStdString(p));
                    for (const auto& entry : model->predictNBestScored(word, 8, 0.0f, 1.5f)) {
                        // Stays -1 if the word has no reading, otherwise ends as the smallest
                        // distance.
                        int64_t distance = -1;
                        for (const QString& truth : truths) {
                            const int64_t d = editDistance(entry.text, truth);
                            distance = distance < 0 ? d : std::min(distance, d);
                        }
                        char numbers[64];
                        // The cast matches %lld whatever type int64_t stands for on the platform.
                        std::snprintf(numbers, sizeof numbers, "%.6g\t%.6g\t%lld", double(entry.logProb),
                                      double(model->trigramScore(entry.text)), (long long)distance);
                        lines[i] += words[i].word + "\t" + entry.text.toStdString() + "\t" + numbers + "\n";
                    }
                }
            });
        for (auto& t : pool)
            t.join();
        std::ofstream out(candidates, std::ios::binary | std::ios::trunc);
        for (const auto& l : lines)
            out << l;
        std::cerr << "wrote candidates for " << words.size() << " words to " << candidates << "\n";
        return out ? 0 : 1;
    }

    // Runs parallel to words: readings[i] belongs to words[i]. It is filled before the clock
    // starts, and the threads then only read it.
    std::vector<std::vector<QString>> readings;
    size_t several = 0;
    for (const auto& e : words) {
        auto& r = readings.emplace_back();
        for (const auto& p : g2ptrain::readingsOf(e, dictionary))
            r.push_back(QString::fromStdString(p));
        several += r.size() > 1;
    }
    std::printf("%zu held-out dictionary words (%zu with several readings), model %s\n", words.size(),
                several, data.toStdString().c_str());
    struct Mode {
        const char* name;
        int beam;
        bool rescore;
    };
    std::ofstream predictions;
    // Opened before the modes run, so a path that can't be written fails before the long decoding.
    if (!predictionsFile.empty()) {
        predictions.open(predictionsFile, std::ios::binary | std::ios::trunc);
        if (!predictions) {
            std::cerr << "cannot write " << predictionsFile << "\n";
            return 1;
        }
    }
    for (const Mode mode :
         {Mode{"greedy", 1, false}, Mode{"beam 8", 8, false}, Mode{"beam 8 + trigram + reranker", 1, true}}) {
        std::vector<Tally> tallies(static_cast<size_t>(threads));
        std::vector<QString> got(words.size());
        // The span covers each thread's loading of its model and the scoring as well as the
        // predictions.
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                auto model = Drovine::fromDirectory(data);
                for (size_t i = size_t(t); i < words.size(); i += size_t(threads)) {
                    // A word without a prediction is scored as an empty string, so it stays in the
                    // word count instead of dropping out.
                    got[i] =
                        model->predict(QString::fromStdString(words[i].word), mode.beam, 0.0f, mode.rescore)
                            .value_or(QString());
                    tallies[size_t(t)].add(got[i], readings[i]);
                }
            });
        for (auto& t : pool)
            t.join();
        // Wall time times threads approximates the time spent on one thread: 10 s on 4 threads is
        // 40 s, which over 1000 words prints as 40 ms/word.
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() * double(threads);
        Tally all;
        for (const auto& t : tallies)
            all.merge(t);
        all.print(mode.name, seconds);
        if (predictions.is_open())
            for (size_t i = 0; i < words.size(); ++i)
                predictions << mode.name << '\t' << words[i].word << '\t' << got[i].toStdString() << '\n';
    }
    // Flushing pushes out what is still buffered, so a late write error is reported here and
    // changes the exit code.
    if (predictions.is_open() && !predictions.flush()) {
        std::cerr << "cannot write " << predictionsFile << "\n";
        return 1;
    }
    return 0;
}
