#pragma once
// The moves of the Playlist window's rows: which rows move with a row (the selection it belongs to), the
// Playlist's order once they stand before another row, where a one-place step puts them, and the order the
// window shows while the store applies a move.

#include "Vevozozu/playlist/PlaylistItem.h"

#include <QList>
#include <QSet>
#include <QUuid>
#include <optional>

namespace vz {

class PlaylistRowMoves {
public:
    // The displayed offsets that move with the rows at `sources`: the selection a single source belongs
    // to, else those rows, in their order.
    static QList<int> rowsMovingWith(const QList<PlaylistItem>& displayed, const QSet<QUuid>& selected,
                                     const QList<int>& sources);
    // The Playlist's order once the displayed rows at `moved` stand before the one at `destination` (the
    // count: the end); none when nothing moves or it would not change `playlist`'s order.
    static std::optional<QList<QUuid>> orderAfterMove(const QList<PlaylistItem>& displayed,
                                                      const QList<int>& moved, int destination,
                                                      const QList<PlaylistItem>& playlist);
    // Where a one-place step of those rows puts them: before the row above the first, or after the row
    // below the last.
    static int destinationOfStep(const QList<int>& moved, int step)
    {
        return step < 0 ? moved.front() - 1 : moved.back() + 2;
    }

    // The order shown until the store has applied it.
    const std::optional<QList<QUuid>>& pendingOrder() const { return m_pendingOrder; }
    void setPendingOrder(std::optional<QList<QUuid>> order) { m_pendingOrder = std::move(order); }
    // The items in the pending order (those it does not name after it), else as they are.
    QList<PlaylistItem> ordered(const QList<PlaylistItem>& items) const;

private:
    std::optional<QList<QUuid>> m_pendingOrder;
};

} // namespace vz
