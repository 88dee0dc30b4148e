/*
 * Holds the rules that decide which package records may exist. Text and numbers enter through make
 * functions, which return either a record or a validation error naming the first rule broken.
 * Small values such as IDs, versions and file entries are checked alone; manifests and catalogs
 * then check what spans their parts, such as duplicates and byte totals, and sort their lists.
 * That sorting gives the manifest digest a fixed input whatever order the files arrived in.
 */
#include "Vevozozu/engine-assets/AssetPackageRecords.h"

#include "Vevozozu/engine-assets/AssetPackageCoding.h"
#include "platform/crypto/Sha256.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace vz {

namespace {

using ValidationKind = AssetPackageValidationError::Kind;

QString quoted(const QString& text)
{
    return u'`' + text + u'`';
}

// The white space and line breaks trimmed at both ends of a revision or an engine identifier.
bool isTrimmedSpace(char32_t c)
{
    // These are control characters in Unicode, so the separator categories tested below do not
    // include them.
    if (c == U'\t' || (c >= 0x0A && c <= 0x0D) || c == 0x85)
        return true;
    const auto category = QChar::category(c);
    return category == QChar::Separator_Space || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

// Works on whole code points, so a surrogate pair is never split. For " ab " first stops at 1 and
// last at 3, which keeps two characters. Text made only of space ends with first equal to last and
// gives an empty string.
QString trimmed(const QString& text)
{
    const QList<uint> scalars = text.toUcs4();
    qsizetype first = 0;
    qsizetype last = scalars.size();
    while (first < last && isTrimmedSpace(scalars[first]))
        ++first;
    while (last > first && isTrimmedSpace(scalars[last - 1]))
        --last;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(scalars.constData()) + first, last - first);
}

} // namespace

// The kind decides which of the other fields carry meaning: text for quoted values, number for a
// schema version, and number with actual for byte counts.
QString AssetPackageValidationError::description() const
{
    switch (kind) {
    case ValidationKind::invalidPackageID:
        return quoted(text) + QStringLiteral(" is not a safe asset package ID.");
    case ValidationKind::invalidVersion:
        return quoted(text) + QStringLiteral(" is not a semantic asset package version.");
    case ValidationKind::invalidRelativePath:
        return quoted(text) + QStringLiteral(" is not a safe asset package-relative file path.");
    case ValidationKind::invalidSHA256:
        return quoted(text) + QStringLiteral(" is not a lowercase SHA-256 digest.");
    case ValidationKind::invalidSchemaVersion:
        return QStringLiteral("Asset package schema version %1 is not supported.").arg(number);
    case ValidationKind::duplicateFilePath:
        return QStringLiteral("Asset package manifest repeats ") + quoted(text) + u'.';
    case ValidationKind::duplicatePackageID:
        return QStringLiteral("Asset package catalog repeats ") + quoted(text) + u'.';
    case ValidationKind::installedByteCountMismatch:
        return QStringLiteral("Asset package declares %1 installed bytes but its files total %2.")
            .arg(number)
            .arg(actual);
    case ValidationKind::emptySourceRevision:
        return QStringLiteral("Asset package source revision must not be empty.");
    case ValidationKind::byteCountOverflow:
        return QStringLiteral("Asset package file sizes exceed the supported installed-byte total.");
    }
    // Reached only if kind holds a value outside the listed ones.
    return {};
}

// Allows lower-case ASCII letters, digits, dots and hyphens, with a letter or digit at both ends
// and no two dots in a row. "a--b" passes, while "a..b" and "a-" do not. No slash can occur, so an
// ID is always a single path segment. The empty test must come first, because front() below needs
// at least one character.
bool AssetPackageID::isValid(const QString& text)
{
    if (text.isEmpty() || text.contains(QLatin1String("..")) || text.endsWith(u'.') || text.endsWith(u'-'))
        return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'.' || u == u'-'))
            return false;
    }
    return text.front() != u'.' && text.front() != u'-';
}

AssetPackageResult<AssetPackageID> AssetPackageID::make(const QString& text)
{
    if (!isValid(text))
        return fail(AssetPackageValidationError::withText(ValidationKind::invalidPackageID, text));
    return AssetPackageID(text);
}

