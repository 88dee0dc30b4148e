#pragma once
// A thin layer over SQLite's C API for the Playlist store: one prepared statement with bound parameters,
// finalized by its destructor, and a BEGIN IMMEDIATE transaction that rolls back unless committed.
// Failures throw StoreFailure with SQLite's message, read right after the failing call; the store turns
// it into its Result at the edge of each operation.

#include "Vevozozu/playlist/PlaylistStoreError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUuid>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace vz::sqlite {

struct StoreFailure {
    PlaylistStoreError error;
};

// The connection's last failure for the user: what went wrong in plain words for the causes a user can
// act on (a lock held elsewhere, a read-only, damaged or foreign file, a full disk), with SQLite's own
// message after it; SQLite's message alone for the rest (a constraint, a trigger's refusal).
QString failureMessage(sqlite3* db);
// The plain words alone ("the file is read-only"), or nothing for causes without them.
std::optional<QString> failureReason(sqlite3* db);
// The connection's last failure as the store reports a failed statement: the message, and the plain words
// as its cause.
PlaylistStoreError statementFailure(sqlite3* db);

[[noreturn]] void throwStatementFailed(sqlite3* db);
// Runs statements that take no parameters (PRAGMA, CREATE, BEGIN ...).
void execute(sqlite3* db, const char* sql);

class Statement {
public:
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const QString& text);
    // The canonical upper-case text form.
    void bind(int index, const QUuid& id);
    void bind(int index, qint64 value);
    void bind(int index, double value);
    void bindBlob(int index, const QByteArray& bytes);
    void bindNull(int index);

    // true for a row, false when the statement is done; anything else throws.
    bool step();
    // For a write: the step must finish the statement.
    void run();
    // Ready for the next set of parameters.
    void reset();

    bool isNull(int column) const;
    QString text(int column) const;
    // The column's text as SQLite holds it, valid until the next step.
    QByteArrayView utf8(int column) const;
    QByteArray blob(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;

private:
    void check(int resultCode) const;

    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};

class Transaction {
public:
    explicit Transaction(sqlite3* db); // BEGIN IMMEDIATE
    ~Transaction();                    // ROLLBACK unless committed; a failing rollback is dropped
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    sqlite3* m_db;
    bool m_open = true;
};

} // namespace vz::sqlite
