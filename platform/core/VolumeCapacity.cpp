#include "platform/core/VolumeCapacity.h"

#include <QFile>
#include <QFileInfo>

#include <limits>
#include <sys/statvfs.h>

namespace vz {

std::optional<qint64> volumeAvailableCapacity(const QString& path)
{
    QString existing = QFileInfo(path).absoluteFilePath();
    while (!QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            return std::nullopt;
        existing = parent;
    }
    struct statvfs volume {};
    if (::statvfs(QFile::encodeName(existing).constData(), &volume) != 0)
        return std::nullopt;
    const auto blocks = static_cast<unsigned long long>(volume.f_bavail);
    const auto blockSize =
        static_cast<unsigned long long>(volume.f_frsize ? volume.f_frsize : volume.f_bsize);
    if (blockSize != 0 &&
        blocks > static_cast<unsigned long long>(std::numeric_limits<qint64>::max()) / blockSize)
        return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(blocks * blockSize);
}

} // namespace vz
