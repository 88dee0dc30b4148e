/*
 * Keeps replay audio on disk in one folder per history entry, each with a manifest of its chunks,
 * plus one metadata index for the entries together. The manifest and the index each have a
 * companion file of appended lines, so a small change costs one line; loading lays the lines over
 * the base file, and saving the base file whole retires them. The entry being written and the last
 * index read stay in memory and are reused only while the files' stamps match. Methods that write
 * or remove first check that their path lands in the library, and failures come back as results.
 */
#include "Vevozozu/history/PlaylistAudioCacheStore.h"

#include "Vevozozu/history/detail/WordTimingAcceptance.h"
#include "platform/audio/AudioFile.h"
#include "platform/core/ExternalJson.h"
#include "platform/core/Identifiers.h"
#include "platform/log/Log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace vz {

namespace {

using CacheFailure = PlaylistAudioCacheFailure;
using StoreError = PlaylistAudioCacheStoreError;

QString standardized(const QString& path)
{
    return QDir::cleanPath(path);
}

// Joins and cleans in one step, on the text alone: "/lib/audio" with "../x" gives "/lib/x". The
// result can therefore lie above the folder, so a component that comes from stored data needs a
// check of where it lands.
QString appending(const QString& folder, const QString& component)
{
    return standardized(folder + u'/' + component);
}

CacheFailure outside()
{
    return CacheFailure::store(StoreError::outputPathOutsideHistoryLibrary);
}

template <class T, class E> CacheFailure platformFailure(const Result<T, E>& result)
{
    return CacheFailure::platform(result.error());
}

const QLoggingCategory& indexLog()
{
    return logCategory("replay-cache.index");
}

// Names an index by its content. The journal's header carries this value and is matched against
// the index on disk, so one changed byte in the index is enough to set its old journal aside.
QByteArray indexDigest(const QByteArray& indexFileBytes)
{
    return QCryptographicHash::hash(indexFileBytes, QCryptographicHash::Sha1).toHex();
}

QString tooLargeToKeep(const QString& file, qint64 limit)
{
    return QStringLiteral("The %1 would be larger than the %2 bytes it may take, so it was not saved.")
        .arg(file)
        .arg(limit);
}

} // namespace

// A null file manager is replaced by the system one, and a null lock by a mutex of this store's
// own. Stores working on the same library exclude each other in recordWrittenChunk only when they
// are given the same lock.
PlaylistAudioCacheStore::PlaylistAudioCacheStore(const QUrl& libraryURL,
                                                 std::shared_ptr<FileManaging> fileManager,
                                                 std::shared_ptr<std::mutex> manifestLock)
    : m_libraryPath(standardized(libraryURL.toLocalFile())),
      m_fileManager(fileManager ? std::move(fileManager) : std::make_shared<SystemFileManager>()),
      m_manifestLock(manifestLock ? std::move(manifestLock) : std::make_shared<std::mutex>())
{
}

QUrl PlaylistAudioCacheStore::libraryURL() const
{
    return QUrl::fromLocalFile(m_libraryPath);
}

QString PlaylistAudioCacheStore::cacheRootPath() const
{
    return appending(m_libraryPath, QStringLiteral("audio"));
}

QUrl PlaylistAudioCacheStore::originalAudioRootURL() const
{
    return QUrl::fromLocalFile(appending(cacheRootPath(), QStringLiteral("original")));
}

QString PlaylistAudioCacheStore::entryFolderPath(const QUuid& historyEntryID) const
{
    return appending(originalAudioRootURL().toLocalFile(), uuidString(historyEntryID));
}

QUrl PlaylistAudioCacheStore::manifestURL(const QUuid& historyEntryID) const
{
    return QUrl::fromLocalFile(appending(entryFolderPath(historyEntryID), manifestFileName));
}

QUrl PlaylistAudioCacheStore::metadataIndexURL() const
{
    return QUrl::fromLocalFile(appending(cacheRootPath(), metadataIndexFileName));
}

// Gives the folder both as written and with its links resolved, because a landing path may match
// either form. An empty path is dropped, and a trailing slash is cut except on the root, since
// landsIn expects the separator right after the folder's last character.
QStringList PlaylistAudioCacheStore::landingFolders(const QString& folder) const
{
    QStringList folders;
    for (QString candidate :
         {standardized(folder), m_fileManager->resolvingSymbolicLinks(standardized(folder))}) {
        if (candidate.isEmpty())
            continue;
        if (candidate.size() > 1 && candidate.endsWith(u'/'))
            candidate.chop(1);
        folders.append(candidate);
    }
    return folders;
}

