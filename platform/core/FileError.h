#pragma once
// Why a file operation failed: the sentence for the user, and the cause the system gave when it is one the
// user can act on. The cause comes from the errno of the call that failed, never from the sentence.

#include "shared-identity/Result.h"

#include <QString>

namespace vz {

struct FileError {
    enum class Cause {
        other,
        readOnly, // the disk is mounted read-only, or there is no permission to write (EROFS, EACCES, EPERM)
        diskFull, // ENOSPC, EDQUOT
    };

    FileError() = default;
    explicit FileError(QString message, Cause cause = Cause::other)
        : message(std::move(message)), cause(cause)
    {
    }
    // The message with the cause of errno code.
    static FileError fromErrno(QString message, int code)
    {
        return FileError(std::move(message), causeOf(code));
    }
    static Cause causeOf(int code);

    bool isReadOnly() const { return cause == Cause::readOnly; }

    QString message;
    Cause cause = Cause::other;

    bool operator==(const FileError&) const = default;
};

// The sentence alone, for callers whose errors are sentences.
inline Status<QString> sentenceOnly(const Status<FileError>& status)
{
    if (status)
        return Unit{};
    return fail(status.error().message);
}

} // namespace vz
