#include "Vevozozu/playlist/SQLitePlaylistStore.h"

#include "Vevozozu/chunking/ReadSourceCoding.h"
#include "Vevozozu/playlist/detail/PlaylistStoreFailure.h"
#include "Vevozozu/playlist/detail/PlaylistStoreRules.h"
#include "Vevozozu/playlist/detail/SQLitePlaylistTexts.h"
#include "Vevozozu/playlist/detail/StoredOrderKeys.h"
#include "platform/core/Identifiers.h"
#include "platform/core/OwnerOnlyFiles.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <system_error>
#include <type_traits>

namespace vz {

using orderkeys::StoredRows;
using Statement = SQLiteStatement;
using sqlite::orThrow;
using sqlite::StoreFailure;

namespace {

constexpr const char* createItems = "CREATE TABLE IF NOT EXISTS playlist_items(\n"
                                    "    id TEXT PRIMARY KEY,\n"
                                    "    item_order INTEGER NOT NULL UNIQUE,\n"
                                    "    title TEXT NOT NULL,\n"
                                    "    source TEXT NOT NULL,\n"
                                    "    source_context_json BLOB,\n"
                                    "    created_at REAL NOT NULL\n"
                                    ")";
constexpr const char* createSegments =
    "CREATE TABLE IF NOT EXISTS playlist_segments(\n"
    "    id TEXT PRIMARY KEY,\n"
    "    item_id TEXT NOT NULL REFERENCES playlist_items(id) ON DELETE CASCADE,\n"
    "    segment_order INTEGER NOT NULL,\n"
    "    full_text TEXT NOT NULL,\n"
    "    original_source_text TEXT,\n"
    "    estimated_duration_seconds INTEGER NOT NULL,\n"
    "    UNIQUE(item_id, segment_order)\n"
    ")";
// The texts of the segments removed in this run, for an undo that restores them: made by the first
// removal, dropped when a run opens the file. Earlier versions pass the table over.
constexpr const char* createRemovedTexts = "CREATE TABLE IF NOT EXISTS playlist_removed_texts(\n"
                                           "    segment_id TEXT PRIMARY KEY,\n"
                                           "    full_text TEXT,\n"
                                           "    original_source_text TEXT\n"
                                           ")";
constexpr const char* createState = "CREATE TABLE IF NOT EXISTS playlist_state(singleton INTEGER PRIMARY KEY "
                                    "CHECK(singleton = 1), location_json BLOB NOT NULL)";

constexpr const char* selectItems = "SELECT id, item_order, title, source, source_context_json, created_at "
                                    "FROM playlist_items ORDER BY item_order";
// The texts' lengths and first characters, not the texts; short texts whole, as they cost no more.
constexpr const char* selectSegments =
    "SELECT item_id, id, segment_order, "
    "length(CAST(full_text AS BLOB)), "
    "CASE WHEN length(CAST(full_text AS BLOB)) <= 1024 THEN full_text ELSE substr(full_text, 1, 240) END, "
    "CASE WHEN length(CAST(full_text AS BLOB)) <= 1024 THEN NULL ELSE vz_utf16_length(full_text) END, "
    "length(CAST(original_source_text AS BLOB)), "
    "CASE WHEN length(CAST(original_source_text AS BLOB)) <= 1024 THEN original_source_text "
    "ELSE substr(original_source_text, 1, 240) END, "
    "CASE WHEN length(CAST(original_source_text AS BLOB)) <= 1024 THEN NULL "
    "ELSE vz_utf16_length(original_source_text) END, "
    "estimated_duration_seconds FROM playlist_segments";
constexpr const char* selectLocation = "SELECT location_json FROM playlist_state WHERE singleton = 1";
constexpr const char* insertItemRow = "INSERT INTO playlist_items(id, item_order, title, source, "
                                      "source_context_json, created_at) VALUES(?, ?, ?, ?, ?, ?)";
constexpr const char* insertSegmentRow =
    "INSERT INTO playlist_segments(id, item_id, segment_order, full_text, "
    "original_source_text, estimated_duration_seconds) VALUES(?, ?, ?, ?, ?, ?)";
constexpr const char* keepRemovedTexts =
    "INSERT OR REPLACE INTO playlist_removed_texts(segment_id, full_text, original_source_text) "
    "SELECT id, full_text, original_source_text FROM playlist_segments WHERE item_id = ?";
constexpr const char* insertSegmentRowFromRemovedTexts =
    "INSERT INTO playlist_segments(id, item_id, segment_order, full_text, original_source_text, "
    "estimated_duration_seconds) SELECT ?, ?, ?, full_text, original_source_text, ? "
    "FROM playlist_removed_texts WHERE segment_id = ?";
constexpr const char* negateOrders = "UPDATE playlist_items SET item_order = -item_order - 1";
constexpr const char* updateOrder = "UPDATE playlist_items SET item_order = ? WHERE id = ?";
constexpr const char* deleteLocation = "DELETE FROM playlist_state WHERE singleton = 1";

// The columns the store reads and writes; a table of one of these names without them is not ours.
struct TableShape {
    const char* name;
    std::initializer_list<const char*> columns;
};
const TableShape tableShapes[] = {
    {"playlist_items", {"id", "item_order", "title", "source", "source_context_json", "created_at"}},
    {"playlist_segments",
     {"id", "item_id", "segment_order", "full_text", "original_source_text", "estimated_duration_seconds"}},
    {"playlist_state", {"singleton", "location_json"}},
};

[[noreturn]] void throwError(PlaylistStoreError error)
{
    throw StoreFailure{std::move(error)};
}

// Why the file did not open, from SQLite's failure. SQLite says only "unable to open" when the journal
// beside a file it could read cannot be made, its last system error then being the read-only retry's; the
// store's own open of the file for writing, refused by the system (writeRefusal), says why.
PlaylistStoreError openFailure(const SQLiteError& failure, const std::optional<FileError>& writeRefusal)
{
    const bool readOnly = sqlite::isReadOnlyFailure(failure) || ((failure.code & 0xff) == SQLITE_CANTOPEN &&
                                                                 writeRefusal && writeRefusal->isReadOnly());
    const std::optional<QString> reason =
        readOnly ? QStringLiteral("the file is read-only") : sqlite::failureReason(failure);
    PlaylistStoreError error = PlaylistStoreError::openFailed(
        reason
            ? QStringLiteral("Could not open the Playlist database: %1 (%2).").arg(*reason, failure.message)
            : QStringLiteral("Could not open the Playlist database: %1.").arg(failure.message),
        reason.value_or(failure.message));
    error.fileIsReadOnly = readOnly;
    return error;
}

[[noreturn]] void refuse(const QString& cause)
{
    throwError(PlaylistStoreError::openFailed(
        QStringLiteral("Could not open the Playlist database: %1.").arg(cause), cause));
}

qint64 storedSchemaVersion(sqlite3* db)
{
    auto query = orThrow(SQLiteStatement::prepare(db, "PRAGMA user_version"));
    return orThrow(query.step()) ? query.integer(0) : 0;
}

// Before anything is written: a file that SQLite cannot read fails here, and so does a database whose
// tables are another program's, or a newer version's (a higher version stamp, or a column that no insert
// of this version fills), which must stay untouched. Answers whether the file holds no tables yet.
bool checkSchemaIsOurs(sqlite3* db)
{
    QSet<QString> tables;
    auto list = orThrow(SQLiteStatement::prepare(
        db,
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    while (orThrow(list.step()))
        tables.insert(list.text(0));
    const auto foreign = [] { refuse(QStringLiteral("the file holds another program's data")); };
    if (!tables.isEmpty() && !tables.contains(QStringLiteral("playlist_items")))
        foreign();
    if (const qint64 version = storedSchemaVersion(db); version > SQLitePlaylistStore::schemaVersion)
        refuse(QStringLiteral("the file was written by a newer version of Vevozozu, schema version %1; this "
                              "version reads up to %2")
                   .arg(version)
                   .arg(SQLitePlaylistStore::schemaVersion));
    for (const auto& shape : tableShapes) {
        if (!tables.contains(QLatin1String(shape.name)))
            continue;
        QSet<QString> columns;
        auto info = orThrow(SQLiteStatement::prepare(
            db, "SELECT name, \"notnull\", dflt_value IS NULL, pk FROM pragma_table_info(?)"));
        info.bind(1, QString::fromLatin1(shape.name));
        QStringList required; // columns this version does not know and cannot leave empty
        while (orThrow(info.step())) {
            columns.insert(info.text(0));
            if (info.integer(1) != 0 && info.integer(2) != 0 && info.integer(3) == 0)
                required << info.text(0);
        }
        for (const char* column : shape.columns)
            if (!columns.contains(QLatin1String(column)))
                foreign();
        for (const QString& column : required)
            if (std::none_of(shape.columns.begin(), shape.columns.end(),
                             [&](const char* known) { return column == QLatin1String(known); }))
                refuse(QStringLiteral("the file was written by a newer version of Vevozozu; its column %1.%2 "
                                      "is unknown to this version")
                           .arg(QLatin1String(shape.name), column));
    }
    return tables.isEmpty();
}

QDateTime dateFromUnixSeconds(double seconds)
{
    constexpr double limit = 9.2e15; // milliseconds well inside 64 bits and QDateTime's range
    const double milliseconds = std::round(seconds * 1000.0);
    if (!std::isfinite(milliseconds) || std::abs(milliseconds) > limit)
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(milliseconds), Qt::UTC);
}

double unixSeconds(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0;
}

std::optional<ContentSource> storedSource(const Statement& row, int column)
{
    if (row.isNull(column))
        return std::nullopt;
    const QString raw = row.text(column);
    // Written by earlier versions for articles that came from a browser.
    if (raw == QLatin1String("url"))
        return ContentSource::browserArticle;
    return contentSourceFromRawValue(raw);
}

// Most items come from a few applications: each distinct stored context is decoded once per read.
class SourceContextReader {
public:
    std::optional<ReadSourceContext> read(const Statement& row, int column)
    {
        if (row.isNull(column))
            return std::nullopt;
        const QByteArray bytes = row.blob(column);
        if (bytes.isEmpty())
            return std::nullopt;
        const auto known = m_decoded.constFind(bytes);
        if (known != m_decoded.constEnd())
            return *known;
        return *m_decoded.insert(bytes, decode(bytes));
    }

private:
    static std::optional<ReadSourceContext> decode(const QByteArray& bytes)
    {
        const auto json = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
        if (json.is_discarded())
            return std::nullopt;
        auto context = readSourceContextFromJson(json);
        return context ? std::optional(std::move(context).value()) : std::nullopt;
    }

    QHash<QByteArray, std::optional<ReadSourceContext>> m_decoded;
};

// A stored id in either letter case; null for NULL or anything that is no UUID.
QUuid storedID(const Statement& row, int column)
{
    const QByteArrayView text = row.utf8(column);
    return text.size() == 36 ? QUuid::fromString(QLatin1StringView(text)) : QUuid();
}

// The text form ids are stored and bound in, as bytes.
QByteArray canonicalID(const QUuid& id)
{
    return id.toByteArray(QUuid::WithoutBraces).toUpper();
}

// Every segment row in one pass, grouped by the item id text it carries: the same rows as a query per
// item that binds the item's canonical id, without ten thousand index lookups. Rows without a valid id
// are passed over.
// The segments refer to their texts in the file; `texts` reads them back.
QHash<QByteArray, QList<PlaylistSegment>> loadSegmentsByItem(sqlite3* db,
                                                             const std::shared_ptr<PlaylistTextSource>& texts)
{
    auto query = orThrow(SQLiteStatement::prepare(db, selectSegments));
    QHash<QByteArray, QList<PlaylistSegment>> segments;
    // Columns from `column` on: the byte count (NULL for no text), the text when short or its start, and
    // the length in UTF-16 units when not short.
    const auto text = [&](const QUuid& id, PlaylistTextField field, int column) {
        const QString head = query.isNull(column + 1) ? QString() : query.text(column + 1);
        if (query.isNull(column + 2))
            return PlaylistText(head);
        return PlaylistText::stored(texts, id, field, query.integer(column + 2), head);
    };
    while (orThrow(query.step())) {
        const QUuid id = storedID(query, 1);
        if (id.isNull() || query.isNull(0))
            continue;
        // A NULL full text reads as an empty one.
        PlaylistText full = query.isNull(3) ? PlaylistText() : text(id, PlaylistTextField::fullText, 3);
        std::optional<PlaylistText> original;
        if (!query.isNull(6))
            original = text(id, PlaylistTextField::originalSourceText, 6);
        segments[query.utf8(0).toByteArray()].append(
            {id, query.integer(2), std::move(full), std::move(original), query.real(9)});
    }
    return segments;
}

// Rows that cannot be read (an id that is no UUID, an unknown source, no readable segment) are left out,
// their keys noted; the other rows load, each with its position as its order.
StoredRows loadItems(sqlite3* db, const std::shared_ptr<PlaylistTextSource>& texts)
{
    auto segments = loadSegmentsByItem(db, texts);
    auto items = orThrow(SQLiteStatement::prepare(db, selectItems));
    SourceContextReader contexts;
    StoredRows result;
    while (orThrow(items.step())) {
        const qint64 key = items.integer(1);
        const QUuid id = storedID(items, 0);
        const auto source = storedSource(items, 3);
        auto item =
            id.isNull() || !source
                ? std::nullopt
                : PlaylistItem::make(id, result.items.size(), items.isNull(2) ? QString() : items.text(2),
                                     *source, contexts.read(items, 4), dateFromUnixSeconds(items.real(5)),
                                     segments.take(canonicalID(id)));
        if (item) {
            result.items.append(std::move(*item));
            result.keys.append(key);
        } else {
            result.unreadableKeys.append(key);
        }
    }
    return result;
}

std::optional<PlaylistPlaybackLocation> loadLocation(sqlite3* db)
{
    auto query = orThrow(SQLiteStatement::prepare(db, selectLocation));
    if (!orThrow(query.step()) || query.isNull(0))
        return std::nullopt;
    const QByteArray bytes = query.blob(0);
    if (bytes.isEmpty())
        return std::nullopt;
    auto location = PlaylistPlaybackLocation::decoded(bytes);
    if (!location)
        throwError({PlaylistStoreError::Kind::decodingFailed, location.error()});
    return std::move(location).value();
}

// A text to write: a restored item's texts may refer to rows that are gone or damaged by now.
QString textToWrite(const PlaylistText& text)
{
    auto loaded = text.load();
    if (!loaded)
        throwError(loaded.error());
    return std::move(loaded).value();
}

void insertSegment(sqlite3* db, const PlaylistSegment& segment, const QUuid& itemID,
                   const PlaylistTextSource* ownTexts)
{
    // A removed segment of this file goes back with the texts its removal kept, never through memory.
    const auto own = [&](const PlaylistText& text) { return text.isStoredIn(ownTexts); };
    if (own(segment.fullText) && (!segment.originalSourceText || own(*segment.originalSourceText))) {
        orThrow(sqliteExecute(db, createRemovedTexts));
        auto insert = orThrow(SQLiteStatement::prepare(db, insertSegmentRowFromRemovedTexts));
        insert.bind(1, segment.id);
        insert.bind(2, itemID);
        insert.bind(3, segment.order);
        insert.bind(4, segment.estimatedDurationSeconds);
        insert.bind(5, segment.id);
        orThrow(insert.run());
        if (sqlite3_changes64(db) == 1)
            return;
        throwError(
            PlaylistStoreError::textUnavailable(QStringLiteral("it is no longer in the Playlist file")));
    }
    auto insert = orThrow(SQLiteStatement::prepare(db, insertSegmentRow));
    insert.bind(1, segment.id);
    insert.bind(2, itemID);
    insert.bind(3, segment.order);
    insert.bind(4, textToWrite(segment.fullText));
    if (segment.originalSourceText)
        insert.bind(5, textToWrite(*segment.originalSourceText));
    else
        insert.bindNull(5);
    insert.bind(6, segment.estimatedDurationSeconds);
    orThrow(insert.run());
}

// The item row at the given order, then its segments.
void insertItem(sqlite3* db, const PlaylistItem& item, qint64 order, const PlaylistTextSource* ownTexts)
{
    auto insert = orThrow(SQLiteStatement::prepare(db, insertItemRow));
    insert.bind(1, item.id());
    insert.bind(2, order);
    insert.bind(3, item.title());
    insert.bind(4, contentSourceRawValue(item.source()));
    if (item.sourceContext())
        insert.bindBlob(5, QByteArray::fromStdString(toJson(*item.sourceContext()).dump()));
    else
        insert.bindNull(5);
    insert.bind(6, unixSeconds(item.createdAt()));
    orThrow(insert.run());
    for (const auto& segment : item.segments())
        insertSegment(db, segment, item.id(), ownTexts);
}

// Changes whenever another connection commits to the file.
qint64 dataVersion(sqlite3* db)
{
    auto query = orThrow(SQLiteStatement::prepare(db, "PRAGMA data_version"));
    orThrow(query.step());
    return query.integer(0);
}

void negateAllOrders(sqlite3* db)
{
    orThrow(sqliteExecute(db, negateOrders));
}

// After a renumbering of the readable rows: the rows the store cannot read (an unknown source, no
// readable segment) are still negated. They go after the readable ones in their former order, so that no
// later key and no later negation brings one onto a key a readable row holds.
QList<qint64> placeUnreadableRowsAfter(sqlite3* db, qsizetype count)
{
    QList<qint64> rows;
    {
        auto query = orThrow(SQLiteStatement::prepare(
            db, "SELECT rowid FROM playlist_items WHERE item_order < 0 ORDER BY item_order DESC"));
        while (orThrow(query.step()))
            rows.append(query.integer(0));
    }
    QList<qint64> keys;
    auto update =
        orThrow(SQLiteStatement::prepare(db, "UPDATE playlist_items SET item_order = ? WHERE rowid = ?"));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        keys.append(orderkeys::renumberedKey(count + i));
        update.reset();
        update.bind(1, keys.back());
        update.bind(2, rows[i]);
        orThrow(update.run());
    }
    return keys;
}

// The key each item of `finalItems` is stored at in `before`, none for an item the file does not hold.
QList<std::optional<qint64>> storedKeysOf(const StoredRows& before, const QList<PlaylistItem>& finalItems)
{
    QHash<QUuid, qint64> storedKey;
    storedKey.reserve(before.items.size());
    for (qsizetype i = 0; i < before.items.size(); ++i)
        storedKey.insert(before.items[i].id(), before.keys[i]);
    QList<std::optional<qint64>> current;
    current.reserve(finalItems.size());
    for (const auto& item : finalItems) {
        const auto it = storedKey.constFind(item.id());
        current.append(it != storedKey.constEnd() ? std::optional(*it) : std::nullopt);
    }
    return current;
}

// Puts the items of `finalItems` (stored at `current`, see storedKeysOf) at the planned keys: the rows
// whose key changes are updated, the items in `added` are inserted. Answers the rows as the file now
// holds them. Without a renumbering this writes only the rows that move or are added; when a moving row
// is to take a key another moving row still holds, they all step out of the way first (to negative keys,
// which no stored row has).
StoredRows storeKeys(sqlite3* db, const StoredRows& before, const QList<PlaylistItem>& finalItems,
                     const QList<std::optional<qint64>>& current, const orderkeys::Plan& plan,
                     const PlaylistTextSource* ownTexts, const QHash<QUuid, PlaylistItem>& added)
{
    StoredRows after{finalItems, plan.keys, before.unreadableKeys};
    auto update = orThrow(SQLiteStatement::prepare(db, updateOrder));
    const auto setKey = [&](const QUuid& id, qint64 key) {
        update.reset();
        update.bind(1, key);
        update.bind(2, id);
        orThrow(update.run());
    };
    if (plan.renumbered) {
        // Every row, unreadable ones too, so that no final key meets a key still stored.
        negateAllOrders(db);
        for (qsizetype i = 0; i < finalItems.size(); ++i) {
            const QUuid id = finalItems[i].id();
            if (const auto it = added.constFind(id); it != added.constEnd())
                insertItem(db, *it, plan.keys[i], ownTexts);
            else
                setKey(id, plan.keys[i]);
        }
        after.unreadableKeys = placeUnreadableRowsAfter(db, finalItems.size());
        return after;
    }

    struct Move {
        QUuid id;
        qint64 from;
        qint64 to;
    };
    QList<Move> moves;
    QSet<qint64> vacated;
    for (qsizetype i = 0; i < finalItems.size(); ++i)
        if (current[i] && *current[i] != plan.keys[i]) {
            moves.append({finalItems[i].id(), *current[i], plan.keys[i]});
            vacated.insert(*current[i]);
        }
    if (std::any_of(moves.begin(), moves.end(), [&](const Move& move) { return vacated.contains(move.to); }))
        for (const Move& move : moves)
            setKey(move.id, -move.from - 1);
    for (const Move& move : moves)
        setKey(move.id, move.to);
    for (qsizetype i = 0; i < finalItems.size(); ++i)
        if (const auto it = added.constFind(finalItems[i].id()); it != added.constEnd())
            insertItem(db, *it, plan.keys[i], ownTexts);
    return after;
}

// The rows of `before` as `finalItems`, in one transaction: the items of `before` keep their keys where
// they can, the items in `added` are new rows.
StoredRows placeItems(sqlite3* db, const StoredRows& before, const QList<PlaylistItem>& finalItems,
                      const PlaylistTextSource* ownTexts, const QHash<QUuid, PlaylistItem>& added = {})
{
    const auto current = storedKeysOf(before, finalItems);
    return storeKeys(db, before, finalItems, current, orderkeys::plan(current, before.unreadableKeys),
                     ownTexts, added);
}

std::optional<PlaylistPlaybackLocation>
validatedLocation(sqlite3* db, const std::optional<PlaylistPlaybackLocation>& location)
{
    if (!location)
        return std::nullopt;
    auto query = orThrow(
        SQLiteStatement::prepare(db, "SELECT 1 FROM playlist_segments WHERE id = ? AND item_id = ? LIMIT 1"));
    query.bind(1, location->segmentID);
    query.bind(2, location->itemID);
    return orThrow(query.step()) ? location : std::nullopt;
}

void writeLocation(sqlite3* db, const std::optional<PlaylistPlaybackLocation>& location)
{
    if (!location) {
        orThrow(sqliteExecute(db, deleteLocation));
        return;
    }
    auto bytes = location->encoded();
    if (!bytes)
        throwError({PlaylistStoreError::Kind::encodingFailed, bytes.error()});
    auto upsert = orThrow(SQLiteStatement::prepare(
        db, "INSERT INTO playlist_state(singleton, location_json) VALUES(1, ?) ON CONFLICT(singleton) "
            "DO UPDATE SET location_json = excluded.location_json"));
    upsert.bindBlob(1, *bytes);
    orThrow(upsert.run());
}

} // namespace

SQLitePlaylistStore::SQLitePlaylistStore(QUrl databaseURL, int busyTimeoutMilliseconds,
                                         qsizetype textCacheBytes)
    : m_databaseURL(std::move(databaseURL)), m_busyTimeoutMilliseconds(busyTimeoutMilliseconds),
      m_texts(std::make_shared<sqlite::SQLitePlaylistTexts>(m_databaseURL.toLocalFile(),
                                                            busyTimeoutMilliseconds, textCacheBytes))
{
}

SQLitePlaylistStore::TextCacheFigures SQLitePlaylistStore::textCacheFigures() const
{
    const auto figures = m_texts->cacheFigures();
    return {figures.texts, figures.bytes};
}

PlaylistSegment SQLitePlaylistStore::referringToStoredTexts(const PlaylistSegment& segment) const
{
    PlaylistSegment out = segment;
    const auto refer = [&](const PlaylistText& text, PlaylistTextField field) {
        return text.isHeldWhole() && !text.isEmpty()
                   ? PlaylistText::stored(m_texts, segment.id, field, text.size(), text.preview())
                   : text;
    };
    out.fullText = refer(segment.fullText, PlaylistTextField::fullText);
    if (segment.originalSourceText)
        out.originalSourceText = refer(*segment.originalSourceText, PlaylistTextField::originalSourceText);
    return out;
}

SQLitePlaylistStore::~SQLitePlaylistStore() = default;

// One operation at a time; a failure inside becomes the operation's error, after the transaction it was
// in has rolled back.
template <class Fn> auto SQLitePlaylistStore::guarded(Fn&& operation)
{
    using Value = std::invoke_result_t<Fn&, sqlite3*>;
    using Out = std::conditional_t<std::is_void_v<Value>, Unit, Value>;
    std::lock_guard guard(m_lock);
    try {
        sqlite3* db = openDatabase();
        if constexpr (std::is_void_v<Value>) {
            operation(db);
            return Result<Out, PlaylistStoreError>(Unit{});
        } else {
            return Result<Out, PlaylistStoreError>(operation(db));
        }
    } catch (const StoreFailure& failure) {
        return Result<Out, PlaylistStoreError>(fail(failure.error));
    }
}

sqlite3* SQLitePlaylistStore::openDatabase()
{
    if (m_database.isOpen())
        return m_database.handle();
    const QString path = m_databaseURL.toLocalFile();
    const QString folder = QFileInfo(path).absolutePath();
    if (auto created = createOwnerOnlyFolder(folder); !created) {
        const QString why = created.error();
        throwError({PlaylistStoreError::Kind::fileSystemFailed,
                    QStringLiteral("Could not create the folder %1: %2").arg(folder, why),
                    QStringLiteral("the folder %1 could not be made: %2").arg(folder, why)});
    }
    // Every text read is in it: its user's alone, and SQLite gives its journals the database's mode. A
    // file that cannot be made or narrowed here is left to the open, which says why.
    std::optional<FileError> writeRefusal;
    if (auto made = createOwnerOnlyFile(path); !made)
        writeRefusal = made.error();

    // The store's own lock serialises every use of the connection, so SQLite's per-call mutex is not needed.
    // The busy timeout comes with the open, so that reading the schema already waits out another writer.
    auto opened = SQLiteDatabase::open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                       m_busyTimeoutMilliseconds);
    if (!opened)
        throwError(openFailure(opened.error(), writeRefusal));
    sqlite3* db = opened->handle();
    try {
        sqlite::registerTextFunctions(db);
        orThrow(sqliteExecute(db, "PRAGMA foreign_keys = ON"));
        const bool fresh = checkSchemaIsOurs(db);
        orThrow(sqliteExecute(db, "PRAGMA journal_mode = WAL"));
        for (const char* create : {createItems, createSegments, createState})
            orThrow(sqliteExecute(db, create));
        // The previous run's removals can no longer be undone.
        orThrow(sqliteExecute(db, "DROP TABLE IF EXISTS playlist_removed_texts"));
        // Files from before the stamp read as version 0 and stay as they are.
        if (fresh)
            orThrow(sqliteExecute(
                db, ("PRAGMA user_version = " + QByteArray::number(schemaVersion)).constData()));
    } catch (const StoreFailure& failure) {
        // Not kept: a connection without its settings or tables would serve every later operation; the
        // next one opens again (the lock of another process may be gone by then).
        throwError(failure.cause ? openFailure(*failure.cause, writeRefusal) : failure.error);
    }
    m_database = std::move(opened).value();
    return m_database.handle();
}

