#pragma once
// Unpacking a downloaded gzip-compressed tar archive without trusting it: only plain files and folders
// below the destination are written. An absolute path, a ".." component, a link or any other kind of
// entry fails the whole extraction, so a hostile archive cannot write outside the folder or plant a link
// that a later write would follow.

#include "shared-identity/Result.h"

#include <QString>

namespace vz {

// Extracts into destinationFolder, which must exist and should be empty (a fresh temporary folder that
// the caller renames into place once this succeeds). On failure the folder may hold part of the
// archive; the caller removes it. Files get mode 0644, or 0755 when the archive marks them executable.
Status<QString> extractTarGzSafely(const QString& archivePath, const QString& destinationFolder);

} // namespace vz