// The character after the folder's name must be a slash, so "/lib/audio" holds "/lib/audio/a" but
// not "/lib/audio2/a". The folder itself counts as inside. An empty landing is refused, so a path
// that resolves to nothing does not pass.
bool PlaylistAudioCacheStore::landsIn(const QString& landing, const QStringList& folders)
{
    if (landing.isEmpty())
        return false;
    for (const QString& folder : folders)
        if (landing == folder ||
            (landing.size() > folder.size() && landing.startsWith(folder) && landing[folder.size()] == u'/'))
            return true;
    return false;
}

bool PlaylistAudioCacheStore::isInsideFolder(const QString& path, const QString& folder) const
{
    // Where the path really lands, links resolved, must lie in the folder as written or as resolved:
    // a link inside the library can never carry a write or a deletion out of it.
    return landsIn(m_fileManager->resolvingSymbolicLinks(standardized(path)), landingFolders(folder));
}

bool PlaylistAudioCacheStore::isInsideLibrary(const QUrl& url) const
{
    return isInside(url.toLocalFile());
}

// Reads the rate and length from the file itself. A rate that is zero, negative or not finite is
// refused before the division. For example, 48000 frames at 24000 Hz give 2 seconds; a file with
// no frames is accepted with a duration of 0.
std::optional<AudioFileProbe> PlaylistAudioCacheStore::probeAudioFile(const QUrl& url) const
{
    const auto file = AudioFile::openForReading(url.toLocalFile());
    if (!file)
        return std::nullopt;
    const double sampleRate = file->processingFormat().sampleRate;
    if (!std::isfinite(sampleRate) || sampleRate <= 0)
        return std::nullopt;
    const double duration = double(file->length()) / sampleRate;
    if (!std::isfinite(duration) || duration < 0)
        return std::nullopt;
    return AudioFileProbe{sampleRate, duration, qint64(file->length())};
}

// Has three outcomes, which callers must test in this order: exists is false when there is no
// manifest, failure is set when there is one that cannot be read or decoded, and otherwise the
// manifest is filled. Dereferencing the manifest before both tests would read an empty optional.
PlaylistAudioCacheStore::LoadedManifest
PlaylistAudioCacheStore::loadManifest(const QUuid& historyEntryID) const
{
    const QString path = manifestURL(historyEntryID).toLocalFile();
    LoadedManifest loaded;
    if (!m_fileManager->fileExists(path))
        return loaded;
    loaded.exists = true;
    const auto data = m_fileManager->contents(path, PlaylistAudioManifest::maximumFileBytes, m_libraryPath);
    if (!data) {
        loaded.failure = platformFailure(data);
        return loaded;
    }
    const auto json = parseExternalJson(*data);
    if (!json) {
        loaded.failure = CacheFailure::platform(QStringLiteral("The manifest is not valid JSON."));
        return loaded;
    }
    auto manifest = PlaylistAudioManifest::fromJson(*json);
    if (!manifest) {
        loaded.failure = CacheFailure::platform(manifest.error());
        return loaded;
    }
    loaded.manifest = std::move(manifest).value();
    applyWrittenChunks(historyEntryID, *loaded.manifest);
    return loaded;
}

QString PlaylistAudioCacheStore::writtenChunksPath(const QUuid& historyEntryID) const
{
    return appending(entryFolderPath(historyEntryID), writtenChunksFileName);
}

// Lays the chunk records appended since the last full save over the loaded manifest. The list is
// an aid, not a condition: when it is missing or unreadable the manifest stands as it was saved,
// and a line that does not parse is skipped without spoiling the others.
void PlaylistAudioCacheStore::applyWrittenChunks(const QUuid& historyEntryID,
                                                 PlaylistAudioManifest& manifest) const
{
    const QString path = writtenChunksPath(historyEntryID);
    if (!m_fileManager->fileExists(path))
        return;
    // Read by the manifest's own rule: a regular file below the Library, never larger than a manifest.
    const auto data = m_fileManager->contents(path, PlaylistAudioManifest::maximumFileBytes, m_libraryPath);
    if (!data)
        return;
    QHash<qint64, qsizetype> positions;
    for (qsizetype i = 0; i < manifest.chunks.size(); ++i)
        positions.insert(manifest.chunks[i].index, i);
    for (const QByteArray& line : data->split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const auto json = parseExternalJson(line);
        if (!json)
            continue;
        auto record = PlaylistAudioManifestChunk::fromJson(*json);
        if (!record)
            continue;
        const auto position = positions.constFind(record->index);
        if (position == positions.cend())
            continue;
        PlaylistAudioManifestChunk& chunk = manifest.chunks[*position];
        // A record of other text or another file belongs to an earlier plan of the entry.
        if (chunk.text != record->text || chunk.relativePath != record->relativePath)
            continue;
        // Lines are applied in file order, so when a chunk was recorded twice the later record
        // wins. Its text and path equal the replaced ones, so a further line for the same chunk
        // still matches.
        chunk = std::move(record).value();
    }
}

