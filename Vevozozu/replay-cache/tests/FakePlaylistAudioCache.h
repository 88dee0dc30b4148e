/*
 * Stands in for the cache store by answering from public fields that a test sets beforehand and
 * recording calls for it to read afterwards. The failure flags turn single operations into errors,
 * while the two atomic hold flags keep a lookup or scan spinning on its own thread until the test
 * lets go. Only outputURL depends on an earlier call, as it needs the entry's manifest to have
 * been prepared. The remaining overrides give fixed or empty answers.
 */
#pragma once
// A replay-audio cache in memory: saved answers per entry, a lookup that can fail or be held, a count of
// lookups with the chunks each entry was last looked up with, and of storage scans (taken off the loop) that
// can fail or be held, deletions that can fail, and the access stamps.

#include "Vevozozu/history/PlaylistAudioCaching.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace vz::test {

class FakePlaylistAudioCache final : public PlaylistAudioCaching {
public:
    // Answers for validateOriginalCache, keyed by entry ID. An entry missing here makes the lookup
    // succeed with nullopt, which differs from the error lookupFails gives.
    QHash<QUuid, HistoryOriginalCacheValidation> saved;
    bool lookupFails = false;
    bool removeAllFails = false;
    bool removeFails = false;
    bool prepareFails = false;
    bool scanFails = false;
    // Entries that prepareManifest has accepted; outputURL refuses the others.
    QSet<QUuid> manifests;
    // One set for each removeCachedAudio call, including calls that then fail, so attempts can be
    // counted as well as successes.
    QList<QSet<QUuid>> removed;
    // The entries whose access was stamped, in order.
    QList<QUuid> accessed;
    // Mutable because storageSnapshot is const, and atomic because a test polls it while the scan
    // runs on another thread.
    mutable std::atomic<int> scans{0};
    // A scan waits off the loop while this is set.
    std::atomic<bool> holdsScans{false};
    // Lookups of saved audio so far; one waits while `holdsLookups` is set.
    mutable std::atomic<int> lookups{0};
    // Must be set back to false for a held lookup to end, since the wait has no time limit.
    std::atomic<bool> holdsLookups{false};
    QList<ReadNowChunk> lookedUpChunks(const QUuid& id) const
    {
        // Returns a copy made under the lock, so the caller can inspect it while another lookup
        // writes the hash. An entry never looked up gives an empty list.
        std::lock_guard lock(m_lookedUpMutex);
        return m_lookedUpChunks.value(id);
    }

