/*
 * Keeps the inputs in a presentation record and a width, and computes the drawn values from them
 * on each read through the geometry functions. A setter returns early when its value is unchanged
 * and otherwise emits the one shared signal, which makes QML bindings read the derived properties
 * again. Nothing derived is cached, so the inputs can be set in any order.
 */
#include "Vevozozu/player-chrome/ReadNowPlaylistNavigatorTrackModel.h"

#include <QVariantMap>
#include <algorithm>
#include <cmath>

namespace vz {

namespace nav = readNowPlaylistNavigator;

void ReadNowPlaylistNavigatorTrackModel::setItemCount(int count)
{
    if (m_navigator.itemCount == count)
        return;
    m_navigator.itemCount = count;
    emit inputChanged();
}

void ReadNowPlaylistNavigatorTrackModel::setCurrentIndex(int index)
{
    // Compared after conversion, so going from -1 to -5 is no change: both mean none.
    if (m_navigator.currentIndex == fromInt(index))
        return;
    m_navigator.currentIndex = fromInt(index);
    emit inputChanged();
}

void ReadNowPlaylistNavigatorTrackModel::setTargetIndex(int index)
{
    if (m_navigator.targetIndex == fromInt(index))
        return;
    m_navigator.targetIndex = fromInt(index);
    emit inputChanged();
}

void ReadNowPlaylistNavigatorTrackModel::setTrackWidth(double width)
{
    if (m_width == width)
        return;
    m_width = width;
    emit inputChanged();
}

QVariantList ReadNowPlaylistNavigatorTrackModel::landmarks() const
{
    QVariantList list;
    const qsizetype n = m_navigator.itemCount;
    for (const auto& l : ReadNowPlaylistNavigatorLandmark::landmarks(n, m_navigator.currentIndex, m_width)) {
        // The number counts from 1, so index 9 of 10 items reads 10; the clamp holds an index past
        // the end at the last number.
        list.append(
            QVariantMap{{QStringLiteral("index"), int(l.index)},
                        {QStringLiteral("isCurrent"), l.isCurrent},
                        {QStringLiteral("x"), nav::trackX(l.index, n, m_width)},
                        {QStringLiteral("number"), int(std::clamp<qsizetype>(l.index, 0, n - 1) + 1)}});
    }
    return list;
}

double ReadNowPlaylistNavigatorTrackModel::playedWidth() const
{
    const qsizetype n = m_navigator.itemCount;
    // The current index can be past the end for a moment, when the count shrinks before the index
    // is updated.
    if (n < 2 || !m_navigator.currentIndex || *m_navigator.currentIndex >= n)
        return 0;
    // 3 is a floor: a position of 1.5 gives 3, while 40 stays 40.
    return std::max(nav::trackX(*m_navigator.currentIndex, n, m_width), 3.0);
}

std::optional<ReadNowPlaylistNavigatorTargetPlacement> ReadNowPlaylistNavigatorTrackModel::target() const
{
    return nav::targetPlacement(m_navigator, m_width);
}

double ReadNowPlaylistNavigatorTrackModel::targetTickX() const
{
    const auto t = target();
    return t ? t->tickX : 0;
}

double ReadNowPlaylistNavigatorTrackModel::targetBadgeCentreX() const
{
    const auto t = target();
    return t ? t->badgeCentreX : 0;
}

bool ReadNowPlaylistNavigatorTrackModel::showsLeader() const
{
    const auto t = target();
    // The badge must sit more than half a unit from its tick: 110.4 against 110 shows no leader,
    // 118 against 110 does.
    return t && !targetCountsAsCurrent() && std::abs(t->badgeCentreX - t->tickX) > 0.5;
}

bool ReadNowPlaylistNavigatorTrackModel::targetCountsAsCurrent() const
{
    // A missing placement is passed on as well, since its absence can also count as current.
    return nav::targetCountsAsCurrent(m_navigator, target());
}

int ReadNowPlaylistNavigatorTrackModel::adjustedIndex(int direction) const
{
    return toInt(nav::adjustedIndex(m_navigator, direction));
}

} // namespace vz
