#include "Vevozozu/chunking/ReadNowMachineKey.h"

#include <cmath>

namespace vz {

MachineDescription SystemMachineDescriptionProvider::machineDescription() const
{
    MachineDescription m;
    m.hardwareModel = m_facts.hardwareModel().value_or(QString()).trimmed();
    m.processorCount = MachineFacts::logicalProcessorCount();
    m.physicalMemoryBytes = qint64(m_facts.physicalMemoryBytes().value_or(0));
    m.operatingSystemMajorVersion = m_facts.operatingSystemMajorVersion();
    return m;
}

QString machineKey(const MachineDescription& machine)
{
    const double gib = double(machine.physicalMemoryBytes) / double(1ll << 30);
    return QStringLiteral("%1|%2|%3|macOS%4")
        .arg(machine.hardwareModel)
        .arg(machine.processorCount)
        .arg(qint64(std::round(gib)))
        .arg(machine.operatingSystemMajorVersion);
}

QString processMachineKey()
{
    static const QString key = machineKey(SystemMachineDescriptionProvider().machineDescription());
    return key;
}

} // namespace vz
