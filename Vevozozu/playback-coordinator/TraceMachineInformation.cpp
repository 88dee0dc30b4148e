#include "Vevozozu/playback-coordinator/TraceMachineInformation.h"

#include <QSysInfo>

namespace vz {

ReadNowPlaybackDiagnosticTrace::MachineInformation traceMachineInformation(const MachineFacts& facts)
{
    ReadNowPlaybackDiagnosticTrace::MachineInformation m;
    m.appVersion = QStringLiteral(VZ_APP_VERSION);
    if (const QString build = QStringLiteral(VZ_APP_BUILD); !build.isEmpty())
        m.appBuild = build;
    QString system = facts.operatingSystemName();
    if (system.isEmpty() && facts.isThisMachine())
        system = QSysInfo::prettyProductName();
    if (const auto kernel = facts.kernelRelease())
        system = system.isEmpty() ? QStringLiteral("Linux ") + *kernel
                                  : system + QStringLiteral(" (kernel ") + *kernel + u')';
    if (!system.isEmpty())
        m.operatingSystemVersion = system;
    if (const auto model = facts.hardwareModel())
        m.hardwareModel = *model;
    if (const auto memory = facts.physicalMemoryBytes())
        m.physicalMemoryBytes = *memory;
    const qint64 fallback = facts.isThisMachine() ? MachineFacts::logicalProcessorCount() : 0;
    m.activeProcessorCount = facts.onlineProcessorCount().value_or(fallback);
    m.processorCount = facts.presentProcessorCount().value_or(m.activeProcessorCount);
    m.lowPowerModeEnabled = facts.powerSaverEnabled();
    m.thermalState = facts.thermalState();
    return m;
}

ReadNowPlaybackDiagnosticTrace::MachineContext
ReadNowPlaybackDiagnosticTrace::MachineContext::capture(const QString& reason, double elapsedSeconds,
                                                        SystemMemoryPressure memoryPressure)
{
    return capture(reason, elapsedSeconds, memoryPressure, traceMachineInformation());
}

} // namespace vz