// Applies the same rule as make, for callers that need no reason for a refusal.
std::optional<AssetPackageID> AssetPackageID::fromRawValue(const QString& text)
{
    if (!isValid(text))
        return std::nullopt;
    return AssetPackageID(text);
}

// Needs exactly three non-empty numeral segments. Splitting keeps empty parts, so "1..2" yields
// three segments and fails on the middle one, "1.2" fails on the count, and "1.2.3-beta" fails on
// the hyphen. Leading zeros are allowed.
bool AssetPackageVersion::isValid(const QString& text)
{
    const QStringList segments = text.split(u'.');
    if (segments.size() != 3)
        return false;
    for (const QString& segment : segments) {
        if (segment.isEmpty())
            return false;
        // Numerals of every script count, as the rule says; a lone surrogate is no numeral.
        for (char32_t c : segment.toUcs4())
            if (!QChar::isNumber(c) || QChar::isSurrogate(c))
                return false;
    }
    return true;
}

AssetPackageResult<AssetPackageVersion> AssetPackageVersion::make(const QString& text)
{
    if (!isValid(text))
        return fail(AssetPackageValidationError::withText(ValidationKind::invalidVersion, text));
    return AssetPackageVersion(text);
}

// These words are stored in the JSON and covered by the manifest digest. Changing one makes
// existing records undecodable and alters their digests.
QString rawValue(AssetPackageKind kind)
{
    switch (kind) {
    case AssetPackageKind::model:
        return QStringLiteral("model");
    case AssetPackageKind::engineResource:
        return QStringLiteral("engineResource");
    case AssetPackageKind::officialVoice:
        return QStringLiteral("officialVoice");
    case AssetPackageKind::userVoice:
        return QStringLiteral("userVoice");
    }
    return {};
}

// Compares against rawValue so that each spelling exists once. A new kind must also be added to
// this list, or its encoded form could not be read back.
std::optional<AssetPackageKind> assetPackageKind(const QString& raw)
{
    for (AssetPackageKind kind : {AssetPackageKind::model, AssetPackageKind::engineResource,
                                  AssetPackageKind::officialVoice, AssetPackageKind::userVoice})
        if (rawValue(kind) == raw)
            return kind;
    return std::nullopt;
}

// Decoding comes through here as well, so the trimmed text is what gets stored and hashed: "
// abc\n" becomes "abc".
AssetPackageResult<AssetPackageSource> AssetPackageSource::make(const QString& revision)
{
    QString kept = trimmed(revision);
    if (kept.isEmpty())
        return fail(AssetPackageValidationError{ValidationKind::emptySourceRevision});
    return AssetPackageSource(std::move(kept));
}

// Cannot fail: an engine identifier that is blank after trimming counts as none given.
AssetPackageCompatibility AssetPackageCompatibility::make(const std::optional<QString>& engineID,
                                                          std::optional<AssetPackageVersion> minimum)
{
    AssetPackageCompatibility compatibility;
    if (engineID) {
        QString kept = trimmed(*engineID);
        if (!kept.isEmpty())
            compatibility.engineID = std::move(kept);
    }
    compatibility.minimumRuntimeVersion = std::move(minimum);
    return compatibility;
}

// Judges the text alone and does not look at the disk. Whole segments are compared, so "a/../b" is
// refused but "a/..b" is allowed. A doubled or trailing slash leaves an empty segment and is
// refused too.
bool AssetPackageFileDescriptor::isSafeRelativePath(const QString& path)
{
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(u'\\'))
        return false;
    for (QStringView segment : QStringView(path).split(u'/'))
        if (segment.isEmpty() || segment == u"." || segment == u"..")
            return false;
    return true;
}

