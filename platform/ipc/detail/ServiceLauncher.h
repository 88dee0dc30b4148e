#pragma once
// Starts service processes from one long-lived thread. The parent-death signal fires when the
// thread that forked exits, not the process, so forking from a short-lived worker thread would kill
// the service early.

#include <QString>

namespace vz::ipcdetail {

struct LaunchResult {
    qint64 pid = 0; // 0 when the start failed
    QString error;  // why it failed
};

// Starts executable with childDescriptor as descriptor 3 and no other inherited descriptors
// beyond the standard three. Blocks the caller until the program has been executed or failed.
LaunchResult launchService(const QString& executable, int childDescriptor);

} // namespace vz::ipcdetail