SQLitePlaylistStore::KnownItems SQLitePlaylistStore::storedItems(sqlite3* db)
{
    const qint64 version = dataVersion(db);
    if (!m_known || m_known->dataVersion != version)
        m_known = KnownItems{loadItems(db, m_texts), version};
    return *m_known;
}

qint64 SQLitePlaylistStore::keyAfterEveryRow(sqlite3* db)
{
    const auto highest = [db]() -> std::optional<qint64> {
        auto query = orThrow(SQLiteStatement::prepare(db, "SELECT MAX(item_order) FROM playlist_items"));
        orThrow(query.step());
        return query.isNull(0) ? std::nullopt : std::optional(query.integer(0));
    };
    auto last = highest();
    if (!last)
        return orderkeys::firstKey;
    // No room left above (after a great many moves to the end, or keys another writer left): the rows
    // are spaced out again first.
    if (*last > orderkeys::highestKey - orderkeys::spacing) {
        const auto known = storedItems(db);
        const auto& rows = known.rows;
        storeKeys(db, rows, rows.items, storedKeysOf(rows, rows.items),
                  orderkeys::renumbering(rows.items.size()), m_texts.get(), {});
        last = highest();
    }
    return std::max<qint64>(*last + orderkeys::spacing, 0);
}

Result<PlaylistSnapshot, PlaylistStoreError> SQLitePlaylistStore::loadSnapshot()
{
    return guarded([this](sqlite3* db) {
        // One read transaction, so the items and the cursor come from the same committed state.
        orThrow(sqliteExecute(db, "BEGIN"));
        struct EndRead {
            sqlite3* db;
            ~EndRead() { (void)sqliteExecute(db, "COMMIT"); }
        } end{db};
        m_known = KnownItems{loadItems(db, m_texts), dataVersion(db)};
        return PlaylistSnapshot{m_known->rows.items, loadLocation(db)};
    });
}

