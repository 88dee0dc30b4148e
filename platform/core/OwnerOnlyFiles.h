#pragma once
// The program's own folders and files are its user's alone: folders 0700, files 0600. What it makes is made
// so from the start (no moment at which another user could open it); what an earlier version left wider is
// narrowed when the program starts. Links are never followed and never changed, so nothing outside the
// program's folders is touched through one.

#include "platform/core/FileError.h"
#include "shared-identity/Result.h"

#include <QString>

namespace vz {

// Creates folder and its missing parents, each one made 0700; folders that exist keep their mode.
Status<QString> createOwnerOnlyFolder(const QString& folder);

// Creates an empty 0600 file at path when there is none, and narrows an existing one of ours to its
// owner; a link at path is refused. For a store that another library creates (SQLite copies the database
// file's mode to its journal and write-ahead log). A file that cannot be opened for writing fails with the
// system's cause (a read-only disk or file).
Status<FileError> createOwnerOnlyFile(const QString& path);

// Narrows every folder (to 0700) and regular file (to 0600, keeping an owner's execute bit) at and below
// root that belongs to this user, never following a link and never changing one. The root is narrowed
// last, and only when all below it was: a root that is already its owner's alone is taken as done and not
// walked, so a large tree costs its walk once (20,500 files: 0.38 s narrowing all, 0.11 s with nothing to
// narrow, 0.1 ms once done). A missing root is no error.
// Something that cannot be narrowed is passed over; the first such failure is returned after the rest of
// the tree is done, and the root stays as it was, so the next call tries again.
Status<QString> restrictTreeToOwner(const QString& root);

} // namespace vz
