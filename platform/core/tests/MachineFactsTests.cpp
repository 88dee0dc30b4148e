#include "platform/core/MachineFacts.h"
#include "platform/core/ProcessFacts.h"
#include "platform/core/tests/MachineFactsFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

using namespace vz;

using vz::testing::putSystemFile;

TEST(MachineFacts, FromAFixtureTree)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    vz::testing::writeLaptopSystemFiles(root);

    const MachineFacts facts(root);
    EXPECT_FALSE(facts.isThisMachine());
    EXPECT_EQ(facts.hardwareModel(), "ThinkPad X1 Carbon");
    EXPECT_EQ(facts.physicalMemoryBytes(), 16303412ull * 1024);
    EXPECT_EQ(facts.onlineProcessorCount(), 5);
    EXPECT_EQ(facts.presentProcessorCount(), 8);
    EXPECT_EQ(facts.operatingSystemName(), "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(facts.operatingSystemMajorVersion(), 12);
    EXPECT_EQ(facts.kernelRelease(), "6.1.0-18-amd64");
    EXPECT_EQ(facts.physicalCoreCount(), 2); // two hardware threads share core 0
    EXPECT_EQ(facts.loadAverage(), (std::array<double, 3>{0.52, 1.25, 2.00}));
    EXPECT_EQ(facts.thermalState(), "fair");
    EXPECT_TRUE(facts.powerSaverEnabled());

    // Unreadable sources give no value, never a failure.
    QTemporaryDir empty;
    const MachineFacts none(empty.path());
    EXPECT_FALSE(none.hardwareModel());
    EXPECT_FALSE(none.physicalMemoryBytes());
    EXPECT_FALSE(none.onlineProcessorCount());
    EXPECT_EQ(none.operatingSystemName(), QString());
    EXPECT_EQ(none.operatingSystemMajorVersion(), 0);
    EXPECT_FALSE(none.loadAverage());
    EXPECT_GE(none.physicalCoreCount(), 1);
    EXPECT_EQ(none.thermalState(), "unknown");
    EXPECT_FALSE(none.powerSaverEnabled());
}

TEST(MachineFacts, ThermalStateIsTheHottestZoneAgainstItsOwnTrips)
{
    struct Case {
        const char* temp;
        const char* secondType;
        const char* expected;
    };
    const Case cases[] = {{"50000\n", "critical", "nominal"},
                          {"91000\n", "critical", "fair"},
                          {"106000\n", "critical", "critical"},
                          {"106000\n", "hot", "serious"}};
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString root = dir.path();
        putSystemFile(root, "/sys/class/thermal/thermal_zone0/temp", c.temp);
        putSystemFile(root, "/sys/class/thermal/thermal_zone0/trip_point_0_type", "passive\n");
        putSystemFile(root, "/sys/class/thermal/thermal_zone0/trip_point_0_temp", "85000\n");
        putSystemFile(root, "/sys/class/thermal/thermal_zone0/trip_point_1_type", c.secondType);
        putSystemFile(root, "/sys/class/thermal/thermal_zone0/trip_point_1_temp", "105000\n");
        putSystemFile(root, "/sys/class/thermal/thermal_zone1/temp", "20000\n");
        EXPECT_EQ(MachineFacts(root).thermalState(), c.expected) << c.temp << c.secondType;
    }
}

TEST(MachineFacts, PowerSaverFromTheDaemonElseTheFirmware)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    putSystemFile(root, "/var/lib/power-profiles-daemon/state.ini", "[State]\nProfile=power-saver\n");
    EXPECT_TRUE(MachineFacts(root).powerSaverEnabled());
    putSystemFile(root, "/var/lib/power-profiles-daemon/state.ini", "[State]\nProfile=balanced\n");
    putSystemFile(root, "/sys/firmware/acpi/platform_profile", "low-power\n");
    EXPECT_FALSE(MachineFacts(root).powerSaverEnabled()); // the daemon's saved choice wins
    QFile::remove(root + "/var/lib/power-profiles-daemon/state.ini");
    EXPECT_TRUE(MachineFacts(root).powerSaverEnabled());
}

