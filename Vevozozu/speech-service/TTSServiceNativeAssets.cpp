// Readiness of the native MLX engines' verified asset packages, the requirements that turn a
// failed check into the error the user sees, the Pocket repair, and the engine setup answer.

#include "Vevozozu/speech-service/detail/TTSEngineRuntime.h"
#include "shared-identity/EngineIdentifiers.h"

namespace vz {

namespace {

const QString pocketNativeErrorDomain = QStringLiteral("Vevozozu.PocketNative");

// Wraps a package store's own message in a DomainError, so its text reaches the user unchanged.
DomainError storeError(const QString& message)
{
    return DomainError(QStringLiteral("Vevozozu.AssetPackages"), 1, message);
}

} // namespace

// A missing store and a failed lookup both count as not ready. The store's error text is dropped
// here, and requirePocketAssetsReady turns the false into a user-facing error.
bool TTSEngineRuntime::nativePocketAssetsAreReady() const
{
    if (!nativeAssets)
        return false;
    auto readiness = nativeAssets->readiness(AssetPackageIDs::pocketModel);
    return readiness.ok() && readiness->isReady();
}

// Tells two failures apart. notReady means a package or its payload is missing or unverified;
// repairRequired means both packages passed and just the tokenizer alias under the cache root is
// invalid.
NativeChatterboxAssetStatus TTSEngineRuntime::nativeChatterboxAssetsAreReady() const
{
    if (!nativeAssets)
        return NativeChatterboxAssetStatus::notReady;
    for (const auto& id : {AssetPackageIDs::chatterboxModel, AssetPackageIDs::chatterboxTokenizer}) {
        auto readiness = nativeAssets->readiness(id);
        if (!readiness.ok() || !readiness->isReady())
            return NativeChatterboxAssetStatus::notReady;
    }
    // The result has two layers: the lookup can fail, or succeed with no active payload. Both must
    // be ruled out before the double dereference below.
    auto payload = nativeAssets->activePayloadPath(AssetPackageIDs::chatterboxTokenizer);
    if (!payload.ok() || !*payload)
        return NativeChatterboxAssetStatus::notReady;
    return nativeAssets->chatterboxTokenizerAliasIsValid(**payload, storage.nativeChatterboxCacheRoot)
               ? NativeChatterboxAssetStatus::ready
               : NativeChatterboxAssetStatus::repairRequired;
}

// The other requirements call this first, so an unresolved storage location is reported as itself
// and not as missing assets.
void TTSEngineRuntime::requireNativeStorageResolved() const
{
    if (storage.nativeStorageResolutionError)
        throw ttsServiceError(TTSServiceError::nativeStorageUnresolved,
                              {*storage.nativeStorageResolutionError});
}

void TTSEngineRuntime::requirePocketAssetsReady() const
{
    requireNativeStorageResolved();
    if (!nativePocketAssetsAreReady())
        throw ttsServiceError(TTSServiceError::pocketAssetsNotReady);
}

// Maps each status to its own error, so the caller can tell an install that is needed from a
// tokenizer repair that is needed.
void TTSEngineRuntime::requireChatterboxAssetsReady() const
{
    requireNativeStorageResolved();
    switch (nativeChatterboxAssetsAreReady()) {
    case NativeChatterboxAssetStatus::ready:
        return;
    case NativeChatterboxAssetStatus::notReady:
        throw ttsServiceError(TTSServiceError::chatterboxAssetsNotInstalled);
    case NativeChatterboxAssetStatus::repairRequired:
        throw ChatterboxTokenizerRepairRequired();
    }
}

// Returns normally once the active Pocket package verifies, and throws otherwise. It tries the
// package as it stands, then installs from the bundle and verifies again.
void TTSEngineRuntime::repairVerifiedPocketAssets() const
{
    requireNativeStorageResolved();
    const DomainError unrepaired(
        pocketNativeErrorDomain, 24,
        QStringLiteral("Verified native Pocket assets could not be repaired from this app bundle."));
    if (!nativeAssets)
        throw unrepaired;
    // An error here is not reported: it leads to the reinstall, just as a package that is not
    // ready does.
    auto first = nativeAssets->reverifyActivePackage(AssetPackageIDs::pocketModel);
    if (first.ok() && first->isReady())
        return;
    auto installed = nativeAssets->installPocketFromBundle(true);
    if (!installed.ok())
        throw storeError(installed.error());
    // A false value means the bundle install put nothing in place, so there is nothing to verify
    // again and the general repair error is thrown.
    if (*installed) {
        auto second = nativeAssets->reverifyActivePackage(AssetPackageIDs::pocketModel);
        if (!second.ok())
            throw storeError(second.error());
        if (second->isReady())
            return;
    }
    throw unrepaired;
}

// More than a query: for Chatterbox and Pocket it installs from the bundle before it answers. The
// returned text is the success message, and a failure is thrown.
QString TTSEngineRuntime::backendReadiness(const QString& backendID)
{
    if (!engineCatalogBackendIDs.count(backendID))
        throw ttsServiceError(TTSServiceError::readinessEngineUnavailable);
    if (backendID == QString(EngineIdentifier::chatterboxTurbo4Bit)) {
        requireNativeStorageResolved();
        if (!nativeAssets)
            throw ttsServiceError(TTSServiceError::chatterboxAssetsNotBundled);
        auto installed = nativeAssets->installChatterboxFromBundle();
        if (!installed.ok())
            throw storeError(installed.error());
        if (!*installed)
            throw ttsServiceError(TTSServiceError::chatterboxAssetsNotBundled);
        auto payload = nativeAssets->activePayloadPath(AssetPackageIDs::chatterboxTokenizer);
        if (!payload.ok())
            throw storeError(payload.error());
        // The alias is checked after the install, because it is compared with the payload path
        // that the install makes active.
        if (!*payload ||
            !nativeAssets->chatterboxTokenizerAliasIsValid(**payload, storage.nativeChatterboxCacheRoot))
            throw ChatterboxTokenizerRepairRequired();
        // A last pass over both packages and the alias together. Here even notReady is reported as
        // a needed repair, since the install has just succeeded.
        if (nativeChatterboxAssetsAreReady() != NativeChatterboxAssetStatus::ready)
            throw ChatterboxTokenizerRepairRequired();
        return QStringLiteral(
            "Verified native Chatterbox Turbo 4-bit assets are ready for offline Default Voice and "
            "cloned-voice playback.");
    }
    if (backendID == QString(EngineIdentifier::pocketTTS)) {
        requireNativeStorageResolved();
        if (!nativeAssets)
            throw ttsServiceError(TTSServiceError::pocketAssetsNotBundled);
        // Installs with false first. The repair that follows verifies the package, and installs
        // again with true if that check does not pass.
        auto installed = nativeAssets->installPocketFromBundle(false);
        if (!installed.ok())
            throw storeError(installed.error());
        if (!*installed)
            throw ttsServiceError(TTSServiceError::pocketAssetsNotBundled);
        repairVerifiedPocketAssets();
        return QStringLiteral(
            "Verified native Pocket assets are ready. Import a user-owned WAV to create a reusable "
            "native voice artifact.");
    }
    if (backendID == QString(EngineIdentifier::tindrel))
        return QStringLiteral("Kokoro is included with the app and requires no installation.");
    // Reached by an identifier that the catalogue lists but that matches none of the three engines
    // above.
    throw ttsServiceError(TTSServiceError::readinessBackendNotWired);
}

} // namespace vz
