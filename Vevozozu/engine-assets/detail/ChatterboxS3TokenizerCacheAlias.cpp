/*
 * Checks and builds a cache folder whose two links lead to files in a verified payload. Checking
 * changes nothing on disk: a folder passes only if its links resolve to the same files as the
 * payload's own. Building first confines the payload to the store, then stops early if the check
 * passes, otherwise clears what is in the way if allowed, links the files and runs the same check
 * again.
 */
#include "Vevozozu/engine-assets/detail/ChatterboxS3TokenizerCacheAlias.h"

#include "platform/core/FileManager.h"
#include "platform/log/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace vz {

namespace {

// Both the check and the linking loop read this list, so a name added here is at once required and
// created.
const QStringList aliasEntryNames{QStringLiteral("config.json"), QStringLiteral("model.safetensors")};

// Links resolved and "." and ".." removed; empty when nothing is there.
QString canonicalAliasPath(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

Failure<ChatterboxTokenizerAliasError> aliasRepairRequired()
{
    return fail(ChatterboxTokenizerAliasError::repairRequired());
}

Failure<ChatterboxTokenizerAliasError> aliasFileSystemFailure(const QString& text)
{
    return fail(ChatterboxTokenizerAliasError{ChatterboxTokenizerAliasError::Kind::fileSystem, text});
}

bool aliasIsValid(const QString& alias, const QString& payload, const FileManaging& files)
{
    if (!files.directoryExists(alias))
        return false;
    // The alias must be a real folder: a link to a folder elsewhere is refused even if its
    // contents would pass.
    const auto item = files.attributes(alias);
    if (!item || item->isSymbolicLink)
        return false;
    const auto listing = files.directoryContents(alias);
    if (!listing)
        return false;
    QSet<QString> names;
    for (const auto& entry : *listing)
        names.insert(entry.name);
    // Exact match: with "config.json", "model.safetensors" and a stray "notes.txt" the sets differ
    // and the alias is invalid, as it is with one name missing.
    if (names != QSet<QString>(aliasEntryNames.begin(), aliasEntryNames.end()))
        return false;
    for (const QString& name : aliasEntryNames) {
        const auto entry = files.attributes(alias + u'/' + name);
        if (!entry || !entry->isSymbolicLink)
            return false;
        const QString target = canonicalAliasPath(alias + u'/' + name);
        // A dangling link resolves to an empty path. Without the empty test it would equal a
        // payload file that is missing too, and the alias would pass.
        if (target.isEmpty() || target != canonicalAliasPath(payload + u'/' + name))
            return false;
    }
    return true;
}

} // namespace

QString ChatterboxTokenizerAliasError::description() const
{
    if (kind == Kind::fileSystem)
        return fileSystemText;
    return QStringLiteral("Native Chatterbox's verified local tokenizer cache projection is not ready. Quit "
                          "Vevozozu and use Repair Chatterbox Assets in Voice Developer to replace only that "
                          "cache entry; your cloned voice WAV is unchanged.");
}

namespace ChatterboxS3TokenizerCacheAlias {

QString aliasPath(const QString& cacheRoot)
{
    return cacheRoot + QStringLiteral("/mlx-audio/mlx-community_S3TokenizerV2");
}

Result<QString, ChatterboxTokenizerAliasError>
validatedAliasPath(const QString& verifiedPayload, const QString& cacheRoot, const FileManaging& files)
{
    const QString alias = aliasPath(cacheRoot);
    if (aliasIsValid(alias, verifiedPayload, files))
        return alias;
    // A cache root that does not exist has no canonical path, so the cleaned form of the given one
    // is logged instead.
    const QString root = canonicalAliasPath(cacheRoot);
    logError(logCategory(logCategoryName), u"Native Chatterbox tokenizer projection validation failed",
             {{"cacheRoot", redacted(root.isEmpty() ? QDir::cleanPath(cacheRoot) : root)}});
    return aliasRepairRequired();
}

Status<ChatterboxTokenizerAliasError> ensureAlias(const QString& verifiedPayload,
                                                  const QString& trustedStoreRoot, const QString& cacheRoot,
                                                  bool replaceInvalidAlias, FileManaging& files)
{
    // The links must point into the verified store, never at whatever a caller hands in.
    const QString payload = canonicalAliasPath(verifiedPayload);
    const QString store = canonicalAliasPath(trustedStoreRoot);
    // The added slash keeps out sibling folders: with the store at "/a/store", "/a/store/p" passes
    // but "/a/store2/p" does not. Both sides are canonical, so neither ".." nor a link can lead
    // outside unnoticed.
    if (payload.isEmpty() || store.isEmpty() || !payload.startsWith(store + u'/'))
        return aliasRepairRequired();
    if (validatedAliasPath(verifiedPayload, cacheRoot, files))
        return Unit{};
    const QString alias = aliasPath(cacheRoot);
    if (files.attributes(alias)) {
        // Without permission to replace, whatever occupies the path stays as it is and the caller
        // is told a repair is needed.
        if (!replaceInvalidAlias)
            return aliasRepairRequired();
        if (auto removed = files.removeItem(alias); !removed)
            return aliasFileSystemFailure(removed.error().message);
    }
    if (auto made = files.createDirectory(alias); !made)
        return aliasFileSystemFailure(made.error().message);
    for (const QString& name : aliasEntryNames) {
        const auto source = files.attributes(payload + u'/' + name);
        if (!source || !source->isRegularFile)
            return aliasRepairRequired();
        // The link holds the canonical payload path, which names one version folder. Once another
        // version becomes active, the old links no longer match its payload and the check fails.
        if (!QFile::link(payload + u'/' + name, alias + u'/' + name))
            return aliasFileSystemFailure(
                QStringLiteral("The tokenizer link “%1” could not be made.").arg(name));
    }
    if (!validatedAliasPath(verifiedPayload, cacheRoot, files))
        return aliasRepairRequired();
    return Unit{};
}

} // namespace ChatterboxS3TokenizerCacheAlias

} // namespace vz
