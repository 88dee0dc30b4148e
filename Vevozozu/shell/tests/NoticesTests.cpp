/*
 * Tests the catalogue of third-party notices twice over: with the resources the application ships,
 * and with small folders written for one test in which something is missing or malformed. load
 * reads and checks notices.json and reports errors as a value; build puts one notice together and
 * does the same, while notice keeps what it built and ends the program on failure. The last tests
 * compare the catalogue with a list of linked libraries and follow the version label and page path
 * of the about window.
 */
#include "Vevozozu/shell/ThirdPartyNotices.h"
#include "Vevozozu/shell/detail/AboutNoticesNavigation.h"

#include "platform/core/tests/DeathTestFolder.h"
#include "platform/core/tests/TreePaths.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vz {
namespace {

// Shared by the tests of the real resources. Each loads a catalogue of its own from it, so what
// one test has built does not count in another.
const ApplicationResourceBundle shipped{vz::test::treePath(VZ_SHELL_RESOURCES)};

TEST(ThirdPartyNotices, everyShippedNoticeBuildsWithItsLegalTexts)
{
    auto catalog = ThirdPartyNoticeCatalog::load(shipped);
    ASSERT_TRUE(catalog.ok()) << catalog.error().toStdString();
    // An empty catalogue would let the loop below pass without checking anything.
    ASSERT_FALSE(catalog->noticeIDs().isEmpty());
    for (const QString& id : catalog->noticeIDs()) {
        SCOPED_TRACE(id.toStdString());
        const auto notice = catalog->build(id);
        ASSERT_TRUE(notice.ok()) << notice.error().toStdString();
        EXPECT_FALSE(notice->title.isEmpty());
        EXPECT_FALSE(notice->summary.isEmpty());
        EXPECT_FALSE(notice->legalDocuments.empty());
        // More than 200 characters are required, so an empty file or a bare title does not pass as
        // a legal text.
        for (const auto& document : notice->legalDocuments)
            EXPECT_GT(document.text.size(), 200) << document.title.toStdString();
        const bool hasLicenseRow = std::any_of(notice->metadata.begin(), notice->metadata.end(),
                                               [](const auto& row) { return row.title == "License"; });
        EXPECT_TRUE(hasLicenseRow);
        for (const auto& link : notice->sourceLinks)
            EXPECT_EQ(link.url.scheme(), "https") << link.url.toString().toStdString();
    }
    const auto qt = catalog->build("qt");
    ASSERT_TRUE(qt.ok());
    // Reads the last metadata row, so a row added after the package version in the qt notice would
    // break this check.
    EXPECT_TRUE(qt->metadata.back().value.startsWith("libqt6core6 6.")) << "the configured package version";

    const auto* all = catalog->section("licensesAndNotices");
    ASSERT_TRUE(all);
    // Compared as lists: this section must hold every notice, and in the catalogue's own order.
    EXPECT_EQ(all->noticeIDs, catalog->noticeIDs());
    EXPECT_EQ(all->subtitle, "Browse every bundled attribution and legal document");
    EXPECT_EQ(catalog->build("kokoro")->voiceLicenseNotes.size(), 2u);
}

// The extraction script's notice records where the bundled copy comes from, from that very copy.
TEST(ThirdPartyNotices, theExtractionScriptsNoticeCarriesTheProvenanceOfTheBundledCopy)
{
    auto catalog = ThirdPartyNoticeCatalog::load(shipped);
    ASSERT_TRUE(catalog.ok()) << catalog.error().toStdString();
    const auto notice = catalog->build("readability");
    ASSERT_TRUE(notice.ok()) << notice.error().toStdString();
    // Keyed by title so that the checks do not depend on the order of the rows.
    QHash<QString, QString> rows;
    for (const auto& row : notice->metadata)
        rows.insert(row.title, row.value);
    QFile script(vz::test::treePath(VZ_SHELL_RESOURCES "/Readability.js"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    // Worked out from the script on disk and not written down here: a new script needs no new
    // number in this test, but a notice still carrying the old digest fails.
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(script.readAll(), QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(rows.value("Readability.js SHA-256"), digest);
    EXPECT_EQ(rows.value("Source repository"), "https://github.com/mozilla/readability");
    EXPECT_TRUE(rows.value("Source label").startsWith("npm @mozilla/readability "))
        << rows.value("Source label").toStdString();
    EXPECT_EQ(rows.value("Modifications"), "None");
    EXPECT_EQ(rows.value("License"), "Apache-2.0");
    // A SHA-256 digest is 32 bytes, so 64 hex digits; the value itself is not checked.
    EXPECT_EQ(rows.value("LICENSE.md SHA-256").size(), 64);
    const auto provenance =
        std::find_if(notice->legalDocuments.begin(), notice->legalDocuments.end(),
                     [](const auto& document) { return document.title == "Readability provenance"; });
    ASSERT_NE(provenance, notice->legalDocuments.end());
    EXPECT_TRUE(provenance->text.contains("Readability.js_sha256=" + digest));
}

TEST(ThirdPartyNotices, eachNoticeIsBuiltOnceOnFirstRequest)
{
    auto catalog = ThirdPartyNoticeCatalog::load(shipped);
    ASSERT_TRUE(catalog.ok());
    EXPECT_EQ(catalog->builtCount(), 0) << "loading reads no legal text";
    const ThirdPartyNotice& first = catalog->notice("sqlite");
    // Compares addresses, not contents: the second request must return the very same object.
    EXPECT_EQ(&first, &catalog->notice("sqlite"));
    EXPECT_EQ(catalog->builtCount(), 1) << "building one notice builds no other";
}

// Gives each test an empty folder to fill with its own notices.json, so the errors do not depend
// on the shipped files.
struct BrokenCatalog : ::testing::Test {
    const vz::test::DeathTestFolder dir;
    // Opening for writing drops earlier content, so one test can write the same file several
    // times; the data is on disk when f closes at the end of the function.
    void write(const QString& name, const QByteArray& content)
    {
        QDir(dir.path()).mkpath("ThirdPartyNotices");
        QFile f(dir.filePath("ThirdPartyNotices/" + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
};

TEST_F(BrokenCatalog, aMissingLegalTextNamesTheFileAndStopsTheProgramOnFirstNeed)
{
    // The catalogue adds the extension: "One-LICENSE" stands for One-LICENSE.txt, which is left
    // out on purpose, while the text of the second notice is written below.
    write("notices.json", R"({"sections": [], "notices": [
        {"id": "one", "title": "One", "legalDocuments": [{"title": "Licence", "file": "One-LICENSE"}]},
        {"id": "two", "title": "Two", "legalDocuments": [{"title": "Licence", "file": "Two-LICENSE"}]}]})");
    write("Two-LICENSE.txt", "text");
    auto catalog = ThirdPartyNoticeCatalog::load(ApplicationResourceBundle(dir.path()));
    // The missing text does not show at load, which reads no legal documents; it shows when that
    // notice is built.
    ASSERT_TRUE(catalog.ok());
    EXPECT_TRUE(catalog->build("two").ok()) << "the other notices still build";
    const auto one = catalog->build("one");
    ASSERT_FALSE(one.ok());
    EXPECT_EQ(one.error(), "Missing bundled third-party notice: One-LICENSE.txt");
    // In this style the child process runs the test again from its beginning, so the files above
    // are written there too before the program is expected to stop.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected text is a regular expression, hence the escaped dot.
    EXPECT_DEATH(catalog->notice("one"), "Missing bundled third-party notice: One-LICENSE\\.txt");
}

TEST_F(BrokenCatalog, aCatalogueThatCannotBeReadSaysWhy)
{
    // message needs to be just a part of the error. The last two records are valid JSON but break
    // a rule: an id used twice, and a section that names a notice which does not exist.
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {"not json", "Malformed bundled third-party notice catalogue."},
        {R"({"notices": [{"id": "a", "title": "A"}, {"id": "a", "title": "A"}]})", "listed twice"},
        {R"({"notices": [], "sections": [{"id": "s", "notices": ["ghost"]}]})", "unknown notice ghost"},
    };
    for (const auto& c : cases) {
        write("notices.json", c.json);
        const auto catalog = ThirdPartyNoticeCatalog::load(ApplicationResourceBundle(dir.path()));
        ASSERT_FALSE(catalog.ok());
        EXPECT_TRUE(catalog.error().contains(QLatin1String(c.message))) << catalog.error().toStdString();
    }
    // A folder that does not exist gives an error as well, not an empty catalogue.
    EXPECT_FALSE(ThirdPartyNoticeCatalog::load(ApplicationResourceBundle(dir.filePath("none"))).ok());
}

TEST_F(BrokenCatalog, theModelNoticeShowsItsPackagesManifestDigestAndFiles)
{
    write("notices.json",
          R"({"notices": [{"id": "kokoro", "title": "K", "assetPackage": "model.tindrel-vell"}]})");
    auto catalog = ThirdPartyNoticeCatalog::load(ApplicationResourceBundle(dir.path()));
    ASSERT_TRUE(catalog.ok());
    // A missing package catalogue is no error and gives no rows. build keeps no result, so the
    // same catalog object answers differently below as the file appears and then changes.
    EXPECT_TRUE(catalog->build("kokoro")->metadata.empty()) << "a bundle without the payload's catalogue";

    QFile packages(dir.filePath("asset-package-catalog.json"));
    ASSERT_TRUE(packages.open(QIODevice::WriteOnly));
    packages.write(
        R"({"schemaVersion": 1, "packages": [{"schemaVersion": 1, "packageID": "model.tindrel-vell",
        "kind": "model", "version": "0.11.2", "source": {"revision": "abc"}, "expectedInstalledBytes": 0,
        "files": []}]})");
    // Closing flushes the buffered text; without it build could read an incomplete file.
    packages.close();
    // The digest an independent canonical writer gives for this manifest.
    const auto rows = catalog->build("kokoro")->metadata;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].title, "Package identifier");
    EXPECT_EQ(rows[0].value, "model.tindrel-vell");
    EXPECT_EQ(rows[1].title, "Package manifest SHA-256");
    // Depends on every field of the manifest above, so a change to that JSON needs a new digest
    // here.
    EXPECT_EQ(rows[1].value, "32640a42cd010be0a02f58a00c54aa48dd1b032645b29d7ec7ee43e1949054ae");

    ASSERT_TRUE(packages.open(QIODevice::WriteOnly | QIODevice::Truncate));
    packages.write(R"({"schemaVersion": 2, "packages": []})");
    packages.close();
    // Once the file exists it has to be valid: an unsupported schema version fails the whole
    // notice instead of leaving the rows out.
    EXPECT_EQ(
        catalog->build("kokoro").error(),
        "The bundled asset package catalog is invalid: Asset package schema version 2 is not supported.");
}

