#pragma once
// The machine part of a profile key: "<model>|<processors>|<GiB>|macOS<major>". The layout
// (including its "macOS" label) is kept so keys stay comparable; on Linux the model is the
// DMI product name and the version is the distribution's major version.

#include "platform/core/MachineFacts.h"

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

// The machine's own facts: its DMI model, the scheduler's processors, its memory and OS release.
class SystemMachineDescriptionProvider : public MachineDescriptionProviding {
public:
    explicit SystemMachineDescriptionProvider(MachineFacts facts = MachineFacts()) : m_facts(std::move(facts))
    {
    }
    MachineDescription machineDescription() const override;

private:
    MachineFacts m_facts;
};

QString machineKey(const MachineDescription& machine);
// Computed once per process from the machine's facts, then reused.
QString processMachineKey();

} // namespace vz
