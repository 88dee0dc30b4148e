// Speech text normalisation throughput on a mixed English text, and on hostile inputs whose time must
// grow linearly with their size.

#include "Vevozozu/text-preparation/PronunciationOverrideApplier.h"
#include "Vevozozu/text-preparation/SpeechTextNormalizer.h"
#include "shared-identity/EngineIdentifiers.h"

#include <benchmark/benchmark.h>

#include <QString>

using namespace vz;

namespace {

QString repeatedTo(const QString& unit, qsizetype size)
{
    QString out;
    out.reserve(size + unit.size());
    while (out.size() < size)
        out += unit;
    out.truncate(size);
    return out;
}

QString mixedEnglish(qsizetype size)
{
    const QString paragraph = QString::fromUtf8(
        "On 12/25/2024 the store opened at 9:30am-5:00pm and sold 1,234 items for $3.50 each, "
        "a 12% rise over the 2.5 million sold since 2019. See https://docs.example.test/guide/a-b?x=1#top "
        "or write to first.last@mail.example.test, call +1 (555) 123-4567, or ask @newsdesk.\n"
        "- Chapter 12 covers 3 x 4 ft boards, 5 GB drives and 72°F rooms; it is 1½ pages long.\n"
        "The meeting on March 14, 2024 ran from 10:30 pm to 11 pm, cost €12,50 and 10-20 € per seat. "
        "Use --dry-run or --level=3 with build-7-rc and `make -j4` as the 21st step of 100 steps.\n");
    return repeatedTo(paragraph, size);
}

void normalizeThroughput(benchmark::State& state, const QString& text)
{
    SpeechTextNormalizer normalizer;
    for (auto _ : state)
        benchmark::DoNotOptimize(normalizer.normalize(text, u"en-US"));
    state.SetBytesProcessed(int64_t(state.iterations()) * text.toUtf8().size());
}

void BM_NormalizeMixedEnglish(benchmark::State& state)
{
    normalizeThroughput(state, mixedEnglish(state.range(0)));
}
BENCHMARK(BM_NormalizeMixedEnglish)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_NormalizeMixedLocalized(benchmark::State& state)
{
    const QString text = mixedEnglish(state.range(0));
    SpeechTextNormalizer normalizer;
    for (auto _ : state)
        benchmark::DoNotOptimize(normalizer.normalize(text, u"fr-FR"));
    state.SetBytesProcessed(int64_t(state.iterations()) * text.toUtf8().size());
}
BENCHMARK(BM_NormalizeMixedLocalized)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Hostile inputs at two sizes: the time per byte must stay flat.
const char* const kHostileUnits[] = {
    "1", "%",  ",",  "1,", "a.", "a-",  "-",        "@",   "a@",    "%@",     "$1,",
    " ", "- ", "[",  "`",  ".",  "1.",  "x",        "1x",  "a1-b-", "\u05d0", "e\u0301",
    "/", ":",  "9:", "(",  "1 ", "@a.", "https://", "--a", "1/",    "°",      "\U0001F600",
};

void BM_NormalizeHostile(benchmark::State& state)
{
    const QString text = repeatedTo(QString::fromUtf8(kHostileUnits[state.range(0)]), state.range(1));
    state.SetLabel(kHostileUnits[state.range(0)]);
    normalizeThroughput(state, text);
}
BENCHMARK(BM_NormalizeHostile)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(std::size(kHostileUnits)) - 1, 1), {50'000, 200'000}})
    ->Unit(benchmark::kMillisecond);

void BM_NormalizeLongURL(benchmark::State& state)
{
    const QString text =
        u"See https://example.test/"_qs + repeatedTo(u"a1,b-c.d_"_qs, state.range(0)) + u" now."_qs;
    normalizeThroughput(state, text);
}
BENCHMARK(BM_NormalizeLongURL)->Arg(10'000)->Arg(40'000)->Unit(benchmark::kMillisecond);

void BM_ApplyOverrides(benchmark::State& state)
{
    std::vector<PronunciationOverride> overrides;
    for (int i = 0; i < 50; ++i)
        overrides.push_back({QUuid::createUuid(), QString(EngineIdentifier::tindrel), u"word%1"_qs.arg(i),
                             u"spoken%1"_qs.arg(i), true});
    PronunciationOverrideApplier applier(overrides);
    const QString chunk = repeatedTo(u"Some word3 and word17 in a chunk of text. "_qs, 400);
    for (auto _ : state)
        benchmark::DoNotOptimize(applier.apply(chunk, QString(EngineIdentifier::tindrel)));
}
BENCHMARK(BM_ApplyOverrides)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
