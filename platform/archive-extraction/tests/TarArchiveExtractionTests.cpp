#include "platform/archive-extraction/TarArchiveExtraction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vz {
namespace {

struct Member {
    const char* path;
    unsigned type = AE_IFREG;
    QByteArray data = "data";
    const char* linkTarget = nullptr; // symbolic link target, or hard link when type is AE_IFREG
    int mode = 0644;
};

// A .tar.gz written the way the release tooling writes one (pax headers, gzip).
QString writeArchive(const QString& path, const std::vector<Member>& members)
{
    archive* a = archive_write_new();
    archive_write_add_filter_gzip(a);
    archive_write_set_format_pax_restricted(a);
    EXPECT_EQ(archive_write_open_filename(a, QFile::encodeName(path).constData()), ARCHIVE_OK);
    for (const Member& m : members) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, m.path);
        archive_entry_set_filetype(e, m.type);
        archive_entry_set_perm(e, m.mode);
        if (m.type == AE_IFLNK)
            archive_entry_set_symlink(e, m.linkTarget);
        else if (m.linkTarget)
            archive_entry_set_hardlink(e, m.linkTarget);
        const bool hasData = m.type == AE_IFREG && !m.linkTarget;
        archive_entry_set_size(e, hasData ? m.data.size() : 0);
        archive_write_header(a, e);
        if (hasData)
            archive_write_data(a, m.data.constData(), size_t(m.data.size()));
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
    return path;
}

TEST(TarArchiveExtraction, filesAndFoldersLandBelowTheDestination)
{
    QTemporaryDir work;
    const QString archive = writeArchive(
        work.filePath("good.tar.gz"), {{"./", AE_IFDIR, {}, nullptr, 0755},
                                       {"models/", AE_IFDIR, {}, nullptr, 0755},
                                       {"models/weights.bin", AE_IFREG, QByteArray(200000, 'w')},
                                       {"voices/af_heart.bin", AE_IFREG, "voice"}, // parent made on the way
                                       {"tools/run", AE_IFREG, "#!/bin/sh\n", nullptr, 04755}});
    const QString out = work.filePath("out");
    QDir().mkpath(out);
    const auto extracted = extractTarGzSafely(archive, out);
    ASSERT_TRUE(extracted.ok()) << extracted.error().toStdString();
    QFile weights(out + "/models/weights.bin");
    ASSERT_TRUE(weights.open(QIODevice::ReadOnly));
    EXPECT_EQ(weights.readAll(), QByteArray(200000, 'w'));
    EXPECT_TRUE(QFileInfo(out + "/voices/af_heart.bin").isFile());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(out + "/tools/run").constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u) << "executable, never set-user-id";
}

TEST(TarArchiveExtraction, unsafeEntriesFailTheWholeArchiveAndWriteNothingOutside)
{
    struct Case {
        const char* name;
        Member member;
        const char* message;
    } cases[] = {
        {"absolute", {"/tmp/vz-escape"}, "absolute path"},
        {"parent", {"models/../../vz-escape"}, "leaves its folder"},
        {"leading parent", {"../vz-escape"}, "leaves its folder"},
        {"symbolic link", {"voices", AE_IFLNK, {}, "/etc"}, "link"},
        {"hard link", {"copy", AE_IFREG, {}, "/etc/passwd"}, "link"},
        {"fifo", {"pipe", AE_IFIFO, {}}, "neither a file nor a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir work;
        const QString out = work.filePath("nest/out");
        QDir().mkpath(out);
        const QString archive =
            writeArchive(work.filePath("bad.tar.gz"), {{"first.txt", AE_IFREG, "ok"}, c.member});
        const auto extracted = extractTarGzSafely(archive, out);
        ASSERT_FALSE(extracted.ok());
        EXPECT_TRUE(extracted.error().contains(QLatin1String(c.message))) << extracted.error().toStdString();
        EXPECT_FALSE(QFileInfo::exists(work.filePath("nest/vz-escape")));
        EXPECT_FALSE(QFileInfo::exists(work.filePath("vz-escape")));
        EXPECT_FALSE(QFileInfo(out + "/voices").isSymLink());
    }
}

TEST(TarArchiveExtraction, aDamagedArchiveSaysItCouldNotBeRead)
{
    QTemporaryDir work;
    const QString path = work.filePath("broken.tar.gz");
    writeArchive(path, {{"a.txt", AE_IFREG, QByteArray(100000, 'a')}});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.resize(file.size() / 2);
    file.close();
    const QString out = work.filePath("out");
    QDir().mkpath(out);
    const auto extracted = extractTarGzSafely(path, out);
    ASSERT_FALSE(extracted.ok());
    EXPECT_TRUE(extracted.error().startsWith("The archive could not be read"))
        << extracted.error().toStdString();
    EXPECT_FALSE(extractTarGzSafely(work.filePath("missing.tar.gz"), out).ok());
}

} // namespace
} // namespace vz
