#include "platform/core/Identifiers.h"

#include <cmath>

namespace vz {

QString uuidString(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

QUuid newUuid()
{
    return QUuid::createUuid();
}

QUuid parseUuid(const QString& text)
{
    if (text.size() != 36)
        return {};
    return QUuid::fromString(text);
}

double secondsSinceReferenceDate(const QDateTime& time)
{
    return double(time.toMSecsSinceEpoch() - referenceDateUnixSeconds * 1000) / 1000.0;
}

QDateTime dateFromReferenceSeconds(double seconds)
{
    if (!std::isfinite(seconds))
        return {};
    // Outside the range of a 64-bit millisecond count the conversion and the offset would overflow.
    constexpr qint64 offset = referenceDateUnixSeconds * 1000;
    constexpr double limit = 9223372036854775808.0; // 2^63
    const double milliseconds = std::round(seconds * 1000.0);
    if (!(milliseconds >= -limit && milliseconds < limit - double(offset)))
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(milliseconds) + offset, Qt::UTC);
}

} // namespace vz
