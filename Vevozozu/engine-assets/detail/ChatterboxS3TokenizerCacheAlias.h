#pragma once
// The Chatterbox engine's runtime looks for its S3 tokenizer in its cache; the verified files live in
// the asset store. The alias is a folder at "mlx-audio/mlx-community_S3TokenizerV2" under the Chatterbox
// cache root that holds exactly two symbolic links, "config.json" and "model.safetensors", to the
// canonical paths of the files of the same names in the tokenizer package's active payload. Nothing
// outside the alias folder is ever touched.

#include "shared-identity/Result.h"

#include <QString>

namespace vz {

class FileManaging;

struct ChatterboxTokenizerAliasError {
    enum class Kind { repairRequired, fileSystem };
    Kind kind = Kind::repairRequired;
    QString fileSystemText;

    static ChatterboxTokenizerAliasError repairRequired() { return {}; }
    QString description() const;
    bool operator==(const ChatterboxTokenizerAliasError&) const = default;
};

namespace ChatterboxS3TokenizerCacheAlias {

inline constexpr const char* logCategoryName = "chatterbox.tokenizer-alias";
QString aliasPath(const QString& cacheRoot);

// The alias folder when it is valid; changes nothing. Each failure writes one error line to the log.
Result<QString, ChatterboxTokenizerAliasError>
validatedAliasPath(const QString& verifiedPayload, const QString& cacheRoot, const FileManaging& files);

// Makes the alias unless it is valid already. The payload must lie inside the trusted store; an invalid
// alias in the way is replaced only when `replaceInvalidAlias`.
Status<ChatterboxTokenizerAliasError> ensureAlias(const QString& verifiedPayload,
                                                  const QString& trustedStoreRoot, const QString& cacheRoot,
                                                  bool replaceInvalidAlias, FileManaging& files);

} // namespace ChatterboxS3TokenizerCacheAlias

} // namespace vz
