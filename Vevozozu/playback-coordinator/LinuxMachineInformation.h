#pragma once
// Where a machine snapshot of the trace comes from on Linux: /proc and /sys for memory, CPUs,
// the DMI model, thermal zones and the platform power profile, /etc/os-release and the kernel
// release for the system string, and the build's own version constants.

#include "Vevozozu/playback-coordinator/ReadNowPlaybackDiagnosticTrace.h"

#include <QString>
#include <optional>

namespace vz {

// The string value of a system setting, read the way a sysctl string is: the bytes before the
// first zero, UTF-8 with replacement; nothing when it cannot be read or is empty on disk. "hw.model"
// is the DMI product name; dotted kernel names ("kernel.osrelease") are read under /proc/sys.
std::optional<QString> sysctlString(const QString& name, const QString& root = QString());

// Counts the CPUs of a kernel CPU list such as "0-3,6,8-9"; nothing when it does not parse.
std::optional<qint64> cpuListCount(const QString& list);

// Reads the thermal zones under <root>/sys/class/thermal: the hottest zone against its own trip
// points (passive "fair", hot "serious", critical "critical"), "nominal" below them, "unknown"
// without a readable zone.
QString linuxThermalState(const QString& root = QString());

// Whether the power profile is the power saver: power-profiles-daemon's saved profile or the
// firmware's platform profile "low-power".
bool linuxPowerSaverEnabled(const QString& root = QString());

// Every source at once; root prefixes the system paths (tests point it at a fixture tree).
ReadNowPlaybackDiagnosticTrace::MachineInformation linuxMachineInformation(const QString& root = QString());

} // namespace vz
