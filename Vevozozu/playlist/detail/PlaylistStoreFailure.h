#pragma once
// How the Playlist store reports SQLite's failures. Its operations read as straight-line code over the
// shared SQLite layer (platform/sqlite): a failed call throws StoreFailure through orThrow, and the store
// turns it into its Result at the edge of each operation, after the transaction it was in has rolled back.

#include "Vevozozu/playlist/PlaylistStoreError.h"
#include "platform/sqlite/SQLiteDatabase.h"

#include <QString>
#include <optional>

namespace vz::sqlite {

struct StoreFailure {
    PlaylistStoreError error;
    std::optional<SQLiteError> cause; // set when SQLite refused a call
};

// Whether SQLite, or the system call under it, refused a write to the file or to its folder.
bool isReadOnlyFailure(const SQLiteError& error);
// What went wrong in plain words for the causes a user can act on (a lock held elsewhere, a read-only,
// damaged or foreign file, a full disk), or nothing for the rest (a constraint, a trigger's refusal).
std::optional<QString> failureReason(const SQLiteError& error);
// The failure for the user: the plain words with SQLite's own message after it, or SQLite's message alone.
QString failureMessage(const SQLiteError& error);
// A failed statement as the store reports it: the message, and the plain words as its cause.
PlaylistStoreError statementFailure(const SQLiteError& error);

[[noreturn]] void throwStatementFailed(const SQLiteError& error);

template <class T> T orThrow(Result<T, SQLiteError> result)
{
    if (!result)
        throwStatementFailed(result.error());
    return std::move(result).value();
}

inline void orThrow(const Status<SQLiteError>& status)
{
    if (!status)
        throwStatementFailed(status.error());
}

} // namespace vz::sqlite