TEST(MachineFacts, SysctlStringReadsUpToTheFirstZero)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    const MachineFacts facts(root);
    EXPECT_FALSE(facts.sysctlString("hw.model"));
    putSystemFile(root, "/sys/class/dmi/id/product_name", QByteArray("Model\0junk", 10));
    EXPECT_EQ(facts.sysctlString("hw.model"), "Model");
    putSystemFile(root, "/sys/class/dmi/id/product_name", QByteArray("\0x", 2));
    EXPECT_EQ(facts.sysctlString("hw.model"), QString("")); // empty is a value, not a failure
    putSystemFile(root, "/sys/class/dmi/id/product_name", "Caf\xc3\xa9 \xff\n");
    EXPECT_EQ(facts.sysctlString("hw.model"), QString::fromUtf8("Café \xef\xbf\xbd"));
    EXPECT_FALSE(facts.sysctlString("../etc/passwd"));
    EXPECT_FALSE(facts.sysctlString("kernel/../../x"));
}

TEST(MachineFacts, CpuLists)
{
    const std::vector<std::pair<QString, std::optional<qint64>>> cases = {{"0", 1},
                                                                          {"0-7", 8},
                                                                          {"0-3,6,8-9", 7},
                                                                          {" 0-1\n", 2},
                                                                          {"", std::nullopt},
                                                                          {"3-1", std::nullopt},
                                                                          {"a-b", std::nullopt},
                                                                          {"0-1-2", std::nullopt}};
    for (const auto& [list, count] : cases)
        EXPECT_EQ(MachineFacts::cpuListCount(list), count) << list.toStdString();
}

TEST(MachineFacts, ThisMachine)
{
    const MachineFacts facts;
    EXPECT_TRUE(facts.isThisMachine());
    EXPECT_GT(facts.physicalMemoryBytes().value_or(0), 0u);
    EXPECT_GE(MachineFacts::logicalProcessorCount(), 1);
    EXPECT_TRUE(facts.loadAverage().has_value());
}

TEST(ProcessFacts, ReadsResidentPagesFromStatm)
{
    EXPECT_EQ(ProcessFacts::residentMemoryBytesFromStatm("2000 300 10 1 0 50 0\n", 4096), 300u * 4096u);
    EXPECT_EQ(ProcessFacts::residentMemoryBytesFromStatm("2000", 4096), std::nullopt);
    EXPECT_EQ(ProcessFacts::residentMemoryBytesFromStatm("2000 x 1", 4096), std::nullopt);
    auto live = ProcessFacts().residentMemoryBytes();
    ASSERT_TRUE(live.has_value());
    EXPECT_GT(*live, 0u);
    EXPECT_GE(ProcessFacts().peakResidentMemoryBytes().value_or(0), *live / 2);

    QTemporaryDir dir;
    putSystemFile(dir.path(), "/proc/self/status", "Name: x\nVmHWM:\t  2048 kB\n");
    EXPECT_EQ(ProcessFacts(dir.path()).peakResidentMemoryBytes(), 2048u * 1024u);
    EXPECT_FALSE(ProcessFacts(dir.path()).residentMemoryBytes());
}

// A long read's text, freed, leaves the resident set, also after a larger block was freed before it (which
// raised the allocator's own threshold, so that the next text came from its arena and stayed resident).
TEST(ProcessFacts, LargeBlocksGoBackToTheSystemOnceFreed)
{
    ASSERT_TRUE(ProcessFacts::mapLargeBlocksOnTheirOwn());
    const auto touched = [](size_t bytes) {
        auto* block = static_cast<volatile char*>(std::malloc(bytes));
        for (size_t i = 0; i < bytes; i += 4096)
            block[i] = char(i);
        return block;
    };
    const auto resident = [] { return ProcessFacts().residentMemoryBytes().value_or(0); };
    // The allocator raises its threshold to a freed block of up to 32 MiB.
    std::free(const_cast<char*>(touched(30u << 20)));
    const quint64 before = resident();
    volatile char* text = touched(20u << 20);
    EXPECT_GT(resident(), before + (16u << 20)) << "the block was not touched";
    std::free(const_cast<char*>(text));
    EXPECT_LT(resident(), before + (4u << 20));
}

