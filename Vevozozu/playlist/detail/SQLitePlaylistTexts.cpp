/*
 * Serves a segment's full or original source text on demand: loadText looks in the cache, else
 * reads the live row, then the row kept after a removal, and remembers what it found. One mutex
 * covers the cache, its byte count and the connection, so concurrent loads wait for each other,
 * disk reads included. Failures of a read come back as textUnavailable. The SQL length function is
 * separate from this and works on whichever connection it is registered with.
 */
#include "Vevozozu/playlist/detail/SQLitePlaylistTexts.h"

#include "Vevozozu/playlist/detail/PlaylistStoreFailure.h"

#include <QFile>
#include <QStringDecoder>

#include <sqlite3.h>

#include <algorithm>

namespace vz::sqlite {

using Statement = SQLiteStatement;

namespace {

void utf16Length(sqlite3_context* context, int, sqlite3_value** arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The text call comes first: it may convert the value to UTF-8, and the byte count then
    // belongs to that form.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    const qsizetype size = sqlite3_value_bytes(arguments[0]);
    // ASCII, as most texts are throughout: one unit a byte.
    if (std::all_of(bytes, bytes + size, [](char c) { return uchar(c) < 0x80; })) {
        sqlite3_result_int64(context, size);
        return;
    }
    // Decoded in pieces, as QString::fromUtf8 would decode the whole (malformed input included).
    QStringDecoder decoder(QStringDecoder::Utf8);
    constexpr qsizetype piece = 64 * 1024;
    QString buffer;
    qint64 units = 0;
    // The decoder keeps its state between pieces, so a character cut at a 64 KiB boundary is
    // completed by the next piece. An é adds 1 unit for its 2 bytes, an emoji of 4 bytes adds 2.
    for (qsizetype at = 0; at < size; at += piece) {
        buffer = decoder.decode(QByteArrayView(bytes + at, std::min(piece, size - at)));
        units += buffer.size();
    }
    units += QString(decoder.decode(QByteArrayView())).size();
    sqlite3_result_int64(context, units);
}

bool removedTextsTableExists(sqlite3* db)
{
    // Without this check, preparing a query on a missing table would fail, and the load would
    // report SQLite's error instead of a row that is gone.
    auto query = orThrow(SQLiteStatement::prepare(
        db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'playlist_removed_texts'"));
    return orThrow(query.step());
}

Result<QString, PlaylistStoreError> storedText(const Statement& row, bool fullText)
{
    if (!row.isNull(0))
        return row.text(0);
    // The store reads a NULL full text as an empty one.
    if (fullText)
        return QString();
    return fail(PlaylistStoreError::textUnavailable(QStringLiteral("its row holds no text")));
}

} // namespace

void registerTextFunctions(sqlite3* db)
{
    if (sqlite3_create_function_v2(db, "vz_utf16_length", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   utf16Length, nullptr, nullptr, nullptr) != SQLITE_OK)
        throwStatementFailed(SQLiteError::of(db));
}

SQLitePlaylistTexts::SQLitePlaylistTexts(QString path, int busyTimeoutMilliseconds, qsizetype cacheBytes)
    : m_path(std::move(path)), m_busyTimeoutMilliseconds(busyTimeoutMilliseconds), m_cacheBytes(cacheBytes)
{
}

SQLitePlaylistTexts::~SQLitePlaylistTexts() = default;

SQLitePlaylistTexts::CacheFigures SQLitePlaylistTexts::cacheFigures() const
{
    std::lock_guard guard(m_lock);
    return {qsizetype(m_recent.size()), m_bytes};
}

Result<QString, PlaylistStoreError> SQLitePlaylistTexts::loadText(const QUuid& segmentID,
                                                                  PlaylistTextField field)
{
    // Held through the read as well: the connection is opened with SQLITE_OPEN_NOMUTEX, so SQLite
    // does not serialize its use between threads.
    std::lock_guard guard(m_lock);
    const Key key{segmentID, field};
    if (const auto found = m_byKey.constFind(key); found != m_byKey.cend()) {
        // Splicing moves the list node without copying it, and the iterator kept in m_byKey stays
        // valid.
        m_recent.splice(m_recent.begin(), m_recent, *found);
        return m_recent.front().text;
    }
    auto text = read(key);
    // A failure is not remembered, so the next load tries the file again.
    if (text)
        remember(key, *text);
    return text;
}

Result<QString, PlaylistStoreError> SQLitePlaylistTexts::read(const Key& key)
{
    try {
        if (!m_database.isOpen()) {
            // Only read through, but read-write: a write-ahead journal's index may have to be made.
            auto opened = SQLiteDatabase::open(m_path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                               m_busyTimeoutMilliseconds);
            if (!opened)
                return fail(PlaylistStoreError::textUnavailable(
                    QStringLiteral("the Playlist database did not open (%1)").arg(opened.error().message)));
            m_database = std::move(opened).value();
        }
        const bool full = key.field == PlaylistTextField::fullText;
        auto query = orThrow(SQLiteStatement::prepare(
            m_database.handle(), full ? "SELECT full_text FROM playlist_segments WHERE id = ?"
                                      : "SELECT original_source_text FROM playlist_segments WHERE id = ?"));
        query.bind(1, key.segmentID);
        if (orThrow(query.step()))
            return storedText(query, full);
        // A segment removed in this run keeps its texts for an undo, in a table its removal made.
        if (!removedTextsTableExists(m_database.handle()))
            return fail(PlaylistStoreError::textUnavailable(QStringLiteral("its row is gone")));
        auto removed = orThrow(SQLiteStatement::prepare(
            m_database.handle(),
            full ? "SELECT full_text FROM playlist_removed_texts WHERE segment_id = ?"
                 : "SELECT original_source_text FROM playlist_removed_texts WHERE segment_id = ?"));
        removed.bind(1, key.segmentID);
        if (orThrow(removed.step()))
            return storedText(removed, full);
        return fail(PlaylistStoreError::textUnavailable(QStringLiteral("its row is gone")));
    } catch (const StoreFailure& failure) {
        return fail(PlaylistStoreError::textUnavailable(failure.error.description()));
    }
}

void SQLitePlaylistTexts::remember(const Key& key, const QString& text)
{
    const qsizetype bytes = text.size() * qsizetype(sizeof(char16_t));
    // A text larger than the whole limit would push out every other entry and then itself.
    if (bytes > m_cacheBytes)
        return;
    // The key must not be cached yet, or its old entry would stay in the list with no iterator
    // leading to it; loadText comes here only after a miss, under the same lock.
    m_recent.push_front({key, text});
    m_byKey.insert(key, m_recent.begin());
    m_bytes += bytes;
    // Ends at the latest with the new text alone, since that fits. With a limit of 100 bytes, 60
    // (the oldest) and 30 held and 40 added, the total of 130 drops to 70 after one removal.
    while (m_bytes > m_cacheBytes) {
        const Entry& oldest = m_recent.back();
        m_bytes -= oldest.text.size() * qsizetype(sizeof(char16_t));
        m_byKey.remove(oldest.key);
        m_recent.pop_back();
    }
}

} // namespace vz::sqlite