TEST(ThirdPartyNotices, linkedLibrariesWithoutANoticeAreFound)
{
    auto catalog = ThirdPartyNoticeCatalog::load(shipped);
    ASSERT_TRUE(catalog.ok());
    // Names as a program's dependency list has them, with version suffixes. The C and C++ runtimes
    // and the loader are in it to show that they are not reported as uncovered.
    const QStringList needed{"libQt6Core.so.6",      "libQt6Quick.so.6", "libicuuc.so.72",
                             "libsodium.so.23",      "libstdc++.so.6",   "libc.so.6",
                             "ld-linux-x86-64.so.2", "libunnoticed.so.1"};
    EXPECT_EQ(catalog->uncoveredLibraries(needed), QStringList{"libunnoticed.so.1"});
    // The opposite question: notices whose library is not in the list. No SQLite library is named
    // above, so sqlite is reported, while the Qt libraries cover qt.
    const QStringList unlinked = catalog->unlinkedNotices(needed);
    EXPECT_TRUE(unlinked.contains("sqlite"));
    EXPECT_FALSE(unlinked.contains("qt"));
    EXPECT_FALSE(unlinked.contains("nlohmannJson")) << "compiled-in code has no library to link";
}

TEST(AboutNotices, versionLabelAndNavigation)
{
    EXPECT_EQ(aboutVersionLabel(QString("0.1.0"), QString("42")), "Version 0.1.0 (42)");
    EXPECT_EQ(aboutVersionLabel(QString("0.1.0"), std::nullopt), "Version 0.1.0");
    // A build number without a version is not shown at all.
    EXPECT_EQ(aboutVersionLabel(std::nullopt, QString("42")), "Local development build");
    EXPECT_EQ(aboutVersionLabel(QString(""), std::nullopt), "Version ")
        << "an empty version counts as present";

    AboutNoticesNavigation navigation;
    int changes = 0;
    QObject::connect(&navigation, &AboutNoticesNavigation::pathChanged, [&] { ++changes; });
    // Going back on an empty path changes nothing and sends no signal.
    navigation.goBack();
    EXPECT_EQ(navigation.depth(), 0);
    EXPECT_EQ(changes, 0);
    navigation.showSection("licensesAndNotices");
    navigation.showNotice("qt");
    // Views receive each step of the path as a map, with its kind as a word.
    EXPECT_EQ(navigation.pathForViews().last().toMap().value("kind"), "notice");
    navigation.goBack();
    ASSERT_EQ(navigation.path().size(), 1u);
    EXPECT_EQ(navigation.path()[0],
              (AboutNoticesDestination{AboutNoticesDestination::Kind::section, "licensesAndNotices"}));
    navigation.setPath({});
    EXPECT_EQ(navigation.depth(), 0);
    // Four changes: showSection, showNotice, the second goBack and setPath. The first goBack adds
    // none.
    EXPECT_EQ(changes, 4);
}

} // namespace
} // namespace vz