// Size and modification time together stand for a file's content when deciding whether a copy in
// memory is still current. No attributes gives no stamp, which lets a missing file compare equal
// to a file that was missing before.
std::optional<PlaylistAudioCacheStore::FileStamp> PlaylistAudioCacheStore::stamp(const QString& path) const
{
    const auto item = m_fileManager->attributes(path);
    if (!item)
        return std::nullopt;
    return FileStamp{item->size, item->modifiedAt};
}

PlaylistAudioCacheResult<PlaylistAudioManifest>
PlaylistAudioCacheStore::storedManifest(const QUuid& historyEntryID) const
{
    auto loaded = loadManifest(historyEntryID);
    if (!loaded.exists)
        return fail(CacheFailure::store(StoreError::manifestNotFound));
    if (loaded.failure)
        return fail(*loaded.failure);
    return std::move(*loaded.manifest);
}

// Suits a single chunk; it resolves the entry and library folders on each call. A loop over many
// chunks should take chunkFolders once and use the other overload, as outputURLs does.
PlaylistAudioCacheResult<QString>
PlaylistAudioCacheStore::chunkFilePath(const QUuid& historyEntryID,
                                       const PlaylistAudioManifestChunk& chunk) const
{
    return chunkFilePath(chunkFolders(historyEntryID), chunk);
}

PlaylistAudioCacheStore::ChunkFolders PlaylistAudioCacheStore::chunkFolders(const QUuid& historyEntryID) const
{
    const QString entry = entryFolderPath(historyEntryID);
    return {entry, landingFolders(entry), landingFolders(m_libraryPath)};
}

PlaylistAudioCacheResult<QString>
PlaylistAudioCacheStore::chunkFilePath(const ChunkFolders& folders,
                                       const PlaylistAudioManifestChunk& chunk) const
{
    const QString path = appending(folders.entry, chunk.relativePath);
    // A chunk file belongs to its own entry: another entry's file would be played or overwritten. The
    // folders it lies in are followed; the chunk's own entry is not, as it is never read or written
    // through (whatever is not a regular file there is synthesised again and replaced).
    const QFileInfo standardPath(standardized(path));
    const QString landing =
        appending(m_fileManager->resolvingSymbolicLinks(standardPath.path()), standardPath.fileName());
    // With the entry folder "/lib/audio/original/A", a relative path of "../B/0" is cleaned to B's
    // folder: still in the library but outside the entry, so it is refused. An empty or "." path
    // gives the entry folder itself, which landsIn would accept, hence the separate comparison.
    if (!landsIn(landing, folders.libraryLandings) || !landsIn(landing, folders.entryLandings) ||
        path == folders.entry)
        return fail(outside());
    return path;
}

// Replaces the entry's manifest whole and then drops its list of written chunks. The size is
// tested before anything on disk is touched. A failure in the last step is reported although the
// new manifest is already in place.
PlaylistAudioCacheStatusResult PlaylistAudioCacheStore::saveManifest(const PlaylistAudioManifest& manifest,
                                                                     const QUuid& historyEntryID)
{
    const QString path = manifestURL(historyEntryID).toLocalFile();
    if (!isInside(path))
        return fail(outside());
    const QByteArray encoded = encodeCacheFile(manifest.toJson());
    // What could not be read back is not written: the manifest on disk stays the last readable one.
    if (encoded.size() > PlaylistAudioManifest::maximumFileBytes)
        return fail(CacheFailure::platform(
            tooLargeToKeep(QStringLiteral("manifest"), PlaylistAudioManifest::maximumFileBytes)));
    if (auto created = m_fileManager->createDirectory(entryFolderPath(historyEntryID)); !created)
        return fail(platformFailure(created));
    // Forgotten before the write, so the next recordWrittenChunk loads from disk whether this
    // write succeeds or fails part of the way.
    m_writing.reset();
    if (auto written = m_fileManager->writeAtomically(path, encoded); !written)
        return fail(platformFailure(written));
    // The manifest now holds every record: the lines would only repeat or undo them.
    const QString lines = writtenChunksPath(historyEntryID);
    // Removed only once the manifest is on disk: if the lines went first and the write then
    // failed, the records made since the last full save would be lost.
    if (m_fileManager->attributes(lines))
        if (auto removed = m_fileManager->removeItem(lines); !removed)
            return fail(platformFailure(removed));
    return Unit{};
}

