#pragma once
// The one owner of the replay-audio cache's files, below the Playlist Library folder. Every operation
// reads the disk anew, except that the manifest of the entry being written is kept while its files are
// unchanged. See PlaylistAudioCaching for the layout and the rules.
//
// A written chunk's record (rate, duration, word timing) is added as one line to the entry's
// "written-chunks.jsonl" instead of rewriting the manifest, so each chunk of a long read costs the same;
// reading a manifest applies those lines in order, and saving one folds them in and removes the file.
//
// The cache index is read once and kept (read again only when its files change under the store). A
// touch of one entry adds its row as one line to "cache-index-touches.jsonl" beside the index instead of
// rewriting it, so a touch costs the same at 300,000 rows as at ten. The journal opens with the digest of
// the index file it belongs to; once its lines outnumber a quarter of the rows they are folded into a
// new index (written atomically) and the journal removed. A journal of another index (a fold interrupted
// before the removal) is ignored, and so is a line that does not decode (the end of an interrupted
// append): a kill at any point loses at most the touch being written, never the index.

#include "Vevozozu/history/PlaylistAudioCaching.h"
#include "platform/core/FileManager.h"

#include <memory>
#include <mutex>

namespace vz {

class PlaylistAudioCacheStore final : public PlaylistAudioCaching {
public:
    // Touches no file. The system's file manager and a new manifest lock unless others are given.
    explicit PlaylistAudioCacheStore(const QUrl& libraryURL, std::shared_ptr<FileManaging> fileManager = {},
                                     std::shared_ptr<std::mutex> manifestLock = {});

    QUrl libraryURL() const override;
    QUrl originalAudioRootURL() const override;
    QUrl manifestURL(const QUuid& historyEntryID) const override;
    QUrl metadataIndexURL() const override;
    bool isInsideLibrary(const QUrl& url) const override;
    std::optional<AudioFileProbe> probeAudioFile(const QUrl& url) const override;

    PlaylistAudioCacheStatusResult saveManifest(const PlaylistAudioManifest& manifest,
                                                const QUuid& historyEntryID) override;
    PlaylistAudioCacheResult<QUrl> outputURL(const QUuid& historyEntryID, qint64 chunkIndex) override;
    PlaylistAudioCacheResult<QHash<qint64, QUrl>> outputURLs(const QUuid& historyEntryID,
                                                             const QList<qint64>& chunkIndexes) override;
    PlaylistAudioCacheStatusResult recordWrittenChunk(const QUuid& historyEntryID, qint64 chunkIndex,
                                                      const PreparedAudioChunk& preparedChunk) override;
    PlaylistAudioCacheStatusResult prepareManifest(const QUuid& historyEntryID,
                                                   const PlaylistSynthesisSnapshot& snapshot,
                                                   const QList<QueueItemPlaybackChunk>& chunks) override;
    PlaylistAudioCacheResult<std::optional<HistoryOriginalCacheValidation>>
    validateOriginalCache(const QUuid& historyEntryID, const PlaylistSynthesisSnapshot& snapshot,
                          const QList<ReadNowChunk>& chunks, const QUuid& requestID) override;
    PlaylistAudioCacheResult<std::optional<HistoryOriginalCacheValidation>>
    validatedOriginalCache(const HistoryEntry& entry, const QList<ReadNowChunk>& chunks,
                           const QUuid& requestID) override;

    PlaylistAudioCacheResult<PlaylistAudioCacheStorageSnapshot> storageSnapshot() const override;

    std::mutex& manifestLock() override { return *m_manifestLock; }
    std::mutex& metadataLock() override { return m_metadataLock; }
    PlaylistAudioCacheResult<QHash<QUuid, PlaylistAudioCacheMetadata>> loadMetadataIndex() const override;
    PlaylistAudioCacheStatusResult
    saveMetadataIndex(const QHash<QUuid, PlaylistAudioCacheMetadata>& index) override;
    PlaylistAudioCacheStatusResult updateLastAccessed(const QUuid& historyEntryID,
                                                      const QDateTime& at) override;
    PlaylistAudioCacheStatusResult removeMetadata(const QSet<QUuid>& historyEntryIDs) override;

