// The host program as a browser runs it: frames over its standard streams, the inbox on disk, the
// notification and the application's name on a private session bus. Each test installs a copy of the
// host in a folder of its own, so the program it would start is the test's and no other.

#include "browser-bridge/BrowserArticleInboxStore.h"
#include "browser-bridge/NativeMessagingCodec.h"
#include "browser-bridge/tests/BridgeTestSupport.h"
#include "platform/distributed-notifications/SessionBusNotificationCenter.h"

#include "platform/core/tests/TreePaths.h"
#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace vz;
using nlohmann::json;

namespace {

// QCoreApplication keeps references to argc and argv, so they are static like the instance itself.
// The object is made on the first call and shared by the tests that follow.
QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "vz_reader_extension_host_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

// The argument a Chromium-family browser passes to its host. It is the default caller in this
// fixture, and articles sent under it are expected to be marked as coming from Chrome.
const QString chromeOrigin = QStringLiteral("chrome-extension://hegkjdnfbhaoklmpcicalodkdnmnobgp/");

QByteArray frame(const json& message)
{
    return NativeMessagingCodec::encodePayload(test::bytes(message)).value();
}

struct HostRun {
    QList<json> replies;
    int exitCode = -1;
};

// A test either calls run(), or calls start() and finish() itself when it has to act while the
// host is alive. Everything the host reads or writes on disk lies below dir, which goes away with
// the fixture.
class Host : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString installed;

    void SetUp() override
    {
        app();
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected())
            << "the test needs a session bus (dbus-run-session)";
        installed = dir.filePath(QStringLiteral("bin/vevozozu-reader-extension"));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("bin"))));
        ASSERT_TRUE(QFile::copy(vz::test::treePath(VZ_READER_EXTENSION), installed));
    }
    // A test that stands in for the running application gives its name back: the next test's host would
    // otherwise find the application running.
    void TearDown() override
    {
        QDBusConnection::sessionBus().unregisterService(QStringLiteral("com.vevozozu.app"));
    }

    // This path has to match the one the host derives from the storage root that start() sets. If
    // the two drift apart, checks for an empty or absent inbox would pass without proving
    // anything.
    BrowserArticleInboxStore inbox() const
    {
        return BrowserArticleInboxStore(
            QUrl::fromLocalFile(dir.filePath(QStringLiteral("storage/data/vevozozu/browser-article-inbox"))));
    }

    // A stand-in application beside the host: it notes that it ran.
    void installApplication()
    {
        QFile script(dir.filePath(QStringLiteral("bin/vevozozu")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho started > '%1'\n")
                         .arg(dir.filePath(QStringLiteral("started")))
                         .toUtf8());
        // Closing writes out the buffered text and releases the file: Linux refuses to execute a
        // file that is still open for writing.
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // Polls for up to five seconds, since the application is started in the background and may
    // write its mark only after the host has replied and exited. The mark is a file name relative
    // to dir.
    bool applicationStarted(const QString& mark = QStringLiteral("started")) const
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 5000) {
            if (QFile::exists(dir.filePath(mark)))
                return true;
            QThread::msleep(20);
        }
        return false;
    }

    // The caller owns the returned process; finish() deletes it, and a test that does not call
    // finish() must do so itself. Errors are checked with EXPECT because the ASSERT macros return
    // without a value and so cannot be used here.
    QProcess* start(const QStringList& arguments = {chromeOrigin})
    {
        auto* process = new QProcess;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VEVOZOZU_STORAGE_ROOT"), dir.filePath(QStringLiteral("storage")));
        process->setProcessEnvironment(environment);
        // The host's log lines go to the test's own error output, which leaves standard output
        // holding frames only.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(installed, arguments);
        EXPECT_TRUE(process->waitForStarted(10000));
        return process;
    }

    // Closing the write channel is what ends the conversation: the host sees the end of its input
    // and returns. Input may be empty when the test has already written it. The process is deleted
    // here, so the pointer must not be used afterwards.
    static HostRun finish(QProcess* process, const QByteArray& input)
    {
        process->write(input);
        process->closeWriteChannel();
        EXPECT_TRUE(process->waitForFinished(60000));
        HostRun run{{}, process->exitCode()};
        QByteArray output = process->readAllStandardOutput();
        while (!output.isEmpty()) {
            const auto payload = NativeMessagingCodec::decodePayload(output);
            // Without the break the loop would never end, since output only shrinks by the size of
            // a decoded frame.
            if (!payload) {
                ADD_FAILURE() << "not a frame: " << output.left(40).toStdString();
                break;
            }
            run.replies << json::parse(payload->toStdString());
            // Steps over the four-byte length and the payload: a reply of 60 bytes moves the start
            // on by 64.
            output = output.mid(4 + payload->size());
        }
        delete process;
        return run;
    }

    HostRun run(const QByteArray& input, const QStringList& arguments = {chromeOrigin})
    {
        return finish(start(arguments), input);
    }
};

