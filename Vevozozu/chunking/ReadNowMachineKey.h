#pragma once
// The machine part of a profile key: "<model>|<processors>|<GiB>|macOS<major>". The layout
// (including its "macOS" label) is kept so keys stay comparable; on Linux the model is the
// DMI product name and the version is the distribution's major version.

#include <QString>

namespace vz {

struct MachineDescription {
    QString hardwareModel;
    qint64 processorCount = 0;
    qint64 physicalMemoryBytes = 0;
    qint64 operatingSystemMajorVersion = 0;
    bool operator==(const MachineDescription&) const = default;
};

class MachineDescriptionProviding {
public:
    virtual ~MachineDescriptionProviding() = default;
    virtual MachineDescription machineDescription() const = 0;
};

// Reads /sys/class/dmi/id/product_name, /proc/meminfo and the OS release.
class LinuxMachineDescriptionProvider : public MachineDescriptionProviding {
public:
    explicit LinuxMachineDescriptionProvider(QString sysRoot = QString()) : m_root(std::move(sysRoot)) {}
    MachineDescription machineDescription() const override;

private:
    QString m_root; // prefix of the system paths, for tests
};

QString machineKey(const MachineDescription& machine);
// Computed once per process from the Linux sources, then reused.
QString processMachineKey();

} // namespace vz
