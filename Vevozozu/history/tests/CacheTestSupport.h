/*
 * The CacheTest fixture and its store share one FaultyFileManager, so a test can make a folder
 * fail halfway through a run and clear the fault again while the same store keeps working. Calls
 * that are not refused go on to the real file system. The static helpers write there directly,
 * past the manager, so they are neither refused nor counted and can prepare files while a fault is
 * set. Path helpers ask the store for its folder, which ties them to the layout in use.
 */
#pragma once
// A Playlist Library in a temporary folder, chunk audio files, and a file manager that fails writes or
// deletions below a folder as a full disk or a read-only folder would (tests run as root, where the
// real file system would let them through).

#include "HistoryFixtures.h"

#include "Vevozozu/history/PlaylistAudioCacheStore.h"
#include "platform/audio/AudioFile.h"
#include "platform/core/FileManager.h"
#include "platform/core/Identifiers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace vz::test {

// With both folder strings empty every call passes through. Reads and queries are never refused,
// so a test can still look at what a failed write left behind.
class FaultyFileManager final : public FileManaging {
public:
    // Paths are compared as text: give the folder spelled as callers spell it, without a trailing
    // slash. Clearing the string ends the fault.
    QString failWritesUnder;   // a full disk: no file is written, no folder made
    QString failRemovalsUnder; // a read-only folder: nothing inside is removed, nothing made
    // Both counters count attempts, refused ones included. Creating a folder counts as neither.
    int writes = 0;
    int removals = 0;

    bool fileExists(const QString& p) const override { return system.fileExists(p); }
    bool directoryExists(const QString& p) const override { return system.directoryExists(p); }
    Status<FileError> createDirectory(const QString& p) override
    {
        // A folder that already exists passes both checks, so asking for it again is not refused
        // here. If both faults cover the path, this one is reported, while the write methods
        // report the full disk first.
        if (under(p, failRemovalsUnder) && !system.directoryExists(p))
            return fail(QStringLiteral("Permission denied"));
        if (under(p, failWritesUnder) && !system.directoryExists(p))
            return fail(QStringLiteral("No space left on device"));
        return system.createDirectory(p);
    }
    Status<FileError> removeItem(const QString& p) override
    {
        // Only the removal fault matters here: a full disk still lets files go. With
        // failRemovalsUnder at /t/Playlist/a, removing /t/Playlist/a/x fails by the first test
        // below and removing /t/Playlist by the second.
        ++removals;
        // The read-only folder's contents stay, so no folder holding it can go either.
        if (under(p, failRemovalsUnder) || under(failRemovalsUnder, p))
            return fail(QStringLiteral("Permission denied"));
        return system.removeItem(p);
    }
    Result<QByteArray, QString> contents(const QString& p, qint64 maximumBytes,
                                         const QString& folder) const override
    {
        return system.contents(p, maximumBytes, folder);
    }
    Status<FileError> writeAtomically(const QString& p, const QByteArray& data) override
    {
        ++writes;
        if (under(p, failWritesUnder))
            return fail(QStringLiteral("No space left on device"));
        // Replacing an existing file is refused too, since its folder counts as read-only.
        if (under(p, failRemovalsUnder))
            return fail(QStringLiteral("Permission denied"));
        return system.writeAtomically(p, data);
    }
    Status<FileError> writeEntryAtomically(const QString& p, const QByteArray& data, bool exclusive) override
    {
        ++writes;
        if (under(p, failWritesUnder))
            return fail(QStringLiteral("No space left on device"));
        if (under(p, failRemovalsUnder))
            return fail(QStringLiteral("Permission denied"));
        return system.writeEntryAtomically(p, data, exclusive);
    }
    Status<FileError> appendSynced(const QString& p, const QByteArray& data) override
    {
        ++writes;
        if (under(p, failWritesUnder))
            return fail(QStringLiteral("No space left on device"));
        if (under(p, failRemovalsUnder))
            return fail(QStringLiteral("Permission denied"));
        return system.appendSynced(p, data);
    }
    Result<QList<FileItem>, QString> directoryContents(const QString& p) const override
    {
        return system.directoryContents(p);
    }
    Result<QList<FileItem>, QString> subtree(const QString& p) const override { return system.subtree(p); }
    std::optional<FileItem> attributes(const QString& p) const override { return system.attributes(p); }
    QString resolvingSymbolicLinks(const QString& p) const override
    {
        return system.resolvingSymbolicLinks(p);
    }

private:
    static bool under(const QString& path, const QString& folder)
    {
        // The added slash keeps /t/Playlist2 from counting as below /t/Playlist. Without the check
        // for an empty folder the prefix would be a bare slash and match every absolute path.
        return !folder.isEmpty() && (path == folder || path.startsWith(folder + u'/'));
    }
    SystemFileManager system;
};

class CacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        // The temporary path may lead through a symbolic link. Resolving it first keeps the text
        // comparison in under() true for paths that have been resolved since.
        root = QDir(temp.path()).canonicalPath();
        library = root + QStringLiteral("/Playlist");
        // A sibling of the library, so a fault set on the library does not reach it.
        outside = root + QStringLiteral("/outside");
        ASSERT_TRUE(QDir().mkpath(library));
        ASSERT_TRUE(QDir().mkpath(outside));
        files = std::make_shared<FaultyFileManager>();
        store = std::make_shared<PlaylistAudioCacheStore>(QUrl::fromLocalFile(library), files);
    }

    QString entryFolder(const QUuid& id) const
    {
        return store->originalAudioRootURL().toLocalFile() + u'/' + uuidString(id);
    }
    // Names the path only; nothing is created.
    QString chunkFile(const QUuid& id, qint64 index) const
    {
        return entryFolder(id) + u'/' + PlaylistAudioManifestChunk::relativePathForIndex(index);
    }

    static void writeAudio(const QString& path, qint64 frames, double sampleRate = 24000)
    {
        // Callers need not make the parent folders. A failed ASSERT below leaves this helper, not
        // the test that called it.
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(writeWavFile(path, std::vector<float>(size_t(frames), 0.1f), sampleRate, 1,
                                 WavSampleFormat::int16));
    }
    static void writeText(const QString& path, const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // A file that is missing or cannot be opened reads as empty, so check separately that it
    // exists where that matters.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Indexes run on from firstIndex: two texts with firstIndex 3 get 3 and 4.
    static QList<QueueItemPlaybackChunk> queueChunks(const QStringList& texts, qint64 firstIndex = 0)
    {
        QList<QueueItemPlaybackChunk> chunks;
        for (qsizetype i = 0; i < texts.size(); ++i)
            chunks.append({firstIndex + i, texts[i], 1.0});
        return chunks;
    }
    static QList<ReadNowChunk> readChunks(const QStringList& texts, qint64 firstIndex = 0)
    {
        QList<ReadNowChunk> chunks;
        for (qsizetype i = 0; i < texts.size(); ++i)
            chunks.append({firstIndex + i, texts[i], ReadNowChunk::Phase::sentence});
        return chunks;
    }

    // A timeline that passes every check for a chunk of this text and frame count.
    static WordTimingTimeline timing(const QString& text, qint64 frames, double sampleRate = 24000)
    {
        // One word covers the whole text and all frames. The result is dereferenced unchecked, so
        // the arguments must be ones that create() accepts.
        return *WordTimingTimeline::create(text.size(), sampleRate, frames, {{{0, text.size()}, 0, frames}});
    }

    // As the store reads it: the file and the records of the chunks written since.
    PlaylistAudioManifest manifestOf(const QUuid& id) const { return *store->storedManifest(id); }

    // Declared first so that it is destroyed last: the folder is deleted after the fixture has let
    // go of its store and file manager.
    QTemporaryDir temp;
    QString root, library, outside;
    std::shared_ptr<FaultyFileManager> files;
    std::shared_ptr<PlaylistAudioCacheStore> store;
};

} // namespace vz::test
