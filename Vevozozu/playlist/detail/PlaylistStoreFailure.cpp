#include "Vevozozu/playlist/detail/PlaylistStoreFailure.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace vz::sqlite {

std::optional<QString> failureReason(const SQLiteError& error)
{
    switch (error.code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("another program holds it locked");
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return QStringLiteral("the file is read-only");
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
    return PlaylistStoreError::statementFailed(failureMessage(error),
                                               failureReason(error).value_or(QString()));
}

void throwStatementFailed(const SQLiteError& error)
{
    throw StoreFailure{statementFailure(error), error};
}

} // namespace vz::sqlite
