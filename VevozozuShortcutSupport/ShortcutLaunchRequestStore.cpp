#include "VevozozuShortcutSupport/ShortcutLaunchRequestStore.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/ExternalFile.h"
#include "platform/core/Identifiers.h"
#include "platform/log/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vz {

namespace {

using Error = ShortcutLaunchRequestError;

const QLoggingCategory& handoffLog()
{
    return logCategory("shortcuts.handoff");
}

Error storageError(const QString& message)
{
    return {ShortcutHelperSharedStorage::StorageError{message}.description()};
}

Error fileError(const QString& what, const QString& reason)
{
    return {QStringLiteral("The shortcut request file could not be %1: %2").arg(what, reason)};
}

const QString acknowledgementPrefix = QStringLiteral("acknowledged-shortcut-");

// Any program of the user can put something in the shortcuts folder: a FIFO there must not hold up the
// start, nor a link to /dev/zero fill the memory. Nothing at the path reads as no file.
Result<std::optional<QByteArray>, Error> readHandOffFile(const QString& path)
{
    auto bytes = readExternalFile(path, ShortcutLaunchRequestStore::maximumFileBytes);
    if (bytes)
        return std::optional<QByteArray>(std::move(bytes).value());
    if (bytes.error().kind == ExternalFileError::Kind::missing)
        return std::optional<QByteArray>();
    return fail(fileError(QStringLiteral("read"), bytes.error().reason));
}

} // namespace

ShortcutLaunchRequestStore::ShortcutLaunchRequestStore(ShortcutHelperSharedStorage sharedStorage,
                                                       std::function<QDateTime()> clock)
    : m_storage(std::move(sharedStorage)), m_clock(std::move(clock))
{
}

QString ShortcutLaunchRequestStore::pendingRequestPath() const
{
    return m_storage.pendingRequestURL().toLocalFile();
}

QString ShortcutLaunchRequestStore::acknowledgementPath(const QUuid& requestID) const
{
    return QDir(m_storage.shortcutsDirectoryURL().toLocalFile())
        .filePath(acknowledgementPrefix + uuidString(requestID) + QStringLiteral(".json"));
}

ShortcutLaunchRequestStoring::Outcome<Unit> ShortcutLaunchRequestStore::prepareFolder()
{
    if (auto created = m_storage.createShortcutsDirectory(); !created)
        return fail(Error{created.error().description()});
    if (auto pruned = pruneAcknowledgements(m_clock()); !pruned)
        logWarning(handoffLog(), u"acknowledgement pruning failed", {{"reason", pruned.error().description}});
    return Unit{};
}

ShortcutLaunchRequestStoring::Outcome<Unit>
ShortcutLaunchRequestStore::writePendingRequest(const ShortcutLaunchRequest& request)
{
    if (auto prepared = prepareFolder(); !prepared)
        return prepared;
    QString reason;
    if (!writeFileAtomically(pendingRequestPath(), ShortcutLaunchRequestCoding::encode(request), &reason))
        return fail(fileError(QStringLiteral("written"), reason));
    return Unit{};
}

ShortcutLaunchRequestStoring::Outcome<std::optional<ShortcutLaunchRequest>>
ShortcutLaunchRequestStore::readRequestAt(const QString& path)
{
    auto bytes = readHandOffFile(path);
    if (!bytes)
        return fail(bytes.error());
    if (!*bytes)
        return std::optional<ShortcutLaunchRequest>();
    auto decoded = ShortcutLaunchRequestCoding::decodeRequest(**bytes);
    if (!decoded)
        return fail(decoded.error());
    if (decoded->schemaVersion != ShortcutLaunchRequest::currentSchemaVersion)
        return fail(storageError(QStringLiteral("The pending shortcut request has an unsupported schema.")));
    return std::optional<ShortcutLaunchRequest>(std::move(decoded).value());
}

ShortcutLaunchRequestStoring::Outcome<std::optional<ShortcutLaunchRequest>>
ShortcutLaunchRequestStore::readPendingRequest()
{
    return readRequestAt(pendingRequestPath());
}

ShortcutLaunchRequestStoring::Outcome<Unit> ShortcutLaunchRequestStore::removePendingRequest()
{
    QFile file(pendingRequestPath());
    if (file.exists() && !file.remove())
        return fail(fileError(QStringLiteral("deleted"), file.errorString()));
    return Unit{};
}

ShortcutLaunchRequestStoring::Outcome<std::optional<QString>> ShortcutLaunchRequestStore::claimPendingFile()
{
    // Hidden, so pruning and listings pass it by; unique, so two claimers never share it.
    const QString claimed = QDir(m_storage.shortcutsDirectoryURL().toLocalFile())
                                .filePath(u'.' + uuidString(newUuid()) + QStringLiteral(".claimed"));
    if (m_beforeClaim)
        m_beforeClaim();
    QFile pending(pendingRequestPath());
    if (!pending.exists())
        return std::optional<QString>();
    if (!pending.rename(claimed)) {
        if (!QFile::exists(pendingRequestPath()))
            return std::optional<QString>(); // someone else took it first
        return fail(fileError(QStringLiteral("moved"), pending.errorString()));
    }
    return std::optional<QString>(claimed);
}

void ShortcutLaunchRequestStore::returnClaimedFile(const QString& claimedPath)
{
    // QFile::rename never replaces an existing file: a newer pending file stays as it is.
    if (!QFile::rename(claimedPath, pendingRequestPath()))
        QFile::remove(claimedPath);
}

