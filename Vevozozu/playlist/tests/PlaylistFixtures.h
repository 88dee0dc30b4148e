#pragma once
// Small Playlist values for the tests: items with n segments, built by id.

#include "Vevozozu/playlist/PlaylistItem.h"
#include "Vevozozu/playlist/PlaylistPlaybackLocation.h"
#include "platform/core/Identifiers.h"

#include <QDateTime>
#include <QUuid>

#include <ostream>

// Test failures show text, not code units.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace vz::test {

inline QDateTime fixedTime(qint64 offsetSeconds = 0)
{
    return QDateTime::fromSecsSinceEpoch(1'700'000'000 + offsetSeconds, Qt::UTC);
}

inline PlaylistSegment segment(qint64 order, const QString& text, const QUuid& id = QUuid::createUuid())
{
    return {id, order, text, std::nullopt, 1.0 + double(order)};
}

inline PlaylistItem item(const QUuid& id, qint64 order, int segmentCount = 1,
                         const QString& title = QStringLiteral("Title"))
{
    QList<PlaylistSegment> segments;
    for (int i = 0; i < segmentCount; ++i)
        segments.append(segment(i, QStringLiteral("Text %1 of %2.").arg(i).arg(title)));
    return *PlaylistItem::make(id, order, title, ContentSource::clipboard, std::nullopt, fixedTime(order),
                               segments);
}

inline PlaylistPlaybackLocation locationIn(const PlaylistItem& item, qsizetype segment = 0)
{
    return {item.id(), item.segments().at(segment).id, 3, 0, 1.5, std::nullopt};
}

inline QList<QUuid> ids(const QList<PlaylistItem>& items)
{
    QList<QUuid> out;
    for (const auto& i : items)
        out.append(i.id());
    return out;
}

inline QList<qint64> orders(const QList<PlaylistItem>& items)
{
    QList<qint64> out;
    for (const auto& i : items)
        out.append(i.order());
    return out;
}

} // namespace vz::test
