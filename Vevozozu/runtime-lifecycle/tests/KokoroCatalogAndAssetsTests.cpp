#include "Vevozozu/runtime-lifecycle/KokoroVoiceCatalog.h"
#include "Vevozozu/runtime-lifecycle/TindrelNativeAssets.h"

#include <QFile>

#include "platform/core/tests/TreePaths.h"
#include <gtest/gtest.h>

using namespace vz;

namespace {

std::string voice(const std::string& id, const std::string& language = "en-US", const std::string& path = "",
                  const std::string& extra = R"(, "featured": false)", const std::string& gender = "female")
{
    return R"({"voiceID": ")" + id + R"(", "displayName": "", "languageCode": ")" + language +
           R"(", "gender": ")" + gender + R"(", "assetRelativePath": ")" +
           (path.empty() ? "voices/" + id + ".bin" : path) + "\"" + extra + "}";
}

QByteArray catalog(const std::vector<std::string>& voices, int schema = 2,
                   const std::string& runtime = "0.11.2")
{
    std::string joined;
    for (const auto& v : voices)
        joined += (joined.empty() ? "" : ",") + v;
    return QByteArray::fromStdString(R"({"schemaVersion": )" + std::to_string(schema) +
                                     R"(, "runtimeVersion": ")" + runtime + R"(", "voices": [)" + joined +
                                     "]}");
}

TEST(KokoroVoiceCatalogTest, RejectsInvalidFiles)
{
    const std::string sarah = voice("af_sarah");
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"not JSON", "{voices"},
        {"schema 1", catalog({sarah}, 1)},
        {"schema 3", catalog({sarah}, 3)},
        {"runtime 0.11.3", catalog({sarah}, 2, "0.11.3")},
        {"runtime 0.11", catalog({sarah}, 2, "0.11")},
        {"no voices", catalog({})},
        {"duplicate ids", catalog({sarah, voice("af_sarah", "en-GB")})},
        {"empty id", catalog({sarah, voice("")})},
        {"empty language", catalog({sarah, voice("x", "")})},
        {"unknown gender", catalog({sarah, voice("x", "en", "", R"(, "featured": false)", "other")})},
        {"no featured key", catalog({sarah, voice("x", "en", "", "")})},
        {"leading slash", catalog({sarah, voice("x", "en", "/voices/x.bin")})},
        {"backslash", catalog({sarah, voice("x", "en", R"(voices\\x.bin)")})},
        {"double slash", catalog({sarah, voice("x", "en", "voices//x.bin")})},
        {"trailing slash", catalog({sarah, voice("x", "en", "voices/x/")})},
        {"dot dot", catalog({sarah, voice("x", "en", "voices/../x.bin")})},
        {"outside voices", catalog({sarah, voice("x", "en", "models/x.bin")})},
        {"no default voice", catalog({voice("af_heart")})},
    };
    for (const auto& c : cases) {
        auto result = KokoroVoiceCatalog::decode(c.bytes);
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error(), KokoroVoiceCatalog::invalidMessage) << c.name;
    }
    EXPECT_EQ(KokoroVoiceCatalog::load("/nonexistent/TindrelVoiceCatalog.json").error(),
              KokoroVoiceCatalog::missingMessage);
}

TEST(KokoroVoiceCatalogTest, LookupAndBuiltInFilter)
{
    auto result = KokoroVoiceCatalog::decode(
        catalog({voice("af_sarah"), voice("AF_SARAH", "en-GB"), voice("jf_x", "ja-JP"), voice("e1", "en"),
                 voice("e2", "EN-us"), voice("p1", "pt-BR")}));
    ASSERT_TRUE(result) << result.error().toStdString();
    EXPECT_EQ(result->descriptor("af_sarah")->languageCode, "en-US");
    EXPECT_EQ(result->descriptor("AF_SARAH")->languageCode, "en-GB");
    EXPECT_FALSE(result->descriptor("Af_sarah"));
    EXPECT_FALSE(result->descriptor(""));
    EXPECT_TRUE(result->descriptor("jf_x")) << "lookups see voices outside the offered languages";
    QStringList builtIn;
    for (const auto& v : result->builtInVoices())
        builtIn << v.voiceID;
    EXPECT_EQ(builtIn, QStringList({"af_sarah", "AF_SARAH", "e1", "p1"}));
}