    PlaylistAudioCacheStatusResult removeCachedAudio(const QSet<QUuid>& historyEntryIDs) override;
    PlaylistAudioCacheStatusResult removeAllCachedAudio() override;

    static inline const QString manifestFileName = QStringLiteral("manifest.json");
    static inline const QString metadataIndexFileName = QStringLiteral("cache-index.json");
    static inline const QString writtenChunksFileName = QStringLiteral("written-chunks.jsonl");
    static inline const QString metadataJournalFileName = QStringLiteral("cache-index-touches.jsonl");

    // The entry's manifest as every operation reads it: the file with the written chunks' records applied.
    PlaylistAudioCacheResult<PlaylistAudioManifest> storedManifest(const QUuid& historyEntryID) const;

private:
    struct LoadedManifest {
        bool exists = false;
        std::optional<PlaylistAudioManifest> manifest;    // none when absent, unreadable or undecodable
        std::optional<PlaylistAudioCacheFailure> failure; // why an existing one did not read
    };
    LoadedManifest loadManifest(const QUuid& historyEntryID) const;
    QString writtenChunksPath(const QUuid& historyEntryID) const;
    // Applies the records of written-chunks.jsonl in order; a line that does not decode (the end of an
    // interrupted write) or names no chunk of this manifest is skipped.
    void applyWrittenChunks(const QUuid& historyEntryID, PlaylistAudioManifest& manifest) const;
    QString cacheRootPath() const;
    QString entryFolderPath(const QUuid& historyEntryID) const;
    // Where a path may land, its links resolved: in the folder as written or as resolved.
    QStringList landingFolders(const QString& folder) const;
    static bool landsIn(const QString& landing, const QStringList& folders);
    // The landing folders of the library and of one entry, resolved once for all its chunks.
    struct ChunkFolders {
        QString entry;
        QStringList entryLandings;
        QStringList libraryLandings;
    };
    ChunkFolders chunkFolders(const QUuid& historyEntryID) const;
    // The chunk's file, or the containment error when it would lie outside its entry folder.
    PlaylistAudioCacheResult<QString> chunkFilePath(const QUuid& historyEntryID,
                                                    const PlaylistAudioManifestChunk& chunk) const;
    PlaylistAudioCacheResult<QString> chunkFilePath(const ChunkFolders& folders,
                                                    const PlaylistAudioManifestChunk& chunk) const;
    bool isInsideFolder(const QString& path, const QString& folder) const;
    bool isInside(const QString& path) const { return isInsideFolder(path, m_libraryPath); }

    // The entry recordWrittenChunk last wrote, with the size and time of its two files then; guarded by
    // the manifest lock.
    struct FileStamp {
        qint64 size = 0;
        std::optional<QDateTime> modifiedAt;
        bool operator==(const FileStamp&) const = default;
    };
    struct WritingEntry {
        QUuid historyEntryID;
        PlaylistAudioManifest manifest;
        QHash<qint64, qsizetype> positionByIndex;
        std::optional<FileStamp> manifestFile;
        std::optional<FileStamp> writtenChunksFile;
    };
    std::optional<FileStamp> stamp(const QString& path) const;
    std::optional<WritingEntry> m_writing;

    // The index as last read or written, with its digest and the stamps of its two files then; guarded by
    // the metadata lock.
    struct KeptIndex {
        QHash<QUuid, PlaylistAudioCacheMetadata> rows;
        QByteArray digest; // of the index file's bytes (of none when there is no file)
        std::optional<FileStamp> indexFile;
        std::optional<FileStamp> journalFile;
        qsizetype journalRecords = 0;
        bool journalAppendable = false; // a readable journal of this index is on disk
    };
    QString metadataJournalPath() const;
    // The kept index, read again first when either file changed since.
    PlaylistAudioCacheResult<KeptIndex*> keptIndex() const;
    void applyMetadataJournal(KeptIndex& kept) const;
    PlaylistAudioCacheStatusResult appendToMetadataJournal(KeptIndex& kept,
                                                           const PlaylistAudioCacheMetadata& row);
    mutable std::optional<KeptIndex> m_index;

    QString m_libraryPath; // standardized
    std::shared_ptr<FileManaging> m_fileManager;
    std::shared_ptr<std::mutex> m_manifestLock;
    std::mutex m_metadataLock;
};

} // namespace vz
