/*
 * Runs client connections against a real service process, and a service host against raw bytes, to
 * check how calls complete and how connections end. In the connection tests a Probe supplies the
 * handlers and records the end, resume comes before the first send, and a Call follows one request
 * to its reply or error. The opcodes sent are the ones the test service program implements, so the
 * two must change together. The last parts of the file also cover finding the executable, the
 * death of a client and a reply that cannot be encoded.
 */
#include "platform/ipc/ServiceConnection.h"
#include "platform/ipc/ServiceHost.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include "platform/core/tests/TreePaths.h"
#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <mutex>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace vz;
using namespace std::chrono_literals;

namespace {

// The expected error texts below are built from this name.
const QString serviceName = QStringLiteral("com.vevozozu.test.Service");

// Collects what a connection reports; every wait is bounded so that a fault fails instead of hanging.
struct Probe {
    // Guards the two counters, which the handlers change from outside the test's own flow.
    std::mutex lock;
    int invalidations = 0;
    int interruptions = 0;
    std::promise<void> closed;
    std::atomic<bool> closedOnce{false};

    ServiceConnectionHandlers handlers()
    {
        // The order is fixed: invalidation first, interruption second. Both handlers hold this, so
        // a Probe is declared before its connection and is destroyed after it.
        return {[this] { note(&invalidations); }, [this] { note(&interruptions); }};
    }
    void note(int* counter)
    {
        {
            std::lock_guard guard(lock);
            ++*counter;
        }
        // The count goes up before the promise is set, so a test that has passed waitClosed sees
        // that count without taking the lock. The exchange lets only the first report set the
        // promise; setting it again would throw.
        if (!closedOnce.exchange(true))
            closed.set_value();
    }
    bool waitClosed(std::chrono::seconds limit = 5s)
    {
        // A promise hands out its future once, so call this at most once per Probe.
        return closed.get_future().wait_for(limit) == std::future_status::ready;
    }
};

// A completed call fills exactly one of the two; a call that timed out leaves both empty.
struct Outcome {
    std::optional<IpcValues> reply;
    std::optional<QString> error;
};

struct Call {
    std::promise<Outcome> promise;
    // Counts replies and errors together, including surplus ones, so a test can show that a call
    // completed exactly once.
    std::atomic<int> completions{0};