Status<PlaylistStoreError> SQLitePlaylistStore::appendItem(const PlaylistItem& item)
{
    return guarded([&](sqlite3* db) {
        m_known.reset(); // the item as the file keeps it is read on the next need
        auto transaction = orThrow(SQLiteTransaction::begin(db));
        insertItem(db, item, keyAfterEveryRow(db), m_texts.get());
        orThrow(transaction.commit());
        m_known.reset();
    });
}

Status<PlaylistStoreError> SQLitePlaylistStore::appendSegment(const PlaylistSegment& segment,
                                                              const QUuid& itemID)
{
    return guarded([&](sqlite3* db) {
        auto query =
            orThrow(SQLiteStatement::prepare(db, "SELECT 1 FROM playlist_items WHERE id = ? LIMIT 1"));
        query.bind(1, itemID);
        if (!orThrow(query.step()))
            throwError(PlaylistStoreError::itemNotFound());
        m_known.reset();
        insertSegment(db, segment, itemID, m_texts.get());
    });
}

Status<PlaylistStoreError> SQLitePlaylistStore::updateEstimatedDuration(const QUuid& segmentID,
                                                                        double seconds)
{
    return guarded([&](sqlite3* db) {
        auto update = orThrow(SQLiteStatement::prepare(
            db, "UPDATE playlist_segments SET estimated_duration_seconds = ? WHERE id = ?"));
        update.bind(1, seconds);
        update.bind(2, segmentID);
        orThrow(update.run());
        if (sqlite3_changes64(db) != 1)
            throwError(PlaylistStoreError::itemNotFound());
        // A double reads back exactly as it was bound.
        if (m_known)
            for (auto& item : m_known->rows.items)
                item = item.updatingSegment(segmentID, seconds);
    });
}

