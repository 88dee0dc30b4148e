// Readiness of the native MLX engines' verified asset packages, the requirements that turn a
// failed check into the error the user sees, the Pocket repair, and the engine setup answer.

#include "Vevozozu/speech-service/TTSService.h"
#include "shared-identity/EngineIdentifiers.h"

namespace vz {

namespace {

const QString pocketNativeErrorDomain = QStringLiteral("Vevozozu.PocketNative");

DomainError storeError(const QString& message)
{
    return DomainError(QStringLiteral("Vevozozu.AssetPackages"), 1, message);
}

} // namespace

bool TTSService::nativePocketAssetsAreReady() const
{
    if (!nativeAssets)
        return false;
    auto readiness = nativeAssets->readiness(AssetPackageIDs::pocketModel);
    return readiness.ok() && readiness->isReady();
}

NativeChatterboxAssetStatus TTSService::nativeChatterboxAssetsAreReady() const
{
    if (!nativeAssets)
        return NativeChatterboxAssetStatus::notReady;
    for (const auto& id : {AssetPackageIDs::chatterboxModel, AssetPackageIDs::chatterboxTokenizer}) {
        auto readiness = nativeAssets->readiness(id);
        if (!readiness.ok() || !readiness->isReady())
            return NativeChatterboxAssetStatus::notReady;
    }
    auto payload = nativeAssets->activePayloadPath(AssetPackageIDs::chatterboxTokenizer);
    if (!payload.ok() || !*payload)
        return NativeChatterboxAssetStatus::notReady;
    return nativeAssets->chatterboxTokenizerAliasIsValid(**payload, storage.nativeChatterboxCacheRoot)
               ? NativeChatterboxAssetStatus::ready
               : NativeChatterboxAssetStatus::repairRequired;
}

void TTSService::requireNativeStorageResolved() const
{
    if (storage.nativeStorageResolutionError)
        throw ttsServiceError(183, *storage.nativeStorageResolutionError);
}

void TTSService::requirePocketAssetsReady() const
{
    requireNativeStorageResolved();
    if (!nativePocketAssetsAreReady())
        throw ttsServiceError(178,
                              QStringLiteral("Install or repair the verified Pocket native assets before "
                                             "importing a voice or starting Zero Zov."));
}

void TTSService::requireChatterboxAssetsReady() const
{
    requireNativeStorageResolved();
    switch (nativeChatterboxAssetsAreReady()) {
    case NativeChatterboxAssetStatus::ready:
        return;
    case NativeChatterboxAssetStatus::notReady:
        throw ttsServiceError(
            177, QStringLiteral("Install the selected Chatterbox-Turbo 4-bit MLX assets before playback."));
    case NativeChatterboxAssetStatus::repairRequired:
        throw ChatterboxTokenizerRepairRequired();
    }
}

void TTSService::repairVerifiedPocketAssets() const
{
    requireNativeStorageResolved();
    const DomainError unrepaired(
        pocketNativeErrorDomain, 24,
        QStringLiteral("Verified native Pocket assets could not be repaired from this app bundle."));
    if (!nativeAssets)
        throw unrepaired;
    auto first = nativeAssets->reverifyActivePackage(AssetPackageIDs::pocketModel);
    if (first.ok() && first->isReady())
        return;
    auto installed = nativeAssets->installPocketFromBundle(true);
    if (!installed.ok())
        throw storeError(installed.error());
    if (*installed) {
        auto second = nativeAssets->reverifyActivePackage(AssetPackageIDs::pocketModel);
        if (!second.ok())
            throw storeError(second.error());
        if (second->isReady())
            return;
    }
    throw unrepaired;
}

QString TTSService::backendReadiness(const QString& backendID)
{
    if (!engineCatalogBackendIDs.count(backendID))
        throw ttsServiceError(172,
                              QStringLiteral("This engine is not available in the current product release."));
    if (backendID == QString(EngineIdentifier::chatterboxTurbo4Bit)) {
        requireNativeStorageResolved();
        if (!nativeAssets)
            throw ttsServiceError(
                177, QStringLiteral("Verified native Chatterbox assets are unavailable in this app bundle."));
        auto installed = nativeAssets->installChatterboxFromBundle();
        if (!installed.ok())
            throw storeError(installed.error());
        if (!*installed)
            throw ttsServiceError(
                177, QStringLiteral("Verified native Chatterbox assets are unavailable in this app bundle."));
        auto payload = nativeAssets->activePayloadPath(AssetPackageIDs::chatterboxTokenizer);
        if (!payload.ok())
            throw storeError(payload.error());
        if (!*payload ||
            !nativeAssets->chatterboxTokenizerAliasIsValid(**payload, storage.nativeChatterboxCacheRoot))
            throw ChatterboxTokenizerRepairRequired();
        if (nativeChatterboxAssetsAreReady() != NativeChatterboxAssetStatus::ready)
            throw ChatterboxTokenizerRepairRequired();
        return QStringLiteral(
            "Verified native Chatterbox Turbo 4-bit assets are ready for offline Default Voice and "
            "cloned-voice playback.");
    }
    if (backendID == QString(EngineIdentifier::pocketTTS)) {
        requireNativeStorageResolved();
        if (!nativeAssets)
            throw ttsServiceError(
                178, QStringLiteral("Verified native Pocket assets are unavailable in this app bundle."));
        auto installed = nativeAssets->installPocketFromBundle(false);
        if (!installed.ok())
            throw storeError(installed.error());
        if (!*installed)
            throw ttsServiceError(
                178, QStringLiteral("Verified native Pocket assets are unavailable in this app bundle."));
        repairVerifiedPocketAssets();
        return QStringLiteral(
            "Verified native Pocket assets are ready. Import a user-owned WAV to create a reusable "
            "native voice artifact.");
    }
    if (backendID == QString(EngineIdentifier::tindrel))
        return QStringLiteral("Kokoro is included with the app and requires no installation.");
    throw ttsServiceError(1, QStringLiteral("The selected backend is not wired for local playback."));
}

} // namespace vz
