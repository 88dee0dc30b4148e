#pragma once
// What the speech service asks of the native engines' verified package store and their bundled
// assets. The package installer and the Pocket voice import implement it.

#include "Vevozozu/engine-assets/AssetPackageReadiness.h"
#include "Vevozozu/engine-assets/PocketCustomVoice.h"
#include "shared-identity/Result.h"

#include <optional>

namespace vz {

class NativeEngineAssets {
public:
    virtual ~NativeEngineAssets() = default;
    // Errors are the store's failure descriptions.
    virtual Result<AssetPackageReadiness, QString> readiness(const QString& packageID) const = 0;
    virtual Result<std::optional<QString>, QString> activePayloadPath(const QString& packageID) const = 0;
    // Checks the active version's files and writes a fresh receipt when they verify.
    virtual Result<AssetPackageReadiness, QString> reverifyActivePackage(const QString& packageID) = 0;
    // false when the application's resources hold no package of that engine.
    virtual Result<bool, QString> installPocketFromBundle(bool force) = 0;
    virtual Result<bool, QString> installChatterboxFromBundle() = 0;
    // Whether the cache root holds a usable link to the tokenizer payload; creates nothing.
    virtual bool chatterboxTokenizerAliasIsValid(const QString& payloadPath,
                                                 const QString& cacheRoot) const = 0;
    virtual bool pocketVoiceArtifactVerifies(const PocketCustomVoice& voice) const = 0;
};

} // namespace vz