// Gives the place where a chunk's audio is to be written and creates the folder for it, but not
// the file. An index the manifest does not list is reported as an incomplete cache, so the
// manifest must be saved before output is asked for.
PlaylistAudioCacheResult<QUrl> PlaylistAudioCacheStore::outputURL(const QUuid& historyEntryID,
                                                                  qint64 chunkIndex)
{
    const auto loaded = loadManifest(historyEntryID);
    if (!loaded.exists)
        return fail(CacheFailure::store(StoreError::manifestNotFound));
    if (loaded.failure)
        return fail(*loaded.failure);
    const auto& chunks = loaded.manifest->chunks;
    const auto chunk =
        std::find_if(chunks.begin(), chunks.end(), [&](const auto& c) { return c.index == chunkIndex; });
    if (chunk == chunks.end())
        return fail(CacheFailure::store(StoreError::cacheIncomplete));
    auto path = chunkFilePath(historyEntryID, *chunk);
    if (!path)
        return fail(path.error());
    if (auto created = m_fileManager->createDirectory(QFileInfo(*path).path()); !created)
        return fail(platformFailure(created));
    return QUrl::fromLocalFile(*path);
}

// One manifest read and one folder check for the whole read, not one per chunk.
PlaylistAudioCacheResult<QHash<qint64, QUrl>>
PlaylistAudioCacheStore::outputURLs(const QUuid& historyEntryID, const QList<qint64>& chunkIndexes)
{
    const auto loaded = loadManifest(historyEntryID);
    if (!loaded.exists)
        return fail(CacheFailure::store(StoreError::manifestNotFound));
    if (loaded.failure)
        return fail(*loaded.failure);
    // The pointers lead into the loaded manifest, which is const and outlives the map, so the
    // chunks are neither copied nor moved while they are looked up.
    QHash<qint64, const PlaylistAudioManifestChunk*> byIndex;
    for (const auto& chunk : loaded.manifest->chunks)
        byIndex.insert(chunk.index, &chunk);
    QHash<qint64, QUrl> urls;
    QSet<QString> folders;
    const ChunkFolders entry = chunkFolders(historyEntryID);
    // The answer is whole or an error: the first unknown index or refused path ends the call with
    // no URLs, though folders created for earlier chunks remain. An index asked for twice gives
    // one entry in the result.
    for (const qint64 index : chunkIndexes) {
        const auto found = byIndex.constFind(index);
        if (found == byIndex.constEnd())
            return fail(CacheFailure::store(StoreError::cacheIncomplete));
        auto path = chunkFilePath(entry, **found);
        if (!path)
            return fail(path.error());
        const QString folder = QFileInfo(*path).path();
        // Each distinct folder is created once: 200 chunks in one folder cost one createDirectory
        // call.
        if (!folders.contains(folder)) {
            if (auto created = m_fileManager->createDirectory(folder); !created)
                return fail(platformFailure(created));
            folders.insert(folder);
        }
        urls.insert(index, QUrl::fromLocalFile(*path));
    }
    return urls;
}

