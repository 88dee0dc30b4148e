#pragma once
// What the machine is: model, processors, memory, operating system, thermal state, power profile
// and load, read from the kernel's and the distribution's files. Every path is taken under a
// system root, empty for this machine; tests point it at a fixture tree. Nothing here fails: a
// source that cannot be read gives no value.

#include <QString>

#include <array>
#include <optional>

namespace vz {

class MachineFacts {
public:
    explicit MachineFacts(QString systemRoot = QString()) : m_root(std::move(systemRoot)) {}

    // Whether the facts are this machine's (no fixture root).
    bool isThisMachine() const { return m_root.isEmpty(); }

    // The string value of a system setting, read the way a sysctl string is: the bytes before the
    // first zero, UTF-8 with replacement; nothing when it cannot be read or is empty on disk.
    // "hw.model" is the DMI product name; dotted kernel names ("kernel.osrelease") are read under
    // /proc/sys.
    std::optional<QString> sysctlString(const QString& name) const;
    std::optional<QString> hardwareModel() const { return sysctlString(QStringLiteral("hw.model")); }
    std::optional<QString> kernelRelease() const { return sysctlString(QStringLiteral("kernel.osrelease")); }

    // MemTotal of the kernel's memory summary.
    std::optional<quint64> physicalMemoryBytes() const;

    // The kernel's online and present CPU lists, counted.
    std::optional<qint64> onlineProcessorCount() const;
    std::optional<qint64> presentProcessorCount() const;
    // The processors the scheduler offers this process; at least 1. Always this machine's.
    static qint64 logicalProcessorCount();
    // Distinct (package, core) pairs of the CPU table; the hardware thread count when it lists none.
    qint64 physicalCoreCount() const;
    // The physical cores among the processors the scheduler offers this process (its affinity: a
    // process pinned to four processors of a larger machine is offered four); a fixture tree's are all
    // offered. At least 1.
    qint64 offeredCoreCount() const;

    // The distribution's PRETTY_NAME; empty when neither os-release file names one.
    QString operatingSystemName() const;
    // The major number of the distribution's version; 0 when it has none.
    qint64 operatingSystemMajorVersion() const;

    // The hottest thermal zone against its own trip points: passive "fair", hot "serious",
    // critical "critical", "nominal" below them, "unknown" without a readable zone.
    QString thermalState() const;
    // Whether the power profile is the power saver: power-profiles-daemon's saved profile, or else
    // the firmware's platform profile "low-power".
    bool powerSaverEnabled() const;

    // Whether the kernel runs under a hypervisor: the processor's hypervisor flag, else a firmware vendor
    // or product that only virtual machines report. A container shares the host's processor and
    // firmware, so it counts as whatever its host is.
    bool runsInVirtualMachine() const;

    // The 1, 5 and 15 minute load averages.
    std::optional<std::array<double, 3>> loadAverage() const;

    // Counts the CPUs of a kernel CPU list such as "0-3,6,8-9"; nothing when it does not parse.
    static std::optional<qint64> cpuListCount(const QString& list);

private:
    QString path(QStringView systemPath) const { return m_root + systemPath.toString(); }

    QString m_root;
};

} // namespace vz