ShortcutLaunchRequestStoring::Outcome<Unit>
ShortcutLaunchRequestStore::removePendingRequest(const QUuid& matching)
{
    auto pending = readPendingRequest();
    if (!pending)
        return fail(pending.error());
    if (!*pending || (*pending)->id != matching)
        return Unit{};
    auto claimed = claimPendingFile();
    if (!claimed)
        return fail(claimed.error());
    if (!*claimed)
        return Unit{};
    auto held = readRequestAt(**claimed);
    if (held && *held && (*held)->id == matching) {
        QFile::remove(**claimed);
        return Unit{};
    }
    returnClaimedFile(**claimed); // not the one we were asked to remove
    return Unit{};
}

ShortcutLaunchRequestStoring::Outcome<std::optional<ShortcutLaunchRequest>>
ShortcutLaunchRequestStore::acknowledge()
{
    auto pending = readPendingRequest();
    if (!pending)
        return fail(pending.error());
    if (!*pending || (*pending)->acknowledgedAt)
        return std::optional<ShortcutLaunchRequest>();
    ShortcutLaunchRequest updated = **pending;
    const QDateTime now = ShortcutLaunchRequestCoding::wholeSecond(m_clock());
    updated.acknowledgedAt = now;

    QString reason;
    if (!writeFileAtomically(
            acknowledgementPath(updated.id),
            ShortcutLaunchRequestCoding::encode(ShortcutLaunchAcknowledgement{updated.id, now}), &reason))
        return fail(fileError(QStringLiteral("written"), reason));
    if (auto prepared = prepareFolder(); !prepared)
        return fail(prepared.error());

    // Rewrite the pending file only while it still holds this request; a press that came meanwhile wins.
    auto claimed = claimPendingFile();
    if (!claimed)
        return fail(claimed.error());
    if (*claimed) {
        auto held = readRequestAt(**claimed);
        if (held && *held && (*held)->id == updated.id) {
            const QString staged = **claimed + QStringLiteral(".new");
            if (!writeFileAtomically(staged, ShortcutLaunchRequestCoding::encode(updated), &reason)) {
                returnClaimedFile(**claimed);
                return fail(fileError(QStringLiteral("written"), reason));
            }
            if (!QFile::rename(staged, pendingRequestPath()))
                QFile::remove(staged);
            QFile::remove(**claimed);
        } else {
            returnClaimedFile(**claimed);
        }
    }
    return std::optional<ShortcutLaunchRequest>(updated);
}

ShortcutLaunchRequestStoring::Outcome<bool> ShortcutLaunchRequestStore::isAcknowledged(const QUuid& requestID)
{
    auto bytes = readHandOffFile(acknowledgementPath(requestID));
    if (!bytes)
        return fail(bytes.error());
    if (!*bytes)
        return false;
    auto decoded = ShortcutLaunchRequestCoding::decodeAcknowledgement(**bytes);
    if (!decoded)
        return fail(decoded.error());
    return decoded->requestID == requestID;
}

ShortcutLaunchRequestStoring::Outcome<Unit>
ShortcutLaunchRequestStore::removeAcknowledgement(const QUuid& requestID)
{
    QFile file(acknowledgementPath(requestID));
    if (file.exists() && !file.remove())
        return fail(fileError(QStringLiteral("deleted"), file.errorString()));
    return Unit{};
}

ShortcutLaunchRequestStoring::Outcome<std::optional<ShortcutLaunchRequest>>
ShortcutLaunchRequestStore::takePendingRequest()
{
    auto pending = readPendingRequest();
    if (!pending)
        return fail(pending.error());
    if (!*pending)
        return std::optional<ShortcutLaunchRequest>();
    auto claimed = claimPendingFile();
    if (!claimed)
        return fail(claimed.error());
    if (!*claimed)
        return std::optional<ShortcutLaunchRequest>();
    auto held = readRequestAt(**claimed);
    if (!held || !*held || (*held)->id != (*pending)->id) {
        // A newer press replaced the one we read: it stays pending for whoever comes next.
        returnClaimedFile(**claimed);
        if (!held)
            return fail(held.error());
    } else if (!QFile::remove(**claimed)) {
        returnClaimedFile(**claimed);
        return fail(fileError(QStringLiteral("deleted"), QStringLiteral("it could not be removed")));
    }
    return std::optional<ShortcutLaunchRequest>(**pending);
}

ShortcutLaunchRequestStoring::Outcome<Unit>
ShortcutLaunchRequestStore::pruneAcknowledgements(const QDateTime& now)
{
    const QDir folder(m_storage.shortcutsDirectoryURL().toLocalFile());
    if (!folder.exists())
        return fail(Error{QStringLiteral("The shortcuts folder could not be listed.")});
    const QDateTime cutOff = now.addSecs(-acknowledgementLifetimeSeconds);
    const QFileInfoList entries = folder.entryInfoList({acknowledgementPrefix + u'*'}, QDir::Files);
    for (const QFileInfo& entry : entries) {
        const QDateTime modified = entry.lastModified();
        if (!modified.isValid() || modified >= cutOff)
            continue;
        QFile file(entry.filePath());
        if (!file.remove())
            return fail(fileError(QStringLiteral("deleted"), file.errorString()));
    }
    return Unit{};
}

Failure<ShortcutLaunchRequestError> UnavailableShortcutLaunchRequestStore::failure()
{
    return fail(storageError(QStringLiteral("The App Group bridge was not configured.")));
}

} // namespace vz
