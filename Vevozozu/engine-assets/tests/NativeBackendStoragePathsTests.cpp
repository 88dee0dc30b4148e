/*
 * Builds NativeBackendStoragePaths from four made-up roots and checks that packages and voices
 * land below the second, downloads and generated audio below the fourth.
 */
#include "Vevozozu/engine-assets/NativeBackendStoragePaths.h"

#include <gtest/gtest.h>

using namespace vz;

TEST(NativeBackendStoragePaths, FiveFoldersBelowTheDataAndCacheRoots)
{
    // The second root is spelled /A/x/.. but the paths expected from it start with /A/, so the dot
    // segment has to be resolved.
    const AppStoragePaths app({QUrl::fromLocalFile("/F"), QUrl::fromLocalFile("/A/x/.."),
                               QUrl::fromLocalFile("/S"), QUrl::fromLocalFile("/C")});
    const NativeBackendStoragePaths paths(app);
    const QString a = "/A/vevozozu/", c = "/C/vevozozu/";
    EXPECT_EQ(paths.verifiedAssetStorage.rootURL.toLocalFile(), a + "asset-packages");
    EXPECT_EQ(paths.pocketVoiceStorage.rootURL.toLocalFile(), a + "voices/pocket-tts-mlx");
    EXPECT_EQ(paths.chatterboxVoiceRootURL.toLocalFile(), a + "voices/chatterbox-turbo-4bit-mlx");
    EXPECT_EQ(paths.chatterboxCacheRootURL.toLocalFile(), c + "model-downloads/chatterbox-s3-tokenizer");
    EXPECT_EQ(paths.generatedAudioRootURL.toLocalFile(), c + "generated-audio");
}
