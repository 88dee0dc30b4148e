#pragma once
// The running process as the kernel sees it (identity, memory, CPU time, where its executable
// lies) and the few process and thread operations the programs need beyond Qt's.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

namespace vz {

class ProcessFacts {
public:
    // The /proc of the process is taken under the system root, empty for this machine.
    explicit ProcessFacts(QString systemRoot = QString()) : m_root(std::move(systemRoot)) {}

    // Resident pages of /proc/self/statm times the page size.
    std::optional<quint64> residentMemoryBytes() const;
    // The high-water mark of the resident set (VmHWM of /proc/self/status).
    std::optional<quint64> peakResidentMemoryBytes() const;
    // Hands the allocator's free memory back to the system, then starts the high-water mark again from
    // the resident set now (5 into /proc/self/clear_refs), for a measurement of one stretch of work;
    // false when the kernel refuses.
    bool restartPeakResidentMemory() const;
    // Blocks of a megabyte and more (the texts of long reads) mapped on their own and given back to the
    // system once freed. The allocator's own threshold rises to the largest block freed so far, after which
    // such texts came from its arenas and what they freed stayed resident. Once, first thing in main.
    static bool mapLargeBlocksOnTheirOwn();
    // The folder of the running executable, links resolved; empty when it cannot be found.
    QString executableDirectory() const;

    // The resident memory of a child of this process, found by its program name.
    struct ResidentMemory {
        quint64 residentBytes = 0;
        quint64 peakResidentBytes = 0;
        bool operator==(const ResidentMemory&) const = default;
    };
    std::optional<ResidentMemory> childResidentMemory(const QString& programName) const;

    // The resident bytes of a statm text; none when it does not parse.
    static std::optional<quint64> residentMemoryBytesFromStatm(const QByteArray& statm, quint64 pageSize);

    static qint64 currentProcessID();
    // Whether the process runs with the root user's rights (effective user id 0).
    static bool runsAsRoot();
    // Whether a process of that id exists and this process may signal it.
    static bool isProcessRunning(qint64 pid);
    // Sends SIGKILL to the process; false when it cannot be signalled.
    static bool killProcess(qint64 pid);
    // User and system CPU seconds this process has used so far.
    struct CPUTime {
        double userSeconds = 0;
        double systemSeconds = 0;
    };
    static CPUTime cpuTime();
    // The calling thread's time on a processor and its time runnable but waiting for one (the run-queue
    // delay of /proc/thread-self/schedstat); none where the kernel keeps no schedule statistics.
    struct ThreadSchedule {
        double runningSeconds = 0;
        double waitingSeconds = 0;
    };
    std::optional<ThreadSchedule> currentThreadSchedule() const;
    // The same summed over the process's threads alive now (/proc/self/task/*/schedstat).
    std::optional<ThreadSchedule> processSchedule() const;

    // Ends the process at once with SIGKILL: no handler, destructor or buffer flush runs.
    [[noreturn]] static void killCurrentProcess();
    // Ends the process at once with the status, without exit handlers or destructors.
    [[noreturn]] static void exitImmediately(int status);

    // Starts a detached thread with the given stack size; false when the system refuses it.
    static bool startDetachedThread(std::function<void()> body, std::size_t stackBytes);

    // Runs body in a forked child and waits for it; true when body returned true. The child's
    // message (what body put there) reaches the caller either way. Call it before the process
    // starts threads: only the calling thread goes on in the child.
    static bool runInChildProcess(const std::function<bool(QByteArray* message)>& body,
                                  QByteArray* message = nullptr);

private:
    QString m_root;
};

} // namespace vz