// Records one finished chunk by appending a line instead of rewriting the manifest. The audio must
// already be at the chunk's own path when this is called. The mutex is not recursive, so a caller
// that already holds the manifest lock must not enter here.
PlaylistAudioCacheStatusResult PlaylistAudioCacheStore::recordWrittenChunk(const QUuid& historyEntryID,
                                                                           qint64 chunkIndex,
                                                                           const PreparedAudioChunk& prepared)
{
    std::lock_guard guard(*m_manifestLock);
    const QString manifestPath = manifestURL(historyEntryID).toLocalFile();
    const QString linesPath = writtenChunksPath(historyEntryID);
    // Read again only when the files changed since this store last wrote them.
    const auto manifestFile = stamp(manifestPath);
    const auto linesFile = stamp(linesPath);
    // The held entry is used only for the same history entry with both stamps unchanged. A missing
    // manifest also leads to the reload, which then reports it as not found instead of appending
    // to a list with no manifest.
    if (!m_writing || m_writing->historyEntryID != historyEntryID || !manifestFile ||
        m_writing->manifestFile != manifestFile || m_writing->writtenChunksFile != linesFile) {
        m_writing.reset();
        auto loaded = loadManifest(historyEntryID);
        if (!loaded.exists)
            return fail(CacheFailure::store(StoreError::manifestNotFound));
        if (loaded.failure)
            return fail(*loaded.failure);
        // The stamps were taken before the load. If a file changed in between, the stored stamp is
        // the older one, so the next call sees a difference and reads again; stamps taken
        // afterwards would hide that change.
        WritingEntry entry{historyEntryID, std::move(*loaded.manifest), {}, manifestFile, linesFile};
        for (qsizetype i = 0; i < entry.manifest.chunks.size(); ++i)
            if (!entry.positionByIndex.contains(entry.manifest.chunks[i].index))
                entry.positionByIndex.insert(entry.manifest.chunks[i].index, i);
        m_writing = std::move(entry);
    }
    const auto position = m_writing->positionByIndex.constFind(chunkIndex);
    if (position == m_writing->positionByIndex.cend())
        return fail(CacheFailure::store(StoreError::cacheIncomplete));
    // A copy is edited, so each early return below leaves the held manifest equal to what is on
    // disk.
    PlaylistAudioManifestChunk chunk = m_writing->manifest.chunks[*position];
    const auto path = chunkFilePath(historyEntryID, chunk);
    if (!path)
        return fail(path.error());
    const auto chunkFile = m_fileManager->attributes(*path);
    // The prepared audio must be this very chunk's file and a regular one. Otherwise the record
    // would describe audio that lies elsewhere or does not exist.
    if (standardized(prepared.audioURL.toLocalFile()) != *path || !chunkFile || !chunkFile->isRegularFile)
        return fail(CacheFailure::store(StoreError::cacheIncomplete));

    // Counts repeats only: the first record finds no verified duration and leaves the count unset,
    // the second makes it 1 and the third 2. The test must come before the flag is set below, or
    // the first record would count as a repeat.
    if (chunk.durationWasVerified == true)
        chunk.wordTimingRegenerationAttempts = chunk.wordTimingRegenerationAttempts.value_or(0) + 1;
    chunk.sampleRate = prepared.sampleRate;
    chunk.durationSeconds = prepared.durationSeconds;
    chunk.durationWasVerified = true;
    // Probed from the file on disk, not taken from the prepared values, so the word timing is
    // judged against the audio that was really written. Timing that is absent or not accepted
    // clears the old one, which belonged to the replaced audio.
    const auto probe = probeAudioFile(QUrl::fromLocalFile(*path));
    if (prepared.wordTiming &&
        detail::acceptsWordTiming(*prepared.wordTiming, chunk.text, prepared.sampleRate, probe))
        chunk.wordTiming = prepared.wordTiming;
    else
        chunk.wordTiming.reset();

    // Each line starts on a new one, so an interrupted write spoils no later line.
    const QByteArray line = '\n' + QByteArray::fromStdString(chunk.toJson().dump(
                                       -1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (!isInside(linesPath))
        return fail(outside());
    Status<FileError> written = Unit{};
    // The first line creates the list through an atomic write; later ones are appended. Because a
    // line begins with its line break, the file opens with an empty line, which applyWrittenChunks
    // skips.
    if (!linesFile) {
        written = m_fileManager->writeAtomically(linesPath, line);
    } else {
        // Only a plain file of the entry is appended to: a link could lead out, a pipe would block.
        const auto item = m_fileManager->attributes(linesPath);
        if (!item || !item->isRegularFile) {
            m_writing.reset();
            return fail(
                CacheFailure::platform(QStringLiteral("The written chunks' list is not a plain file.")));
        }
        written = m_fileManager->appendSynced(linesPath, line);
    }
    if (!written) {
        // After a failed write it is not known how much reached the disk, so the held entry is
        // dropped and the next call reads the files again.
        m_writing.reset();
        return fail(platformFailure(written));
    }
    // Memory follows only after the line is written. The new stamp marks this store's own write as
    // known; without it each following chunk would load and parse the whole manifest again.
    m_writing->manifest.chunks[*position] = std::move(chunk);
    m_writing->writtenChunksFile = stamp(linesPath);
    return Unit{};
}

// Measures the audio of each entry folder by walking it. A missing root is an empty cache and not
// an error, while one folder that cannot be listed fails the whole snapshot, so a caller does not
// get a total that is too small.
PlaylistAudioCacheResult<PlaylistAudioCacheStorageSnapshot> PlaylistAudioCacheStore::storageSnapshot() const
{
    const QString root = originalAudioRootURL().toLocalFile();
    if (!isInside(root))
        return fail(outside());
    if (!m_fileManager->directoryExists(root))
        return PlaylistAudioCacheStorageSnapshot{};
    const auto items = m_fileManager->directoryContents(root);
    if (!items)
        return fail(platformFailure(items));
    PlaylistAudioCacheStorageSnapshot snapshot;
    for (const auto& item : *items) {
        const QUuid id = parseUuid(item.name);
        // Only folders named by an id are entries; stray files and other folders are left out of
        // the count.
        if (!item.isDirectory || id.isNull())
            continue;
        // The time starts as the folder's own and is raised by newer files below, so an entry with
        // no audio files still has a time when its folder has one.
        PlaylistAudioCacheStorageEntry entry{id, 0, item.modifiedAt};
        const auto files = m_fileManager->subtree(item.path);
        if (!files)
            return fail(platformFailure(files));
        for (const auto& file : *files) {
            // The manifest and the list of written chunks add neither bytes nor a newer time: a
            // save of the bookkeeping alone does not make the audio look larger or more recent.
            if (file.name == manifestFileName || file.name == writtenChunksFileName || !file.isRegularFile)
                continue;
            entry.byteCount += file.size;
            if (file.modifiedAt && (!entry.lastModifiedAt || *file.modifiedAt > *entry.lastModifiedAt))
                entry.lastModifiedAt = file.modifiedAt;
        }
        snapshot.entries.append(entry);
    }
    // Sorted by the id's text, so the order does not depend on how the file system lists the
    // folders.
    std::sort(snapshot.entries.begin(), snapshot.entries.end(),
              [](const auto& a, const auto& b) { return uuidTextLess(a.historyEntryID, b.historyEntryID); });
    return snapshot;
}

QString PlaylistAudioCacheStore::metadataJournalPath() const
{
    return appending(cacheRootPath(), metadataJournalFileName);
}

// Returns the index with its journal applied, from memory while both stamps match and from disk
// otherwise. The pointer leads into m_index, so it must not be used after another call here or
// after saveMetadataIndex, as either may replace what it points to.
PlaylistAudioCacheResult<PlaylistAudioCacheStore::KeptIndex*> PlaylistAudioCacheStore::keptIndex() const
{
    const QString path = metadataIndexURL().toLocalFile();
    const auto indexFile = stamp(path);
    const auto journalFile = stamp(metadataJournalPath());
    if (m_index && m_index->indexFile == indexFile && m_index->journalFile == journalFile)
        return &*m_index;
    m_index.reset();
    // Filled apart from m_index and moved in at the end, so an early return leaves no half-read
    // index behind. The stamps date from before the read, so a change during it shows up as a
    // difference next time.
    KeptIndex kept;
    kept.indexFile = indexFile;
    kept.journalFile = journalFile;
    QByteArray bytes;
    // Only no entry at all is no index yet; a link to nothing is refused as any other link is.
    if (indexFile) {
        auto data = m_fileManager->contents(path, maximumMetadataIndexBytes, m_libraryPath);
        if (!data)
            return fail(platformFailure(data));
        auto rows = decodeMetadataIndex(*data);
        if (!rows)
            return fail(CacheFailure::platform(rows.error()));
        kept.rows = std::move(rows).value();
        bytes = std::move(data).value();
    }
    // Taken even when there is no index file, from no bytes, so touches can be journaled before a
    // first index has been saved.
    kept.digest = indexDigest(bytes);
    applyMetadataJournal(kept);
    m_index = std::move(kept);
    return &*m_index;
}

// A journal that cannot be used is logged and passed over, and the index rows still count. In
// those cases, and when there is no journal, journalAppendable stays false, which makes the next
// append start a new file with its own header.
void PlaylistAudioCacheStore::applyMetadataJournal(KeptIndex& kept) const
{
    if (!kept.journalFile)
        return;
    const auto data =
        m_fileManager->contents(metadataJournalPath(), maximumMetadataIndexBytes, m_libraryPath);
    if (!data) {
        logWarning(indexLog(), u"cache index journal ignored",
                   {{"reason", "unreadable"}, {"detail", redacted(data.error())}});
        return;
    }
    const auto journal = decodeMetadataJournal(*data, kept.digest);
    switch (journal.header) {
    case PlaylistAudioCacheJournal::Header::damaged:
        logWarning(indexLog(), u"cache index journal ignored", {{"reason", "damaged header"}});
        return;
    case PlaylistAudioCacheJournal::Header::ofAnotherIndex:
        // Left by a fold that stopped before removing it: the index already holds its lines, or was
        // meant to drop them.
        logInfo(indexLog(), u"cache index journal ignored", {{"reason", "kept for an earlier index"}});
        return;
    case PlaylistAudioCacheJournal::Header::ofThisIndex:
        break;
    }
    // Counted because updateLastAccessed compares the number of records with the number of rows to
    // decide when to fold. Several records may concern the same row; each replaces the one before
    // it.
    kept.journalRecords += journal.records;
    for (const auto& row : journal.rows)
        kept.rows.insert(row.historyEntryID, row);
    if (journal.skipped > 0)
        logWarning(indexLog(), u"cache index journal lines skipped",
                   {{"lines", journal.skipped}, {"reason", "damaged or cut short"}});
    kept.journalAppendable = true;
}

// Writes one row to the journal and brings the kept index's counters and stamp up to date. It does
// not change kept.rows: the caller inserts the row after success, so a failed append does not show
// in memory.
PlaylistAudioCacheStatusResult
PlaylistAudioCacheStore::appendToMetadataJournal(KeptIndex& kept, const PlaylistAudioCacheMetadata& row)
{
    const QString path = metadataJournalPath();
    if (!isInside(path))
        return fail(outside());
    const QByteArray line = encodeMetadataJournalLine(row);
    // A journal of another index, or one that did not read, is replaced as an entry, never written
    // through.
    const auto written = kept.journalAppendable
                             ? m_fileManager->appendSynced(path, line)
                             : m_fileManager->writeEntryAtomically(
                                   path, encodeMetadataJournalHeader(kept.digest) + line, false);
    if (!written)
        return fail(platformFailure(written));
    kept.journalAppendable = true;
    ++kept.journalRecords;
    // Stamped again so that keptIndex recognises this store's own append; otherwise each touch
    // would cause a full reload.
    kept.journalFile = stamp(path);
    return Unit{};
}

PlaylistAudioCacheResult<QHash<QUuid, PlaylistAudioCacheMetadata>>
PlaylistAudioCacheStore::loadMetadataIndex() const
{
    const auto kept = keptIndex();
    if (!kept)
        return fail(kept.error());
    // Hands out a copy of the rows, which a caller may edit without changing the kept index.
    return (*kept)->rows;
}

// Writes the whole index and retires the journal. The rows passed in must already include the
// journal's rows that are to be kept, because the journal is not read into them here.
PlaylistAudioCacheStatusResult
PlaylistAudioCacheStore::saveMetadataIndex(const QHash<QUuid, PlaylistAudioCacheMetadata>& index)
{
    const QString path = metadataIndexURL().toLocalFile();
    if (!isInside(path))
        return fail(outside());
    const QByteArray encoded = encodeMetadataIndex(index);
    if (encoded.size() > maximumMetadataIndexBytes)
        return fail(
            CacheFailure::platform(tooLargeToKeep(QStringLiteral("cache index"), maximumMetadataIndexBytes)));
    if (auto created = m_fileManager->createDirectory(cacheRootPath()); !created)
        return fail(platformFailure(created));
    const QByteArray digest = indexDigest(encoded);
    const QString journal = metadataJournalPath();
    const auto journalItem = m_fileManager->attributes(journal);
    const bool removesJournal = journalItem && !journalItem->isDirectory;
    // A journal names its index by digest: with the very bytes on disk already, its lines would apply to
    // the new index too, so it goes before the write.
    const auto current = keptIndex();
    // When the index on disk cannot be read there is no current digest, so the bytes count as
    // different and the write goes ahead, replacing the unreadable index. The comparison has to be
    // made before the write, while keptIndex still describes the old file.
    const bool sameBytes = current && (*current)->digest == digest;
    if (removesJournal && sameBytes)
        if (auto removed = m_fileManager->removeItem(journal); !removed)
            return fail(platformFailure(removed));
    // A journal of different bytes is still present at this point, so a failed write leaves the
    // old index and its later lines together. The kept index is dropped, since the state on disk
    // is then uncertain.
    if (auto written = m_fileManager->writeAtomically(path, encoded); !written) {
        m_index.reset();
        return fail(platformFailure(written));
    }
    // Its lines are in the new index or meant to be gone; one that stays names the old index.
    if (removesJournal && !sameBytes)
        (void)m_fileManager->removeItem(journal);
    // The stamps are taken after the write and the removal, so the next read is served from
    // memory. With no records and appendable false, the next touch starts a journal headed by the
    // new digest.
    m_index = KeptIndex{index, digest, stamp(path), stamp(journal), 0, false};
    return Unit{};
}

// Sets an entry's access time, normally with one journal line. An entry not in the index yet gets
// a new row; an existing one keeps its other values.
PlaylistAudioCacheStatusResult PlaylistAudioCacheStore::updateLastAccessed(const QUuid& historyEntryID,
                                                                           const QDateTime& at)
{
    auto kept = keptIndex();
    if (!kept)
        return fail(kept.error());
    KeptIndex& index = **kept;
    PlaylistAudioCacheMetadata row = index.rows.value(historyEntryID, {historyEntryID, std::nullopt, false});
    row.lastAccessedAt = at;
    // Kept as a reload will read it back.
    if (auto decoded = PlaylistAudioCacheMetadata::fromJson(row.toJson()))
        row = std::move(decoded).value();
    // Folding costs the whole index, so it waits for lines in proportion to the rows: the cost of a
    // touch stays the same however large the index grows.
    const qsizetype rows = index.rows.size() + (index.rows.contains(historyEntryID) ? 0 : 1);
    // With 8 rows the limit is 2, so two touches are journaled and the third writes the whole
    // index, which sets the count back to 0. Below 4 rows the limit is 0 and each touch writes the
    // index, which is then small.
    if (index.journalRecords < rows / 4) {
        const auto appended = appendToMetadataJournal(index, row);
        if (appended) {
            index.rows.insert(historyEntryID, row);
            return Unit{};
        }
        logWarning(indexLog(), u"cache index journal not written",
                   {{"reason", redacted(appended.error().description)}, {"fallback", "whole index"}});
    }
    // A copy is needed: saveMetadataIndex may reset m_index, and the index reference with its rows
    // lives inside it. The same path serves as the fallback after a failed append, so the touch is
    // still stored if the whole index can be written.
    auto folded = index.rows;
    folded.insert(historyEntryID, row);
    return saveMetadataIndex(folded);
}

// Writes the whole index because a journal line can add or replace a row but not take one out. Ids
// without a row are ignored. The loaded rows include the journal's, so retiring the journal loses
// no access times.
PlaylistAudioCacheStatusResult PlaylistAudioCacheStore::removeMetadata(const QSet<QUuid>& historyEntryIDs)
{
    auto index = loadMetadataIndex();
    if (!index)
        return fail(index.error());
    for (const auto& id : historyEntryIDs)
        index->remove(id);
    return saveMetadataIndex(*index);
}

// Deletes the entries' folders with their manifests but leaves their index rows, which
// removeMetadata handles. It stops at the first failure, and folders removed before that stay
// removed, so an error does not mean nothing was deleted.
PlaylistAudioCacheStatusResult PlaylistAudioCacheStore::removeCachedAudio(const QSet<QUuid>& historyEntryIDs)
{
    for (const auto& id : historyEntryIDs) {
        const QString folder = entryFolderPath(id);
        if (!isInside(folder))
            return fail(outside());
        // An entry with no folder is skipped, so the call can be repeated after a failure with the
        // same ids.
        if (!m_fileManager->attributes(folder))
            continue;
        if (auto removed = m_fileManager->removeItem(folder); !removed)
            return fail(platformFailure(removed));
    }
    return Unit{};
}

// The root holds the entry folders as well as the index and its journal, so the metadata goes too.
// The copies in memory are not cleared here: their stamps no longer match the missing files, and
// the next use reads the disk again.
PlaylistAudioCacheStatusResult PlaylistAudioCacheStore::removeAllCachedAudio()
{
    const QString root = cacheRootPath();
    if (!isInside(root))
        return fail(outside());
    if (!m_fileManager->attributes(root))
        return Unit{};
    if (auto removed = m_fileManager->removeItem(root); !removed)
        return fail(platformFailure(removed));
    return Unit{};
}

} // namespace vz
