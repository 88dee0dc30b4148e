#pragma once
// The texts of a SQLite Playlist file read back by segment id, on a connection of their own that only reads
// (opened by the first read, waiting out another writer as the store does), behind a cache of the texts
// read last that holds at most a given number of bytes: a text read again soon is not read again, and
// a Playlist of many long articles holds a few of them, whatever their count.

#include "Vevozozu/playlist/PlaylistText.h"
#include "platform/sqlite/SQLiteDatabase.h"

#include <QHash>
#include <QString>
#include <list>
#include <mutex>

struct sqlite3;

namespace vz::sqlite {

class SQLitePlaylistTexts final : public PlaylistTextSource {
public:
    SQLitePlaylistTexts(QString path, int busyTimeoutMilliseconds, qsizetype cacheBytes);
    ~SQLitePlaylistTexts() override;
    SQLitePlaylistTexts(const SQLitePlaylistTexts&) = delete;
    SQLitePlaylistTexts& operator=(const SQLitePlaylistTexts&) = delete;

    Result<QString, PlaylistStoreError> loadText(const QUuid& segmentID, PlaylistTextField field) override;

    struct CacheFigures {
        qsizetype texts = 0;
        qsizetype bytes = 0; // of the cached texts' UTF-16 data
    };
    CacheFigures cacheFigures() const;

private:
    struct Key {
        QUuid segmentID;
        PlaylistTextField field;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed)
    {
        return qHashMulti(seed, key.segmentID, int(key.field));
    }
    struct Entry {
        Key key;
        QString text;
    };
    Result<QString, PlaylistStoreError> read(const Key& key);
    void remember(const Key& key, const QString& text);

    const QString m_path;
    const int m_busyTimeoutMilliseconds;
    const qsizetype m_cacheBytes;
    mutable std::mutex m_lock;
    SQLiteDatabase m_database;
    std::list<Entry> m_recent; // most recently read first
    QHash<Key, std::list<Entry>::iterator> m_byKey;
    qsizetype m_bytes = 0;
};

// The number of UTF-16 code units the stored UTF-8 text decodes to, as the store reads texts, without
// holding the decoded text: vz_utf16_length(text) on the connection.
void registerTextFunctions(sqlite3* db);

} // namespace vz::sqlite
