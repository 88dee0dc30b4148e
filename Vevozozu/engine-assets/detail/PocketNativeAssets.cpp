/*
 * Turns a registry entry for an imported voice into a checked artifact path and its metadata, or
 * into one error kind. Loading goes from the entry to the package's active record, from there to
 * the payload folder, and then through ever costlier checks: the metadata's form and rules, the
 * store's readiness for a manifest rebuilt from the two files, and last the artifact's digest. The
 * rebuilt manifest takes its source revision from the metadata, so the metadata must be decoded
 * and checked before it. Nothing here writes to the store.
 */
#include "Vevozozu/engine-assets/detail/PocketNativeAssets.h"

#include "Vevozozu/engine-assets/AssetPackageCoding.h"
#include "Vevozozu/engine-assets/VerifiedAssetPackageInstaller.h"
#include "platform/core/ExternalJson.h"
#include "platform/core/FileManager.h"
#include "platform/crypto/Sha256.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QDateTime>

#include <cstdint>

namespace vz {

namespace {

using ArtifactKind = PocketPreparedVoiceArtifactError::Kind;

// Upper bounds for reading the active record (64 KiB) and the voice metadata (1 MiB); the metadata
// bound applies both when it is decoded and when it is hashed for the manifest.
constexpr qint64 activeRecordBytes = 64 * 1024;
constexpr qint64 metadataBytes = 1024 * 1024;

// Uppercase is refused because digests are compared as text: the same digest in capitals would not
// equal the computed one.
bool isLowercaseHexDigest(const QString& text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

// Lets a function that returns any Result with this error type leave in one statement; the text
// stays empty for kinds whose description is fixed.
Failure<PocketPreparedVoiceArtifactError> artifactFailure(ArtifactKind kind, QString text = {})
{
    return fail(PocketPreparedVoiceArtifactError{kind, std::move(text)});
}

} // namespace

Result<PocketPreparedVoiceArtifactMetadata, QString>
PocketPreparedVoiceArtifactMetadata::decode(const QByteArray& bytes)
{
    // Broken JSON and valid JSON that is no object, such as a bare array, get the same message;
    // past this point find can look up keys.
    auto parsed = parseExternalJson(bytes);
    if (!parsed || !parsed->is_object())
        return fail(QStringLiteral("The data couldn't be read because it isn't in the correct format."));
    const nlohmann::json& json = *parsed;
    // An absent key and one of the wrong type give the same sentence, so callers need not tell
    // them apart.
    const auto missing = [](const char* key) {
        return fail(
            QStringLiteral("The prepared voice metadata has no valid \"%1\".").arg(QLatin1String(key)));
    };
    PocketPreparedVoiceArtifactMetadata metadata;
    const auto schema = json.find("schemaVersion");
    // nlohmann counts unsigned numbers as integers too, but a version written 1.0 is parsed as
    // floating point and refused here.
    if (schema == json.end() || !schema->is_number_integer())
        return missing("schemaVersion");
    // The whole 64-bit value: cutting it to a narrower type would make 4294967297 read as 1. A value
    // beyond the signed range is no version this application knows either.
    metadata.schemaVersion =
        schema->is_number_unsigned() && schema->get<std::uint64_t>() > std::uint64_t(INT64_MAX)
            ? -1
            : schema->get<std::int64_t>();
    // Pairs each key with the field it fills. The order decides which key the error names when
    // several are missing.
    const std::pair<const char*, QString*> texts[] = {
        {"voiceID", &metadata.voiceID},
        {"displayName", &metadata.displayName},
        {"sourceWAVSHA256", &metadata.sourceWAVSHA256},
        {"preprocessingVersion", &metadata.preprocessingVersion},
        {"modelRevision", &metadata.modelRevision},
        {"modelSHA256", &metadata.modelSHA256},
        {"mlxAudioRevision", &metadata.mlxAudioRevision},
        {"mlxSwiftRevision", &metadata.mlxSwiftRevision},
        {"tensorKey", &metadata.tensorKey},
        {"tensorDataType", &metadata.tensorDataType},
        {"artifactSHA256", &metadata.artifactSHA256},
    };
    // Only the type is checked, so an empty string decodes; isValid is what judges the contents.
    for (const auto& [key, target] : texts) {
        const auto it = json.find(key);
        if (it == json.end() || !it->is_string())
            return missing(key);
        *target = QString::fromStdString(it->get<std::string>());
    }
    const auto style = json.find("conditioningStyle");
    const auto knownStyle =
        style != json.end() && style->is_string()
            ? pocketImportConditioningStyle(QString::fromStdString(style->get<std::string>()))
            : std::nullopt;
    // A style this application does not know is reported like a missing key, so a decoded record
    // holds a known style.
    if (!knownStyle)
        return missing("conditioningStyle");
    metadata.conditioningStyle = *knownStyle;
    const auto dimensions = json.find("dimensions");
    if (dimensions == json.end() || !dimensions->is_array())
        return missing("dimensions");
    // An array of any length decodes, even an empty one. An unsigned value beyond the signed range
    // turns negative here, and isValid accepts no negative dimension.
    for (const auto& value : *dimensions) {
        if (!value.is_number_integer())
            return missing("dimensions");
        metadata.dimensions.append(value.get<qint64>());
    }
    // Required although the field has a default: the default is true, which isValid refuses, so a
    // record not filled by decode does not pass either.
    const auto redistribution = json.find("redistributionPermitted");
    if (redistribution == json.end() || !redistribution->is_boolean())
        return missing("redistributionPermitted");
    metadata.redistributionPermitted = redistribution->get<bool>();
    return metadata;
}

// Ties the record to the requested voice and to the exact model and library revisions in the pins;
// an update of any of these makes older prepared voices invalid. The order of the terms matters:
// the model entry is tested before its digest is read, and the size of the dimensions before they
// are indexed. Dimensions 1, 250, 1024 pass; 1, 0, 1024 and 1, 250, 512 do not.
bool PocketPreparedVoiceArtifactMetadata::isValid(const QString& expectedVoiceID,
                                                  const PocketModelPins& pins) const
{
    const auto& modelFiles = pins.modelManifest.files();
    // The path must match in full, so a model file in a subfolder is not found and the voice
    // counts as invalid.
    const auto model =
        std::find_if(modelFiles.begin(), modelFiles.end(), [](const AssetPackageFileDescriptor& file) {
            return file.relativePath() == QLatin1String("model.safetensors");
        });
    return schemaVersion == 1 && voiceID == expectedVoiceID && !displayName.trimmed().isEmpty() &&
           isLowercaseHexDigest(sourceWAVSHA256) && modelRevision == pins.modelManifest.source().revision() &&
           model != modelFiles.end() && modelSHA256 == model->sha256() &&
           mlxAudioRevision == pins.mlxAudioRevision && mlxSwiftRevision == pins.mlxSwiftRevision &&
           tensorKey == QLatin1String("audio_prompt") && tensorDataType == QLatin1String("float32") &&
           dimensions.size() == 3 && dimensions[0] == 1 && dimensions[1] >= 1 &&
           dimensions[2] == PocketNativeAssets::promptWidth && isLowercaseHexDigest(artifactSHA256) &&
           preprocessingVersion == QLatin1String(PocketNativeAssets::preprocessingVersion) &&
           !redistributionPermitted;
}

QString PocketPreparedVoiceArtifactError::description() const
{
    switch (kind) {
    case ArtifactKind::missingPackageID:
        return QStringLiteral("The selected Pocket voice is a legacy entry and must be imported again.");
    case ArtifactKind::missingArtifact:
        return QStringLiteral("The prepared Pocket voice artifact is unavailable.");
    case ArtifactKind::invalidMetadata:
        return QStringLiteral("The prepared Pocket voice metadata is invalid.");
    case ArtifactKind::incompatible:
        return QStringLiteral("The prepared Pocket voice is incompatible: ") + text;
    // Leaves the switch for the shared return, which hands on the underlying error without any
    // prefix.
    case ArtifactKind::other:
        break;
    }
    return text;
}

namespace PocketNativeAssets {

// Describes the two files as they are now, so it proves nothing alone; the caller asks the
// installer whether the package is ready for this description. Files of 100 and 20 bytes give two
// descriptors and a total of 120. The first failure is returned as text.
Result<AssetPackageManifest, QString> userVoiceManifest(const AssetPackageID& packageID,
                                                        const QString& artifactPath,
                                                        const QString& metadataPath,
                                                        const QString& sourceWAVSHA256)
{
    const SystemFileManager files;
    QList<AssetPackageFileDescriptor> descriptors;
    qint64 total = 0;
    // Both tuples must deduce the same type, two strings and a qint64, or the braced list does not
    // compile.
    for (const auto& [name, path, bound] :
         {std::tuple{QString::fromLatin1(artifactFileName), artifactPath, maximumArtifactBytes},
          std::tuple{QString::fromLatin1(metadataFileName), metadataPath, metadataBytes}}) {
        auto bytes = files.contents(path, bound, {});
        if (!bytes)
            return fail(bytes.error());
        auto descriptor = AssetPackageFileDescriptor::make(name, bytes->size(), Sha256::hexHash(*bytes));
        if (!descriptor)
            return fail(descriptor.error().description());
        descriptors.append(*descriptor);
        total += bytes->size();
    }
    // The value is taken unchecked, so assetVersion must stay a valid three-part version.
    const auto version = AssetPackageVersion::make(QString::fromLatin1(assetVersion)).value();
    // The WAV's digest becomes part of the source revision, so packages made from different
    // recordings have different manifests.
    auto source = AssetPackageSource::make(QString::fromLatin1(sourceRevisionPrefix) + sourceWAVSHA256);
    if (!source)
        return fail(source.error().description());
    // The total is summed from the same sizes as the descriptors, which is what the manifest's
    // byte count check demands. The asset version serves as the minimum runtime version too.
    auto manifest = AssetPackageManifest::make(
        1, packageID, AssetPackageKind::userVoice, version, *source,
        AssetPackageCompatibility::make(QString(EngineIdentifier::pocketTTS), version), total, descriptors);
    if (!manifest)
        return fail(manifest.error().description());
    return std::move(manifest).value();
}

Result<PocketPreparedVoiceArtifact, PocketPreparedVoiceArtifactError>
loadPreparedVoiceArtifact(const PocketCustomVoice& voice, const AssetPackageStorage& voiceStorage,
                          const PocketModelPins& pins)
{
    // Entries of another asset kind, without a package identifier or with a malformed one share
    // one error, whose message asks for a new import.
    if (voice.assetKind != PocketCustomVoice::AssetKind::preparedPromptSafetensors || !voice.assetPackageID)
        return artifactFailure(ArtifactKind::missingPackageID);
    const auto packageID = AssetPackageID::fromRawValue(*voice.assetPackageID);
    if (!packageID)
        return artifactFailure(ArtifactKind::missingPackageID);

    const SystemFileManager files;
    const VerifiedAssetPackageInstaller installer(voiceStorage);
    const QString storeRoot = voiceStorage.rootURL.toLocalFile();
    // The active record names the installed version to use. Whether it is absent, too large,
    // unparsable or of the wrong shape, the voice is reported as unavailable.
    auto activeBytes = files.contents(installer.packageFolder(*packageID) + QStringLiteral("/active.json"),
                                      activeRecordBytes, storeRoot);
    if (!activeBytes)
        return artifactFailure(ArtifactKind::missingArtifact);
    const auto activeJson = parseExternalJson(*activeBytes);
    if (!activeJson)
        return artifactFailure(ArtifactKind::missingArtifact);
    const auto active = decodeAssetPackageActiveVersion(*activeJson);
    // A record that names another package, for instance one copied from a neighbouring folder,
    // must not choose the version directory.
    if (!active || active->packageID != *packageID)
        return artifactFailure(ArtifactKind::missingArtifact);
    const QString payload =
        installer.versionDirectory(*packageID, active->storageVersionID) + QStringLiteral("/payload");
    const QString artifactPath = payload + u'/' + QLatin1String(artifactFileName);
    const QString metadataPath = payload + u'/' + QLatin1String(metadataFileName);
    // Tested before reading, so that an absent file is reported as missing and not as a general
    // read error.
    if (!files.fileExists(artifactPath) || !files.fileExists(metadataPath))
        return artifactFailure(ArtifactKind::missingArtifact);

    auto metadataBytesRead = files.contents(metadataPath, metadataBytes, storeRoot);
    if (!metadataBytesRead)
        return artifactFailure(ArtifactKind::other, metadataBytesRead.error());
    auto metadata = PocketPreparedVoiceArtifactMetadata::decode(*metadataBytesRead);
    if (!metadata)
        return artifactFailure(ArtifactKind::other, metadata.error());
    // Comes before the manifest is built: it confirms that the source digest used there is well
    // formed, and it spares hashing a large artifact for a voice that cannot be used.
    if (!metadata->isValid(voice.id, pins))
        return artifactFailure(ArtifactKind::invalidMetadata);

    auto expected = userVoiceManifest(*packageID, artifactPath, metadataPath, metadata->sourceWAVSHA256);
    if (!expected)
        return artifactFailure(ArtifactKind::other, expected.error());
    if (!installer.readiness(*expected, QDateTime::currentDateTimeUtc()).isReady())
        return artifactFailure(ArtifactKind::incompatible,
                               QStringLiteral("asset package receipt or payload verification failed"));
    // Read a second time because userVoiceManifest keeps only the size and digest of what it read.
    auto artifact = files.contents(artifactPath, maximumArtifactBytes, storeRoot);
    if (!artifact)
        return artifactFailure(ArtifactKind::other, artifact.error());
    // isValid looked only at the form of this digest. A package can match its manifest while its
    // metadata describes another artifact, and this comparison finds that.
    if (Sha256::hexHash(*artifact) != metadata->artifactSHA256)
        return artifactFailure(ArtifactKind::incompatible,
                               QStringLiteral("artifact SHA-256 does not match its metadata"));
    // Hands back the path, not the bytes, so the tensor data is freed on return.
    return PocketPreparedVoiceArtifact{artifactPath, std::move(metadata).value()};
}

} // namespace PocketNativeAssets

} // namespace vz
