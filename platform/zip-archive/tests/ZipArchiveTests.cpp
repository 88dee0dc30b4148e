#include "platform/zip-archive/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vz {
namespace {

void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

TEST(ZipArchive, KeepsTheFolderAsTheOneTopLevelEntry)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Pack"));
    writeFile(folder + "/manifest.json", "{}");
    writeFile(folder + "/sessions/A/session.json", "{\"a\":1}");
    QDir().mkpath(folder + "/sessions/A/playback-traces");
    const QString zip = dir.filePath(QStringLiteral("out.zip"));

    ASSERT_TRUE(ZipArchive::zipFolder(folder, zip).ok());
    const auto names = ZipArchive::entryNames(zip);
    ASSERT_TRUE(names.ok()) << names.error().toStdString();
    EXPECT_EQ(*names, (QStringList{"Pack/", "Pack/manifest.json", "Pack/sessions/", "Pack/sessions/A/",
                                   "Pack/sessions/A/playback-traces/", "Pack/sessions/A/session.json"}));
    const auto data = ZipArchive::entryContents(zip, "Pack/sessions/A/session.json");
    ASSERT_TRUE(data.ok());
    EXPECT_EQ(*data, QByteArray("{\"a\":1}"));
    EXPECT_FALSE(ZipArchive::entryContents(zip, "Pack/none.json").ok());
}

TEST(ZipArchive, RefusesAnExistingDestinationAndAMissingFolder)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Pack"));
    QDir().mkpath(folder);
    const QString zip = dir.filePath(QStringLiteral("out.zip"));
    writeFile(zip, "user data");
    EXPECT_FALSE(ZipArchive::zipFolder(folder, zip).ok());
    QFile existing(zip);
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("user data"));
    EXPECT_FALSE(ZipArchive::zipFolder(dir.filePath("missing"), dir.filePath("other.zip")).ok());
    EXPECT_FALSE(QFile::exists(dir.filePath("other.zip")));
}

TEST(ZipArchive, ListingANonZipFails)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("x.zip"), "not a zip at all");
    EXPECT_FALSE(ZipArchive::entryNames(dir.filePath("x.zip")).ok());
    EXPECT_FALSE(ZipArchive::entryNames(dir.filePath("missing.zip")).ok());
}

} // namespace
} // namespace vz
