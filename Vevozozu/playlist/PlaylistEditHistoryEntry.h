#pragma once
// One undoable Playlist edit (a removal, a clear or a reorder) with what undo and redo need, and the
// row-selection change the Playlist window applies after one. Kept in memory only.

#include "Vevozozu/playlist/PlaylistItem.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <variant>

namespace vz {

struct PlaylistRemovalHistoryEntry {
    QList<PlaylistItem> removedItems;         // in their Playlist order
    QList<QUuid> orderedItemIDsBeforeRemoval; // every item just before, in Playlist order
    bool operator==(const PlaylistRemovalHistoryEntry&) const = default;
};

struct PlaylistReorderHistoryEntry {
    QList<QUuid> orderedItemIDsBeforeReorder;
    QList<QUuid> orderedItemIDsAfterReorder;
    bool operator==(const PlaylistReorderHistoryEntry&) const = default;
};

struct PlaylistEditHistoryEntry {
    struct Removal {
        PlaylistRemovalHistoryEntry payload;
        bool operator==(const Removal&) const = default;
    };
    struct Clear {
        PlaylistRemovalHistoryEntry payload;
        bool operator==(const Clear&) const = default;
    };
    struct Reorder {
        PlaylistReorderHistoryEntry payload;
        bool operator==(const Reorder&) const = default;
    };

    std::variant<Removal, Clear, Reorder> edit;

    static PlaylistEditHistoryEntry removal(PlaylistRemovalHistoryEntry payload)
    {
        return {Removal{std::move(payload)}};
    }
    static PlaylistEditHistoryEntry clear(PlaylistRemovalHistoryEntry payload)
    {
        return {Clear{std::move(payload)}};
    }
    static PlaylistEditHistoryEntry reorder(PlaylistReorderHistoryEntry payload)
    {
        return {Reorder{std::move(payload)}};
    }

    // "Undo Remove", "Undo Remove 3 Items", "Undo Clear Playlist", "Undo Reorder"; Redo alike.
    QString undoActionTitle() const;
    QString redoActionTitle() const;

    bool operator==(const PlaylistEditHistoryEntry&) const = default;
};

struct PlaylistHistorySelectionChange {
    enum class Action { restore, remove };

    QUuid id; // fresh for every change, so observers see a repeat as a change
    Action action = Action::restore;
    QSet<QUuid> itemIDs;

    static PlaylistHistorySelectionChange make(Action action, QSet<QUuid> itemIDs);
    bool operator==(const PlaylistHistorySelectionChange&) const = default;
};

QSet<QUuid> playlistItemIDSet(const QList<PlaylistItem>& items);

} // namespace vz