// Upper-case hex is refused, so a digest has one spelling and can be compared as plain text. The
// length is 32 bytes at two digits each.
bool AssetPackageFileDescriptor::isValidSHA256(const QString& text)
{
    if (text.size() != 64)
        return false;
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

AssetPackageResult<AssetPackageFileDescriptor>
AssetPackageFileDescriptor::make(const QString& relativePath, qint64 expectedBytes, const QString& sha256)
{
    if (!isSafeRelativePath(relativePath))
        return fail(AssetPackageValidationError::withText(ValidationKind::invalidRelativePath, relativePath));
    // Manifest totals rely on this: with no negative size, the running sum can only grow. The
    // refusal uses the byte-count mismatch error, with 0 as the other count.
    if (expectedBytes < 0)
        return fail(AssetPackageValidationError::byteCountMismatch(expectedBytes, 0));
    if (!isValidSHA256(sha256))
        return fail(AssetPackageValidationError::withText(ValidationKind::invalidSHA256, sha256));
    return AssetPackageFileDescriptor(relativePath, expectedBytes, sha256);
}

// Takes the files in any order and returns them sorted. The declared total must equal the sum of
// their sizes: files of 100 and 250 bytes need exactly 350, and an empty list needs 0.
AssetPackageResult<AssetPackageManifest>
AssetPackageManifest::make(int schemaVersion, AssetPackageID packageID, AssetPackageKind kind,
                           AssetPackageVersion version, AssetPackageSource source,
                           AssetPackageCompatibility compatibility, qint64 expectedInstalledBytes,
                           QList<AssetPackageFileDescriptor> files)
{
    if (schemaVersion != 1)
        return fail(AssetPackageValidationError::schemaVersion(schemaVersion));
    QSet<QString> seen;
    qint64 total = 0;
    for (const AssetPackageFileDescriptor& file : files) {
        if (seen.contains(file.relativePath()))
            return fail(AssetPackageValidationError::withText(ValidationKind::duplicateFilePath,
                                                              file.relativePath()));
        seen.insert(file.relativePath());
        // Compares before adding because signed overflow is undefined. With the total 10 below the
        // maximum, a file of 10 bytes still fits and one of 11 is refused.
        if (file.expectedBytes() > std::numeric_limits<qint64>::max() - total)
            return fail(AssetPackageValidationError{ValidationKind::byteCountOverflow});
        total += file.expectedBytes();
    }
    if (total != expectedInstalledBytes)
        return fail(AssetPackageValidationError::byteCountMismatch(expectedInstalledBytes, total));
    // Paths are unique by now, so the result is fully determined. QString compares by UTF-16 code
    // unit, which puts "Z" before "a".
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.relativePath() < b.relativePath(); });
    return AssetPackageManifest(std::move(packageID), kind, std::move(version), std::move(source),
                                std::move(compatibility), total, std::move(files));
}

// Hashes the canonical bytes and not the output of encode, so the layout of a stored file has no
// effect on the digest.
QString AssetPackageManifest::canonicalSHA256() const
{
    return Sha256::hexHash(canonicalManifestJSON(*this));
}

// Package IDs must be unique across the catalog, even when the versions differ.
AssetPackageResult<AssetPackageCatalog> AssetPackageCatalog::make(int schemaVersion,
                                                                  QList<AssetPackageManifest> packages)
{
    if (schemaVersion != 1)
        return fail(AssetPackageValidationError::schemaVersion(schemaVersion));
    QSet<QString> seen;
    for (const AssetPackageManifest& manifest : packages) {
        const QString& id = manifest.packageID().rawValue();
        if (seen.contains(id))
            return fail(AssetPackageValidationError::withText(ValidationKind::duplicatePackageID, id));
        seen.insert(id);
    }
    std::sort(packages.begin(), packages.end(),
              [](const auto& a, const auto& b) { return a.packageID() < b.packageID(); });
    // The schema version is not passed on, since only 1 gets this far.
    return AssetPackageCatalog(std::move(packages));
}

// Searches from the start and returns null for an unknown ID; malformed text simply matches
// nothing. The pointer refers into this catalog's list, so it must not outlive the catalog or an
// assignment to it.
const AssetPackageManifest* AssetPackageCatalog::package(const QString& packageID) const
{
    for (const AssetPackageManifest& manifest : m_packages)
        if (manifest.packageID().rawValue() == packageID)
            return &manifest;
    return nullptr;
}

} // namespace vz
