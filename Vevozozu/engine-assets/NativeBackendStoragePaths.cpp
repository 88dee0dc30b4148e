#include "Vevozozu/engine-assets/NativeBackendStoragePaths.h"

#include "shared-identity/ProductIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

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

std::optional<QString>
NativeBackendStoragePaths::resourceRoot(const std::optional<QString>& bundleResourceFolder, bool isMainBundle)
{
    if (isMainBundle) {
        const QString redirected =
            qEnvironmentVariable(ProductIdentity::environmentVariable(u"NATIVE_ASSET_TEST_RESOURCE_ROOT")
                                     .toLocal8Bit()
                                     .constData());
        if (!redirected.isEmpty() && QFileInfo::exists(redirected))
            return QDir::cleanPath(redirected);
    }
    return bundleResourceFolder;
}

QString NativeBackendStoragePaths::mainBundleResourceFolder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/vevozozu"));
}

} // namespace vz
