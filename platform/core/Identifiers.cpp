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
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)) + referenceDateUnixSeconds * 1000,
                                          Qt::UTC);
}

} // namespace vz
