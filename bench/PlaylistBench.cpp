// The Playlist at 10,000 items of three segments: loading it from its database, moving one item to the
// top, and searching it (a typed character over the window's folded texts, and the folding itself, which
// runs once when the rows change). Targets: load <= 150 ms, reorder <= 20 ms, search <= 10 ms.

#include "Vevozozu/playlist/PlaylistSearch.h"
#include "Vevozozu/playlist/SQLitePlaylistStore.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace vz;

namespace {

// Also the count that the load benchmark checks its result against, so the two cannot drift apart.
constexpr int itemCount = 10'000;

// The pool has 36 words, with no "lantern" among them; the search queries at the end rely on these
// words and their order.
const QStringList words =
    QStringLiteral("the river ran past the old mill where the miller kept his accounts in a ledger bound "
                   "with cord and every "
                   "evening he read aloud from the books his daughter brought home from the town library")
        .split(u' ');

// Steps 13 places at a time through the 36 words. As 13 and 36 share no factor, every word comes
// up before one place repeats, so a 40-word sentence holds them all. Seed 0 with length 4 gives
// "the in the past."
QString sentence(int seed, int length)
{
    QStringList out;
    for (int i = 0; i < length; ++i)
        out << words[(seed * 7 + i * 13) % words.size()];
    return out.join(u' ') + u'.';
}

// Texts and times are the same on every call, but the ids are new, so two calls give lists that
// must not be mixed by id.
QList<PlaylistItem> makeItems()
{
    QList<PlaylistItem> items;
    items.reserve(itemCount);
    const QDateTime created = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    for (int i = 0; i < itemCount; ++i) {
        QList<PlaylistSegment> segments;
        // Seeds overlap between neighbours: segment 1 of item 5 has the same text as segment 0 of
        // item 6.
        for (int s = 0; s < 3; ++s)
            segments.append({QUuid::createUuid(), s, sentence(i + s, 40), std::nullopt, 12.5});
        items.append(*PlaylistItem::make(
            QUuid::createUuid(), i, sentence(i, 6), ContentSource::clipboard,
            ReadSourceContext{QStringLiteral("org.example.reader"), QStringLiteral("Reader"), std::nullopt},
            created.addSecs(i), segments));
    }
    return items;
}

// One database for the whole run, filled through the store in one transaction.
struct Fixture {
    // Must stay above url, whose initialiser asks the folder for its path.
    QTemporaryDir folder;
    QUrl url;
    QList<PlaylistItem> items;

    static Fixture& shared()
    {
        // Built on first use, so a run filtered to the search cases never writes the database.
        static Fixture fixture;
        return fixture;
    }

private:
    Fixture()
        : url(QUrl::fromLocalFile(folder.filePath(QStringLiteral("playlist.sqlite")))), items(makeItems())
    {
        // Local to the constructor, so this store is gone before a benchmark opens its own.
        SQLitePlaylistStore store(url);
        QList<QUuid> ids;
        for (const auto& item : items)
            ids.append(item.id());
        if (!store.restoreItems(items, ids, std::nullopt))
            std::abort();
    }
};

void BM_LoadTenThousandItems(benchmark::State& state)
{
    auto& fixture = Fixture::shared();
    for (auto _ : state) {
        SQLitePlaylistStore store(fixture.url); // a fresh connection, as at start-up
        auto snapshot = store.loadSnapshot();
        // The result is tested before it is read, and a short load counts as a failure too, so a
        // fast but incomplete load cannot pass as a good time.
        if (!snapshot || snapshot->items.size() != itemCount)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(snapshot);
    }
}
BENCHMARK(BM_LoadTenThousandItems)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_MoveOneItemToTheTop(benchmark::State& state)
{
    auto& fixture = Fixture::shared();
    // Opened and read outside the loop, so only the reorder is timed. The new order stays in the
    // shared database, but the number of items does not change.
    SQLitePlaylistStore store(fixture.url);
    const auto loaded = store.loadSnapshot().value();
    QList<QUuid> ids;
    for (const auto& item : loaded.items)
        ids.append(item.id());
    for (auto _ : state) {
        // The last id goes to the front: a, b, c becomes c, a, b. Every pass is thus a real move,
        // and the store is handed the complete order.
        ids.prepend(ids.takeLast());
        auto snapshot = store.reorderItems(ids);
        if (!snapshot)
            state.SkipWithError(qPrintable(snapshot.error().description()));
        benchmark::DoNotOptimize(snapshot);
    }
}
BENCHMARK(BM_MoveOneItemToTheTop)->Unit(benchmark::kMillisecond)->MinTime(2);

const QList<PlaylistItem>& searchedItems()
{
    // Kept in memory apart from the fixture, so the search cases need no database.
    static const auto items = makeItems();
    return items;
}

void BM_SearchTenThousandItems(benchmark::State& state, QString query)
{
    // Folding happens here, before the loop, so the figure is for filtering alone.
    const PlaylistSearchIndex index(searchedItems());
    qsizetype matches = 0;
    for (auto _ : state) {
        auto found = index.filtered(query);
        matches = found.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = double(matches);
}

void BM_FoldTenThousandItemsForSearch(benchmark::State& state)
{
    for (auto _ : state) {
        PlaylistSearchIndex index(searchedItems());
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(BM_FoldTenThousandItemsForSearch)->Unit(benchmark::kMillisecond);

// The Playlist changed around its texts (a segment's measured duration): the folded texts are kept.
void BM_RefoldTenThousandItemsAfterADurationChange(benchmark::State& state)
{
    // The new index is given a pointer to this one, so it is built outside the loop and outlives
    // each index made from it.
    const PlaylistSearchIndex first(searchedItems());
    QList<PlaylistItem> changed = searchedItems();
    for (auto _ : state) {
        PlaylistSearchIndex index(changed, &first);
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(BM_RefoldTenThousandItemsAfterADurationChange)->Unit(benchmark::kMillisecond);
// The word is in none of the texts, so no item can end the search early with a match.
BENCHMARK_CAPTURE(BM_SearchTenThousandItems, no_match, QStringLiteral("Lantern"))
    ->Unit(benchmark::kMillisecond);
// "his" stands 13 places after "ledger" in the pool, so the pair occurs in every 40-word segment,
// here typed in another case.
BENCHMARK_CAPTURE(BM_SearchTenThousandItems, in_text, QStringLiteral("LEDGER his"))
    ->Unit(benchmark::kMillisecond);
// Spans two segments: seed 0 ends in "past." and seed 1 opens with "where". The texts of items 0,
// 35 and 36 meet this way, and so on every 36 items.
BENCHMARK_CAPTURE(BM_SearchTenThousandItems, across_lines, QStringLiteral("PAST.\n\nwhere"))
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