    void send(ServiceConnection& connection, quint16 opcode, IpcValues args)
    {
        // Both callbacks hold this, so a Call must stay alive until it has completed. Only the
        // first completion sets the promise.
        connection.send(
            opcode, std::move(args),
            [this](IpcValues values) {
                if (completions++ == 0)
                    promise.set_value({std::move(values), std::nullopt});
            },
            [this](QString error) {
                if (completions++ == 0)
                    promise.set_value({std::nullopt, std::move(error)});
            });
    }
    Outcome wait()
    {
        // The future can be taken only once, so each Call allows a single wait. Waiting after
        // completion works, since the promise keeps the result.
        auto future = promise.get_future();
        if (future.wait_for(5s) != std::future_status::ready) {
            ADD_FAILURE() << "call did not complete";
            return {};
        }
        return future.get();
    }
};

// Gone, or a zombie waiting for a reaper that is not us.
bool processGone(qint64 pid)
{
    // 400 rounds of 5 ms give the process about two seconds to go.
    for (int i = 0; i < 400; ++i) {
        // Signal 0 delivers nothing and only asks whether the pid exists. A zombie still answers,
        // hence the look at its state below.
        if (::kill(pid_t(pid), 0) != 0)
            return true;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // The state letter in this file follows the command name, which stands in parentheses.
        if (stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z "))
            return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

} // namespace

TEST(ServiceConnection, CallsCrossToTheServiceProcessAndBack)
{
    Probe probe;
    ServiceConnection connection(serviceName, vz::test::treePath(VZ_IPC_TEST_SERVICE), probe.handlers());
    connection.resume();
    Call echo;
    // The 1 MiB byte array sends a large payload both ways, and the float and nil show that types
    // survive the echo.
    const IpcValues args{QStringLiteral("text"), QByteArray(1 << 20, 'x'), 1.5f, IpcNil{}};
    echo.send(connection, 1, args);
    Outcome outcome = echo.wait();
    ASSERT_TRUE(outcome.reply.has_value());
    EXPECT_EQ(*outcome.reply, args);

    Call parent;
    parent.send(connection, 6, {});
    // Opcode 6 returns the service's parent pid, which shows that the service was forked from this
    // very process.
    EXPECT_EQ(ipc::integer(*parent.wait().reply, 0), qint64(::getpid()));
    EXPECT_GT(connection.processID(), 0);
}

TEST(ServiceConnection, OverlappingCallsEachCompleteOnceWithTheirOwnReply)
{
    Probe probe;
    ServiceConnection connection(serviceName, vz::test::treePath(VZ_IPC_TEST_SERVICE), probe.handlers());
    connection.resume();
    // Replies come back in the reverse order of the calls; a duplicate reply from the service is dropped.
    constexpr int count = 8;
    // Call i asks for a delay of (8 - i) * 15 ms, so the first waits 120 ms and the last 15 ms.
    // The second argument comes back in the reply and shows whose reply it is.
    Call calls[count];
    for (int i = 0; i < count; ++i)
        calls[i].send(connection, 2, {qint64((count - i) * 15), qint64(i)});
    Call twice;
    twice.send(connection, 5, {});
    for (int i = 0; i < count; ++i) {
        Outcome outcome = calls[i].wait();
        ASSERT_TRUE(outcome.reply.has_value());
        EXPECT_EQ(ipc::integer(*outcome.reply, 1), i);
    }
    EXPECT_EQ(ipc::string(*twice.wait().reply, 0), QStringLiteral("first"));
    Call after;
    after.send(connection, 1, {qint64(1)});
    EXPECT_TRUE(after.wait().reply.has_value()); // the stray second reply broke nothing
    for (const Call& call : calls)
        EXPECT_EQ(call.completions.load(), 1);
}

TEST(ServiceConnection, ServiceDeathFailsOutstandingCallsAndLaterOnes)
{
    Probe probe;
    ServiceConnection connection(serviceName, vz::test::treePath(VZ_IPC_TEST_SERVICE), probe.handlers());
    connection.resume();
    Call slow;
    // Ten seconds is longer than the five that wait allows, so only a failure can complete this
    // call in time.
    slow.send(connection, 2, {qint64(10000)});
    Call crash;
    // Opcode 3 makes the service exit at once, while the slow call is still open.
    crash.send(connection, 3, {});
    Outcome slowOutcome = slow.wait();
    ASSERT_TRUE(slowOutcome.error.has_value());
    EXPECT_EQ(*slowOutcome.error,
              QStringLiteral("The connection to service named %1 was interrupted.").arg(serviceName));
    EXPECT_TRUE(crash.wait().error.has_value());
    ASSERT_TRUE(probe.waitClosed());
    // A service that dies counts as an interruption and not as an invalidation.
    EXPECT_EQ(probe.interruptions, 1);
    EXPECT_EQ(probe.invalidations, 0);

    // Sending after the end must still report an error, or the caller would wait for nothing.
    Call later;
    later.send(connection, 1, {});
    EXPECT_TRUE(later.wait().error.has_value());
}

TEST(ServiceConnection, InvalidateFailsOutstandingCallsAndTheServiceExits)
{
    Probe probe;
    ServiceConnection connection(serviceName, vz::test::treePath(VZ_IPC_TEST_SERVICE), probe.handlers());
    connection.resume();
    // A completed call proves that the service is running, so the pid taken next belongs to a live
    // process.
    Call warmUp;
    warmUp.send(connection, 1, {});
    ASSERT_TRUE(warmUp.wait().reply.has_value());
    const qint64 pid = connection.processID();

    Call slow;
    slow.send(connection, 2, {qint64(10000)});
    connection.invalidate();
    // The owner's wait returns only once the call has failed and the end has been reported.
    connection.waitUntilEnded();
    EXPECT_EQ(slow.completions.load(), 1);
    {
        std::lock_guard guard(probe.lock);
        EXPECT_EQ(probe.invalidations, 1);
    }
    Outcome outcome = slow.wait();
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(*outcome.error,
              QStringLiteral("The connection to service named %1 was invalidated.").arg(serviceName));
    ASSERT_TRUE(probe.waitClosed());
    // Ending the connection from this side is an invalidation, with its own error text, and must
    // not be reported as an interruption too.
    EXPECT_EQ(probe.invalidations, 1);
    EXPECT_EQ(probe.interruptions, 0);
    EXPECT_TRUE(processGone(pid));
}

TEST(ServiceConnection, AServiceThatCannotStartIsAnErrorNotAHang)
{
    Probe probe;
    ServiceConnection connection(serviceName, QStringLiteral("/nonexistent/kestrine"), probe.handlers());
    connection.resume();
    Call call;
    call.send(connection, 1, {});
    Outcome outcome = call.wait();
    ASSERT_TRUE(outcome.error.has_value());
    // Only the start of the text is compared; what follows it is left open.
    EXPECT_TRUE(outcome.error->startsWith(QStringLiteral("Couldn't start service %1").arg(serviceName)))
        << outcome.error->toStdString();
    ASSERT_TRUE(probe.waitClosed());
    // A failed start is reported through the invalidation handler, unlike the death of a running
    // service.
    EXPECT_EQ(probe.invalidations, 1);
}

TEST(ServiceConnection, ProtocolFaultsCloseTheConnection)
{
    // 99: an opcode the service does not know; 4: the service sends a frame above the bound.
    for (quint16 opcode : {quint16(99), quint16(4)}) {
        // Each turn needs a new Probe, Call and connection, since the promises work once and the
        // fault ends the connection.
        Probe probe;
        ServiceConnection connection(serviceName, vz::test::treePath(VZ_IPC_TEST_SERVICE), probe.handlers());
        connection.resume();
        Call call;
        call.send(connection, opcode, {});
        EXPECT_TRUE(call.wait().error.has_value()) << opcode;
        EXPECT_TRUE(probe.waitClosed()) << opcode;
    }
}

TEST(ServiceHost, BadStreamsCloseTheConnectionWithoutReachingTheDispatcher)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The first header announces 268435457 bytes. The second announces 32 and delivers 2. The
    // third delivers the 3 bytes it announces, so the framing holds and the decoder has to refuse
    // the body.
    const Case cases[] = {
        {"frame above the bound", QByteArray("\x01\x00\x00\x10", 4)},
        {"truncated frame", QByteArray("\x20\x00\x00\x00\x01\x01", 6)},
        {"garbage body", QByteArray("\x03\x00\x00\x00\x01\x02\x03", 7)},
    };
    for (const Case& c : cases) {
        int pair[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        // Declared outside the host's block because the host's callbacks refer to both the counter
        // and the promise.
        std::atomic<int> dispatched{0};
        std::promise<QString> closed;
        {
            ServiceHost host(
                pair[0], [&](const IpcMessage&, ServiceReply) { return ++dispatched, true; },
                [&](QString error) { closed.set_value(error); });
            host.start();
            ASSERT_EQ(::write(pair[1], c.bytes.constData(), size_t(c.bytes.size())), c.bytes.size());
            ::shutdown(pair[1], SHUT_WR);
            // Writing has been shut down by now, so the truncated case reaches end of stream
            // instead of waiting for the other 30 bytes.
            auto future = closed.get_future();
            ASSERT_EQ(future.wait_for(5s), std::future_status::ready) << c.name;
            EXPECT_FALSE(future.get().isEmpty()) << c.name;
            EXPECT_EQ(dispatched.load(), 0) << c.name;
        }
        ::close(pair[1]);
        // pair[0] stays owned by the host's reader, which has finished; the test process closes it at exit.
    }
}

TEST(ServiceExecutable, FoundBesideTheProgramOrThroughTheOverride)
{
    // The expected file name is the last component of the service name in lower case.
    const QString beside = serviceExecutablePath(QStringLiteral("com.vevozozu.app.Kestrine"), QString());
    EXPECT_TRUE(beside.endsWith(QStringLiteral("/kestrine"))) << beside.toStdString();
    // The second argument names an environment variable; its value is returned unchanged as the
    // path.
    qputenv("VZ_IPC_TEST_OVERRIDE", "/opt/elsewhere/kestrine");
    EXPECT_EQ(serviceExecutablePath(QStringLiteral("com.vevozozu.app.Kestrine"),
                                    QStringLiteral("VZ_IPC_TEST_OVERRIDE")),
              QStringLiteral("/opt/elsewhere/kestrine"));
    // The environment belongs to the whole process, so a leftover value could affect other tests.
    qunsetenv("VZ_IPC_TEST_OVERRIDE");
}

TEST(ServiceConnection, TheServiceDoesNotOutliveItsClient)
{
    QProcess client;
    client.start(vz::test::treePath(VZ_IPC_TEST_CLIENT), {vz::test::treePath(VZ_IPC_TEST_SERVICE)});
    ASSERT_TRUE(client.waitForReadyRead(5000));
    // The client prints the pid only after a call was answered, so the service is already running
    // when the line arrives.
    const qint64 servicePID = client.readLine().trimmed().toLongLong();
    ASSERT_GT(servicePID, 0);
    // Shows that the service was alive beforehand, which gives the later check its meaning.
    // SIGKILL then leaves the client no chance to shut the service down itself.
    EXPECT_EQ(::kill(pid_t(servicePID), 0), 0);
    ::kill(pid_t(client.processId()), SIGKILL);
    client.waitForFinished(5000);
    EXPECT_TRUE(processGone(servicePID));
}

TEST(ServiceConnection, AReplyTooLargeToSendFailsTheCallAndKeepsTheConnection)
{
    Probe probe;
    ServiceConnection connection(serviceName, vz::test::treePath(VZ_IPC_TEST_SERVICE), probe.handlers());
    connection.resume();
    Call huge;
    // Opcode 7 answers with 70000 values, more than the 65535 that the two-byte count can express.
    huge.send(connection, 7, {});
    Outcome outcome = huge.wait();
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_TRUE(outcome.error->startsWith(QStringLiteral("The reply could not be sent: ")))
        << outcome.error->toStdString();
    // A further echo shows that the failed reply cost only its own call.
    Call after;
    after.send(connection, 1, {QStringLiteral("still open")});
    EXPECT_TRUE(after.wait().reply.has_value());
}