// The reply expected for an article that was queued with the application running or started. It
// lacks inboxID, which differs for each article, so replies go through withoutID() before they are
// compared.
json queued()
{
    return {{"ok", true}, {"message", "Queued browser article for Vevozozu."}};
}

json withoutID(json reply)
{
    reply.erase("inboxID");
    return reply;
}

} // namespace

// No application is installed beside the host, so the launch fails after the article is queued.
// The reply therefore has ok false and yet carries an inboxID, and the notification is still sent.
TEST_F(Host, QueuesTheArticleAnnouncesItAndSaysTheApplicationCouldNotBeFound)
{
    SessionBusNotificationCenter center;
    int announced = 0;
    // Observing has to begin before the host runs, or its signal could pass unheard.
    const auto observation = center.observe(QStringLiteral("com.vevozozu.browserArticleInboxDidChange"),
                                            std::nullopt, [&] { ++announced; });

    json message = test::requestJson();
    // A false claim on purpose: the stored article must name Chrome, the browser that the host's
    // arguments show, and not what the message says.
    message["sourceBrowser"] = "safari";
    const HostRun result = run(frame(message));
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_EQ(result.replies.size(), 1);
    const json& reply = result.replies.front();
    EXPECT_EQ(reply["ok"], false);
    EXPECT_EQ(reply["message"],
              "Queued browser article, but could not launch Vevozozu: could not find a Vevozozu "
              "application to launch. Open Vevozozu manually to import the queued article.");

    const auto items = inbox().loadPendingItems().value();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(reply["inboxID"], uuidString(items.front().envelope.id).toStdString());
    EXPECT_EQ(items.front().envelope.sourceBrowser, BrowserArticleSource::chrome);
    EXPECT_EQ(items.front().envelope.article.title, QStringLiteral("A title"));

    QElapsedTimer timer;
    timer.start();
    // The signal reaches the callback through this process's event loop, so events must be
    // processed here for the count to change.
    while (announced == 0 && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_EQ(announced, 1);
}

TEST_F(Host, ARunningApplicationIsNotStartedAgain)
{
    installApplication();
    ASSERT_TRUE(QDBusConnection::sessionBus().registerService(QStringLiteral("com.vevozozu.app")));
    const HostRun result = run(frame(test::requestJson()));
    ASSERT_EQ(result.replies.size(), 1);
    EXPECT_EQ(withoutID(result.replies.front()), queued());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("started"))));
}

TEST_F(Host, StartsTheInstalledApplicationWhenItIsNotRunning)
{
    installApplication();
    const HostRun result = run(frame(test::requestJson()));
    ASSERT_EQ(result.replies.size(), 1);
    EXPECT_EQ(withoutID(result.replies.front()), queued());
    EXPECT_TRUE(result.replies.front()["inboxID"].is_string());
    EXPECT_TRUE(applicationStarted());
}

