/*
 * Runs the voice download and install against a loopback HTTPS server and a temporary folder.
 * DownloadTest serves two fixture sources, puts old weights in place and offers download(), which
 * drives one KokoroModelDownloader to its result on the event loop; InstallTest adds a shell
 * script as payload program and a KokoroVoiceInstaller on top. The tests judge by the files in the
 * destination, by what lies beside it in the models folder, and by how often the server was asked
 * for a path. Served addresses and fixture records must agree on repository, revision and file
 * path.
 */
#include "Vevozozu/shell/KokoroVoiceInstaller.h"
#include "Vevozozu/shell/detail/KokoroModelDownload.h"

#include "LoopbackHttpsServer.h"
#include "platform/core/ProcessFacts.h"
#include "platform/core/tests/SmallDisk.h"
#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-testing/TestApplication.h"
#include "tindrel-native-support/KokoroUserPayload.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace vz {
namespace {

// Gives 64 lower-case hex digits, the form used for the fixture records and for the oid values in
// the listing.
QByteArray sha(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Size and digest come from the content itself, so a record matches what SetUp serves, and a
// mismatch arises when a test serves other bytes under the same path.
KokoroWeightsFile fileOf(const QString& path, const QByteArray& content)
{
    return {path, content.size(), sha(content)};
}

// Two sources as the shipped record has them: a checkpoint that lists its other voices on the hub, then
// an ONNX export with recorded voices.
const QByteArray checkpoint(200'000, 'w');
// This text is 19 bytes long, a number that the "wrong size" message below quotes; changing it
// means changing that message and the replacement text of equal length.
const QByteArray config = R"({"vocab": {"a": 1}})";
const QByteArray adam(3000, 'a');
const QByteArray sarah(3000, 's');
const QByteArray onnxModel(150'000, 'o');
const QByteArray tokenizer = R"({"model": {}})";
const QByteArray sarahBin(2048, 'b');

// The order is the order of preference: the second source is turned to when the hub denies the
// first. The closing flag tells whether voices beyond the recorded ones are taken from the hub's
// listing, so the checkpoint source ends up with am_adam from its record and af_sarah from the
// listing, while the ONNX source has its one recorded voice.
std::vector<KokoroWeightsSource> fixtureSources()
{
    return {{"test/checkpoint",
             "rev1",
             "checkpoint",
             {fileOf("kokoro-v1_0.pth", checkpoint), fileOf("config.json", config)},
             {fileOf("voices/am_adam.pt", adam)},
             true},
            {"test/onnx",
             "rev2",
             "onnx",
             {fileOf("onnx/model.onnx", onnxModel), fileOf("tokenizer.json", tokenizer)},
             {fileOf("voices/af_sarah.bin", sarahBin)},
             false}};
}

// Each entry tests one rule of reading the listing: am_adam is already recorded and carries a
// digest that does not fit its bytes, af_sarah is a new voice to fetch, the third has a path with
// ".." in it, and the last is a directory, not a file.
QByteArray listing()
{
    // The hub's record of the revision's voices; the recorded voice's own digest stands.
    return R"([{"type": "file", "path": "voices/am_adam.pt", "size": 3000,
                "lfs": {"oid": ")" +
           sha("something else") + R"(", "size": 3000}},
               {"type": "file", "path": "voices/af_sarah.pt", "size": 3000,
                "lfs": {"oid": ")" +
           sha(sarah) + R"(", "size": 3000}},
               {"type": "file", "path": "voices/../escape.pt", "size": 1,
                "lfs": {"oid": ")" +
           sha("x") + R"(", "size": 1}},
               {"type": "directory", "path": "voices/more"}])";
}

// Answers the same figure for whatever path is asked. An empty bytes means that the free space is
// unknown, and the download then goes ahead without an early refusal.
struct FixedDiskSpace : DiskSpaceProviding {
    std::optional<qint64> bytes;
    std::optional<qint64> availableBytes(const QString&) const override { return bytes; }
};

// A file that is missing or cannot be opened reads as empty, so comparing with non-empty content
// also proves that the file is there.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders and replaces earlier content. A failed ASSERT in a helper returns
// from the helper alone; the calling test is marked as failed but carries on.
void write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

TEST(KokoroWeightsRecord, theShippedRecordParsesWithTheCheckpointFirst)
{
    QFile shipped(vz::test::treePath(VZ_SHELL_RESOURCES "/kokoro-weights.json"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    auto sources = parseKokoroWeightsSources(shipped.readAll());
    // Stops before the result is dereferenced below, and prints the parser's own reason.
    ASSERT_TRUE(sources.ok()) << sources.error().toStdString();
    ASSERT_EQ(sources->size(), 2u);
    EXPECT_EQ((*sources)[0].repository, "hexgrad/Kokoro-82M");
    EXPECT_EQ((*sources)[0].layout, "checkpoint");
    EXPECT_TRUE((*sources)[0].otherVoicesFromHubListing);
    EXPECT_EQ((*sources)[1].layout, "onnx");
    EXPECT_EQ((*sources)[1].files[0].path, "onnx/model.onnx");
    EXPECT_EQ((*sources)[1].voices.size(), 54u);
}

TEST(KokoroWeightsRecord, unsafeOrMalformedRecordsAreRefused)
{
    // Stands in for "@" in the records below, so that those with a bad file path have a
    // well-formed digest and are refused for the path.
    const QByteArray digest = sha("x");
    const char* cases[] = {
        "not json",
        R"({"sources": []})",
        R"({"sources": [{"repository": "a/b", "revision": "r"}]})",
        R"({"sources": [{"repository": "../b", "revision": "r", "files": []}]})",
        R"({"sources": [{"repository": "a/b/c", "revision": "r", "files": []}]})",
        R"({"sources": [{"repository": "a/b", "revision": "r", "files": [{"path": "../x", "size": 1, "sha256": "@"}]}]})",
        R"({"sources": [{"repository": "a/b", "revision": "r", "files": [{"path": "x", "size": 1, "sha256": "ABC"}]}]})",
        R"({"sources": [{"repository": "a/b", "revision": "r", "files": [{"path": "/x", "size": 1, "sha256": "@"}]}]})",
    };
    // The cases go from broken JSON through an empty source list and a missing file list to
    // repository names that climb or have three parts, file paths that climb or are absolute, and
    // a digest of three characters.
    for (const char* c : cases) {
        QByteArray record(c);
        record.replace("@", digest);
        EXPECT_FALSE(parseKokoroWeightsSources(record).ok()) << c;
    }
}

// Holds the server, the network and the temporary folder that a download needs. Tests change what
// is served or the free space before they call download().
struct DownloadTest : ::testing::Test {
    // Network replies and waiting both need a QCoreApplication, so it is there before the first
    // fixture is built.
    static void SetUpTestSuite() { testing::ensureCoreApplication(); }
    // Also called by hand between the cases of the failure test, so it must be repeatable: serving
    // a path again replaces the earlier answer, and write truncates.
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning()) << server.failure().toStdString();
        // Just the path of the file record goes into the address; the bytes served are the
        // separate content argument.
        const auto serve = [this](const QString& repo, const QString& rev, const KokoroWeightsFile& file,
                                  const QByteArray& content) {
            server.serve("/" + repo + "/resolve/" + rev + "/" + file.path, content);
        };
        // The voices of a source are listed at an API address, while the files themselves come
        // from the resolve addresses.
        server.serve("/api/models/test/checkpoint/tree/rev1/voices", listing());
        serve("test/checkpoint", "rev1", fileOf("kokoro-v1_0.pth", checkpoint), checkpoint);
        serve("test/checkpoint", "rev1", fileOf("config.json", config), config);
        serve("test/checkpoint", "rev1", fileOf("voices/am_adam.pt", adam), adam);
        serve("test/checkpoint", "rev1", fileOf("voices/af_sarah.pt", sarah), sarah);
        serve("test/onnx", "rev2", fileOf("onnx/model.onnx", onnxModel), onnxModel);
        serve("test/onnx", "rev2", fileOf("tokenizer.json", tokenizer), tokenizer);
        serve("test/onnx", "rev2", fileOf("voices/af_sarah.bin", sarahBin), sarahBin);
        // A marker for the old weights. No source contains this name, so it survives a failed
        // download and is gone once the folder has been replaced.
        write(destination() + "/previous.txt", "the installed weights");
    }
    // The replies and sockets of the test go while the network and the server they belong to still exist.
    void TearDown() override
    {
        // Objects released with deleteLater wait for a DeferredDelete event, which processEvents
        // alone leaves pending outside a running event loop; that is why the type is asked for by
        // name first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    KokoroModelDownloadSettings settings() const { return {server.url(""), fixtureSources()}; }
    // Runs one download from start to end with a new downloader and hands back its result. Without
    // given settings it uses the fixture's own; progress may be null when a test does not look at
    // it.
    Status<QString> download(std::vector<double>* progress = nullptr,
                             std::optional<KokoroModelDownloadSettings> given = std::nullopt)
    {
        KokoroModelDownloader downloader(given.value_or(settings()), network, disk);
        // Empty until the completion callback has run, which keeps "not finished" apart from a
        // finished failure.
        std::optional<Status<QString>> outcome;
        downloader.download(
            destination(),
            [progress](double f) {
                if (progress)
                    progress->push_back(f);
            },
            [&](Status<QString> result) { outcome = std::move(result); });
        // qWaitFor runs the event loop, and the replies and both callbacks arrive in there. After
        // 20 seconds the wait gives up, the test is marked as failed and the caller gets the
        // "timed out" failure.
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
        return outcome.value_or(fail(QStringLiteral("timed out")));
    }
    // Lies one level below the temporary folder's root so that whatever the downloader leaves
    // beside it shows up in modelsFolder().
    QString destination() const { return work.filePath("models/Kokoro-82M"); }
    // Hidden entries are included because the folders used during a swap can have names that start
    // with a dot.
    QStringList modelsFolder() const
    {
        return QDir(work.filePath("models"))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // The previous weights are as they were, and no half-written file is anywhere.
    void expectUntouched()
    {
        EXPECT_EQ(readAll(destination() + "/previous.txt"), "the installed weights");
        // config.json belongs to the checkpoint source, so finding it here would mean that new
        // files had been mixed into the old folder.
        EXPECT_FALSE(QFile::exists(destination() + "/config.json"));
        // Searches from the root of the temporary folder, so work folders outside the destination
        // are covered as well.
        QDirIterator it(work.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            EXPECT_FALSE(it.next().endsWith(".part")) << it.filePath().toStdString();
    }

    // Members are destroyed in reverse order, so the network goes before the server it talks to.
    testing::LoopbackHttpsServer server;
    QNetworkAccessManager network;
    FixedDiskSpace disk;
    QTemporaryDir work;
};

TEST_F(DownloadTest, theFirstServedSourceReplacesTheFolderWithItsCheckedFilesAndReportsProgress)
{
    std::vector<double> progress;
    const auto outcome = download(&progress);
    ASSERT_TRUE(outcome.ok()) << outcome.error().toStdString();
    EXPECT_EQ(readAll(destination() + "/kokoro-v1_0.pth"), checkpoint);
    EXPECT_EQ(readAll(destination() + "/config.json"), config);
    EXPECT_EQ(readAll(destination() + "/voices/am_adam.pt"), adam) << "the recorded digest stands";
    EXPECT_EQ(readAll(destination() + "/voices/af_sarah.pt"), sarah) << "the listed voice is fetched";
    EXPECT_FALSE(QFile::exists(work.filePath("models/escape.pt")));
    EXPECT_FALSE(QFile::exists(destination() + "/previous.txt")) << "the folder is replaced whole";
    EXPECT_TRUE(KokoroUserPayload::holdsWeights(destination()));
    EXPECT_EQ(modelsFolder(), QStringList{"Kokoro-82M"}) << "no work folder is left";
    // Once the first source is complete the second one is not asked for its model at all.
    EXPECT_EQ(server.requestCount("/test/onnx/resolve/rev2/onnx/model.onnx"), 0);
    ASSERT_FALSE(progress.empty());
    // Equal neighbours are allowed; what must not happen is a step back, for example when the next
    // file begins.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);

    // Again (a retry after the payload could not be built): the matching files in place are not fetched.
    ASSERT_TRUE(download().ok());
    // The count covers both downloads: one request from the first, none from the second, although
    // the folder is replaced again and still holds the file.
    EXPECT_EQ(server.requestCount("/test/checkpoint/resolve/rev1/kokoro-v1_0.pth"), 1);
    EXPECT_EQ(server.requestCount("/test/checkpoint/resolve/rev1/voices/af_sarah.pt"), 1);
    EXPECT_EQ(readAll(destination() + "/kokoro-v1_0.pth"), checkpoint);
    EXPECT_EQ(modelsFolder(), QStringList{"Kokoro-82M"});
}

TEST_F(DownloadTest, aSourceTheHubDoesNotServeGivesWayToTheNext)
{
    for (int status : {401, 403, 404}) {
        // A denied listing alone is enough to give up the checkpoint source, even though its files
        // are still being served.
        server.serve("/api/models/test/checkpoint/tree/rev1/voices", "denied", status);
        const auto outcome = download();
        ASSERT_TRUE(outcome.ok()) << status << outcome.error().toStdString();
        EXPECT_EQ(readAll(destination() + "/onnx/model.onnx"), onnxModel);
        EXPECT_EQ(readAll(destination() + "/voices/af_sarah.bin"), sarahBin);
        EXPECT_TRUE(KokoroUserPayload::holdsWeights(destination()));
    }
    // A network file denied, with the listing served, counts alike.
    server.serve("/api/models/test/checkpoint/tree/rev1/voices", listing());
    server.serve("/test/checkpoint/resolve/rev1/kokoro-v1_0.pth", "denied", 403);
    ASSERT_TRUE(download().ok());
    // tokenizer.json belongs to the ONNX source alone. The loop above already left one here, but
    // an installed checkpoint would have replaced the folder whole and removed it.
    EXPECT_TRUE(QFile::exists(destination() + "/tokenizer.json"));
}

TEST_F(DownloadTest, eachFailureSaysWhatHappenedAndLeavesThePreviousWeights)
{
    // One way to fail: arrange alters the server or the disk, settings is asked afterwards, and
    // the message must contain every string in expected.
    struct Case {
        const char* name;
        std::function<void(DownloadTest&)> arrange;
        std::function<KokoroModelDownloadSettings(DownloadTest&)> settings;
        QStringList expected; // parts of the message
    };
    const auto standard = [](DownloadTest& t) { return t.settings(); };
    // The names are compared again in the loop below to switch on extra checks, so renaming a case
    // here would silently turn its check off.
    const std::vector<Case> cases{
        {"voices not served",
         [](DownloadTest& t) {
             // The first source falls at its listing and the second at a voice, which gives a
             // message of its own that names the repository and the missing voice.
             t.server.serve("/api/models/test/checkpoint/tree/rev1/voices", "denied", 403);
             t.server.serve("/test/onnx/resolve/rev2/voices/af_sarah.bin", "no", 404);
         },
         standard,
         {"The voice cannot be installed from the model hub here: the model hub serves test/onnx but not its "
          "voices (voices/af_sarah.bin: status 404)."}},
        {"nothing served",
         [](DownloadTest& t) {
             // Here the second source's voices are served but its network is not, so the message
             // lists each source with its status.
             t.server.serve("/api/models/test/checkpoint/tree/rev1/voices", "denied", 403);
             t.server.serve("/test/onnx/resolve/rev2/onnx/model.onnx", "no", 404);
         },
         standard,
         {"The model hub does not serve the Kokoro voice here (test/checkpoint: status 403; test/onnx: "
          "status "
          "404)."}},
        {"wrong digest",
         [](DownloadTest& t) {
             // The replacement is 19 bytes long like the real config.json, so the size check
             // passes and the digest has to catch it.
             t.server.serve("/test/checkpoint/resolve/rev1/config.json", "{\"vocab\": {\"b\": 2}}");
         },
         standard,
         {"The downloaded file config.json does not match its published SHA-256 digest (expected " +
          QString::fromLatin1(sha(config)) + ", received " +
          QString::fromLatin1(sha("{\"vocab\": {\"b\": 2}}")) + "); it was discarded."}},
        {"wrong size",
         [](DownloadTest& t) { t.server.serve("/test/checkpoint/resolve/rev1/config.json", "short"); },
         standard,
         {"The downloaded file config.json has 5 bytes, not the 19 it is published with"}},
        {"no network",
         [](DownloadTest&) {},
         [](DownloadTest&) {
             // Port 1 on the loopback address is expected to have no listener, so the connection
             // fails without leaving the machine.
             return KokoroModelDownloadSettings{QUrl("https://127.0.0.1:1"), fixtureSources()};
         },
         {"The voice could not be downloaded: the model hub (127.0.0.1) cannot be reached. Check the network "
          "connection and try again."}},
        {"plain http",
         [](DownloadTest&) {},
         [](DownloadTest& t) {
             // Host and port are the working server's, so the scheme is the one thing that can
             // cause the refusal.
             QUrl url = t.server.url("");
             url.setScheme("http");
             return KokoroModelDownloadSettings{url, fixtureSources()};
         },
         {"The model hub's address (HF_ENDPOINT) must be an https address"}},
        {"full disk",
         [](DownloadTest& t) { t.disk.bytes = 300'000; },
         standard,
         {"There is not enough free disk space for the voice: it needs 9 MB in {models}",
          ", and 1 MB are free. Free some space and try again."}},
    };
    // The four checkpoint files add up to 200,000 + 19 + 3,000 + 3,000 = 206,019 bytes. They would
    // fit into the 300,000 of the "full disk" case, so the 9 MB in its message include room beyond
    // the files, and the free space shown as 1 MB is rounded up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework calls SetUp once per test, not per case. This call restores the answers
        // that the case before changed.
        SetUp();
        // SetUp does not touch the free-space figure, so it is cleared here.
        disk.bytes.reset();
        c.arrange(*this);
        // Earlier cases may have fetched the file already, so the check below compares with this
        // number and not with zero.
        const int requestsBefore = server.requestCount("/test/checkpoint/resolve/rev1/kokoro-v1_0.pth");
        const auto outcome = download(nullptr, c.settings(*this));
        ASSERT_FALSE(outcome.ok());
        for (QString part : c.expected) {
            // The temporary folder has a new name on each run, so the expected text carries a
            // placeholder for it.
            part.replace("{models}", work.filePath("models"));
            EXPECT_TRUE(outcome.error().contains(part)) << outcome.error().toStdString();
        }
        expectUntouched();
        // Zero is an absolute count and holds because this case is the first in the table, ahead
        // of the one in which the model is asked for and denied.
        if (QLatin1String(c.name) == QLatin1String("voices not served"))
            EXPECT_EQ(server.requestCount("/test/onnx/resolve/rev2/onnx/model.onnx"), 0)
                << "the largest network comes last";
        if (QLatin1String(c.name) == QLatin1String("full disk"))
            EXPECT_EQ(server.requestCount("/test/checkpoint/resolve/rev1/kokoro-v1_0.pth"), requestsBefore)
                << "nothing is fetched that cannot fit";
        // Checked files in the work folder are picked up by a later download. Left here, they
        // would change what the next case fetches and so which failure it meets.
        QDir(KokoroModelDownloader::workFolder(destination())).removeRecursively();
    }
}

// Every file came and was checked, but the folder cannot be replaced (here a mount point, which no rename
// moves): the previous weights stay whole, and the message says where and why.
TEST_F(DownloadTest, aFolderThatCannotBeReplacedKeepsThePreviousWeightsAndSaysWhy)
{
    // Binding the folder onto itself makes it a mount point, and renaming one fails with EBUSY.
    // The mount is tried for root alone, since || stops at the first true condition.
    if (!ProcessFacts::runsAsRoot() ||
        QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("--bind"), destination(), destination()}) != 0)
        GTEST_SKIP() << "a mount point is made by root only";
    const auto outcome = download();
    // Undone before the first assertion that can leave the test, or the mount would remain and the
    // temporary folder could not be removed.
    QProcess::execute(QStringLiteral("umount"), {destination()});
    ASSERT_FALSE(outcome.ok());
    EXPECT_TRUE(outcome.error().startsWith("Could not move the voice into " + destination() + ": "))
        << outcome.error().toStdString();
    // Compared through strerror, so the check holds in whatever language the system words its
    // errors.
    EXPECT_TRUE(outcome.error().contains(QString::fromLocal8Bit(std::strerror(EBUSY))))
        << outcome.error().toStdString();
    expectUntouched();
    EXPECT_FALSE(QFileInfo::exists(work.filePath("models/.Kokoro-82M.replaced")));
}

TEST_F(DownloadTest, aDiskThatFillsIsReportedAndLeavesNoPartialFile)
{
    // The free-space figure said nothing; the disk fills at the checkpoint's 200 kB.
    test::SmallDisk small(100, work.filePath("models"));
    // Running without root is a skip, not a failure, because nothing was tested then.
    if (!small.isMounted())
        GTEST_SKIP() << "a small disk needs root";
    // The small disk now covers the models folder and hides what SetUp wrote there, so the old
    // weights are put on it afresh.
    write(destination() + "/previous.txt", "the installed weights");
    const auto outcome = download();
    ASSERT_FALSE(outcome.ok());
    // The message names the work folder, where the files are written before the destination is
    // touched.
    EXPECT_EQ(outcome.error(), "The voice could not be saved: no space is left on the disk that holds " +
                                   KokoroModelDownloader::workFolder(destination()));
    expectUntouched();
}

TEST_F(DownloadTest, aDownloadCutShortIsResumedWithItsCheckedFilesAndItsPartialOnesRemoved)
{
    // The work folder's path follows from the destination alone, which is how a new downloader
    // finds what an earlier one left behind.
    const QString left = KokoroModelDownloader::workFolder(destination());
    write(left + "/kokoro-v1_0.pth", checkpoint);            // complete and right: kept
    write(left + "/config.json", "{\"vocab\": {\"b\": 2}}"); // complete size, wrong digest: fetched again
    write(left + "/voices/am_adam.pt.part", "aaa");          // cut short: removed
    write(left + "/stray.bin", "from another source");       // not in the plan: removed
    const auto outcome = download();
    ASSERT_TRUE(outcome.ok()) << outcome.error().toStdString();
    // Size and digest both match the plan, so the file is taken over without a single request.
    EXPECT_EQ(server.requestCount("/test/checkpoint/resolve/rev1/kokoro-v1_0.pth"), 0);
    EXPECT_EQ(server.requestCount("/test/checkpoint/resolve/rev1/config.json"), 1);
    EXPECT_EQ(readAll(destination() + "/config.json"), config);
    EXPECT_EQ(readAll(destination() + "/kokoro-v1_0.pth"), checkpoint);
    EXPECT_FALSE(QFile::exists(destination() + "/stray.bin"));
    EXPECT_FALSE(QFile::exists(destination() + "/voices/am_adam.pt.part"));
    EXPECT_EQ(modelsFolder(), QStringList{"Kokoro-82M"});
}

// --- the install: download, the payload program, sealing, and the payload built again at start -------

struct InstallTest : DownloadTest {
    // The base fixture goes first because its server check and served files are needed by every
    // install. The program lies outside the models folder, so it does not appear in
    // modelsFolder().
    void SetUp() override
    {
        DownloadTest::SetUp();
        program = work.filePath("kokoro-payload");
        writeProgram(0);
    }
    // A stand-in payload program: lays out a payload from the weights' voices, or fails as told.
    void writeProgram(int exitCode)
    {
        // The script takes the weights folder as its first argument and the output folder as its
        // second. Each voice loses its last extension and gains .bin, so am_adam.pt becomes
        // am_adam.bin with the same bytes. With a non-zero exitCode it still lays out everything
        // before it fails, which leaves a finished-looking payload for the installer to clear
        // away; its last printed line is the reason the installer quotes.
        write(program,
              "#!/bin/sh\n"
              "set -e\n"
              "[ -d \"$1/voices\" ] || { echo 'kokoro-payload: no voices' >&2; exit 1; }\n"
              "mkdir -p \"$2/voices\" \"$2/kokoro_frontend.mlmodelc\" \"$2/kokoro_backend.mlmodelc\"\n"
              "echo vevozozu-test-model > \"$2/kokoro_frontend.mlmodelc/model.mil\"\n"
              "echo vevozozu-test-model > \"$2/kokoro_backend.mlmodelc/model.mil\"\n"
              "for v in \"$1\"/voices/*; do n=$(basename \"$v\"); cp \"$v\" \"$2/voices/${n%.*}.bin\"; done\n"
              "echo '{}' > \"$2/voice-catalog.json\"\n"
              "echo 'kokoro-payload: laid out' \n" +
                  (exitCode
                       ? QByteArray("echo 'kokoro-payload: config.json has no \"vocab\" mapping'\nexit ") +
                             QByteArray::number(exitCode) + "\n"
                       : QByteArray()));
        // The installer starts the file as a program, so the owner needs the execute permission.
        QFile(program).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner);
    }
    KokoroVoiceInstaller::Paths paths() const
    {
        return {destination(), work.filePath("models/Kokoro-82M.payload"), program};
    }
    // The installer gets a factory and not a downloader, so each download can start with a new
    // one. The factory uses this fixture's network and disk, so the installer must not outlive the
    // test.
    std::unique_ptr<KokoroVoiceInstaller> installer()
    {
        return std::make_unique<KokoroVoiceInstaller>(
            paths(), [this]() -> Result<std::unique_ptr<KokoroModelDownloader>, QString> {
                return std::make_unique<KokoroModelDownloader>(settings(), network, disk);
            });
    }
    static bool settled(const KokoroVoiceInstaller& i) { return !i.isBusy(); }
    // Judges the payload against the weights now in place, so the answer can change although the
    // payload itself was not touched.
    KokoroUserPayload::Inspection::State payloadState() const
    {
        return KokoroUserPayload::inspect(paths().payloadFolder, destination()).state;
    }
    QString program;
};

TEST_F(InstallTest, getTheVoiceDownloadsBuildsSealsAndInstallsThePayload)
{
    auto voice = installer();
    // Connected before getVoice so that no signal can be missed.
    QSignalSpy installed(voice.get(), &KokoroVoiceInstaller::installed);
    std::vector<KokoroVoiceInstall::Phase> phases;
    // The state also changes within a phase, so neighbours of the same phase are folded into one
    // and the list shows just the order of phases.
    QObject::connect(voice.get(), &KokoroVoiceInstaller::stateChanged, [&](const KokoroVoiceInstall& s) {
        if (phases.empty() || phases.back() != s.phase)
            phases.push_back(s.phase);
    });
    voice->getVoice();
    ASSERT_TRUE(QTest::qWaitFor([&] { return installed.count() == 1; }, 20000))
        << voice->state().message.toStdString();
    EXPECT_EQ(phases, (std::vector{KokoroVoiceInstall::Phase::downloading,
                                   KokoroVoiceInstall::Phase::preparing, KokoroVoiceInstall::Phase::idle}));
    EXPECT_TRUE(voice->hasCurrentPayload());
    // The payload holds the bytes of af_sarah.pt from the checkpoint, not those of the ONNX
    // source's af_sarah.bin, which has the same name.
    EXPECT_EQ(readAll(paths().payloadFolder + "/voices/af_sarah.bin"), sarah);
    EXPECT_TRUE(KokoroUserPayload::verify(paths().payloadFolder).ok());
    EXPECT_EQ(modelsFolder(), (QStringList{"Kokoro-82M", "Kokoro-82M.payload"})) << "no build folder is left";
    EXPECT_FALSE(voice->buildIfNeeded()) << "current for the weights in place";
}

TEST_F(InstallTest, aPayloadProgramThatFailsInstallsNothingAndSaysWhy)
{
    writeProgram(1);
    auto voice = installer();
    voice->getVoice();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return voice->state().phase == KokoroVoiceInstall::Phase::failed; }, 20000));
    // The text in brackets is the script's last line of output, not the "laid out" line printed
    // before it.
    EXPECT_EQ(
        voice->state().message,
        "The downloaded voice could not be prepared for the speech service (kokoro-payload: config.json has "
        "no \"vocab\" mapping). Try Get the Voice… again.");
    // Absent and not damaged: the script did write a payload, but nothing of it reached the
    // payload folder.
    EXPECT_EQ(payloadState(), KokoroUserPayload::Inspection::State::absent);
    EXPECT_EQ(modelsFolder(), QStringList{"Kokoro-82M"}) << "the weights stay, the half-built payload goes";

    // With the program gone, getVoice fails before it returns, so the state is read at once with
    // no wait.
    QFile::remove(program);
    voice->getVoice();
    EXPECT_EQ(voice->state().phase, KokoroVoiceInstall::Phase::failed);
    EXPECT_TRUE(voice->state().message.contains("built without the Kokoro networks' runtime"));
}

