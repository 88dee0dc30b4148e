#pragma once
// The machine snapshot of a playback trace: the machine's facts (memory, CPUs, model, system and
// kernel release, thermal state, power profile) and the build's own version constants.

#include "Vevozozu/playback-coordinator/ReadNowPlaybackDiagnosticTrace.h"
#include "platform/core/MachineFacts.h"

namespace vz {

ReadNowPlaybackDiagnosticTrace::MachineInformation
traceMachineInformation(const MachineFacts& facts = MachineFacts());

} // namespace vz
