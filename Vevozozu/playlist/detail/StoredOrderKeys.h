#pragma once
// Where each Playlist item sits in the file: one stored key per item, increasing along the Playlist, with
// room between neighbours, so that moving or putting back an item writes the rows that move and leaves the
// others. Keys of a file written before the room existed (0..n-1) are valid keys too: the first edit that
// finds no room spaces the whole Playlist out again, in the same transaction.

#include "Vevozozu/playlist/PlaylistItem.h"

#include <QList>
#include <QtGlobal>

#include <optional>

namespace vz::orderkeys {

// A renumbering leaves this much room between neighbours and starts this far up: about a million moves
// to the top (many more to the end), and some twenty halvings of one gap, before the next one.
constexpr qint64 spacing = qint64(1) << 24;
constexpr qint64 firstKey = qint64(1) << 44;
// Keys stay in 0..highestKey. Never negative: a renumbering negates every key while it runs (so does an
// edit of an earlier version), which must not bring one onto another. Far below the 64-bit limit, so that
// no step of the arithmetic overflows.
constexpr qint64 highestKey = qint64(1) << 62;

// The key of the i-th row of a renumbering.
constexpr qint64 renumberedKey(qsizetype i)
{
    return firstKey + spacing * qint64(i);
}

struct Plan {
    QList<qint64> keys;      // one per item of the final sequence, ascending
    bool renumbered = false; // every key is new; the rows the store cannot read go after the others
};

// Every item at renumberedKey(position).
Plan renumbering(qsizetype count);

// current: for each item of the final sequence, its stored key, or none when the file does not hold it
// yet. obstacles: the ascending keys of rows the store does not read, which no new key may take.
// The items whose keys already rise in the final sequence (the longest such run of them) keep theirs;
// the others take keys in the room between their kept neighbours, or, when some room is too small, every
// item takes renumberedKey(position).
Plan plan(const QList<std::optional<qint64>>& current, const QList<qint64>& obstacles);

// The readable items of a file in their stored sequence, each with its key, and the keys of the rows the
// store does not read.
struct StoredRows {
    QList<PlaylistItem> items; // each item's order is its position
    QList<qint64> keys;
    QList<qint64> unreadableKeys; // ascending
};

} // namespace vz::orderkeys
