#pragma once
// Reads a small kernel or distribution file whole; nothing when it cannot be opened.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

namespace vz::detail {

inline std::optional<QByteArray> readSystemFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.read(256 * 1024);
}

} // namespace vz::detail
