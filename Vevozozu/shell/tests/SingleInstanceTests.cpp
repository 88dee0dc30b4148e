#include "platform/desktop-testing/PrivateSessionBus.h"
#include "platform/desktop-testing/TestApplication.h"

#include "platform/core/tests/TreePaths.h"
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace vz {
namespace {

struct Probe {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    Probe(const QString& busAddress, QStringList arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
        process->setProcessEnvironment(environment);
        process->start(vz::test::treePath(VZ_INSTANCE_PROBE), arguments);
    }
    ~Probe()
    {
        process->closeWriteChannel();
        if (!process->waitForFinished(5000))
            process->kill();
    }
    // Waits for a line of output; false when it does not come.
    bool waitForLine(const QByteArray& line, int timeout = 10000)
    {
        return QTest::qWaitFor(
            [&] {
                process->waitForReadyRead(50);
                m_output += process->readAllStandardOutput();
                return m_output.split('\n').contains(line);
            },
            timeout);
    }
    int countLines(const QByteArray& line)
    {
        m_output += process->readAllStandardOutput();
        return int(m_output.split('\n').count(line));
    }
    QByteArray m_output;
};

TEST(SingleInstanceAcrossProcesses, aSecondInstanceAsksTheFirstToComeForwardAndQuits)
{
    testing::ensureCoreApplication();
    testing::PrivateSessionBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private session bus: " << bus.failure().toStdString();
    Probe first(bus.address(), {});
    ASSERT_TRUE(first.waitForLine("first")) << first.m_output.toStdString();

    Probe second(bus.address(), {});
    ASSERT_TRUE(second.process->waitForFinished(10000));
    EXPECT_EQ(second.process->exitCode(), 3);
    EXPECT_TRUE(second.waitForLine("duplicate"));
    EXPECT_TRUE(first.waitForLine("reopen")) << "the first instance was asked to reopen";

    // Started for pending work, a duplicate quits without a word to the first instance.
    Probe background(bus.address(), {"--background"});
    ASSERT_TRUE(background.process->waitForFinished(10000));
    EXPECT_EQ(background.process->exitCode(), 3);
    QTest::qWait(300);
    EXPECT_EQ(first.countLines("reopen"), 1);

    // Once the first instance is gone, the next start is the instance.
    first.process->closeWriteChannel();
    ASSERT_TRUE(first.process->waitForFinished(10000));
    Probe next(bus.address(), {});
    EXPECT_TRUE(next.waitForLine("first")) << next.m_output.toStdString();
}

} // namespace
} // namespace vz
