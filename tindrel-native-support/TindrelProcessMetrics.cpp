/*
 * Reads the process's own statm line, checks the system's page size, and leaves parsing and
 * multiplication to a helper that touches no system state, so the arithmetic can run on given
 * text.
 */
#include "tindrel-native-support/TindrelProcessMetrics.h"

#include <QByteArrayList>
#include <QFile>

#include <unistd.h>

namespace vz::TindrelProcessMetrics {

std::optional<quint64> residentMemoryBytesFromStatm(const QByteArray& statm, quint64 pageSize)
{
    // Fields: size resident shared text lib data dt, in pages.
    const QByteArrayList fields = statm.simplified().split(' ');
    if (fields.size() < 2)
        return std::nullopt;
    bool ok = false;
    const quint64 pages = fields[1].toULongLong(&ok);
    if (!ok || pageSize == 0)
        return std::nullopt;
    // With a page size of 4096, "12000 3000 ..." gives 3000 * 4096 = 12288000 bytes.
    return pages * pageSize;
}

std::optional<quint64> currentProcessResidentMemoryBytes()
{
    QFile file(QStringLiteral("/proc/self/statm"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pageSize <= 0)
        return std::nullopt;
    return residentMemoryBytesFromStatm(file.read(4096), quint64(pageSize));
}

} // namespace vz::TindrelProcessMetrics
