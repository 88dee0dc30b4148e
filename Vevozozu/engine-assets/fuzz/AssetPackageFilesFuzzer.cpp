// libFuzzer target: the package store's and the voice registries' readers (tools/fuzz runs it). The
// first byte picks the reader (0 and 3: manifests and catalogues, 1: receipts and active versions,
// 2: the Chatterbox registry, 4: the Pocket registry, 5: a prepared Pocket voice's metadata). Whatever the
// bytes, each answers a record or an error, never an exception; a record that decodes keeps its rules (safe
// paths where a path is opened, digests) and survives its own encoding unchanged, with the same canonical
// digest. The Pocket registry's asset path is text it carries, never opened, so any path passes there.
#include "Vevozozu/engine-assets/AssetPackageCoding.h"
#include "Vevozozu/engine-assets/ChatterboxClonedVoice.h"
#include "Vevozozu/engine-assets/PocketCustomVoice.h"
#include "Vevozozu/engine-assets/detail/PocketNativeAssets.h"
#include "platform/core/ExternalJson.h"

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void checkManifest(const vz::AssetPackageManifest& manifest)
{
    for (const auto& file : manifest.files())
        require(vz::AssetPackageFileDescriptor::isSafeRelativePath(file.relativePath()) &&
                vz::AssetPackageFileDescriptor::isValidSHA256(file.sha256()) && file.expectedBytes() >= 0);
    const auto again = vz::decodeAssetPackageManifest(vz::encode(manifest));
    require(again && *again == manifest && again->canonicalSHA256() == manifest.canonicalSHA256());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const int reader = data[0] % 6;
    const auto checkVoices = [](const auto& voices, bool opensAssetPath) {
        if (voices)
            for (const auto& voice : *voices)
                require((!opensAssetPath ||
                         vz::AssetPackageFileDescriptor::isSafeRelativePath(voice.assetRelativePath)) &&
                        voice.createdAt.isValid() && voice.updatedAt.isValid());
        return 0;
    };
    if (reader == 2)
        return checkVoices(vz::ChatterboxClonedVoice::decodeRegistry(bytes), true);
    if (reader == 4)
        return checkVoices(vz::PocketCustomVoice::decodeRegistry(bytes), false);
    if (reader == 5) {
        if (const auto metadata = vz::PocketPreparedVoiceArtifactMetadata::decode(bytes)) {
            const auto again = vz::PocketPreparedVoiceArtifactMetadata::decode(bytes);
            require(again && *again == *metadata);
        }
        return 0;
    }
    const auto json = vz::parseExternalJson(bytes);
    if (!json)
        return 0;
    if (reader == 0 || reader == 3) {
        if (const auto catalog = vz::decodeAssetPackageCatalog(*json)) {
            for (const auto& manifest : catalog->packages())
                checkManifest(manifest);
            require(vz::decodeAssetPackageCatalog(vz::encode(*catalog)).value() == *catalog);
        }
        if (const auto manifest = vz::decodeAssetPackageManifest(*json))
            checkManifest(*manifest);
    } else {
        if (const auto receipt = vz::decodeAssetPackageReceipt(*json))
            for (const auto& file : receipt->verifiedFiles)
                require(vz::AssetPackageFileDescriptor::isSafeRelativePath(file.relativePath()));
        if (const auto active = vz::decodeAssetPackageActiveVersion(*json)) {
            const auto again = vz::decodeAssetPackageActiveVersion(vz::encode(*active));
            require(again && *again == *active);
        }
    }
    return 0;
}