    QUrl libraryURL() const override { return QUrl::fromLocalFile(QStringLiteral("/library")); }
    QUrl originalAudioRootURL() const override { return {}; }
    QUrl manifestURL(const QUuid&) const override { return {}; }
    QUrl metadataIndexURL() const override { return {}; }
    bool isInsideLibrary(const QUrl&) const override { return true; }
    std::optional<AudioFileProbe> probeAudioFile(const QUrl&) const override { return std::nullopt; }
    PlaylistAudioCacheStatusResult saveManifest(const PlaylistAudioManifest&, const QUuid&) override
    {
        return Unit{};
    }
    PlaylistAudioCacheResult<QUrl> outputURL(const QUuid& id, qint64 chunk) override
    {
        // Without a manifest there is no place to write. After prepareManifest, chunk 3 of an
        // entry gets /library/<entry ID without braces>/3.wav.
        if (!manifests.contains(id))
            return fail(PlaylistAudioCacheFailure::store(PlaylistAudioCacheStoreError::manifestNotFound));
        return QUrl::fromLocalFile(
            QStringLiteral("/library/%1/%2.wav").arg(id.toString(QUuid::WithoutBraces)).arg(chunk));
    }
    PlaylistAudioCacheStatusResult recordWrittenChunk(const QUuid&, qint64,
                                                      const PreparedAudioChunk&) override
    {
        return Unit{};
    }
    PlaylistAudioCacheStatusResult prepareManifest(const QUuid& id, const PlaylistSynthesisSnapshot&,
                                                   const QList<QueueItemPlaybackChunk>&) override
    {
        // A failed preparation leaves the entry out of manifests, so a following outputURL for a
        // new entry fails too.
        if (prepareFails)
            return fail(PlaylistAudioCacheFailure::platform(QStringLiteral("disk is full")));
        manifests.insert(id);
        return Unit{};
    }
    PlaylistAudioCacheResult<std::optional<HistoryOriginalCacheValidation>>
    validateOriginalCache(const QUuid& id, const PlaylistSynthesisSnapshot&,
                          const QList<ReadNowChunk>& chunks, const QUuid&) override
    {
        // Counted before the hold, so a test can see that a lookup has begun while it is still
        // waiting.
        ++lookups;
        {
            // The inner scope releases the lock before the wait below; otherwise lookedUpChunks
            // would block for as long as the lookup is held.
            std::lock_guard lock(m_lookedUpMutex);
            m_lookedUpChunks.insert(id, chunks);
        }
        while (holdsLookups)
            std::this_thread::yield();
        // The outcome is chosen after the hold, so what a test sets before clearing holdsLookups
        // still decides the answer.
        if (lookupFails)
            return fail(PlaylistAudioCacheFailure::platform(QStringLiteral("unreadable manifest")));
        if (const auto it = saved.constFind(id); it != saved.cend())
            return std::optional<HistoryOriginalCacheValidation>{*it};
        return std::optional<HistoryOriginalCacheValidation>{};
    }
    PlaylistAudioCacheResult<std::optional<HistoryOriginalCacheValidation>>
    validatedOriginalCache(const HistoryEntry&, const QList<ReadNowChunk>&, const QUuid&) override
    {
        // Finds nothing whatever saved holds, and does not add to lookups.
        return std::optional<HistoryOriginalCacheValidation>{};
    }
    PlaylistAudioCacheResult<PlaylistAudioCacheStorageSnapshot> storageSnapshot() const override
    {
        // The count goes up before the wait, which lets a test catch the scan in progress and act
        // during it.
        ++scans;
        while (holdsScans)
            std::this_thread::yield();
        if (scanFails)
            return fail(PlaylistAudioCacheFailure::platform(QStringLiteral("the disk was unplugged")));
        return PlaylistAudioCacheStorageSnapshot{};
    }
    // These two locks are only handed out; the methods here do not take them.
    std::mutex& manifestLock() override { return m_manifest; }
    std::mutex& metadataLock() override { return m_metadata; }
    PlaylistAudioCacheResult<QHash<QUuid, PlaylistAudioCacheMetadata>> loadMetadataIndex() const override
    {
        return QHash<QUuid, PlaylistAudioCacheMetadata>{};
    }
    PlaylistAudioCacheStatusResult saveMetadataIndex(const QHash<QUuid, PlaylistAudioCacheMetadata>&) override
    {
        return Unit{};
    }
    PlaylistAudioCacheStatusResult updateLastAccessed(const QUuid& id, const QDateTime&) override
    {
        accessed.append(id);
        return Unit{};
    }
    PlaylistAudioCacheStatusResult removeMetadata(const QSet<QUuid>&) override { return Unit{}; }
    PlaylistAudioCacheStatusResult removeCachedAudio(const QSet<QUuid>& ids) override
    {
        // Recorded before the failure check, so a refused deletion is visible as well.
        removed.append(ids);
        if (removeFails)
            return fail(PlaylistAudioCacheFailure::platform(QStringLiteral("folder is busy")));
        return Unit{};
    }
    PlaylistAudioCacheStatusResult removeAllCachedAudio() override
    {
        if (removeAllFails)
            return fail(PlaylistAudioCacheFailure::platform(QStringLiteral("folder is busy")));
        return Unit{};
    }

    // A complete saved read: every chunk index with its duration and word timing as given.
    static HistoryOriginalCacheValidation complete(const QList<double>& durations,
                                                   QSet<qint64> regenerate = {})
    {
        // Chunk indexes follow the positions in durations: {1.5, 2.0} gives chunk 0 of 1.5 seconds
        // at /library/0.wav and chunk 1 of 2.0 seconds at /library/1.wav. An empty list gives no
        // chunks.
        HistoryOriginalCacheValidation v;
        for (qsizetype i = 0; i < durations.size(); ++i) {
            PreparedAudioChunk c;
            c.chunkIndex = i;
            c.durationSeconds = durations[i];
            c.sampleRate = 24000;
            c.audioURL = QUrl::fromLocalFile(QStringLiteral("/library/%1.wav").arg(i));
            v.retainedChunks.append(c);
        }
        // These indexes mark chunks whose word timing is to be recovered. They are not checked
        // against the number of durations.
        v.wordTimingRecoveryChunkIndexes = std::move(regenerate);
        return v;
    }

private:
    std::mutex m_manifest;
    std::mutex m_metadata;
    // Guards m_lookedUpChunks alone, and is mutable so that the const reader can lock it.
    mutable std::mutex m_lookedUpMutex;
    mutable QHash<QUuid, QList<ReadNowChunk>> m_lookedUpChunks;
};

} // namespace vz::test
