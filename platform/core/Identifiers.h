#pragma once
// Identifiers and dates as the system stores them.

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace vz {

// UUIDs are written in upper case without braces ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").
QString uuidString(const QUuid& uuid);
QUuid newUuid();
// Accepts upper or lower case; returns a null QUuid for anything else.
QUuid parseUuid(const QString& text);
// The order of uuidString's text, without making it: for sorting large lists by their identifiers.
bool uuidTextLess(const QUuid& a, const QUuid& b);

// Seconds since 2001-01-01T00:00:00Z, the reference date of stored time stamps.
inline constexpr qint64 referenceDateUnixSeconds = 978307200;
double secondsSinceReferenceDate(const QDateTime& time);
QDateTime dateFromReferenceSeconds(double seconds);

} // namespace vz