Result<PlaylistSnapshot, PlaylistStoreError> SQLitePlaylistStore::reorderItems(const QList<QUuid>& itemIDs)
{
    return guarded([&](sqlite3* db) {
        auto transaction = orThrow(SQLiteTransaction::begin(db));
        const auto known = storedItems(db);
        auto reordered = reorderedItems(known.rows.items, itemIDs);
        if (!reordered)
            throwError(reordered.error());
        auto stored = placeItems(db, known.rows, *reordered, m_texts.get());
        PlaylistSnapshot snapshot{*reordered, loadLocation(db)};
        orThrow(transaction.commit());
        m_known = KnownItems{std::move(stored), known.dataVersion};
        return snapshot;
    });
}

Result<PlaylistSnapshot, PlaylistStoreError>
SQLitePlaylistStore::removeItems(const QSet<QUuid>& itemIDs,
                                 const std::optional<PlaylistPlaybackLocation>& currentLocation)
{
    return guarded([&](sqlite3* db) {
        auto transaction = orThrow(SQLiteTransaction::begin(db));
        const auto known = storedItems(db);
        // The rows that stay keep their keys.
        StoredRows remaining{{}, {}, known.rows.unreadableKeys};
        for (qsizetype i = 0; i < known.rows.items.size(); ++i)
            if (!itemIDs.contains(known.rows.items[i].id())) {
                remaining.items.append(known.rows.items[i].withOrder(remaining.items.size()));
                remaining.keys.append(known.rows.keys[i]);
            }
        {
            orThrow(sqliteExecute(db, createRemovedTexts));
            auto keep = orThrow(SQLiteStatement::prepare(db, keepRemovedTexts));
            auto remove = orThrow(SQLiteStatement::prepare(db, "DELETE FROM playlist_items WHERE id = ?"));
            for (const QUuid& id : itemIDs) {
                keep.reset();
                keep.bind(1, id);
                orThrow(keep.run());
                remove.reset();
                remove.bind(1, id);
                orThrow(remove.run());
            }
        }
        const auto location = validatedLocation(db, currentLocation);
        writeLocation(db, location);
        PlaylistSnapshot snapshot{remaining.items, location};
        orThrow(transaction.commit());
        m_known = KnownItems{std::move(remaining), known.dataVersion};
        return snapshot;
    });
}