// Exit code 1 belongs to broken frames, after which the stream is out of step. A whole frame with
// bad content is answered and the host reads on, so it ends with 0 when the input closes.
TEST_F(Host, BadInputIsAnsweredAndLeavesNothingBehind)
{
    json wrongTypes = test::requestJson();
    wrongTypes["article"]["title"] = json::array();
    struct Case {
        const char* name;
        QByteArray input;
        QString message;
        int exitCode;
    };
    // The lengths are little-endian: 64 00 00 00 announces 100 bytes, of which 10 follow.
    // QByteArray gets an explicit size because the zero bytes would otherwise end the literal.
    // Positions in the JSON messages count from 1: in {"type": nope} the parser expects null and
    // stops at the o, byte 11.
    const Case cases[] = {
        {"a length of 4 GiB", QByteArray("\xff\xff\xff\xff", 4) + "{\"type\":",
         QStringLiteral("Browser article message is too large: 4294967295 bytes, at most 16777216."), 1},
        {"a short read", QByteArray("\x64\x00\x00\x00", 4) + "0123456789",
         QStringLiteral("Native messaging frame ended early: expected 100 bytes, got 10."), 1},
        {"a short prefix", QByteArray("\x64\x00", 2), QStringLiteral("Native messaging frame was invalid."),
         1},
        {"bad JSON", NativeMessagingCodec::encodePayload("{\"type\": nope}").value(),
         QStringLiteral("The data could not be read: it is not valid JSON (at byte 11)."), 0},
        {"wrong types", frame(wrongTypes),
         QStringLiteral("The data could not be read: \"article.title\" is not text."), 0},
        // Each of these once ended the host without a reply.
        {"a number out of range", NativeMessagingCodec::encodePayload("{\"type\": 1e400}").value(),
         QStringLiteral("The data could not be read: it holds a number too large to read (at byte 14)."), 0},
        {"nesting", NativeMessagingCodec::encodePayload(QByteArray(1024 * 1024, '[')).value(),
         QStringLiteral("The data could not be read: it nests deeper than 64 levels."), 0},
    };
    for (const Case& c : cases) {
        const HostRun result = run(c.input);
        // This must stop the test on a mismatch, as front() on an empty list is undefined.
        ASSERT_EQ(result.replies.size(), 1) << c.name;
        EXPECT_EQ(result.replies.front(),
                  json({{"ok", false}, {"message", c.message.toStdString()}, {"inboxID", nullptr}}))
            << c.name;
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name;
    }
    EXPECT_TRUE(inbox().loadPendingItems().value().isEmpty());
    // Stronger than an empty inbox: a refused message does not even create the folder.
    EXPECT_FALSE(QFile::exists(inbox().inboxDirectoryPath()));

    // Started by anything but the allowed extension, it queues nothing either.
    const HostRun unknown = run(frame(test::requestJson()), {});
    ASSERT_EQ(unknown.replies.size(), 1);
    EXPECT_EQ(unknown.replies.front()["message"],
              "This browser extension may not send articles to Vevozozu.");
    EXPECT_FALSE(QFile::exists(inbox().inboxDirectoryPath()));
}

