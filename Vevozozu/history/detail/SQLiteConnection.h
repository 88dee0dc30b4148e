#pragma once
// A thin layer over SQLite's C API for the History database: scripts, one prepared statement with bound
// parameters (finalized in every case), and the error each failing call gives, carrying SQLite's own
// message read right after the call.

#include "Vevozozu/history/HistoryEntryStoring.h"

#include <QString>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace vz::history_sqlite {

using Error = HistoryEntryStoreError;

// The connection's last message, or "Unknown SQLite error" without a connection or a message.
QString message(sqlite3* db);

// Runs statements without parameters; stepFailed on any failure.
Status<Error> execute(sqlite3* db, const QString& script);

class Statement {
public:
    // prepareFailed when the text does not prepare.
    static Result<std::unique_ptr<Statement>, Error> prepare(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const QString& text);
    void bind(int index, const std::optional<QString>& text);
    void bind(int index, qint64 value);
    void bind(int index, const std::optional<qint64>& value);
    void bind(int index, double value);
    void bind(int index, const std::optional<double>& value);
    void bindNull(int index);

    // true for a row, false when done; stepFailed otherwise (a failed bind shows here too).
    Result<bool, Error> step();
    // A write: the step must finish the statement.
    Status<Error> run();
    // A row's text column; empty for NULL.
    QString text(int column) const;
    qint64 integer(int column) const;
    bool isNull(int column) const;

private:
    Statement(sqlite3* db, sqlite3_stmt* statement) : m_db(db), m_statement(statement) {}

    sqlite3* m_db;
    sqlite3_stmt* m_statement;
    std::optional<Error> m_bindFailure;
};

} // namespace vz::history_sqlite
