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

enum class TreeReplaceMethod {
    exchangeWherePossible,
    // As on a filesystem that cannot exchange two names, whatever the filesystem is.
    stepAside,
};

// Puts the complete tree `staged` (built on the same filesystem) at `to`, in place of whatever is there,
// for a folder that is installed whole: a reader of `to` finds the old tree or the new one, never a part
// of either. Where the filesystem can, the two are exchanged by one rename; elsewhere the old tree first
// steps aside to `.<name>.replaced` beside `to`, and comes back if the new one cannot go in. The old tree
// is removed last. Any earlier replacement of `to` that was cut off is finished first. On an error `to`
// holds what it held and `staged` stays; the error names the path and the reason.
Status<QString> replaceTree(const QString& staged, const QString& to,
                            TreeReplaceMethod method = TreeReplaceMethod::exchangeWherePossible);

// What a replacement of `to` cut off at any point left: with the old tree stepped aside and nothing at
// `to`, the old tree goes back (rolled back); with a tree at `to`, the one aside is removed (finished).
// Readers of `to` call it before they look, at their start. (An exchange cut off before its last step
// leaves the old tree under the staged name, which its builder clears as it clears its unfinished builds.)
Status<QString> finishTreeReplacement(const QString& to);

} // namespace vz