TEST_F(Host, MessagesBeforeTheApplicationClaimsItsNameStartItOnce)
{
    // A stand-in that never claims the name: every message finds it not running.
    QFile script(dir.filePath(QStringLiteral("bin/vevozozu")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Appends, unlike installApplication(), so a second start would add a second line instead of
    // overwriting the first.
    script.write(QStringLiteral("#!/bin/sh\necho started >> '%1'\n")
                     .arg(dir.filePath(QStringLiteral("starts")))
                     .toUtf8());
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QByteArray input;
    for (int i = 0; i < 20; ++i)
        input += frame(test::requestJson());
    // All twenty messages go to one host process, because the limit of one start is kept by a
    // launcher that lives as long as the process.
    const HostRun result = run(input);
    ASSERT_EQ(result.replies.size(), 20);
    for (const auto& reply : result.replies)
        EXPECT_EQ(withoutID(reply), queued());
    ASSERT_TRUE(applicationStarted(QStringLiteral("starts")));
    // Gives a wrongly started second copy time to write its line before the file is read.
    QThread::msleep(200);
    QFile starts(dir.filePath(QStringLiteral("starts")));
    ASSERT_TRUE(starts.open(QIODevice::ReadOnly));
    EXPECT_EQ(starts.readAll(), QByteArray("started\n"));
    EXPECT_EQ(inbox().loadPendingItems()->size(), 20);
}

TEST_F(Host, ABrowserThatClosesItsEndEndsTheConversationNotTheProcess)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().registerService(QStringLiteral("com.vevozozu.app")));
    QProcess* process = start();
    // Nobody reads the replies any more: writing one meets a closed pipe.
    process->closeReadChannel(QProcess::StandardOutput);
    process->write(frame(test::requestJson()) + frame(test::requestJson()));
    process->closeWriteChannel();
    ASSERT_TRUE(process->waitForFinished(60000));
    // A process killed by a signal would report CrashExit here.
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit) << "not ended by SIGPIPE";
    EXPECT_EQ(process->exitCode(), 0);
    delete process;
    // The article is stored before its reply is written, so the first is on disk whatever happens
    // to the reply. The second is handled only if writing the first reply did not already fail,
    // hence at least one.
    EXPECT_GE(inbox().loadPendingItems()->size(), 1);
}

TEST_F(Host, AnArticleOf15MiBArrivesWhole)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().registerService(QStringLiteral("com.vevozozu.app")));
    // 15 MiB is 15728640 bytes, which leaves 1048576 below the limit of 16777216 for the other
    // fields and the JSON syntax. The HTML is emptied to keep the message within that.
    const std::string text(15 * 1024 * 1024, 'w');
    json message = test::requestJson(test::articleJson("Long", text.c_str()));
    message["article"]["contentHTML"] = "";
    const HostRun result = run(frame(message));
    ASSERT_EQ(result.replies.size(), 1);
    EXPECT_EQ(withoutID(result.replies.front()), queued());
    const auto items = inbox().loadPendingItems().value();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.front().envelope.article.textContent.size(), qsizetype(text.size()));
}

TEST_F(Host, TwoHostsWritingAtOnceLoseNothing)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().registerService(QStringLiteral("com.vevozozu.app")));
    constexpr int perHost = 10;
    QByteArray input;
    for (int i = 0; i < perHost; ++i) {
        json message = test::requestJson();
        // Both hosts receive the same IDs, r-0 to r-9. The twenty items expected below show that
        // equal request IDs do not merge articles.
        message["requestID"] = "r-" + std::to_string(i);
        input += frame(message);
    }
    QProcess* first = start();
    // Firefox passes the path of the manifest and then the extension's ID, so this host marks its
    // articles as coming from Firefox.
    QProcess* second =
        start({QStringLiteral("/home/u/.mozilla/native-messaging-hosts/com.vevozozu.readerbridge.json"),
               QStringLiteral("reader@vevozozu.com")});
    first->write(input);
    second->write(input);
    // The input is already handed over, so finish() only closes it and collects the replies.
    const HostRun a = finish(first, {});
    const HostRun b = finish(second, {});
    ASSERT_EQ(a.replies.size(), perHost);
    ASSERT_EQ(b.replies.size(), perHost);
    for (const auto& reply : a.replies + b.replies)
        EXPECT_EQ(withoutID(reply), queued());

    const auto items = inbox().loadPendingItems().value();
    EXPECT_EQ(items.size(), 2 * perHost);
    std::set<QString> ids;
    for (const auto& item : items)
        ids.insert(uuidString(item.envelope.id));
    // Each reply must name an article that is really on disk, whichever host wrote it.
    for (const auto& reply : a.replies + b.replies)
        EXPECT_EQ(ids.count(QString::fromStdString(reply["inboxID"].get<std::string>())), 1u);
    // Ten from Firefox out of twenty means that the other host's ten are there too.
    EXPECT_EQ(std::count_if(
                  items.begin(), items.end(),
                  [](const auto& i) { return i.envelope.sourceBrowser == BrowserArticleSource::firefox; }),
              perHost);
}
