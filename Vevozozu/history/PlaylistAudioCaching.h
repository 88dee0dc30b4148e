#pragma once
// The replay-audio cache: per read an entry folder "audio/original/<UUID>" below the Playlist Library
// with "manifest.json", the records of the chunks written since it was saved ("written-chunks.jsonl")
// and the chunk audio files, and one index "audio/cache-index.json" of access stamps and keep flags.
// The store is the only code that forms these paths, and it never reads, writes or deletes outside the
// library: every path is standardized and its symbolic links resolved before the containment check, and
// a chunk file must lie inside its own entry folder.
//
// Every operation is synchronous and may be called from any thread. manifestLock serialises manifest
// read-modify-writes (recordWrittenChunk, prepareManifest and validateOriginalCache take it; the
// caller of saveManifest holds it). metadataLock guards the index: the index operations expect their
// caller to hold it. No operation holds both.

#include "Vevozozu/chunking/ReadNowChunk.h"
#include "Vevozozu/history/HistoryEntry.h"
#include "Vevozozu/history/HistoryOriginalCacheValidation.h"
#include "Vevozozu/history/PlaylistAudioCacheMetadata.h"
#include "Vevozozu/history/PlaylistAudioCacheStoreError.h"
#include "Vevozozu/history/PlaylistAudioManifest.h"
#include "Vevozozu/playlist/QueueItem.h"
#include "engine-contracts/PreparedAudioChunk.h"
#include "shared-identity/Result.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QUrl>
#include <QUuid>
#include <mutex>
#include <optional>

namespace vz {

template <class T> using PlaylistAudioCacheResult = Result<T, PlaylistAudioCacheFailure>;
using PlaylistAudioCacheStatusResult = Status<PlaylistAudioCacheFailure>;

struct AudioFileProbe {
    double sampleRate = 0;
    double durationSeconds = 0;
    qint64 frameCount = 0;
    bool operator==(const AudioFileProbe&) const = default;
};

class PlaylistAudioCaching {
public:
    virtual ~PlaylistAudioCaching() = default;

    virtual QUrl libraryURL() const = 0;
    virtual QUrl originalAudioRootURL() const = 0;
    virtual QUrl manifestURL(const QUuid& historyEntryID) const = 0;
    virtual QUrl metadataIndexURL() const = 0;
    virtual bool isInsideLibrary(const QUrl& url) const = 0;
    // Sample rate, duration and frame count of an audio file; none when it does not open as audio.
    virtual std::optional<AudioFileProbe> probeAudioFile(const QUrl& url) const = 0;

    // The caller holds manifestLock.
    virtual PlaylistAudioCacheStatusResult saveManifest(const PlaylistAudioManifest& manifest,
                                                        const QUuid& historyEntryID) = 0;
    // The file the engine writes the chunk to; its folder exists on return.
    virtual PlaylistAudioCacheResult<QUrl> outputURL(const QUuid& historyEntryID, qint64 chunkIndex) = 0;
    // The files of several chunks of one read, keyed by chunk index; fails as the first failing chunk would.
    virtual PlaylistAudioCacheResult<QHash<qint64, QUrl>> outputURLs(const QUuid& historyEntryID,
                                                                     const QList<qint64>& chunkIndexes)
    {
        QHash<qint64, QUrl> urls;
        for (const qint64 index : chunkIndexes) {
            auto url = outputURL(historyEntryID, index);
            if (!url)
                return fail(url.error());
            urls.insert(index, url.value());
        }
        return urls;
    }
    virtual PlaylistAudioCacheStatusResult recordWrittenChunk(const QUuid& historyEntryID, qint64 chunkIndex,
                                                              const PreparedAudioChunk& preparedChunk) = 0;
    // Keeps a manifest that describes exactly this read; otherwise empties the entry folder and
    // writes a fresh one.
    virtual PlaylistAudioCacheStatusResult prepareManifest(const QUuid& historyEntryID,
                                                           const PlaylistSynthesisSnapshot& snapshot,
                                                           const QList<QueueItemPlaybackChunk>& chunks) = 0;
    // None when the saved audio does not belong to this read.
    virtual PlaylistAudioCacheResult<std::optional<HistoryOriginalCacheValidation>>
    validateOriginalCache(const QUuid& historyEntryID, const PlaylistSynthesisSnapshot& snapshot,
                          const QList<ReadNowChunk>& chunks, const QUuid& requestID) = 0;
    // The same from the entry's stored snapshot; none when its settings cannot be trusted.
    virtual PlaylistAudioCacheResult<std::optional<HistoryOriginalCacheValidation>>
    validatedOriginalCache(const HistoryEntry& entry, const QList<ReadNowChunk>& chunks,
                           const QUuid& requestID) = 0;

    virtual PlaylistAudioCacheResult<PlaylistAudioCacheStorageSnapshot> storageSnapshot() const = 0;

    virtual std::mutex& manifestLock() = 0;
    virtual std::mutex& metadataLock() = 0;
    // The index operations: the caller holds metadataLock.
    virtual PlaylistAudioCacheResult<QHash<QUuid, PlaylistAudioCacheMetadata>> loadMetadataIndex() const = 0;
    virtual PlaylistAudioCacheStatusResult
    saveMetadataIndex(const QHash<QUuid, PlaylistAudioCacheMetadata>& index) = 0;
    virtual PlaylistAudioCacheStatusResult updateLastAccessed(const QUuid& historyEntryID,
                                                              const QDateTime& at) = 0;
    virtual PlaylistAudioCacheStatusResult removeMetadata(const QSet<QUuid>& historyEntryIDs) = 0;

    // Entry folders only; their index rows stay.
    virtual PlaylistAudioCacheStatusResult removeCachedAudio(const QSet<QUuid>& historyEntryIDs) = 0;
    // The whole "audio" folder, index included.
    virtual PlaylistAudioCacheStatusResult removeAllCachedAudio() = 0;
};

} // namespace vz
