#include "Vevozozu/shell/ApplicationResourceBundle.h"

#include "platform/desktop-testing/TestApplication.h"

#include "platform/core/tests/DeathTestFolder.h"
#include "platform/core/tests/TreePaths.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vz {
namespace {

using Bundle = ApplicationResourceBundle;

TEST(ApplicationResourceBundle, anInstalledProgramFindsShareBesideItsBinFolder)
{
    QTemporaryDir prefix;
    QDir(prefix.path()).mkpath("with/bin");
    QDir(prefix.path()).mkpath("with/share/vevozozu");
    QDir(prefix.path()).mkpath("without/bin");
    QDir(prefix.path()).mkpath("dev/build");
    QDir(prefix.path()).mkpath("caps/BIN");

    const auto packaged = Bundle::resolve({prefix.filePath("with/bin")});
    ASSERT_TRUE(std::holds_alternative<Bundle::Packaged>(packaged));
    EXPECT_EQ(std::get<Bundle::Packaged>(packaged).folder, prefix.filePath("with/share/vevozozu"));

    const auto missing = Bundle::resolve({prefix.filePath("without/bin")});
    ASSERT_TRUE(std::holds_alternative<Bundle::MissingFromPackagedApp>(missing));
    EXPECT_EQ(std::get<Bundle::MissingFromPackagedApp>(missing).expectedPath,
              prefix.filePath("without/share/vevozozu"));

    EXPECT_TRUE(
        std::holds_alternative<Bundle::DevelopmentHost>(Bundle::resolve({prefix.filePath("dev/build")})));
    EXPECT_TRUE(
        std::holds_alternative<Bundle::DevelopmentHost>(Bundle::resolve({prefix.filePath("caps/BIN")})))
        << "the folder name compares exactly";
}

TEST(ApplicationResourceBundle, theDevelopmentLookupTriesBesideTheProgramThenTheBuildFolder)
{
    QTemporaryDir root;
    QDir(root.path()).mkpath("tests");
    QDir(root.path()).mkpath("build/share/vevozozu");
    const Bundle::Host host{root.filePath("tests")};
    EXPECT_EQ(Bundle::developmentFolder(host, root.filePath("build/share/vevozozu")),
              root.filePath("build/share/vevozozu"));
    QDir(root.path()).mkpath("tests/vevozozu");
    EXPECT_EQ(Bundle::developmentFolder(host, root.filePath("build/share/vevozozu")),
              root.filePath("tests/vevozozu"));
    EXPECT_FALSE(Bundle::developmentFolder({root.filePath("build")}, root.filePath("nowhere")));
}

TEST(ApplicationResourceBundleDeathTest, aMissingFolderStopsTheProgramWithWhereItWasExpected)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const vz::test::DeathTestFolder prefix;
    QDir(prefix.path()).mkpath("bin");
    QDir(prefix.path()).mkpath("tests");
    EXPECT_DEATH(Bundle::resolveOrStop({prefix.filePath("bin")}, {}),
                 "Vevozozu is missing its resource folder. Expected .*/share/vevozozu\\.");
    EXPECT_DEATH(Bundle::resolveOrStop({prefix.filePath("tests")}, prefix.filePath("none")),
                 "could not load resource bundle: from .*/tests/vevozozu or .*/none");
}

TEST(ApplicationResourceBundle, theSharedBundleIsResolvedOnceAndReadsFilesAsUtf8)
{
    testing::ensureCoreApplication();
    const Bundle& first = Bundle::shared();
    EXPECT_EQ(&first, &Bundle::shared());
    EXPECT_EQ(QDir(first.folder()).canonicalPath(),
              QDir(vz::test::treePath(VZ_SHELL_RESOURCES)).canonicalPath());
    EXPECT_TRUE(first.resourcePath("notices", "json", "ThirdPartyNotices"));
    EXPECT_TRUE(first.urlForResource("TindrelVoiceCatalog", "json")) << "the folder other areas read";

    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Texts");
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QStringLiteral("Texts/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("good.txt", "caf\xc3\xa9");
    write("bad.txt", "caf\xe9");
    const Bundle bundle(dir.path());
    EXPECT_EQ(bundle.resourceText("good", "txt", "Texts"), QStringLiteral("café"));
    EXPECT_FALSE(bundle.resourceText("bad", "txt", "Texts")) << "not UTF-8";
    EXPECT_FALSE(bundle.resourceText("absent", "txt", "Texts"));
}

} // namespace
} // namespace vz
