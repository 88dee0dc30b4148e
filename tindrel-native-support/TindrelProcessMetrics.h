#pragma once
// The resident memory of the running process, as the service's status reports it.

#include <QString>

#include <optional>

namespace vz::TindrelProcessMetrics {

// Resident pages from /proc/self/statm times the page size; none when it cannot be read.
std::optional<quint64> currentProcessResidentMemoryBytes();
// The same from a statm text, for tests.
std::optional<quint64> residentMemoryBytesFromStatm(const QByteArray& statm, quint64 pageSize);

} // namespace vz::TindrelProcessMetrics
