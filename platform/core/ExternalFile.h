#pragma once
// The one way to read a file that another program of the user can write (a hand-off file, an inbox
// envelope, a cache manifest, a draft): only a regular file is read, never a link, a folder, a FIFO or a
// device; no link below the folder it lives in is followed; the open never blocks (a FIFO is opened
// non-blocking and refused once its type is known); and at most a cap that fits the format is read, so
// a link to /dev/zero or a file grown by gigabytes costs no more than the cap.

#include "shared-identity/Result.h"

#include <QByteArray>
#include <QString>

namespace vz {

struct ExternalFileError {
    enum class Kind {
        missing,        // no entry of that name, or a folder on the way is missing
        notRegularFile, // a link (the file or a folder on the way), a folder, a FIFO, a socket or a device
        tooLarge,       // more than the cap
        unreadable,     // the system refused the open or the read
    };
    Kind kind = Kind::unreadable;
    QString reason; // what went wrong, without the path: "it is larger than 16384 bytes"

    bool operator==(const ExternalFileError&) const = default;
};

// The whole file at `path`, at most maximumBytes. With `folder`, the path must lie below it, and every
// step below it (folders and the file) must be a real entry, not a link; without one, only the file
// itself must not be a link. The folder itself is opened as named.
Result<QByteArray, ExternalFileError> readExternalFile(const QString& path, qint64 maximumBytes,
                                                       const QString& folder = {});

// Adds data at the end of the existing regular file at `path` and forces it to storage, by the same rule
// as readExternalFile: never through a link below `folder` (or, without one, at the file), never into a
// FIFO or a device, and the open never waits.
Status<ExternalFileError> appendToExternalFile(const QString& path, const QByteArray& data,
                                               const QString& folder = {});

// For a file read in place rather than whole (audio read in blocks, with seeks): a descriptor open for
// reading on the regular file at `path`, which the caller owns. The same rule of no waiting on a FIFO and
// nothing but a regular file, but links are followed, since such a file may be one the user named.
Result<int, ExternalFileError> openExternalFileInPlace(const QString& path);

} // namespace vz