TEST_F(InstallTest, weightsInstalledByHandOrChangedAndHalfBuiltPayloadsAreBuiltAgainAtStart)
{
    ASSERT_TRUE(download().ok()); // as the fetching script would leave them
    auto voice = installer();
    // Gives false both when no build was needed and when a started build did not finish in time;
    // the tests below tell these apart by the payload's state.
    const auto rebuild = [&] {
        QSignalSpy installed(voice.get(), &KokoroVoiceInstaller::installed);
        if (!voice->buildIfNeeded())
            return false;
        return QTest::qWaitFor([&] { return installed.count() == 1; }, 20000);
    };
    EXPECT_EQ(payloadState(), KokoroUserPayload::Inspection::State::absent);
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(payloadState(), KokoroUserPayload::Inspection::State::current);
    EXPECT_FALSE(rebuild());

    // New weights: the payload built from the old ones is stale.
    QTest::qWait(20);
    // Written directly into the weights folder, past the installer, as a copy by hand would be.
    // The voice grows from 3,000 to 3,004 bytes.
    write(destination() + "/voices/af_sarah.pt", sarah + "more");
    EXPECT_EQ(payloadState(), KokoroUserPayload::Inspection::State::stale);
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(readAll(paths().payloadFolder + "/voices/af_sarah.bin"), sarah + "more");

    // A payload whose manifest never got written, or one that lost a file, is built again.
    QFile::remove(paths().payloadFolder + "/" + KokoroUserPayload::manifestFileName);
    // The payload folder is still there, which makes this damaged and not absent.
    EXPECT_EQ(payloadState(), KokoroUserPayload::Inspection::State::damaged);
    ASSERT_TRUE(rebuild());
    // The manifest is present this time, but a voice that belongs to the payload is gone.
    QFile::remove(paths().payloadFolder + "/voices/am_adam.bin");
    EXPECT_EQ(payloadState(), KokoroUserPayload::Inspection::State::damaged);
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(payloadState(), KokoroUserPayload::Inspection::State::current);

    // Without weights there is nothing to build from, and the payload is not loaded.
    QDir(destination()).removeRecursively();
    // The payload's own files are complete; it counts as stale because the weights it was built
    // from are gone. buildIfNeeded then declines, since a stale payload is rebuilt only where
    // there are weights.
    EXPECT_EQ(payloadState(), KokoroUserPayload::Inspection::State::stale);
    EXPECT_FALSE(voice->buildIfNeeded());
}

} // namespace
} // namespace vz