TEST(ProcessFacts, AChildsResidentMemoryByItsName)
{
    QTemporaryDir dir;
    const QByteArray self = QByteArray::number(ProcessFacts::currentProcessID());
    putSystemFile(dir.path(), "/proc/41/status", "Name:\tkestrine\nPPid:\t1\nVmRSS:\t 10 kB\n"); // not ours
    putSystemFile(dir.path(), "/proc/42/status",
                  "Name:\tkestrine\nPPid:\t" + self + "\nVmHWM:\t  3072 kB\nVmRSS:\t  2048 kB\n");
    putSystemFile(dir.path(), "/proc/self/status", "Name:\tkestrine\nPPid:\t" + self + "\n");
    const ProcessFacts facts(dir.path());
    EXPECT_EQ(facts.childResidentMemory("kestrine"),
              (ProcessFacts::ResidentMemory{2048u * 1024u, 3072u * 1024u}));
    EXPECT_FALSE(facts.childResidentMemory("other"));
}

TEST(ProcessFacts, ThreadScheduleFromSchedstat)
{
    const struct {
        const char* name;
        QByteArray content;
        std::optional<ProcessFacts::ThreadSchedule> expected;
    } cases[] = {
        {"three fields", "2500000000 125000000 42\n", ProcessFacts::ThreadSchedule{2.5, 0.125}},
        {"one field", "2500000000\n", std::nullopt},
        {"not numbers", "running waiting 1\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        putSystemFile(dir.path(), "/proc/thread-self/schedstat", c.content);
        const auto schedule = ProcessFacts(dir.path()).currentThreadSchedule();
        ASSERT_EQ(schedule.has_value(), c.expected.has_value());
        if (schedule) {
            EXPECT_DOUBLE_EQ(schedule->runningSeconds, c.expected->runningSeconds);
            EXPECT_DOUBLE_EQ(schedule->waitingSeconds, c.expected->waitingSeconds);
        }
    }
    QTemporaryDir empty;
    EXPECT_FALSE(ProcessFacts(empty.path()).currentThreadSchedule());

    // The process's threads summed; one whose statistics do not parse is left out.
    QTemporaryDir threads;
    putSystemFile(threads.path(), "/proc/self/task/101/schedstat", "2500000000 125000000 42\n");
    putSystemFile(threads.path(), "/proc/self/task/102/schedstat", "500000000 875000000 7\n");
    putSystemFile(threads.path(), "/proc/self/task/103/schedstat", "gone\n");
    const auto all = ProcessFacts(threads.path()).processSchedule();
    ASSERT_TRUE(all);
    EXPECT_DOUBLE_EQ(all->runningSeconds, 3.0);
    EXPECT_DOUBLE_EQ(all->waitingSeconds, 1.0);
    EXPECT_FALSE(ProcessFacts(empty.path()).processSchedule());
}

TEST(ProcessFacts, IdentityAndExecutable)
{
    EXPECT_EQ(ProcessFacts::currentProcessID(), QCoreApplication::applicationPid());
    EXPECT_TRUE(ProcessFacts::isProcessRunning(ProcessFacts::currentProcessID()));
    EXPECT_FALSE(ProcessFacts::isProcessRunning(0));
    // The effective user id is the second of the kernel's "Uid:" fields.
    QFile status(QStringLiteral("/proc/self/status"));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    QByteArray uids;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("Uid:"))
            uids = line.mid(4).simplified();
    ASSERT_EQ(uids.split(' ').size(), 4) << uids.toStdString();
    EXPECT_EQ(ProcessFacts::runsAsRoot(), uids.split(' ')[1] == "0");
    const QString folder = ProcessFacts().executableDirectory();
    EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    const auto before = ProcessFacts::cpuTime();
    EXPECT_GE(before.userSeconds + before.systemSeconds, 0.0);
}

