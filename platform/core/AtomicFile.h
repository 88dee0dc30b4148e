#pragma once
// Every file write in the system goes through here: write to a temporary in the same folder, then rename.

#include <QByteArray>
#include <QString>

namespace vz {

// Writes all of data to an open descriptor, again after interruptions; false with errno set (ENOSPC for
// a write that takes nothing).
bool writeAllToFile(int fd, const QByteArray& data);
// Puts what was written to the descriptor on the disk before it is renamed into place; false with errno.
bool syncToDisk(int fd);

// Why a write into folder failed, for a sentence: the causes a user can act on name the folder (no space
// left, a read-only disk, no permission), the rest are the system's words (systemText when it says more
// than "Unknown error").
QString writeFailureReason(const QString& folder, int code, const QString& systemText = {});

// Writes data to path atomically, creating missing parent folders (0700). A new file is 0600, an existing
// one keeps its mode. On failure the previous content stays and the reason (writeFailureReason) is
// returned in *error, the errno of the step that failed in *code. A link at path is written through.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr,
                         int* code = nullptr);

// The same into the directory entry itself (always a new 0600 file), for folders other programs can put
// links into: a link at
// path is replaced, never followed. With `exclusive` the write fails when any entry of that name exists,
// a dangling link included, and nothing is replaced. The parent folder must exist.
bool writeFileEntryAtomically(const QString& path, const QByteArray& data, bool exclusive,
                              QString* error = nullptr, int* code = nullptr);

} // namespace vz
