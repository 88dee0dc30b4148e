// English phonemizer throughput and lexicon load time with the full converted lexicon.
// Run: build/bench/vz_english_g2p_bench (needs the lexicon built into the payload folder).
#include "Tindrel/EnglishG2P.h"
#include "platform/core/ProcessFacts.h"
#include "platform/nlp/PosLexTagger.h"

#include "platform/core/tests/TreePaths.h"
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

using namespace vz::tindrel;

namespace {

const QString kPayload = vz::test::treePath(VZ_LEXICON_PAYLOAD_DIR);

long peakResidentKiB()
{
    return long(vz::ProcessFacts().peakResidentMemoryBytes().value_or(0) / 1024);
}

// A deterministic 10,000-word text of common dictionary words in sentences.
QString makeText(int words)
{
    static const char* vocabulary[] = {
        "the",       "people",   "read",    "a",        "record",   "of",      "their",     "time",
        "and",       "it",       "was",     "good",     "to",       "see",     "how",       "many",
        "houses",    "were",     "built",   "in",       "this",     "city",    "after",     "water",
        "came",      "back",     "we",      "use",      "simple",   "tools",   "for",       "every",
        "job",       "that",     "matters", "children", "played",   "outside", "while",     "parents",
        "talked",    "about",    "money",   "work",     "school",   "weather", "news",      "music",
        "books",     "friends",  "family",  "morning",  "evening",  "walked",  "quickly",   "through",
        "quiet",     "streets",  "under",   "bright",   "lights",   "nobody",  "knew",      "what",
        "would",     "happen",   "next",    "but",      "everyone", "hoped",   "for",       "better",
        "days",      "she",      "wanted",  "answers",  "he",       "asked",   "questions", "they",
        "found",     "nothing",  "strange", "inside",   "old",      "boxes",   "our",       "teacher",
        "explained", "history",  "science", "language", "art",      "with",    "patience",  "some",
        "students",  "listened", "others",  "slept",    "trains",   "arrived", "late",      "because",
        "snow",      "covered",  "tracks",  "near",     "river",    "bridge",  "market",
    };
    std::mt19937 rng(42);
    std::uniform_int_distribution<size_t> pick(0, std::size(vocabulary) - 1);
    QString text;
    for (int i = 0; i < words; ++i) {
        QString w = QString::fromLatin1(vocabulary[pick(rng)]);
        const bool start = i % 12 == 0;
        if (start)
            w[0] = w[0].toUpper();
        text += w;
        text +=
            (i % 12 == 11) ? QStringLiteral(". ") : (i % 5 == 4 ? QStringLiteral(", ") : QStringLiteral(" "));
    }
    return text;
}

// Times the construction alone: each object is freed outside the timed part.
template <typename Make> void timeConstruction(benchmark::State& state, Make make)
{
    for (auto _ : state) {
        auto made = make();
        benchmark::DoNotOptimize(made.get());
        state.PauseTiming();
        made.reset();
        state.ResumeTiming();
    }
}

void BM_LexiconLoad(benchmark::State& state)
{
    timeConstruction(state, [] { return std::make_unique<Lexicon>(false, kPayload); });
    state.counters["peak_rss_MiB"] = double(peakResidentKiB()) / 1024.0;
}
BENCHMARK(BM_LexiconLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same lexicon without its prebuilt tables: the JSON parsed and the tables built at load.
void BM_LexiconLoadFromJson(benchmark::State& state)
{
    QTemporaryDir dir;
    for (const char* name : {"us_gold.json", "us_silver.json"})
        QFile::copy(kPayload + "/" + name, dir.filePath(QString::fromLatin1(name)));
    timeConstruction(state, [&] { return std::make_unique<Lexicon>(false, dir.path()); });
}
BENCHMARK(BM_LexiconLoadFromJson)->Unit(benchmark::kMillisecond)->Iterations(3);

// What a cold service waits for before its first phonemes: the lexicon and a tagger of its own.
void BM_EnglishG2PStartup(benchmark::State& state)
{
    timeConstruction(state, [] {
        return std::make_unique<EnglishG2P>(
            false, QStringLiteral("❓"), kPayload,
            std::make_shared<vz::nlp::PosLexTagger>(vz::nlp::PosLexTagger::defaultModelFolder()));
    });
}
BENCHMARK(BM_EnglishG2PStartup)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TaggerLoad(benchmark::State& state)
{
    for (auto _ : state) {
        vz::nlp::PosLexTagger tagger(vz::nlp::PosLexTagger::defaultModelFolder());
        benchmark::DoNotOptimize(tagger.hasModel());
    }
}
BENCHMARK(BM_TaggerLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Phonemize10kWords(benchmark::State& state)
{
    EnglishG2P g2p(false, QStringLiteral("❓"), kPayload);
    const int words = 10000;
    const QString text = makeText(words);
    int unknown = 0;
    for (auto _ : state) {
        const QString out = g2p.phonemize(text);
        unknown = int(out.count(QStringLiteral("❓")));
        benchmark::DoNotOptimize(out.size());
    }
    state.counters["words_per_s"] =
        benchmark::Counter(double(words) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["unknown_words"] = unknown;
    state.counters["peak_rss_MiB"] = double(peakResidentKiB()) / 1024.0;
}
BENCHMARK(BM_Phonemize10kWords)->Unit(benchmark::kMillisecond);

// One homograph decision (its features and both models' scores) on a typical sentence of the
// labelled set, tokens already tagged. No fixed expression holds the homograph: one ("lead pipes")
// decides before any score is taken.
void BM_HomographDecision(benchmark::State& state)
{
    EnglishG2P g2p(false, QStringLiteral("❓"), kPayload);
    if (!g2p.homographs()) {
        state.SkipWithError("no homograph models in the payload");
        return;
    }
    const auto tokens = g2p.tokenize(QStringLiteral("In 2014, annual global production of lead was about ten "
                                                    "million tonnes, over half of which was from recycling."),
                                     {});
    size_t at = 0;
    while (at < tokens.size() && tokens[at]->text != u"lead")
        ++at;
    for (auto _ : state)
        benchmark::DoNotOptimize(g2p.homographs()->reading(tokens, at));
    state.counters["decisions_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HomographDecision)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
