/*
 * Turns package records into JSON and back, and writes the exact bytes a manifest's digest is
 * taken over. Decoding runs top down: a decoder checks that it has an object, reads fields through
 * small typed readers, and hands raw values to the records' make functions where those exist. A
 * failure at any step returns at once, so the order of the reads decides which error is reported.
 * Encoding builds JSON trees that the decoders accept, while the canonical form bypasses those
 * trees and is appended byte by byte. No state is kept between calls.
 */
#include "Vevozozu/engine-assets/AssetPackageCoding.h"

#include "platform/core/ExternalJson.h"

#include <limits>

namespace vz {

namespace {

using CodingJson = nlohmann::json;

template <typename T> using CodingDecoded = AssetPackageDecoded<T>;

// Covers both an absent key and a value of the wrong kind, so one message serves both cases.
Failure<AssetPackageDecodingError> shapeError(const char* key, const char* expected)
{
    return fail(
        AssetPackageDecodingError(QStringLiteral("The value for the key \"%1\" is missing or is not %2.")
                                      .arg(QLatin1String(key), QLatin1String(expected))));
}

// Gives null when the key is absent and also when the value is not an object at all, so callers
// need one test for both. A key holding JSON null is present and yields a pointer to that null
// value. The pointer refers into the given object and lasts only as long as it does.
const CodingJson* member(const CodingJson& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

CodingDecoded<QString> stringAt(const CodingJson& object, const char* key)
{
    const CodingJson* value = member(object, key);
    if (!value || !value->is_string())
        return shapeError(key, "a string");
    return QString::fromStdString(value->get_ref<const std::string&>());
}

// Accepts whole numbers stored as integers. A number written as 1.0 is held as floating point and
// is refused, with no rounding.
CodingDecoded<qint64> integerAt(const CodingJson& object, const char* key)
{
    const CodingJson* value = member(object, key);
    if (!value)
        return shapeError(key, "an integer");
    // The unsigned case must come first, because is_number_integer is also true for unsigned
    // values. Without it, 9223372036854775808 would reach the signed read below and wrap to a
    // negative number instead of being refused.
    if (value->is_number_unsigned()) {
        if (value->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
            return shapeError(key, "an integer that fits 64 bits");
        return qint64(value->get<std::uint64_t>());
    }
    if (!value->is_number_integer())
        return shapeError(key, "an integer");
    return value->get<std::int64_t>();
}

// Narrows the version to int but does not decide whether it is supported; the make functions do
// that later.
CodingDecoded<int> schemaAt(const CodingJson& object)
{
    auto number = integerAt(object, "schemaVersion");
    if (!number)
        return fail(number.error());
    // The range test has to precede the cast: 4294967297 would typically narrow to 1 and then pass
    // as the supported version.
    if (*number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        return fail(AssetPackageDecodingError(AssetPackageValidationError::schemaVersion(*number)));
    return int(*number);
}

// Reads a string and passes it through a record's make function. A missing or mistyped key gives a
// shape error, while text the record refuses gives that record's own validation error, wrapped. T
// appears only in the return type, so callers must name it.
template <typename T, typename Make>
CodingDecoded<T> validated(const CodingJson& object, const char* key, Make make)
{
    auto text = stringAt(object, key);
    if (!text)
        return fail(text.error());
    auto value = make(*text);
    if (!value)
        return fail(AssetPackageDecodingError(value.error()));
    return std::move(value).value();
}

// Takes the hyphenated form without braces, in either letter case. The all-zero UUID is refused
// too, since QUuid uses it as its null value.
CodingDecoded<QUuid> uuidAt(const CodingJson& object, const char* key)
{
    auto text = stringAt(object, key);
    if (!text)
        return fail(text.error());
    const QUuid uuid = QUuid::fromString(*text);
    // QUuid also parses the braced form, which has 38 characters; the length test keeps that out
    // of the records.
    if (uuid.isNull() || text->size() != 36)
        return shapeError(key, "a UUID");
    return uuid;
}

// Keeps the entries in the order listed and stops at the first bad one. An empty list is valid.
// Repeated paths are not looked for here; for manifests, AssetPackageManifest::make does that.
CodingDecoded<QList<AssetPackageFileDescriptor>> filesAt(const CodingJson& object, const char* key)
{
    const CodingJson* list = member(object, key);
    if (!list || !list->is_array())
        return shapeError(key, "a list");
    QList<AssetPackageFileDescriptor> files;
    files.reserve(qsizetype(list->size()));
    for (const CodingJson& entry : *list) {
        auto file = decodeAssetPackageFileDescriptor(entry);
        if (!file)
            return fail(file.error());
        files.append(std::move(file).value());
    }
    return files;
}

// A null pointer means the key was absent, which gives a compatibility with no limits set. A key
// that is present with JSON null is an error, because null is not an object.
CodingDecoded<AssetPackageCompatibility> decodeCompatibility(const CodingJson* json)
{
    AssetPackageCompatibility compatibility;
    if (!json)
        return compatibility;
    if (!json->is_object())
        return shapeError("compatibility", "an object");
    // As stored: the constructor's trimming applies to values made in code only.
    if (const CodingJson* engine = member(*json, "engineID")) {
        // Trimming here would change the text that canonicalManifestJSON writes, and with it the
        // digest of the manifest.
        if (!engine->is_string())
            return shapeError("engineID", "a string");
        compatibility.engineID = QString::fromStdString(engine->get_ref<const std::string&>());
    }
    // This lookup only tests for presence, since the version is optional. Once the key exists, its
    // value must be a valid version, and a wrong type or bad text fails the whole record.
    if (member(*json, "minimumRuntimeVersion")) {
        auto version =
            validated<AssetPackageVersion>(*json, "minimumRuntimeVersion", AssetPackageVersion::make);
        if (!version)
            return fail(version.error());
        compatibility.minimumRuntimeVersion = *version;
    }
    return compatibility;
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

void appendCanonicalString(QByteArray& out, const QString& text)
{
    out.append('"');
    for (char c : text.toUtf8()) {
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '/':
            out.append("\\/");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            // The cast matters where char is signed: the byte 0xC3 would be -61 there, count as
            // less than 0x20, and be escaped as a control character.
            if (static_cast<unsigned char>(c) < 0x20)
                out.append(QByteArray("\\u00") +
                           QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0'));
            else
                out.append(c);
        }
    }
    out.append('"');
}

// The key is written without escaping, so it must be a literal that needs none.
void appendKey(QByteArray& out, const char* key)
{
    out.append('"').append(key).append("\":");
}

} // namespace

// All three fields are read for type before make judges their content. An entry with the path
// "../a" and no sha256 therefore reports the missing sha256, not the path.
CodingDecoded<AssetPackageFileDescriptor> decodeAssetPackageFileDescriptor(const CodingJson& json)
{
    if (!json.is_object())
        return fail(AssetPackageDecodingError(QStringLiteral("A package file entry is not an object.")));
    auto path = stringAt(json, "relativePath");
    if (!path)
        return fail(path.error());
    auto bytes = integerAt(json, "expectedBytes");
    if (!bytes)
        return fail(bytes.error());
    auto sha = stringAt(json, "sha256");
    if (!sha)
        return fail(sha.error());
    auto file = AssetPackageFileDescriptor::make(*path, *bytes, *sha);
    if (!file)
        return fail(AssetPackageDecodingError(file.error()));
    return std::move(file).value();
}

// The fields are read in a fixed order and the rules that span several fields come last, in make.
// A schema version of 2 passes schemaAt and is refused only there, so a bad packageID in the same
// manifest is reported first.
CodingDecoded<AssetPackageManifest> decodeAssetPackageManifest(const CodingJson& json)
{
    if (!json.is_object())
        return fail(AssetPackageDecodingError(QStringLiteral("A package manifest is not an object.")));
    auto schema = schemaAt(json);
    if (!schema)
        return fail(schema.error());
    auto id = validated<AssetPackageID>(json, "packageID", AssetPackageID::make);
    if (!id)
        return fail(id.error());
    auto kindText = stringAt(json, "kind");
    if (!kindText)
        return fail(kindText.error());
    // The match is exact, including case: "Model" is not accepted for "model".
    const auto kind = assetPackageKind(*kindText);
    if (!kind)
        return fail(AssetPackageDecodingError(
            QStringLiteral("Cannot initialize AssetPackageKind from invalid String value %1.")
                .arg(*kindText)));
    auto version = validated<AssetPackageVersion>(json, "version", AssetPackageVersion::make);
    if (!version)
        return fail(version.error());
    // Unlike compatibility, the source object is required.
    const CodingJson* sourceObject = member(json, "source");
    if (!sourceObject || !sourceObject->is_object())
        return shapeError("source", "an object");
    auto source = validated<AssetPackageSource>(*sourceObject, "revision", AssetPackageSource::make);
    if (!source)
        return fail(source.error());
    auto compatibility = decodeCompatibility(member(json, "compatibility"));
    if (!compatibility)
        return fail(compatibility.error());
    auto total = integerAt(json, "expectedInstalledBytes");
    if (!total)
        return fail(total.error());
    auto files = filesAt(json, "files");
    if (!files)
        return fail(files.error());
    // This step refuses unsupported schema versions, repeated paths and a total that differs from
    // the sum of the files, and it sorts the files by path. The order in the JSON is not kept.
    auto manifest = AssetPackageManifest::make(
        *schema, std::move(id).value(), *kind, std::move(version).value(), std::move(source).value(),
        std::move(compatibility).value(), *total, std::move(files).value());
    if (!manifest)
        return fail(AssetPackageDecodingError(manifest.error()));
    return std::move(manifest).value();
}

// One invalid manifest refuses the whole catalog; no partial list is returned. The catalog's
// schema version is separate from the one each manifest carries.
CodingDecoded<AssetPackageCatalog> decodeAssetPackageCatalog(const CodingJson& json)
{
    if (!json.is_object())
        return fail(
            AssetPackageDecodingError(QStringLiteral("The asset package catalog is not a JSON object.")));
    auto schema = schemaAt(json);
    if (!schema)
        return fail(schema.error());
    const CodingJson* list = member(json, "packages");
    if (!list || !list->is_array())
        return shapeError("packages", "a list");
    QList<AssetPackageManifest> packages;
    for (const CodingJson& entry : *list) {
        auto manifest = decodeAssetPackageManifest(entry);
        if (!manifest)
            return fail(manifest.error());
        packages.append(std::move(manifest).value());
    }
    auto catalog = AssetPackageCatalog::make(*schema, std::move(packages));
    if (!catalog)
        return fail(AssetPackageDecodingError(catalog.error()));
    return std::move(catalog).value();
}

// Parses the bytes, then hands the tree to the overload above. A parse failure keeps the parser's
// reason at the end of the message.
CodingDecoded<AssetPackageCatalog> decodeAssetPackageCatalog(QByteArrayView bytes)
{
    auto json = parseExternalJson(bytes);
    if (!json)
        return fail(AssetPackageDecodingError(QStringLiteral("The asset package catalog is unreadable: ") +
                                              json.error().reason));
    return decodeAssetPackageCatalog(*json);
}

// The receipt is filled in directly, with no make step. Its schema version only has to fit an int,
// the digest may be any string, and installedBytes is not compared with the sum of the verified
// files.
CodingDecoded<AssetPackageReceipt> decodeAssetPackageReceipt(const CodingJson& json)
{
    if (!json.is_object())
        return fail(AssetPackageDecodingError(QStringLiteral("A package receipt is not an object.")));
    auto schema = integerAt(json, "schemaVersion");
    if (!schema)
        return fail(schema.error());
    auto id = validated<AssetPackageID>(json, "packageID", AssetPackageID::make);
    if (!id)
        return fail(id.error());
    auto version = validated<AssetPackageVersion>(json, "packageVersion", AssetPackageVersion::make);
    if (!version)
        return fail(version.error());
    auto digest = stringAt(json, "manifestSHA256");
    if (!digest)
        return fail(digest.error());
    auto storage = uuidAt(json, "storageVersionID");
    if (!storage)
        return fail(storage.error());
    auto installedText = stringAt(json, "installedAt");
    if (!installedText)
        return fail(installedText.error());
    // Text without a zone or offset is read as local time, which is Qt's rule for this format.
    const QDateTime installedAt = QDateTime::fromString(*installedText, Qt::ISODate);
    if (!installedAt.isValid())
        return shapeError("installedAt", "an ISO 8601 date");
    auto files = filesAt(json, "verifiedFiles");
    if (!files)
        return fail(files.error());
    auto bytes = integerAt(json, "installedBytes");
    if (!bytes)
        return fail(bytes.error());
    // Reading the version with integerAt leaves its range unchecked until here, so an error in any
    // other field is reported first. The check must stay ahead of the int cast below.
    if (*schema < std::numeric_limits<int>::min() || *schema > std::numeric_limits<int>::max())
        return shapeError("schemaVersion", "an integer");
    return AssetPackageReceipt{int(*schema), std::move(id).value(), std::move(version).value(), *digest,
                               *storage,     installedAt,           std::move(files).value(),   *bytes};
}

CodingDecoded<AssetPackageActiveVersion> decodeAssetPackageActiveVersion(const CodingJson& json)
{
    if (!json.is_object())
        return fail(AssetPackageDecodingError(QStringLiteral("An active version record is not an object.")));
    auto id = validated<AssetPackageID>(json, "packageID", AssetPackageID::make);
    if (!id)
        return fail(id.error());
    auto storage = uuidAt(json, "storageVersionID");
    if (!storage)
        return fail(storage.error());
    auto digest = stringAt(json, "manifestSHA256");
    if (!digest)
        return fail(digest.error());
    return AssetPackageActiveVersion{std::move(id).value(), *storage, *digest};
}

CodingJson encode(const AssetPackageFileDescriptor& file)
{
    return CodingJson{{"relativePath", utf8(file.relativePath())},
                      {"expectedBytes", file.expectedBytes()},
                      {"sha256", utf8(file.sha256())}};
}

// Starts from an explicit object because a default JSON value is null. With neither field set the
// result is {}, which decodeCompatibility accepts, whereas it would refuse null.
CodingJson encode(const AssetPackageCompatibility& compatibility)
{
    CodingJson json = CodingJson::object();
    if (compatibility.engineID)
        json["engineID"] = utf8(*compatibility.engineID);
    if (compatibility.minimumRuntimeVersion)
        json["minimumRuntimeVersion"] = utf8(compatibility.minimumRuntimeVersion->rawValue());
    return json;
}

namespace {
// The explicit array makes an empty list come out as [] and not null, as filesAt requires.
CodingJson encodeFiles(const QList<AssetPackageFileDescriptor>& files)
{
    CodingJson list = CodingJson::array();
    for (const auto& file : files)
        list.push_back(encode(file));
    return list;
}
} // namespace

CodingJson encode(const AssetPackageManifest& manifest)
{
    return CodingJson{{"schemaVersion", manifest.schemaVersion()},
                      {"packageID", utf8(manifest.packageID().rawValue())},
                      {"kind", utf8(rawValue(manifest.kind()))},
                      {"version", utf8(manifest.version().rawValue())},
                      {"source", CodingJson{{"revision", utf8(manifest.source().revision())}}},
                      {"compatibility", encode(manifest.compatibility())},
                      {"expectedInstalledBytes", manifest.expectedInstalledBytes()},
                      {"files", encodeFiles(manifest.files())}};
}

// Packages keep the catalog's own order, which AssetPackageCatalog::make has sorted by package ID.
CodingJson encode(const AssetPackageCatalog& catalog)
{
    CodingJson packages = CodingJson::array();
    for (const auto& manifest : catalog.packages())
        packages.push_back(encode(manifest));
    return CodingJson{{"schemaVersion", catalog.schemaVersion()}, {"packages", packages}};
}

// Without braces the text has 36 characters, the length uuidAt insists on.
QString uuidRecordText(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

// The time is converted to UTC and written in whole seconds, so a receipt read back loses any
// fraction of a second it had.
CodingJson encode(const AssetPackageReceipt& receipt)
{
    return CodingJson{{"schemaVersion", receipt.schemaVersion},
                      {"packageID", utf8(receipt.packageID.rawValue())},
                      {"packageVersion", utf8(receipt.packageVersion.rawValue())},
                      {"manifestSHA256", utf8(receipt.manifestSHA256)},
                      {"storageVersionID", utf8(uuidRecordText(receipt.storageVersionID))},
                      {"installedAt", utf8(receipt.installedAt.toUTC().toString(Qt::ISODate))},
                      {"verifiedFiles", encodeFiles(receipt.verifiedFiles)},
                      {"installedBytes", receipt.installedBytes}};
}

CodingJson encode(const AssetPackageActiveVersion& active)
{
    return CodingJson{{"packageID", utf8(active.packageID.rawValue())},
                      {"storageVersionID", utf8(uuidRecordText(active.storageVersionID))},
                      {"manifestSHA256", utf8(active.manifestSHA256)}};
}

// Any change to these bytes changes the digest of every manifest affected. Keys are appended by
// hand in ascending order, so a new field must go in at its sorted place: schemaVersion precedes
// source because c sorts before o. A manifest with no limits begins
// {"compatibility":{},"expectedInstalledBytes": and then the number.
QByteArray canonicalManifestJSON(const AssetPackageManifest& manifest)
{
    QByteArray out;
    // A starting size only; the array still grows when paths are long.
    out.reserve(256 + manifest.files().size() * 160);
    out.append('{');
    appendKey(out, "compatibility");
    out.append('{');
    const AssetPackageCompatibility& compatibility = manifest.compatibility();
    if (compatibility.engineID) {
        appendKey(out, "engineID");
        appendCanonicalString(out, *compatibility.engineID);
    }
    if (compatibility.minimumRuntimeVersion) {
        // The comma belongs between the two fields, so it is written only when both are present.
        if (compatibility.engineID)
            out.append(',');
        appendKey(out, "minimumRuntimeVersion");
        appendCanonicalString(out, compatibility.minimumRuntimeVersion->rawValue());
    }
    out.append("},");
    appendKey(out, "expectedInstalledBytes");
    out.append(QByteArray::number(manifest.expectedInstalledBytes())).append(',');
    appendKey(out, "files");
    out.append('[');
    // The order is the one AssetPackageManifest::make produced by sorting on path, so two
    // manifests that list the same files differently get the same digest.
    for (qsizetype i = 0; i < manifest.files().size(); ++i) {
        const AssetPackageFileDescriptor& file = manifest.files()[i];
        if (i > 0)
            out.append(',');
        out.append('{');
        appendKey(out, "expectedBytes");
        out.append(QByteArray::number(file.expectedBytes())).append(',');
        appendKey(out, "relativePath");
        appendCanonicalString(out, file.relativePath());
        out.append(',');
        appendKey(out, "sha256");
        appendCanonicalString(out, file.sha256());
        out.append('}');
    }
    out.append("],");
    appendKey(out, "kind");
    appendCanonicalString(out, rawValue(manifest.kind()));
    out.append(',');
    appendKey(out, "packageID");
    appendCanonicalString(out, manifest.packageID().rawValue());
    out.append(',');
    appendKey(out, "schemaVersion");
    out.append(QByteArray::number(manifest.schemaVersion())).append(',');
    appendKey(out, "source");
    out.append('{');
    appendKey(out, "revision");
    appendCanonicalString(out, manifest.source().revision());
    out.append("},");
    appendKey(out, "version");
    appendCanonicalString(out, manifest.version().rawValue());
    out.append('}');
    return out;
}

// Bytes that are not valid UTF-8 are replaced with U+FFFD, where the writer's default would throw.
// This output is not the digest form: it has indentation and leaves "/" unescaped.
QByteArray storeFileBytes(const CodingJson& json)
{
    const std::string text = json.dump(2, ' ', false, CodingJson::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace vz
