#include "Vevozozu/shell/detail/KokoroModelDownload.h"

#include "LoopbackHttpsServer.h"
#include "platform/desktop-testing/TestApplication.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

namespace vz {
namespace {

struct Member {
    const char* path;
    QByteArray data;
    unsigned type = AE_IFREG;
};

QByteArray tarGz(const std::vector<Member>& members)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.tar.gz");
    archive* a = archive_write_new();
    archive_write_add_filter_gzip(a);
    archive_write_set_format_pax_restricted(a);
    archive_write_open_filename(a, QFile::encodeName(path).constData());
    for (const auto& m : members) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, m.path);
        archive_entry_set_filetype(e, m.type);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, m.type == AE_IFREG ? m.data.size() : 0);
        archive_write_header(a, e);
        if (m.type == AE_IFREG)
            archive_write_data(a, m.data.constData(), size_t(m.data.size()));
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QByteArray digestOf(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + "  kokoro-models.tar.gz\n";
}

const std::vector<Member> goodModel{{"kokoro_frontend.mlmodelc/weights.bin", QByteArray(300000, 'f')},
                                    {"kokoro_backend.mlmodelc/weights.bin", QByteArray(300000, 'b')},
                                    {"voices/af_heart.bin", "voice"},
                                    {"voices/af_heart.json", "old embedding"}};

