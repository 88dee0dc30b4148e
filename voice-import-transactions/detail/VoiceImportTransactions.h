#pragma once
// What makes a voice import all-or-nothing: an imported file is copied into place and kept only when
// the step that records it succeeds; a step that fails has its rollback run. Synchronous, no locks:
// the importer runs one import per destination at a time, since the existence check and the copy are
// separate calls.

#include "platform/core/FileManager.h"
#include "shared-identity/Result.h"

#include <QFileInfo>
#include <QString>
#include <functional>

namespace vz {

struct VoiceImportError {
    enum class Kind {
        destinationExists, // nothing was copied or removed
        fileSystem,        // creating the folder or copying failed
        step,              // the commit step's (or the step's) own error, unchanged
    };
    Kind kind = Kind::step;
    QString message;

    static VoiceImportError destinationExists(const QString& path);
    bool operator==(const VoiceImportError&) const = default;
};

namespace VoiceImportTransactions {

// Refused before anything is copied: a destination that exists (a dangling link included) and a
// source that is not a regular file (a link, a folder, a device).
Status<VoiceImportError> copyIntoPlace(const QString& from, const QString& to, FileManaging& files);

// Copies `from` to `to` (creating its folders, which stay), then runs `commit`. A failed copy or commit
// removes the copy; a failure of that removal never replaces the error reported.
template <typename T>
Result<T, VoiceImportError> copyThenCommit(const QString& from, const QString& to, FileManaging& files,
                                           const std::function<Result<T, QString>()>& commit)
{
    if (auto copied = copyIntoPlace(from, to, files); !copied)
        return fail(copied.error());
    auto committed = commit();
    if (!committed) {
        (void)files.removeItem(to);
        return fail(VoiceImportError{VoiceImportError::Kind::step, committed.error()});
    }
    return std::move(committed).value();
}

// Runs `step`; when it fails, runs `rollback`, whose own error is dropped, and fails with the step's.
Status<QString> runWithRollback(const std::function<Status<QString>()>& step,
                                const std::function<Status<QString>()>& rollback);

} // namespace VoiceImportTransactions

} // namespace vz
