/*
 * Sorts SQLite errors by result code into plain words, with SQLite's own message standing alone
 * for the codes left over. The read-only test decides both the wording and the fileIsReadOnly
 * flag, so the two agree. A failed orThrow ends in throwStatementFailed, which packs the finished
 * store error together with the SQLite error it came from.
 */
#include "Vevozozu/playlist/detail/PlaylistStoreFailure.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>

namespace vz::sqlite {

bool isReadOnlyFailure(const SQLiteError& error)
{
    // The low byte is the primary result code, so extended codes fall in with their family: 266, a
    // failed read, masks to 10, SQLITE_IOERR.
    switch (error.code & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return true;
    case SQLITE_CANTOPEN:
        // SQLite says only "unable to open"; the system's refusal of the file or of the journal beside it
        // is what the user can act on.
        return error.systemErrno == EROFS || error.systemErrno == EACCES || error.systemErrno == EPERM;
    default:
        return false;
    }
}

std::optional<QString> failureReason(const SQLiteError& error)
{
    // Asked before the switch because SQLITE_CANTOPEN can mean either: with EACCES it is reported
    // as read-only, otherwise as a file that cannot be opened.
    if (isReadOnlyFailure(error))
        return QStringLiteral("the file is read-only");
    switch (error.code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("another program holds it locked");
    case SQLITE_CANTOPEN:
        return QStringLiteral("the file cannot be opened");
    case SQLITE_NOTADB:
        return QStringLiteral("the file is not a database");
    case SQLITE_CORRUPT:
        return QStringLiteral("the file is damaged");
    case SQLITE_FULL:
        if (!error.path.isEmpty())
            return QStringLiteral("no space is left on the disk that holds %1")
                .arg(QFileInfo(error.path).absolutePath());
        return QStringLiteral("the disk is full");
    case SQLITE_IOERR:
        return QStringLiteral("the disk could not read or write it");
    default:
        return std::nullopt;
    }
}

QString failureMessage(const SQLiteError& error)
{
    const auto reason = failureReason(error);
    if (!reason)
        return error.message;
    return QStringLiteral("The Playlist database could not be used: %1 (%2).").arg(*reason, error.message);
}

PlaylistStoreError statementFailure(const SQLiteError& error)
{
    // A cause without plain words leaves the reason empty, and the message is then SQLite's alone.
    PlaylistStoreError failure =
        PlaylistStoreError::statementFailed(failureMessage(error), failureReason(error).value_or(QString()));
    failure.fileIsReadOnly = isReadOnlyFailure(error);
    return failure;
}

void throwStatementFailed(const SQLiteError& error)
{
    throw StoreFailure{statementFailure(error), error};
}

} // namespace vz::sqlite
