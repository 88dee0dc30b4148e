// Text inspection: the live queue's request built for a 2,000-read queue (and taken from its cache), the
// views' highlight and word-timing reads that run on every refresh, find over a megabyte of text, and the
// token diff of a read's original and final text.
// Targets: 5 ms for the projection, 20 µs for a refresh read, 20 ms for the search, 5 ms for a diff.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/read-policies/ReadStartTexts.h"
#include "Vevozozu/text-inspection/TextInspectionDiff.h"
#include "Vevozozu/text-inspection/TextInspectionHighlight.h"
#include "Vevozozu/text-inspection/TextInspectionProjection.h"
#include "Vevozozu/text-inspection/TextSearchMatcher.h"
#include "platform/async/ManualExecutor.h"
#include "shared-identity/EngineIdentifiers.h"

#include <benchmark/benchmark.h>

using namespace vz;

namespace {

const QString paragraph = QStringLiteral(
    "The committee met on Tuesday to review the plans. Everyone agreed that the café on the corner, with its "
    "old  sign, should stay open. A few voices asked for more time \u2014 perhaps a week \U0001F600 or two. "
    "The minutes were read aloud and approved.");

WordTimingTimeline timingFor(const QString& text)
{
    std::vector<WordTimingCue> cues;
    qint64 frame = 0;
    for (const auto& word : unicode::wordRanges(text)) {
        cues.push_back(
            {{word.location, word.length}, frame, frame + 2400, WordTimingProvenance::engineNative});
        frame += 2400;
    }
    return WordTimingTimeline::create(text.size(), 24000, std::max<qint64>(frame, 1), std::move(cues))
        .value();
}

QList<QueueItem> queueOf(int count)
{
    QList<QueueItem> items;
    for (int i = 0; i < count; ++i) {
        QueueItem item;
        item.id = QUuid::createUuid();
        item.title = QStringLiteral("Read %1").arg(i);
        item.modelName = QStringLiteral("Kokoro");
        item.fullText = paragraph;
        item.estimatedDurationSeconds = 14;
        item.playbackState = i == 0 ? PlaybackTimelineState::playing : PlaybackTimelineState::upNext;
        item.playbackChunks = makePlaybackChunks(paragraph, QString(EngineIdentifier::tindrel), 14);
        if (i < 50) // the reads already played carry their timings
            for (QueueItemPlaybackChunk& chunk : item.playbackChunks)
                chunk.retainedWordTiming = timingFor(chunk.text);
        items.append(std::move(item));
    }
    return items;
}

struct Fixture {
    explicit Fixture(int count) : state(std::make_unique<AppState>(AppStateEnvironment::inMemory(executor)))
    {
        state->queue().setQueueItems(queueOf(count));
        state->textInspection().renewTextInspectionPlaybackTimelineID();
    }
    ManualExecutor executor;
    std::unique_ptr<AppState> state;
};

void BM_LiveProjection2000Reads(benchmark::State& s)
{
    Fixture f(2000);
    for (auto _ : s) {
        f.state->textInspection().bumpLiveTextInspectionProjectionRevision();
        benchmark::DoNotOptimize(liveTextInspectionRequest(*f.state));
    }
    const auto request = liveTextInspectionRequest(*f.state);
    s.counters["chunks"] = double(request->chunkSpans.size());
    s.counters["shown_otherwise"] =
        double(std::count_if(request->chunkSpans.cbegin(), request->chunkSpans.cend(),
                             [](const auto& span) { return span.playbackTextProjection; }));
}
BENCHMARK(BM_LiveProjection2000Reads)->Unit(benchmark::kMillisecond);

void BM_LiveProjectionFromItsCache(benchmark::State& s)
{
    Fixture f(2000);
    liveTextInspectionRequest(*f.state);
    for (auto _ : s)
        benchmark::DoNotOptimize(liveTextInspectionRequest(*f.state));
}
BENCHMARK(BM_LiveProjectionFromItsCache)->Unit(benchmark::kMicrosecond);

// The views' reads of a request: reads = the queue's length; the first read plays, in its third chunk.
void refreshReads(benchmark::State& s, bool timings)
{
    Fixture f(int(s.range(0)));
    const auto request = liveTextInspectionRequest(*f.state);
    const QueueItem& playing = f.state->queue().queueItems().front();
    f.state->playerProgress().setPlaybackTextHighlight(
        PlaybackTextHighlight{playing.id, 2, PlaybackTextHighlightKind::word({4, 5})});
    const CurrentPlaybackChunkIndex current = [](const QueueItem&) { return qint64(2); };
    for (auto _ : s) {
        if (timings)
            benchmark::DoNotOptimize(liveTextInspectionWordTimings(*f.state, *request));
        else
            benchmark::DoNotOptimize(textInspectionPlaybackHighlight(*f.state, request->chunkSpans, current));
    }
    s.counters["spans"] = double(request->chunkSpans.size());
}

void BM_RefreshHighlight(benchmark::State& s)
{
    refreshReads(s, false);
}
BENCHMARK(BM_RefreshHighlight)->Arg(1)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_RefreshWordTimings(benchmark::State& s)
{
    refreshReads(s, true);
}
BENCHMARK(BM_RefreshWordTimings)->Arg(1)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);

