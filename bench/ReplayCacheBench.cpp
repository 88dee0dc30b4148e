// The replay-audio cache at the size of a long-used library: 1,000 reads of 40 chunks each. Validating
// every read, indexing the cache (the storage walk and the index), and one trim decision over it with
// the deletions left out. Targets: index 300 ms or less, trim decision 50 ms or less. Beside it, the
// index of a very long-used library, 300,000 rows: touching one entry of the kept index (one journal
// line) takes a few milliseconds at most, and opening it afresh (the index and a journal as full as it
// gets before a fold, once a start) 3 s or less.

#include "Vevozozu/history/PlaylistAudioCacheMaintenance.h"
#include "Vevozozu/history/PlaylistAudioCacheStore.h"
#include "platform/audio/AudioFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace vz;

namespace {

// Together 40,000 chunk files of 240 frames, which at 24,000 frames a second is 10 ms of audio
// each. Short files keep the fixture quick to write while the number of files and manifest rows
// stays large.
constexpr int readCount = 1000;
constexpr int chunksPerRead = 40;
constexpr qint64 framesPerChunk = 240;

// What the benchmarks need to ask the store about its reads. The ids differ per read, while chunks
// and snapshot are shared: every read has the same text and settings, so one pair can be used to
// validate all of them.
struct Library {
    QTemporaryDir folder;
    std::shared_ptr<PlaylistAudioCacheStore> store;
    QList<QUuid> ids;
    QList<ReadNowChunk> chunks;
    PlaylistSynthesisSnapshot snapshot;
};

// Built once: manifests, chunk files and an index row per read, as a day of recorded reads leaves them.
Library& library()
{
    // The first benchmark to call this pays for the build, before its timed loop; later calls,
    // also from repeated runs of the same function, get the finished library.
    static Library* made = [] {
        auto* lib = new Library;
        lib->store = std::make_shared<PlaylistAudioCacheStore>(QUrl::fromLocalFile(lib->folder.path()));
        QStringList texts;
        QList<QueueItemPlaybackChunk> queueChunks;
        for (int i = 0; i < chunksPerRead; ++i) {
            texts << QStringLiteral("Sentence number %1 of a long read.").arg(i);
            // The same index and text go into both lists, one for validation and one for preparing
            // manifests. They have to agree, because the cached chunks are later validated against
            // lib->chunks.
            lib->chunks.append({i, texts.last(), ReadNowChunk::Phase::sentence});
            queueChunks.append({i, texts.last(), 1.0});
        }
        // The snapshot is made from the chunk texts joined by spaces and is reused unchanged for
        // the manifests and for BM_ValidateEveryRead.
        lib->snapshot = makeSynthesisSnapshot(makeSynthesisSettingsPayload(QStringLiteral("bench_engine"),
                                                                           QStringLiteral("voice"),
                                                                           TindrelSpeechSettings(), {}),
                                              texts.join(u' '));
        const std::vector<float> samples(framesPerChunk, 0.1f);
        QHash<QUuid, PlaylistAudioCacheMetadata> index;
        for (int r = 0; r < readCount; ++r) {
            const QUuid id = QUuid::createUuid();
            lib->ids.append(id);
            // Each read takes three steps: its manifest is prepared, the audio is written to the
            // URLs the store names, and a manifest listing all forty chunks is saved under the
            // same id. A failure stops the program, since timings over a partly built cache would
            // mean nothing.
            if (!lib->store->prepareManifest(id, lib->snapshot, queueChunks))
                qFatal("could not prepare a manifest");
            PlaylistAudioManifest manifest;
            manifest.historyEntryID = id;
            manifest.snapshot = lib->snapshot;
            for (int i = 0; i < chunksPerRead; ++i) {
                const QUrl url = *lib->store->outputURL(id, i);
                if (!writeWavFile(url.toLocalFile(), samples, 24000, 1, WavSampleFormat::int16))
                    qFatal("could not write a chunk");
                // A single timing entry spans the whole text and all frames. For chunk 0,
                // "Sentence number 0 of a long read.", that is characters 0 to 33 over frames 0 to
                // 240.
                auto timing = WordTimingTimeline::create(texts[i].size(), 24000, framesPerChunk,
                                                         {{{0, texts[i].size()}, 0, framesPerChunk}});
                // The frame count is converted to double before dividing: 240 / 24000 in integers
                // would give a duration of 0 instead of 0.01 s.
                manifest.chunks.append({i, texts[i], PlaylistAudioManifestChunk::relativePathForIndex(i),
                                        24000, double(framesPerChunk) / 24000, true, *timing, std::nullopt});
            }
            // saveManifest is called with the manifest lock held. The guard ends with this turn of
            // the loop, so it is released before prepareManifest runs for the next read.
            std::lock_guard guard(lib->store->manifestLock());
            if (!lib->store->saveManifest(manifest, id))
                qFatal("could not save a manifest");
            // The times are one second apart, from read 0 to read 999, so no two rows tie when
            // they are ordered by time.
            index.insert(id, {id, QDateTime::fromSecsSinceEpoch(1'700'000'000 + r, Qt::UTC), false});
        }
        // The rows are collected in memory and saved in one call under the metadata lock, instead
        // of rewriting the index for each read.
        std::lock_guard guard(lib->store->metadataLock());
        if (!lib->store->saveMetadataIndex(index))
            qFatal("could not save the index");
        return lib;
    }();
    return *made;
}

// The store with deletions left out, so a trim pass can be timed over the same cache again and again.
class NoDeletionStore final : public PlaylistAudioCaching {
public:
    explicit NoDeletionStore(std::shared_ptr<PlaylistAudioCaching> store) : s(std::move(store)) {}
    QUrl libraryURL() const override { return s->libraryURL(); }
    QUrl originalAudioRootURL() const override { return s->originalAudioRootURL(); }
    QUrl manifestURL(const QUuid& id) const override { return s->manifestURL(id); }
    QUrl metadataIndexURL() const override { return s->metadataIndexURL(); }
    bool isInsideLibrary(const QUrl& url) const override { return s->isInsideLibrary(url); }
    std::optional<AudioFileProbe> probeAudioFile(const QUrl& url) const override
    {
        return s->probeAudioFile(url);
    }
    PlaylistAudioCacheStatusResult saveManifest(const PlaylistAudioManifest& m, const QUuid& id) override
    {
        return s->saveManifest(m, id);
    }
    PlaylistAudioCacheResult<QUrl> outputURL(const QUuid& id, qint64 index) override
    {
        return s->outputURL(id, index);
    }
    PlaylistAudioCacheStatusResult recordWrittenChunk(const QUuid& id, qint64 index,
                                                      const PreparedAudioChunk& c) override
    {
        return s->recordWrittenChunk(id, index, c);
    }
    PlaylistAudioCacheStatusResult prepareManifest(const QUuid& id, const PlaylistSynthesisSnapshot& snapshot,
                                                   const QList<QueueItemPlaybackChunk>& chunks) override
    {
        return s->prepareManifest(id, snapshot, chunks);
    }
    PlaylistAudioCacheResult<std::optional<HistoryOriginalCacheValidation>>
    validateOriginalCache(const QUuid& id, const PlaylistSynthesisSnapshot& snapshot,
                          const QList<ReadNowChunk>& chunks, const QUuid& requestID) override
    {
        return s->validateOriginalCache(id, snapshot, chunks, requestID);
    }
    PlaylistAudioCacheResult<std::optional<HistoryOriginalCacheValidation>>
    validatedOriginalCache(const HistoryEntry& entry, const QList<ReadNowChunk>& chunks,
                           const QUuid& requestID) override
    {
        return s->validatedOriginalCache(entry, chunks, requestID);
    }
    PlaylistAudioCacheResult<PlaylistAudioCacheStorageSnapshot> storageSnapshot() const override
    {
        return s->storageSnapshot();
    }
    // Both locks are the wrapped store's own, so code that locks through this wrapper and code
    // that locks the store directly exclude each other. Separate mutexes here would let them touch
    // the same files at once.
    std::mutex& manifestLock() override { return s->manifestLock(); }
    std::mutex& metadataLock() override { return s->metadataLock(); }
    PlaylistAudioCacheResult<QHash<QUuid, PlaylistAudioCacheMetadata>> loadMetadataIndex() const override
    {
        return s->loadMetadataIndex();
    }
    PlaylistAudioCacheStatusResult
    saveMetadataIndex(const QHash<QUuid, PlaylistAudioCacheMetadata>& index) override
    {
        return s->saveMetadataIndex(index);
    }
    PlaylistAudioCacheStatusResult updateLastAccessed(const QUuid& id, const QDateTime& at) override
    {
        return s->updateLastAccessed(id, at);
    }
    PlaylistAudioCacheStatusResult removeMetadata(const QSet<QUuid>& ids) override
    {
        return s->removeMetadata(ids);
    }
    // These two calls report success without removing anything, so the caller goes on as after a
    // real deletion and the audio is still there for the next pass. The other calls,
    // removeMetadata among them, go through to the wrapped store.
    PlaylistAudioCacheStatusResult removeCachedAudio(const QSet<QUuid>&) override { return Unit{}; }
    PlaylistAudioCacheStatusResult removeAllCachedAudio() override { return Unit{}; }

private:
    // Shared ownership keeps the wrapped store alive for as long as the maintenance holds this
    // wrapper.
    std::shared_ptr<PlaylistAudioCaching> s;
};

class TightDisk final : public PlaylistAudioDiskSpaceProviding {
public:
    // A fixed figure of 5,000,000,000 bytes, whatever the URL, so the trim decision does not
    // depend on the disk of the machine running the benchmark.
    std::optional<qint64> availableCapacity(const QUrl&) const override { return 5'000'000'000; }
};

void BM_ValidateEveryRead(benchmark::State& state)
{
    auto& lib = library();
    const QUuid requestID = QUuid::createUuid();
    qsizetype retained = 0;
    for (auto _ : state) {
        // Reset in each iteration, so the counter shows one pass over the library and not a
        // running total: 40,000 when every chunk of every read is retained.
        retained = 0;
        for (const auto& id : lib.ids)
            retained += (**lib.store->validateOriginalCache(id, lib.snapshot, lib.chunks, requestID))
                            .retainedChunks.size();
    }
    state.counters["retainedChunks"] = double(retained);
    // The rate is reads per second, and inverting it gives the time for one read. Two iterations
    // that take 1 s are 2,000 reads, so 0.0005 s each.
    state.counters["perRead_us"] = benchmark::Counter(
        double(state.iterations()) * readCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_IndexCache(benchmark::State& state)
{
    auto& lib = library();
    qsizetype entries = 0;
    for (auto _ : state) {
        // The storage walk runs before the metadata lock is taken; the lock covers only loading
        // the index and is released at the end of each iteration.
        const auto snapshot = lib.store->storageSnapshot();
        std::lock_guard guard(lib.store->metadataLock());
        const auto index = lib.store->loadMetadataIndex();
        // Adds the entries found on disk to the rows of the index, so both results are used. With
        // one of each per read the counter shows 2,000.
        entries = snapshot->entries.size() + index->size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entriesAndRows"] = double(entries);
}

void BM_TrimDecision(benchmark::State& state)
{
    auto& lib = library();
    // The walk is done once, ahead of the loop, and each trim gets the same snapshot, so the time
    // covers the decision alone. The snapshot keeps matching the audio on disk because the
    // wrapper's audio deletions do nothing.
    const auto storage = *lib.store->storageSnapshot();
    PlaylistAudioCacheMaintenance maintenance(std::make_shared<NoDeletionStore>(lib.store),
                                              std::make_shared<TightDisk>());
    qsizetype decided = 0;
    for (auto _ : state) {
        // Every entry is decided for deletion: the size phase of "disabled" over the whole cache.
        const auto result = maintenance.trim(PlaylistAudioCachePolicy::disabled, {}, storage);
        // Counts the entries that the pass reports as deleted, although the wrapper has left their
        // audio in place.
        decided = result->deletedEntryIDs.size();
    }
    state.counters["decided"] = double(decided);
}

void BM_TouchOneEntryOfALargeIndex(benchmark::State& state)
{
    constexpr int rows = 300'000;
    // The folder is declared before the store, so it is destroyed after it. Both are static, so
    // entering the function again does not write the 300,000 rows a second time.
    static QTemporaryDir folder;
    static const auto store = [] {
        auto made = std::make_shared<PlaylistAudioCacheStore>(QUrl::fromLocalFile(folder.path()));
        QHash<QUuid, PlaylistAudioCacheMetadata> index;
        index.reserve(rows);
        for (int r = 0; r < rows; ++r) {
            const QUuid id = QUuid::createUuid();
            index.insert(id, {id, QDateTime::fromSecsSinceEpoch(1'700'000'000 + r, Qt::UTC), false});
        }
        if (!made->saveMetadataIndex(index))
            qFatal("could not save the index");
        return made;
    }();
    // A fresh id that is not among the saved rows, which is why the counter below reports rows +
    // 1. Later touches go to this same id and add no further row.
    const QUuid touched = QUuid::createUuid();
    // Later than the saved rows, whose newest time is 1,700,299,999. It is raised before each use,
    // so the first touch writes 1,800,000,001 and no two touches carry the same time.
    qint64 seconds = 1'800'000'000;
    for (auto _ : state) {
        // Taken inside the loop, so each measured touch includes taking and releasing the lock.
        std::lock_guard guard(store->metadataLock());
        if (!store->updateLastAccessed(touched, QDateTime::fromSecsSinceEpoch(++seconds, Qt::UTC)))
            qFatal("could not touch the entry");
    }
    state.counters["rows"] = double(rows + 1);
}

void BM_OpenALargeIndexWithAFullJournal(benchmark::State& state)
{
    constexpr int rows = 300'000;
    static QTemporaryDir folder;
    // The static makes the preparation run once. The store that writes the files is local to the
    // lambda and gone before the loop starts, so the timed stores depend on what is in the folder.
    static const QList<QUuid> ids = [] {
        PlaylistAudioCacheStore made(QUrl::fromLocalFile(folder.path()));
        QList<QUuid> list;
        QHash<QUuid, PlaylistAudioCacheMetadata> index;
        index.reserve(rows);
        for (int r = 0; r < rows; ++r) {
            const QUuid id = QUuid::createUuid();
            list.append(id);
            index.insert(id, {id, QDateTime::fromSecsSinceEpoch(1'700'000'000 + r, Qt::UTC), false});
        }
        // One guard covers the save and the 300,000 / 4 - 1 = 74,999 touches that follow, each of
        // a different id. It is declared after the store, so the mutex is released before the
        // store that owns it is destroyed.
        std::lock_guard guard(made.metadataLock());
        if (!made.saveMetadataIndex(index))
            qFatal("could not save the index");
        // One line short of the fold.
        for (int t = 0; t < rows / 4 - 1; ++t)
            if (!made.updateLastAccessed(list[t], QDateTime::fromSecsSinceEpoch(1'800'000'000 + t, Qt::UTC)))
                qFatal("could not touch an entry");
        return list;
    }();
    qsizetype loaded = 0;
    for (auto _ : state) {
        // A new store in each iteration, so the load cannot be answered from an index that an
        // earlier store kept in memory.
        PlaylistAudioCacheStore store(QUrl::fromLocalFile(folder.path()));
        std::lock_guard guard(store.metadataLock());
        // The touched ids were already in the index, so the journal changes times but adds no
        // rows, and the count stays at 300,000.
        loaded = store.loadMetadataIndex()->size();
    }
    state.counters["rows"] = double(loaded);
}

} // namespace

BENCHMARK(BM_ValidateEveryRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_IndexCache)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TrimDecision)->Unit(benchmark::kMillisecond)->MinTime(1.0);
// A fixed count keeps the journal short: 200 touches are far below the 75,000 at which the next
// benchmark expects a fold, so no fold enters this time.
BENCHMARK(BM_TouchOneEntryOfALargeIndex)->Unit(benchmark::kMillisecond)->Iterations(200);
// Two iterations are fixed because each one loads the whole index and its journal again.
BENCHMARK(BM_OpenALargeIndexWithAFullJournal)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
