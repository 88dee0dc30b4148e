/*
 * Sorts errno codes into causes a user can act on; 0 and unlisted codes become other.
 */
#include "platform/core/FileError.h"

#include <cerrno>

namespace vz {

FileError::Cause FileError::causeOf(int code)
{
    switch (code) {
    case EROFS:
    case EACCES:
    case EPERM:
        return Cause::readOnly;
    case ENOSPC:
    case EDQUOT:
        return Cause::diskFull;
    default:
        return Cause::other;
    }
}

} // namespace vz