TEST(ProcessFacts, ChildProcessReportsItsOutcomeAndMessage)
{
    QByteArray message;
    EXPECT_TRUE(ProcessFacts::runInChildProcess(
        [](QByteArray* out) {
            *out = "fine";
            return true;
        },
        &message));
    EXPECT_EQ(message, "fine");
    EXPECT_FALSE(ProcessFacts::runInChildProcess(
        [](QByteArray* out) {
            *out = "it broke";
            return false;
        },
        &message));
    EXPECT_EQ(message, "it broke");
}

TEST(ProcessFacts, DetachedThreadRunsWithItsStack)
{
    auto ran = std::make_shared<std::atomic<bool>>(false);
    // A large local array needs more than the smallest stack a thread may get.
    ASSERT_TRUE(ProcessFacts::startDetachedThread(
        [ran] {
            volatile char big[4 * 1024 * 1024];
            big[0] = 1;
            big[sizeof big - 1] = big[0];
            *ran = true;
        },
        16 * 1024 * 1024));
    for (int i = 0; i < 500 && !*ran; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(*ran);
}

// A container sees its host's processor and firmware: on bare metal its own markers change nothing.
TEST(MachineFacts, AVirtualMachineIsToldByTheHypervisorFlagOrTheFirmware)
{
    const QByteArray bareFlags = "processor : 0\nflags : fpu vme de pse sse sse2 avx2\n";
    struct Case {
        const char* name;
        QByteArray cpuinfo;
        QList<std::pair<QString, QByteArray>> files;
        bool expected;
    };
    const Case cases[] = {
        {"laptop", bareFlags, {{"/sys/class/dmi/id/sys_vendor", "LENOVO\n"}}, false},
        {"hypervisor flag", "processor : 0\nflags : fpu sse2 hypervisor avx2\n", {}, true},
        {"flag of another name", "processor : 0\nflags : fpu hypervisor_lookalike\n", {}, false},
        {"ARM guest without flags",
         "processor : 0\nFeatures : fp asimd\n",
         {{"/sys/class/dmi/id/sys_vendor", "QEMU\n"}},
         true},
        {"VirtualBox", bareFlags, {{"/sys/class/dmi/id/product_name", "VirtualBox\n"}}, true},
        {"Hyper-V",
         bareFlags,
         {{"/sys/class/dmi/id/sys_vendor", "Microsoft Corporation\n"},
          {"/sys/class/dmi/id/product_name", "Virtual Machine\n"}},
         true},
        {"Surface",
         bareFlags,
         {{"/sys/class/dmi/id/sys_vendor", "Microsoft Corporation\n"},
          {"/sys/class/dmi/id/product_name", "Surface Pro\n"}},
         false},
        {"container on bare metal",
         bareFlags,
         {{"/sys/class/dmi/id/sys_vendor", "Dell Inc.\n"},
          {"/.dockerenv", ""},
          {"/run/.containerenv", ""},
          {"/proc/1/cgroup", "0::/system.slice/docker-1234.scope\n"}},
         false},
        {"nothing readable", {}, {}, false},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        if (!c.cpuinfo.isEmpty())
            putSystemFile(dir.path(), "/proc/cpuinfo", c.cpuinfo);
        for (const auto& [path, content] : c.files)
            putSystemFile(dir.path(), path, content);
        EXPECT_EQ(MachineFacts(dir.path()).runsInVirtualMachine(), c.expected) << c.name;
    }
}
