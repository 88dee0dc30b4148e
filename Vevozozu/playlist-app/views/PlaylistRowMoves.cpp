/*
 * Works out row moves on plain lists, without touching the store. rowsMovingWith() turns the
 * dragged or stepped rows into sorted offsets, orderAfterMove() turns those and a destination into
 * a list of IDs, and ordered() lays the items out by such a list while it is set as the pending
 * order.
 */
#include "Vevozozu/playlist-app/views/PlaylistRowMoves.h"

#include <QHash>
#include <algorithm>

namespace vz {

QList<int> PlaylistRowMoves::rowsMovingWith(const QList<PlaylistItem>& displayed, const QSet<QUuid>& selected,
                                            const QList<int>& sourceOffsets)
{
    QList<int> moved;
    // One selected row stands for the whole selection: with rows 1 and 3 selected, a source of {3}
    // gives {1, 3}. Several sources are taken as they are.
    if (sourceOffsets.size() == 1 && sourceOffsets.front() >= 0 && sourceOffsets.front() < displayed.size() &&
        selected.contains(displayed[sourceOffsets.front()].id())) {
        for (qsizetype i = 0; i < displayed.size(); ++i)
            if (selected.contains(displayed[i].id()))
                moved.append(int(i));
        return moved;
    }
    for (int offset : sourceOffsets)
        if (offset >= 0 && offset < displayed.size() && !moved.contains(offset))
            moved.append(offset);
    std::sort(moved.begin(), moved.end());
    return moved;
}

std::optional<QList<QUuid>> PlaylistRowMoves::orderAfterMove(const QList<PlaylistItem>& displayed,
                                                             const QList<int>& moved, int destination,
                                                             const QList<PlaylistItem>& playlist)
{
    if (moved.isEmpty())
        return std::nullopt;
    destination = std::clamp<int>(destination, 0, int(displayed.size()));
    QList<QUuid> order;
    QList<QUuid> movedIDs;
    for (int offset : moved)
        movedIDs.append(displayed[offset].id());
    const QSet<int> movedSet(moved.begin(), moved.end());
    // The destination counts the rows before any is taken out, and the loop runs one past the last
    // row so that the end can be a destination too. Moving row 1 of A, B, C, D to 3 gives A, C, B,
    // D.
    for (int i = 0; i <= displayed.size(); ++i) {
        if (i == destination)
            order.append(movedIDs);
        if (i < displayed.size() && !movedSet.contains(i))
            order.append(displayed[i].id());
    }
    QList<QUuid> current;
    for (const PlaylistItem& item : playlist)
        current.append(item.id());
    if (order == current)
        return std::nullopt;
    return order;
}

QList<PlaylistItem> PlaylistRowMoves::ordered(const QList<PlaylistItem>& items) const
{
    if (!m_pendingOrder)
        return items;
    QList<PlaylistItem> base;
    QHash<QUuid, qsizetype> byID;
    for (qsizetype i = 0; i < items.size(); ++i)
        byID.insert(items[i].id(), i);
    const QSet<QUuid> ordered(m_pendingOrder->begin(), m_pendingOrder->end());
    base.reserve(items.size());
    // An ID whose item is no longer in the list is passed over.
    for (const QUuid& id : *m_pendingOrder)
        if (const auto it = byID.constFind(id); it != byID.constEnd())
            base.append(items[*it]);
    for (const PlaylistItem& item : items)
        if (!ordered.contains(item.id()))
            base.append(item);
    return base;
}

} // namespace vz
