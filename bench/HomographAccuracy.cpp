// How often the English phonemizer reads a homograph right, on the held-out part of the labelled
// homograph set: per homograph and overall, for the most-frequent-reading baseline, the tagger
// alone (with the lexicon given by --today, e.g. one built before the homograph readings, and
// with the current lexicon), and with the homograph models. A reading is right when the output
// for the homograph is closer to the reading its label names than to the word's other readings.
// Then the same for our own everyday sentences (everyday.tsv) and the published heteronym sentences
// (published.tsv), or --sentences FILE, by the kind of cue they test, how often a word that takes two
// readings in one sentence is read alike twice, and every miss with the rule or model that decided it.
//   vz_homograph_accuracy [--data DIR] [--lexicon DIR] [--today DIR] [--split eval|train]
//                         [--sentences FILE] [--gb] [--errors]
// With --gb the British phonemizer and lexicon; with --errors it lists the sentences the homograph
// models read wrong.
#include "Tindrel/EnglishG2P.h"
#include "Tindrel/tools/HomographSet.h"
#include "platform/core/tests/TreePaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <map>

using namespace vz::tindrel;

namespace {

struct Tally {
    size_t right = 0, total = 0;
    void add(bool ok)
    {
        right += ok;
        ++total;
    }
    double percent() const { return total ? 100.0 * double(right) / double(total) : 0.0; }
};

QString option(const QStringList& args, const char* name, const QString& fallback)
{
    const qsizetype i = args.indexOf(QString::fromLatin1(name));
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QDir data(option(args, "--data", vz::test::treePath(VZ_HOMOGRAPH_DATA_DIR)));
    const QString lexiconFolder = option(args, "--lexicon", vz::test::treePath(VZ_LEXICON_PAYLOAD_DIR));
    const QString todayFolder = option(args, "--today", QString());
    const QString split = option(args, "--split", QStringLiteral("eval"));
    const bool british = args.contains(QStringLiteral("--gb"));

    auto readings = readHomographReadings(data.filePath(QStringLiteral("readings.tsv")));
    auto examples = readHomographExamples(data.filePath(split + QStringLiteral(".tsv")));
    if (!readings || !examples) {
        std::fprintf(stderr, "%s\n", qPrintable(!readings ? readings.error() : examples.error()));
        return 1;
    }
    const QString unk = QStringLiteral("❓");
    auto lexicon = std::make_shared<const Lexicon>(british, lexiconFolder);
    auto homographs = EnglishG2P::loadHomographs(lexiconFolder);
    if (!homographs)
        std::fprintf(stderr, "no homograph models in %s\n", qPrintable(lexiconFolder));
    EnglishG2P withModels(british, unk, lexicon, nullptr, nullptr, homographs);
    EnglishG2P taggerOnly(british, unk, lexicon);
    std::unique_ptr<EnglishG2P> today;
    if (!todayFolder.isEmpty())
        today =
            std::make_unique<EnglishG2P>(british, unk, std::make_shared<const Lexicon>(british, todayFolder));

    // Each homograph's readings in the table's order (the first is the most frequent), as the
    // current lexicon spells them.
    std::map<QString, std::vector<QString>> spelled;
    QHash<QString, size_t> readingOf;
    for (const HomographReadingRow& r : *readings) {
        const auto entry = lexicon->golds.find(r.homograph);
        const std::optional<QString> p = entry ? entry->reading(r.key) : std::nullopt;
        if (!p) {
            std::fprintf(stderr, "the lexicon has no reading %s of \"%s\"\n", qPrintable(r.key),
                         qPrintable(r.homograph));
            return 1;
        }
        readingOf.insert(r.wordid, spelled[r.homograph].size());
        spelled[r.homograph].push_back(*p);
    }

    struct Row {
        Tally frequent, today, tagger, models;
    };
    std::map<QString, Row> rows;
    Row all;
    size_t unlocated = 0;
    double decisionSeconds = 0;
    size_t decisions = 0;
    const bool showErrors = args.contains(QStringLiteral("--errors"));
    auto score = [&](EnglishG2P& g2p, const HomographExample& e, Tally& row, Tally& total) {
        const auto [text, tokens] = g2p.phonemize(e.sentence, true);
        const auto at = locateIn(tokens, e);
        const bool ok =
            at && tokens[*at]->phonemes &&
            closestReading(*tokens[*at]->phonemes, spelled[e.homograph]) == readingOf.value(e.wordid);
        row.add(ok);
        total.add(ok);
        if (showErrors && !ok && &g2p == &withModels)
            std::printf(
                "wrong %s [%s] %s\n", qPrintable(e.wordid),
                at ? qPrintable(tokens[*at]->fineTag + u' ' + tokens[*at]->phonemes.value_or(QString())) : "",
                qPrintable(e.sentence));
        return at.has_value();
    };
    for (const HomographExample& e : *examples) {
        Row& row = rows[e.homograph];
        const bool frequent = readingOf.value(e.wordid) == 0;
        row.frequent.add(frequent);
        all.frequent.add(frequent);
        if (today)
            score(*today, e, row.today, all.today);
        score(taggerOnly, e, row.tagger, all.tagger);
        if (!score(withModels, e, row.models, all.models))
            ++unlocated;
        if (homographs) {
            const LocatedExample located = locate(withModels, e);
            if (located.at) {
                const auto start = std::chrono::steady_clock::now();
                const auto key = homographs->reading(located.tokens, *located.at);
                decisionSeconds +=
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                decisions += key.has_value();
            }
        }
    }

    std::printf("%-14s %5s %9s %7s %7s %7s\n", "homograph", "n", "frequent", "today", "tagger", "models");
    for (const auto& [word, r] : rows)
        std::printf("%-14s %5zu %8.1f%% %6.1f%% %6.1f%% %6.1f%%\n", qPrintable(word), r.frequent.total,
                    r.frequent.percent(), r.today.percent(), r.tagger.percent(), r.models.percent());
    std::printf("%-14s %5zu %8.1f%% %6.1f%% %6.1f%% %6.1f%%\n", "all", all.frequent.total,
                all.frequent.percent(), all.today.percent(), all.tagger.percent(), all.models.percent());
    std::printf("frequent: the most frequent reading of the training part; today: the tagger with --today's "
                "lexicon%s; tagger: the tagger with the current lexicon; models: with the homograph models\n",
                today ? "" : " (not given)");
    std::printf("%zu sentences of %s, %zu where the phonemizer did not keep the homograph as a word\n",
                examples->size(), qPrintable(split), unlocated);
    if (decisions)
        std::printf("%.2f µs per homograph decision (features and scoring, mean of %zu)\n",
                    1e6 * decisionSeconds / double(decisions), decisions);

    // Sentence sets kept out of training: our own everyday sentences and the published heteronym
    // sentences, by the kind of cue each tests; every miss with what decided it.
    const auto decidedBy = [&](const HomographExample& e) -> const char* {
        if (!homographs)
            return "tagger";
        const LocatedExample located = locate(withModels, e);
        if (!located.at)
            return "not a word";
        const char* by = homographs->decide(located.tokens, *located.at).by;
        return *by ? by : "tagger";
    };
    const auto sentenceSet = [&](const QString& path) {
        auto set = readHomographSentences(path, *readings);
        if (!set) {
            std::fprintf(stderr, "%s\n", qPrintable(set.error()));
            return false;
        }
        std::map<QString, Row> kinds;
        Row setAll;
        size_t pairs = 0, pairsAlike = 0;
        std::vector<QString> misses;
        for (const HomographSentence& s : *set) {
            Row& row = kinds[s.kind];
            std::vector<std::optional<size_t>> got;
            for (EnglishG2P* g2p : {&taggerOnly, &withModels}) {
                const auto [text, tokens] = g2p->phonemize(s.sentence, true);
                for (const HomographExample& e : s.homographs) {
                    const auto at = locateIn(tokens, e);
                    const std::optional<size_t> reading =
                        at && tokens[*at]->phonemes
                            ? closestReading(*tokens[*at]->phonemes, spelled[e.homograph])
                            : std::nullopt;
                    const bool ok = reading == readingOf.value(e.wordid);
                    (g2p == &withModels ? row.models : row.tagger).add(ok);
                    (g2p == &withModels ? setAll.models : setAll.tagger).add(ok);
                    if (g2p == &withModels) {
                        got.push_back(reading);
                        if (!ok)
                            misses.push_back(QStringLiteral("  %1 [%2] by %3: %4")
                                                 .arg(e.wordid,
                                                      at ? tokens[*at]->fineTag + u' ' +
                                                               tokens[*at]->phonemes.value_or(QString())
                                                         : QString(),
                                                      QString::fromUtf8(decidedBy(e)), s.sentence));
                    }
                }
            }
            // A word that takes two readings in the sentence must not be read alike twice.
            for (size_t i = 0; i < s.homographs.size(); ++i)
                for (size_t j = i + 1; j < s.homographs.size(); ++j)
                    if (s.homographs[i].homograph == s.homographs[j].homograph &&
                        readingOf.value(s.homographs[i].wordid) != readingOf.value(s.homographs[j].wordid)) {
                        ++pairs;
                        pairsAlike += got[i] && got[i] == got[j];
                    }
        }
        const QString name = QFileInfo(path).completeBaseName();
        std::printf("\n%-22s %5s %7s %7s\n", qPrintable(name + QStringLiteral(" kind")), "n", "tagger",
                    "models");
        for (const auto& [kind, r] : kinds)
            std::printf("%-22s %5zu %6.1f%% %6.1f%%\n", qPrintable(kind), r.models.total, r.tagger.percent(),
                        r.models.percent());
        std::printf("%-22s %5zu %6.1f%% %6.1f%%\n", "all", setAll.models.total, setAll.tagger.percent(),
                    setAll.models.percent());
        std::printf(
            "%zu sentences (%s); of %zu words with two readings in one sentence, %zu read alike twice\n",
            set->size(), qPrintable(QFileInfo(path).fileName()), pairs, pairsAlike);
        if (!misses.empty())
            std::printf("misses (reading wanted [tag output] by what decided it):\n");
        for (const QString& m : misses)
            std::printf("%s\n", qPrintable(m));
        return true;
    };
    const QString only = option(args, "--sentences", QString());
    const QStringList sets = only.isEmpty() ? QStringList{data.filePath(QStringLiteral("everyday.tsv")),
                                                          data.filePath(QStringLiteral("published.tsv"))}
                                            : QStringList{only};
    for (const QString& path : sets)
        if (!sentenceSet(path))
            return 1;
    return 0;
}
