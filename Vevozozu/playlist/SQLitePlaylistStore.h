#pragma once
// The persistent Playlist: items, their segments and the saved cursor in one SQLite file
// ("playlist.sqlite"). One connection, opened by the first operation with foreign keys on and the
// write-ahead journal, tables created when missing; every multi-statement write runs in a
// BEGIN IMMEDIATE transaction and is rolled back on any failure, so a failed edit leaves the file as it
// was. A lock another process holds is waited for up to 5 s, as the other stores do; a failure says why
// (a lock, a read-only, damaged or foreign file, a full disk) with SQLite's message after it.
//
// A file that is no SQLite database, or one whose tables belong to another program or to a newer version
// (a version stamp above schemaVersion, or a required column this version does not know), fails to open
// and is never written to. A file the store makes gets the stamp; files from before it read as version 0.
//
// item_order is a key that rises along the Playlist with room between neighbours (detail/StoredOrderKeys.h);
// the items the store hands out carry their positions 0..n-1 as their orders. A move, an undo of one, a
// removal or a restoration writes the rows that move and the rows that go, and renumbers the whole
// Playlist only when a gap has no room left. A new item goes after every row of the file, rows the store
// cannot read included; new keys never take the key of such a row, and a renumbering puts them after
// the readable ones.
//
// The items it hands out refer to their segments' texts in the file, with each text's length and first
// characters (texts of at most 1024 bytes come whole): a text is read back (on a connection of its own,
// through a cache of the texts read last, at most textCacheBytes of them) when someone loads it.
//
// Edits do not read the whole Playlist back: the store keeps the items it last read or wrote and uses
// them while no other connection has changed the file.

#include "Vevozozu/playlist/PlaylistStoring.h"
#include "Vevozozu/playlist/detail/StoredOrderKeys.h"
#include "platform/sqlite/SQLiteDatabase.h"

#include <QUrl>
#include <memory>
#include <mutex>

struct sqlite3;

namespace vz {

namespace sqlite {
class SQLitePlaylistTexts;
}

class SQLitePlaylistStore final : public PlaylistStoring {
public:
    static constexpr int defaultBusyTimeoutMilliseconds = 5000;
    // The stamp in the file's user_version; a later version that changes the tables raises it.
    static constexpr qint64 schemaVersion = 1;
    static constexpr qsizetype defaultTextCacheBytes = 64 * 1024 * 1024;

    // Opens nothing yet.
    explicit SQLitePlaylistStore(QUrl databaseURL,
                                 int busyTimeoutMilliseconds = defaultBusyTimeoutMilliseconds,
                                 qsizetype textCacheBytes = defaultTextCacheBytes);
    ~SQLitePlaylistStore() override;
    SQLitePlaylistStore(const SQLitePlaylistStore&) = delete;
    SQLitePlaylistStore& operator=(const SQLitePlaylistStore&) = delete;

    static inline const QString fileName = QStringLiteral("playlist.sqlite");

    const QUrl& databaseURL() const { return m_databaseURL; }

    Result<PlaylistSnapshot, PlaylistStoreError> loadSnapshot() override;
    Status<PlaylistStoreError> appendItem(const PlaylistItem& item) override;
    Status<PlaylistStoreError> appendSegment(const PlaylistSegment& segment, const QUuid& itemID) override;
    Status<PlaylistStoreError> updateEstimatedDuration(const QUuid& segmentID, double seconds) override;
    Result<PlaylistSnapshot, PlaylistStoreError> reorderItems(const QList<QUuid>& itemIDs) override;
    Result<PlaylistSnapshot, PlaylistStoreError>
    removeItems(const QSet<QUuid>& itemIDs,
                const std::optional<PlaylistPlaybackLocation>& currentLocation) override;
    Result<PlaylistSnapshot, PlaylistStoreError>
    restoreItems(const QList<PlaylistItem>& items, const QList<QUuid>& orderedItemIDs,
                 const std::optional<PlaylistPlaybackLocation>& currentLocation) override;
    Status<PlaylistStoreError> saveLocation(const std::optional<PlaylistPlaybackLocation>& location) override;
    PlaylistSegment referringToStoredTexts(const PlaylistSegment& segment) const override;

    // The texts read back and held for a next read.
    struct TextCacheFigures {
        qsizetype texts = 0;
        qsizetype bytes = 0;
    };
    TextCacheFigures textCacheFigures() const;

private:
    template <class Fn> auto guarded(Fn&& operation);
    sqlite3* openDatabase();
    struct KnownItems {
        orderkeys::StoredRows rows;
        qint64 dataVersion = 0; // SQLite's count of other connections' commits when they were read
    };
    // The readable items as stored, inside the caller's transaction: from the last read or edit of this
    // store while no other connection has committed since, else read anew.
    KnownItems storedItems(sqlite3* db);
    // A key after every row of the file, with room above for moves to the end.
    qint64 keyAfterEveryRow(sqlite3* db);

    QUrl m_databaseURL;
    int m_busyTimeoutMilliseconds;
    std::mutex m_lock;
    SQLiteDatabase m_database;
    std::optional<KnownItems> m_known;
    std::shared_ptr<sqlite::SQLitePlaylistTexts> m_texts;
};

} // namespace vz