TEST(KokoroVoiceCatalogTest, ShippedCatalogueIsValidAndHasTheDefaultVoice)
{
    auto shipped =
        KokoroVoiceCatalog::load(vz::test::treePath(RUNTIME_LIFECYCLE_RESOURCES "/TindrelVoiceCatalog.json"));
    ASSERT_TRUE(shipped) << shipped.error().toStdString();
    EXPECT_EQ(shipped->descriptor("af_sarah")->languageCode, "en-US");
    EXPECT_EQ(shipped->builtInVoices().size(), 8u);
}

QByteArray assetCatalog(const std::string& packages, int schema = 1)
{
    return QByteArray::fromStdString(R"({"schemaVersion": )" + std::to_string(schema) + R"(, "packages": [)" +
                                     packages + "]}");
}

std::string package(const std::string& id, const std::string& version, const std::string& compatibility)
{
    return R"({"schemaVersion": 1, "packageID": ")" + id + R"(", "version": ")" + version +
           R"(", "kind": "model", "source": {"revision": "r"}, "expectedInstalledBytes": 0, "files": [])" +
           (compatibility.empty() ? "" : R"(, "compatibility": )" + compatibility) + "}";
}

TEST(TindrelNativeAssetsTest, ManifestContract)
{
    const std::string good = R"({"engineID": "tindrel", "minimumRuntimeVersion": "0.11.2"})";
    const QString mismatch = TindrelNativeAssets::contractMismatchMessage;
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<QString> error; // nothing: accepted
    } cases[] = {
        {"exact", assetCatalog(package("model.tindrel-vell", "0.11.2", good)), std::nullopt},
        {"others besides",
         assetCatalog(package("voice.other", "1.0.0", "") + "," +
                      package("model.tindrel-vell", "0.11.2", good)),
         std::nullopt},
        {"version 0.11.1", assetCatalog(package("model.tindrel-vell", "0.11.1", good)), mismatch},
        {"minimum 0.11.0",
         assetCatalog(package("model.tindrel-vell", "0.11.2",
                              R"({"engineID": "tindrel", "minimumRuntimeVersion": "0.11.0"})")),
         mismatch},
        {"no compatibility", assetCatalog(package("model.tindrel-vell", "0.11.2", "")), mismatch},
        {"no minimum", assetCatalog(package("model.tindrel-vell", "0.11.2", R"({"engineID": "tindrel"})")),
         mismatch},
        {"other engine",
         assetCatalog(package("model.tindrel-vell", "0.11.2",
                              R"({"engineID": "pocket_tts_mlx", "minimumRuntimeVersion": "0.11.2"})")),
         mismatch},
        {"only others", assetCatalog(package("voice.other", "1.0.0", "")), mismatch},
    };
    for (const auto& c : cases) {
        auto result = TindrelNativeAssets::checkedManifest(c.bytes);
        EXPECT_EQ(result.ok(), !c.error) << c.name;
        if (c.error && !result.ok()) {
            EXPECT_EQ(result.error(), *c.error) << c.name;
        }
    }
    // The catalogue's own rules come first.
    EXPECT_FALSE(
        TindrelNativeAssets::checkedManifest(assetCatalog(package("model.tindrel-vell", "0.11.2", good), 2)));
    EXPECT_FALSE(TindrelNativeAssets::checkedManifest(
        assetCatalog(package("model.tindrel-vell", "0.11.2", good) + "," +
                     package("model.tindrel-vell", "0.11.2", good))));
    EXPECT_FALSE(TindrelNativeAssets::checkedManifest(assetCatalog(package("Model.X", "0.11.2", good))));
}

TEST(TindrelNativeAssetsTest, TheRuntimeRevisionIsAFullCommit)
{
    EXPECT_EQ(TindrelNativeAssets::runtimeRevision().size(), 40);
}

TEST(TindrelNativeAssetsTest, ShippedManifestMatchesTheContract)
{
    QFile file(vz::test::treePath(RUNTIME_LIFECYCLE_RESOURCES "/asset-package-catalog.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    auto result = TindrelNativeAssets::checkedManifest(file.readAll());
    ASSERT_TRUE(result) << result.error().toStdString();
    EXPECT_EQ(result->kind(), AssetPackageKind::model);
}

} // namespace
