#pragma once
// Free space of the volume that holds a path.

#include <QString>
#include <optional>

namespace vz {

// Bytes an unprivileged user may still write on the volume of path (or of its deepest existing
// ancestor, for a folder not made yet); none when the system does not say.
std::optional<qint64> volumeAvailableCapacity(const QString& path);

} // namespace vz