// A megabyte of text: the paragraph again and again, some copies with the accent decomposed.
const QString& megabyte()
{
    static const QString text = [] {
        QString t;
        const QString decomposed =
            QString(paragraph).replace(QStringLiteral("\u00E9"), QStringLiteral("e\u0301"));
        for (int i = 0; t.size() < (1 << 20); ++i)
            t += (i % 3 ? paragraph : decomposed) + QStringLiteral("\n\n");
        return t;
    }();
    return text;
}

void BM_Search1MB(benchmark::State& s, const QString& query)
{
    const QString& text = megabyte();
    qsizetype found = 0;
    for (auto _ : s)
        found = textInspectionSearchMatches(query, text).size();
    s.counters["matches"] = double(found);
    s.counters["utf16_units"] = double(text.size());
}
BENCHMARK_CAPTURE(BM_Search1MB, common_word, QStringLiteral("the"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search1MB, accented_word, QStringLiteral("CAF\u00C9"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search1MB, absent_phrase, QStringLiteral("no such phrase"))
    ->Unit(benchmark::kMillisecond);

} // namespace

// Texts of `tokens` tokens from the paragraph's words; every `changeEvery`-th word differs between the two
// (0: every word).
std::pair<QString, QString> diffTexts(qsizetype tokens, int changeEvery)
{
    const QStringList words = paragraph.split(u' ');
    QString original, current;
    for (qsizetype i = 0; i < tokens; i += 2) {
        const QString word = words[(i / 2) % words.size()];
        const bool changed = changeEvery == 0 || (i / 2) % changeEvery == 0;
        original += word + u' ';
        current += (changed ? QStringLiteral("x") + QString::number(i) : word) + u' ';
    }
    return {original, current};
}

void BM_TokenDiff(benchmark::State& s, qsizetype tokensEach, int changeEvery)
{
    const auto [original, current] = diffTexts(tokensEach, changeEvery);
    for (auto _ : s)
        benchmark::DoNotOptimize(TextInspectionDiffResult::compute(original, current));
}
// Within the budget: nothing but the spaces in common (the longest search), and one word in ten changed.
BENCHMARK_CAPTURE(BM_TokenDiff, inline_500_500_all_changed, 500, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TokenDiff, inline_500_500_tenth_changed, 500, 10)->Unit(benchmark::kMillisecond);
// Two texts of 1000 tokens each: refused after counting.
BENCHMARK_CAPTURE(BM_TokenDiff, summary_1000_1000, 1000, 10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
