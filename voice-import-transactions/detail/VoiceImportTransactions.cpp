/*
 * Copies an imported file to its destination and runs steps that need undoing on failure. The copy
 * goes through the given file manager, and each refusal or failure comes back as a typed error.
 * The copy-then-commit template in the header builds on the copy here and removes the file itself
 * when the commit fails.
 */
#include "voice-import-transactions/detail/VoiceImportTransactions.h"

namespace vz {

VoiceImportError VoiceImportError::destinationExists(const QString& path)
{
    return {
        Kind::destinationExists,
        QStringLiteral("The file “%1” couldn’t be saved because a file with the same name already exists.")
            .arg(QFileInfo(path).fileName())};
}

namespace VoiceImportTransactions {

Status<VoiceImportError> copyIntoPlace(const QString& from, const QString& to, FileManaging& files)
{
    const auto fileSystem = [](const QString& message) {
        return fail(VoiceImportError{VoiceImportError::Kind::fileSystem, message});
    };
    // The folder is made before either check, so it remains even when the import is then refused.
    if (auto made = files.createDirectory(QFileInfo(to).path()); !made)
        return fileSystem(made.error().message);
    if (files.attributes(to))
        return fail(VoiceImportError::destinationExists(to));
    const auto source = files.attributes(from);
    // A missing source has no attributes and gets this same error.
    if (!source || !source->isRegularFile)
        return fileSystem(QStringLiteral("The file “%1” is not a regular file and cannot be imported.")
                              .arg(QFileInfo(from).fileName()));
    if (auto copied = files.copyFile(from, to); !copied) {
        (void)files.removeItem(to);
        return fileSystem(copied.error().message);
    }
    return Unit{};
}

Status<QString> runWithRollback(const std::function<Status<QString>()>& step,
                                const std::function<Status<QString>()>& rollback)
{
    auto done = step();
    if (!done)
        (void)rollback();
    return done;
}

} // namespace VoiceImportTransactions

} // namespace vz
