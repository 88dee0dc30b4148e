#include "Vevozozu/engine-assets/NativeBackendStoragePaths.h"

#include "shared-identity/ProductIdentity.h"

namespace vz {

namespace {

QUrl appending(const QUrl& folder, const QString& name)
{
    return QUrl::fromLocalFile(folder.toLocalFile() + u'/' + name);
}

} // namespace

NativeBackendStoragePaths::NativeBackendStoragePaths(const AppStoragePaths& paths)
{
    using D = AppStoragePaths::Directory;
    const QUrl voices = paths.url(D::userVoices);
    verifiedAssetStorage = {ProductIdentity::standardizedFileURL(paths.url(D::verifiedAssetPackages))};
    pocketVoiceStorage = {
        ProductIdentity::standardizedFileURL(appending(voices, QStringLiteral("pocket-tts-mlx")))};
    chatterboxVoiceRootURL = appending(voices, QStringLiteral("chatterbox-turbo-4bit-mlx"));
    chatterboxCacheRootURL =
        appending(paths.url(D::modelDownloadCaches), QStringLiteral("chatterbox-s3-tokenizer"));
    generatedAudioRootURL = paths.url(D::generatedAudio);
}

} // namespace vz
