#pragma once
// Moving a file tree to another place without losing any of it, for a change of where the program keeps its
// files. Within a filesystem the tree moves by one rename. Across filesystems it is copied beside its
// destination under a staging name (every file synced), renamed into place, and only then removed at its
// source; a staging copy that an interrupted move left behind is dropped and made again. Where the
// destination exists already the two are merged file by file: a file the destination lacks moves in, one it
// holds with the same bytes is dropped at the source, and one it holds with other bytes stays where it was
// (the destination's is the newer), so a move that was cut off anywhere completes when run again and nothing
// is overwritten. Links are moved as links, never followed. Folders made are 0700, copied files 0600 (an
// owner's execute bit kept).

#include "shared-identity/Result.h"

#include <QString>
#include <QStringList>

namespace vz {

struct TreeMoveOutcome {
    // Source files left in place because the destination holds another file of that name.
    QStringList keptAtSource;
    bool operator==(const TreeMoveOutcome&) const = default;
};

enum class TreeMoveMethod {
    renameWherePossible,
    // As across filesystems, whatever the filesystems are.
    copy,
};

// A missing source is nothing to move. The destination's parent folders are made when missing. The error
// says what could not be moved; what was moved before it stays moved, the rest stays at the source.
Result<TreeMoveOutcome, QString> moveTree(const QString& from, const QString& to,
                                          TreeMoveMethod method = TreeMoveMethod::renameWherePossible);

} // namespace vz
