#pragma once
// The records of a checksummed asset package: a trusted manifest pins every payload file's path, size and
// SHA-256; a receipt says which version was verified; the active-version record names the version in use.
// Every record holds its rules from construction on: the constructors (`make`) and the decoders
// (AssetPackageCoding.h) refuse what breaks them, so a value in hand is always valid.

#include "Vevozozu/engine-assets/detail/AssetPackageValidationError.h"
#include "shared-identity/Result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace vz {

template <typename T> using AssetPackageResult = Result<T, AssetPackageValidationError>;

// Lowercase ASCII letters, digits, "." and "-"; starts with a letter or digit, no "..", ends with neither
// "." nor "-".
class AssetPackageID {
public:
    static AssetPackageResult<AssetPackageID> make(const QString& text);
    static std::optional<AssetPackageID> fromRawValue(const QString& text);
    static bool isValid(const QString& text);
    const QString& rawValue() const { return m_rawValue; }
    bool operator==(const AssetPackageID&) const = default;
    auto operator<=>(const AssetPackageID& other) const { return m_rawValue.compare(other.m_rawValue) <=> 0; }

private:
    explicit AssetPackageID(QString text) : m_rawValue(std::move(text)) {}
    QString m_rawValue;
};

// Three non-empty dot-separated runs of numeric characters; compared for equality only.
class AssetPackageVersion {
public:
    static AssetPackageResult<AssetPackageVersion> make(const QString& text);
    static bool isValid(const QString& text);
    const QString& rawValue() const { return m_rawValue; }
    bool operator==(const AssetPackageVersion&) const = default;

private:
    explicit AssetPackageVersion(QString text) : m_rawValue(std::move(text)) {}
    QString m_rawValue;
};

enum class AssetPackageKind { model, engineResource, officialVoice, userVoice };
QString rawValue(AssetPackageKind kind);
std::optional<AssetPackageKind> assetPackageKind(const QString& raw);

class AssetPackageSource {
public:
    // The revision trimmed of white space; empty fails.
    static AssetPackageResult<AssetPackageSource> make(const QString& revision);
    const QString& revision() const { return m_revision; }
    bool operator==(const AssetPackageSource&) const = default;

private:
    explicit AssetPackageSource(QString revision) : m_revision(std::move(revision)) {}
    QString m_revision;
};

struct AssetPackageCompatibility {
    std::optional<QString> engineID;
    std::optional<AssetPackageVersion> minimumRuntimeVersion;
    // The engine identifier trimmed; an empty one is absent.
    static AssetPackageCompatibility make(const std::optional<QString>& engineID,
                                          std::optional<AssetPackageVersion> minimumRuntimeVersion);
    bool operator==(const AssetPackageCompatibility&) const = default;
};

class AssetPackageFileDescriptor {
public:
    static AssetPackageResult<AssetPackageFileDescriptor> make(const QString& relativePath,
                                                               qint64 expectedBytes, const QString& sha256);
    // Not empty, not absolute, no backslash, no empty, "." or ".." segment. The one rule for every path
    // a package, a manifest or a registry names below a folder of ours.
    static bool isSafeRelativePath(const QString& path);
    // 64 lowercase hexadecimal digits.
    static bool isValidSHA256(const QString& text);

    const QString& relativePath() const { return m_relativePath; }
    qint64 expectedBytes() const { return m_expectedBytes; }
    const QString& sha256() const { return m_sha256; }
    bool operator==(const AssetPackageFileDescriptor&) const = default;

private:
    AssetPackageFileDescriptor(QString path, qint64 bytes, QString sha256)
        : m_relativePath(std::move(path)), m_expectedBytes(bytes), m_sha256(std::move(sha256))
    {
    }
    QString m_relativePath;
    qint64 m_expectedBytes = 0;
    QString m_sha256;
};

class AssetPackageManifest {
public:
    // Files are stored sorted by path; the declared total must be their sum.
    static AssetPackageResult<AssetPackageManifest>
    make(int schemaVersion, AssetPackageID packageID, AssetPackageKind kind, AssetPackageVersion version,
         AssetPackageSource source, AssetPackageCompatibility compatibility, qint64 expectedInstalledBytes,
         QList<AssetPackageFileDescriptor> files);

    int schemaVersion() const { return 1; }
    const AssetPackageID& packageID() const { return m_packageID; }
    AssetPackageKind kind() const { return m_kind; }
    const AssetPackageVersion& version() const { return m_version; }
    const AssetPackageSource& source() const { return m_source; }
    const AssetPackageCompatibility& compatibility() const { return m_compatibility; }
    qint64 expectedInstalledBytes() const { return m_expectedInstalledBytes; }
    const QList<AssetPackageFileDescriptor>& files() const { return m_files; }

    // SHA-256 of the canonical compact JSON form, 64 lowercase hexadecimal digits.
    QString canonicalSHA256() const;

    bool operator==(const AssetPackageManifest&) const = default;

private:
    AssetPackageManifest(AssetPackageID id, AssetPackageKind kind, AssetPackageVersion version,
                         AssetPackageSource source, AssetPackageCompatibility compatibility, qint64 total,
                         QList<AssetPackageFileDescriptor> files)
        : m_packageID(std::move(id)), m_kind(kind), m_version(std::move(version)),
          m_source(std::move(source)), m_compatibility(std::move(compatibility)),
          m_expectedInstalledBytes(total), m_files(std::move(files))
    {
    }
    AssetPackageID m_packageID;
    AssetPackageKind m_kind;
    AssetPackageVersion m_version;
    AssetPackageSource m_source;
    AssetPackageCompatibility m_compatibility;
    qint64 m_expectedInstalledBytes = 0;
    QList<AssetPackageFileDescriptor> m_files;
};

class AssetPackageCatalog {
public:
    // Packages are stored sorted by ID; an ID may appear once.
    static AssetPackageResult<AssetPackageCatalog> make(int schemaVersion,
                                                        QList<AssetPackageManifest> packages);
    int schemaVersion() const { return 1; }
    const QList<AssetPackageManifest>& packages() const { return m_packages; }
    const AssetPackageManifest* package(const QString& packageID) const;
    bool operator==(const AssetPackageCatalog&) const = default;

private:
    explicit AssetPackageCatalog(QList<AssetPackageManifest> packages) : m_packages(std::move(packages)) {}
    QList<AssetPackageManifest> m_packages;
};

// Written beside a verified version; whether it matches a manifest is the store's decision.
struct AssetPackageReceipt {
    int schemaVersion = 1;
    AssetPackageID packageID;
    AssetPackageVersion packageVersion;
    QString manifestSHA256;
    QUuid storageVersionID;
    QDateTime installedAt;
    QList<AssetPackageFileDescriptor> verifiedFiles;
    qint64 installedBytes = 0;
    bool operator==(const AssetPackageReceipt&) const = default;
};

struct AssetPackageActiveVersion {
    AssetPackageID packageID;
    QUuid storageVersionID;
    QString manifestSHA256;
    bool operator==(const AssetPackageActiveVersion&) const = default;
};

} // namespace vz
