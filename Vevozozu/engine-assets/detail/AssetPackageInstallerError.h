#pragma once
// Why an install, a verification or an active-version lookup of the package store failed.

#include <QString>

namespace vz {

struct AssetPackageInstallerError {
    enum class Kind {
        insufficientDiskSpace,
        sourceFileMissing,
        sourceFileIsNotRegular,
        sourceFileIsSymbolicLink,
        fileSizeMismatch,
        fileSHA256Mismatch,
        activeVersionCorrupt,
        fileSystem, // a folder, listing, copy, move, read or write the system refused; `text` says why
    };
    Kind kind = Kind::fileSystem;
    QString path; // the package-relative path
    QString text; // expected digest, or the corrupt record's or the file system's sentence
    QString actualText;
    qint64 expected = 0; // required bytes, or the expected size
    qint64 actual = 0;   // available bytes, or the actual size

    static AssetPackageInstallerError fileSystem(QString why)
    {
        return {Kind::fileSystem, {}, std::move(why)};
    }
    static AssetPackageInstallerError about(Kind kind, QString path) { return {kind, std::move(path)}; }

    QString description() const
    {
        switch (kind) {
        case Kind::insufficientDiskSpace:
            return QStringLiteral(
                       "Asset package installation needs %1 bytes of free space, but only %2 bytes "
                       "are available.")
                .arg(expected)
                .arg(actual);
        case Kind::sourceFileMissing:
            return QStringLiteral("Asset package source is missing required file `") + path +
                   QStringLiteral("`.");
        case Kind::sourceFileIsNotRegular:
            return QStringLiteral("Asset package source `") + path +
                   QStringLiteral("` is not a regular file.");
        case Kind::sourceFileIsSymbolicLink:
            return QStringLiteral("Asset package source `") + path +
                   QStringLiteral("` must not be a symbolic link.");
        case Kind::fileSizeMismatch:
            // Concatenated, not arg(): a path may itself hold "%1".
            return QStringLiteral("Asset package file `") + path + QStringLiteral("` is ") +
                   QString::number(actual) + QStringLiteral(" bytes, expected ") + QString::number(expected) +
                   u'.';
        case Kind::fileSHA256Mismatch:
            return QStringLiteral("Asset package file `") + path + QStringLiteral("` has SHA-256 ") +
                   actualText + QStringLiteral(", expected ") + text + u'.';
        case Kind::activeVersionCorrupt:
        case Kind::fileSystem:
            return text;
        }
        return text;
    }
    bool operator==(const AssetPackageInstallerError&) const = default;
};

} // namespace vz
