#pragma once
// Why an asset package record was refused. Every constructor and decoder of the records reports one of
// these; the description is the sentence a person reads.

#include <QString>

#include <optional>

namespace vz {

struct AssetPackageValidationError {
    enum class Kind {
        invalidPackageID,
        invalidVersion,
        invalidRelativePath,
        invalidSHA256,
        invalidSchemaVersion,
        duplicateFilePath,
        duplicatePackageID,
        installedByteCountMismatch,
        emptySourceRevision,
        byteCountOverflow,
    };
    Kind kind = Kind::invalidPackageID;
    QString text;      // the offending ID, version, path or digest
    qint64 number = 0; // the schema version, or the declared byte total
    qint64 actual = 0; // the byte total the files add up to

    static AssetPackageValidationError withText(Kind kind, QString text) { return {kind, std::move(text)}; }
    static AssetPackageValidationError schemaVersion(qint64 version)
    {
        return {Kind::invalidSchemaVersion, {}, version};
    }
    static AssetPackageValidationError byteCountMismatch(qint64 expected, qint64 actual)
    {
        return {Kind::installedByteCountMismatch, {}, expected, actual};
    }

    QString description() const;
    bool operator==(const AssetPackageValidationError&) const = default;
};

// A record that could not be decoded: a broken rule of the records, or JSON of the wrong shape.
struct AssetPackageDecodingError {
    std::optional<AssetPackageValidationError> validation;
    QString message; // the validation's description, or what was wrong with the JSON

    AssetPackageDecodingError(AssetPackageValidationError error)
        : validation(error), message(error.description())
    {
    }
    explicit AssetPackageDecodingError(QString shapeProblem) : message(std::move(shapeProblem)) {}
    const QString& description() const { return message; }
    bool operator==(const AssetPackageDecodingError&) const = default;
};

} // namespace vz
