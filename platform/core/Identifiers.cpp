#include "platform/core/Identifiers.h"

#include <algorithm>
#include <iterator>

#include <cmath>

namespace vz {

QString uuidString(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

bool uuidTextLess(const QUuid& a, const QUuid& b)
{
    // Fixed-width hexadecimal, digits before letters: the text compares as the fields do, most
    // significant first.
    if (a.data1 != b.data1)
        return a.data1 < b.data1;
    if (a.data2 != b.data2)
        return a.data2 < b.data2;
    if (a.data3 != b.data3)
        return a.data3 < b.data3;
    return std::lexicographical_compare(std::begin(a.data4), std::end(a.data4), std::begin(b.data4),
                                        std::end(b.data4));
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