Result<PlaylistSnapshot, PlaylistStoreError>
SQLitePlaylistStore::restoreItems(const QList<PlaylistItem>& items, const QList<QUuid>& orderedItemIDs,
                                  const std::optional<PlaylistPlaybackLocation>& currentLocation)
{
    return guarded([&](sqlite3* db) {
        auto transaction = orThrow(SQLiteTransaction::begin(db));
        const auto known = storedItems(db);
        auto merged = restoredItems(known.rows.items, items, orderedItemIDs);
        if (!merged)
            throwError(merged.error());
        QHash<QUuid, PlaylistItem> added;
        for (const auto& item : items)
            added.insert(item.id(), item);
        placeItems(db, known.rows, *merged, m_texts.get(), added);
        const auto location = validatedLocation(db, currentLocation);
        writeLocation(db, location);
        // The restored items as the file now keeps them.
        auto stored = loadItems(db, m_texts);
        PlaylistSnapshot snapshot{stored.items, location};
        orThrow(transaction.commit());
        m_known = KnownItems{std::move(stored), known.dataVersion};
        return snapshot;
    });
}

Status<PlaylistStoreError>
SQLitePlaylistStore::saveLocation(const std::optional<PlaylistPlaybackLocation>& location)
{
    return guarded([&](sqlite3* db) {
        if (!location) {
            orThrow(sqliteExecute(db, deleteLocation));
            return;
        }
        // A location that no longer names a stored segment keeps the one saved before.
        if (const auto valid = validatedLocation(db, location))
            writeLocation(db, valid);
    });
}

} // namespace vz
