#pragma once
// The file operations of stores that own a folder tree (existence, folders, listing, atomic writes,
// deletion), behind an interface so tests can make a write or a deletion fail as a full disk or a
// read-only folder would. A failed change says why with the system's cause (FileError).

#include "platform/core/FileError.h"
#include "shared-identity/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace vz {

struct FileItem {
    QString path;
    QString name;
    bool isDirectory = false;   // a real folder; a link to one is not
    bool isRegularFile = false; // a real file; a link to one is not
    bool isSymbolicLink = false;
    // False for a listed name that is not valid UTF-8: `name` and `path` then stand for it but reach
    // nothing, since a QString cannot hold the bytes.
    bool nameIsExact = true;
    qint64 size = 0;
    std::optional<QDateTime> modifiedAt;

    bool operator==(const FileItem&) const = default;
};

class FileManaging {
public:
    virtual ~FileManaging() = default;

    // Links are followed: a dangling link does not exist.
    virtual bool fileExists(const QString& path) const = 0;
    virtual bool directoryExists(const QString& path) const = 0;
    // With every missing parent; an existing folder is fine.
    virtual Status<FileError> createDirectory(const QString& path) = 0;
    // A file, a link (never what it points to) or a folder with everything in it.
    virtual Status<FileError> removeItem(const QString& path) = 0;
    // The file's bytes, read as a file another program can write is read (ExternalFile.h): a regular
    // file, at most maximumBytes, no link followed below `folder` (or, when it is empty, none at the file).
    virtual Result<QByteArray, QString> contents(const QString& path, qint64 maximumBytes,
                                                 const QString& folder) const = 0;
    // Either the old or the whole new content stays.
    virtual Status<FileError> writeAtomically(const QString& path, const QByteArray& data) = 0;
    // As writeAtomically, but into the directory entry itself: a link of that name is replaced, never
    // written through; with `exclusive`, any entry of that name (a dangling link too) fails the write.
    virtual Status<FileError> writeEntryAtomically(const QString& path, const QByteArray& data,
                                                   bool exclusive);
    // Adds data at the end of an existing regular file and forces it to storage; a failed flush is an
    // error. A link, a FIFO or a device at the path is refused without waiting (ExternalFile.h).
    virtual Status<FileError> appendSynced(const QString& path, const QByteArray& data);
    // A regular file's bytes into a new file; an existing destination fails the copy.
    virtual Status<FileError> copyFile(const QString& from, const QString& to);
    // The direct children, hidden ones included.
    virtual Result<QList<FileItem>, QString> directoryContents(const QString& path) const = 0;
    // Everything below the folder, hidden items skipped; links are listed, never followed.
    virtual Result<QList<FileItem>, QString> subtree(const QString& path) const = 0;
    virtual std::optional<FileItem> attributes(const QString& path) const = 0;
    // The absolute path with every link resolved. For a path that does not exist (yet), its deepest
    // existing ancestor is resolved and the rest appended, so the answer says where a write would land.
    virtual QString resolvingSymbolicLinks(const QString& path) const = 0;
};

class SystemFileManager final : public FileManaging {
public:
    bool fileExists(const QString& path) const override;
    bool directoryExists(const QString& path) const override;
    Status<FileError> createDirectory(const QString& path) override;
    Status<FileError> removeItem(const QString& path) override;
    Result<QByteArray, QString> contents(const QString& path, qint64 maximumBytes,
                                         const QString& folder) const override;
    Status<FileError> writeAtomically(const QString& path, const QByteArray& data) override;
    Result<QList<FileItem>, QString> directoryContents(const QString& path) const override;
    Result<QList<FileItem>, QString> subtree(const QString& path) const override;
    std::optional<FileItem> attributes(const QString& path) const override;
    QString resolvingSymbolicLinks(const QString& path) const override;
};

// Hands every call to another file manager: test fakes derive from it and override only the calls
// they make fail.
class ForwardingFileManager : public FileManaging {
public:
    explicit ForwardingFileManager(
        std::shared_ptr<FileManaging> inner = std::make_shared<SystemFileManager>())
        : m_inner(std::move(inner))
    {
    }
    bool fileExists(const QString& path) const override { return m_inner->fileExists(path); }
    bool directoryExists(const QString& path) const override { return m_inner->directoryExists(path); }
    Status<FileError> createDirectory(const QString& path) override { return m_inner->createDirectory(path); }
    Status<FileError> removeItem(const QString& path) override { return m_inner->removeItem(path); }
    Result<QByteArray, QString> contents(const QString& path, qint64 maximumBytes,
                                         const QString& folder) const override
    {
        return m_inner->contents(path, maximumBytes, folder);
    }
    Status<FileError> writeAtomically(const QString& path, const QByteArray& data) override
    {
        return m_inner->writeAtomically(path, data);
    }
    Status<FileError> writeEntryAtomically(const QString& path, const QByteArray& data,
                                           bool exclusive) override
    {
        return m_inner->writeEntryAtomically(path, data, exclusive);
    }
    Status<FileError> appendSynced(const QString& path, const QByteArray& data) override
    {
        return m_inner->appendSynced(path, data);
    }
    Status<FileError> copyFile(const QString& from, const QString& to) override
    {
        return m_inner->copyFile(from, to);
    }
    Result<QList<FileItem>, QString> directoryContents(const QString& path) const override
    {
        return m_inner->directoryContents(path);
    }
    Result<QList<FileItem>, QString> subtree(const QString& path) const override
    {
        return m_inner->subtree(path);
    }
    std::optional<FileItem> attributes(const QString& path) const override
    {
        return m_inner->attributes(path);
    }
    QString resolvingSymbolicLinks(const QString& path) const override
    {
        return m_inner->resolvingSymbolicLinks(path);
    }

private:
    std::shared_ptr<FileManaging> m_inner;
};

} // namespace vz
