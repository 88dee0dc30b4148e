#pragma once

#include <QString>
#include <optional>

namespace vz::tindrel::detail {

// Whole-string base-10 conversion: optional sign, ASCII digits only, nothing on overflow.
inline std::optional<qint64> parseWholeInteger(const QString& s)
{
    qsizetype i = 0;
    if (i < s.size() && (s.at(i) == u'+' || s.at(i) == u'-'))
        ++i;
    if (i == s.size())
        return std::nullopt;
    for (qsizetype j = i; j < s.size(); ++j)
        if (s.at(j) < u'0' || s.at(j) > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 v = s.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

} // namespace vz::tindrel::detail