TEST(KokoroModelDownload, theReleaseTagIsTheFirstModelsTag)
{
    struct Case {
        const char* list;
        const char* tag;
    } cases[] = {
        {R"([{"tag_name": "beta"}, {"tag_name": "v1.0"}, {"tag_name": "models-large"}, {"tag_name": "models-v2"}])",
         "models-large"},
        {"[]", "models-v1"},
        {"not json", "models-v1"},
        {R"([{"tag_name": "models-v3"}, 4])", "models-v1"},
        {R"({"tag_name": "models-v3"})", "models-v1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KokoroModelDownloader::releaseTag(c.list), c.tag) << c.list;
}

TEST(KokoroModelDownload, aFolderIsCompleteWithBothModelsAndVoices)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("kokoro_frontend.mlmodelc");
    QDir(dir.path()).mkpath("kokoro_backend.mlmodelc");
    EXPECT_FALSE(KokoroModelDownloader::isDownloaded(dir.path()));
    QDir(dir.path()).mkpath("voices");
    EXPECT_TRUE(KokoroModelDownloader::isDownloaded(dir.path())) << "an empty voices folder counts";
    const AppStoragePaths paths(QUrl::fromLocalFile("/data"), QUrl::fromLocalFile("/cache"),
                                "com.vevozozu.app", "production");
    EXPECT_EQ(KokoroModelDownloader::defaultModelDirectory(paths),
              "/data/com.vevozozu.app/production/models/kokoro");
}

struct DownloadTest : ::testing::Test {
    // The fixture's server and network need the application before they are made.
    static void SetUpTestSuite() { testing::ensureCoreApplication(); }
    void SetUp() override
    {
        if (!server.isRunning())
            GTEST_SKIP() << server.failure().toStdString();
        server.serve("/releases", R"([{"tag_name": "v0.9"}, {"tag_name": "models-v2"}])");
        QDir(work.path()).mkpath("models/kokoro");
        QFile old(work.filePath("models/kokoro/previous.txt"));
        old.open(QIODevice::WriteOnly);
        old.write("the installed model");
    }
    // The replies and sockets of the test go while the network and the server they belong to still exist.
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    Status<QString> download(std::vector<double>* progress = nullptr)
    {
        KokoroModelDownloader downloader({server.url("/releases"), server.url("/download/")}, network);
        std::optional<Status<QString>> outcome;
        downloader.download(
            destination(),
            [progress](double f) {
                if (progress)
                    progress->push_back(f);
            },
            [&](Status<QString> result) { outcome = std::move(result); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
        return outcome.value_or(fail(QStringLiteral("timed out")));
    }
    QString destination() const { return work.filePath("models/kokoro"); }
    // Nothing but the destination is left in the models folder, and the old model is as it was.
    void expectUntouched()
    {
        EXPECT_TRUE(QFile::exists(destination() + "/previous.txt"));
        EXPECT_FALSE(QFile::exists(destination() + "/voices"));
        EXPECT_EQ(
            QDir(work.filePath("models")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"kokoro"});
    }

    testing::LoopbackHttpsServer server;
    QNetworkAccessManager network;
    QTemporaryDir work;
};

TEST_F(DownloadTest, aGoodArchiveReplacesTheFolderWithItsTagAndReportsProgress)
{
    const QByteArray archive = tarGz(goodModel);
    server.serve("/download/models-v2/kokoro-models.tar.gz", archive);
    server.serve("/download/models-v2/kokoro-models.tar.gz.sha256", digestOf(archive));
    std::vector<double> progress;
    const auto outcome = download(&progress);
    ASSERT_TRUE(outcome.ok()) << outcome.error().toStdString();
    EXPECT_TRUE(KokoroModelDownloader::isDownloaded(destination()));
    QFile tag(destination() + "/.model-tag");
    ASSERT_TRUE(tag.open(QIODevice::ReadOnly));
    EXPECT_EQ(tag.readAll(), "models-v2");
    EXPECT_FALSE(QFile::exists(destination() + "/previous.txt")) << "the folder is replaced whole";
    EXPECT_FALSE(QFile::exists(destination() + "/voices/af_heart.json"))
        << ".bin packs replace .json embeddings";
    EXPECT_EQ(QDir(work.filePath("models")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"kokoro"})
        << "no temporary folder is left";
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
}

TEST_F(DownloadTest, aWrongDigestIsRefusedBeforeTheArchiveIsOpened)
{
    const QByteArray archive = tarGz(goodModel);
    server.serve("/download/models-v2/kokoro-models.tar.gz", archive);
    server.serve("/download/models-v2/kokoro-models.tar.gz.sha256", digestOf("something else"));
    const auto outcome = download();
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error(),
              "The downloaded model archive does not match the SHA-256 digest of release models-v2.");
    expectUntouched();

    server.serve("/download/models-v2/kokoro-models.tar.gz.sha256", "", 404);
    const auto noDigest = download();
    ASSERT_FALSE(noDigest.ok());
    EXPECT_TRUE(
        noDigest.error().startsWith("The SHA-256 digest of model release models-v2 could not be loaded"));
    expectUntouched();
}

TEST_F(DownloadTest, aPathTraversalArchiveInstallsNothing)
{
    const QByteArray archive =
        tarGz({{"voices/af_heart.bin", "voice"}, {"voices/../../../escape.txt", "out"}});
    server.serve("/download/models-v2/kokoro-models.tar.gz", archive);
    server.serve("/download/models-v2/kokoro-models.tar.gz.sha256", digestOf(archive));
    const auto outcome = download();
    ASSERT_FALSE(outcome.ok());
    EXPECT_TRUE(outcome.error().contains("leaves its folder")) << outcome.error().toStdString();
    EXPECT_FALSE(QFile::exists(work.filePath("escape.txt")));
    EXPECT_FALSE(QFile::exists(work.filePath("models/escape.txt")));
    expectUntouched();
}

TEST_F(DownloadTest, withoutAReleaseListTheFallbackTagIsUsedAndPlainHttpIsRefused)
{
    const QByteArray archive = tarGz(goodModel);
    server.serve("/releases", "", 500);
    server.serve("/download/models-v1/kokoro-models.tar.gz", archive);
    server.serve("/download/models-v1/kokoro-models.tar.gz.sha256", digestOf(archive));
    ASSERT_TRUE(download().ok());
    EXPECT_TRUE(KokoroModelDownloader::isDownloaded(destination()));

    KokoroModelDownloader plain({{}, QUrl("http://127.0.0.1:1/download/")}, network);
    std::optional<Status<QString>> outcome;
    plain.download(destination(), {}, [&](Status<QString> r) { outcome = std::move(r); });
    ASSERT_TRUE(outcome && !outcome->ok());
    EXPECT_EQ(outcome->error(),
              "The model download address must be an https address without a user name or password.");
}

} // namespace
} // namespace vz
