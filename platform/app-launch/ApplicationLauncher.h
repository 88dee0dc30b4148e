#pragma once
// Starting and finding the system's own programs. A running instance of an application owns its
// identifier ("com.vevozozu.app") as a name on the session bus; that is how other processes tell that
// it runs, and why a second instance can tell it is one.

#include <QString>

namespace vz::ApplicationLauncher {

// False without a session bus.
bool isRunning(const QString& applicationIdentifier);

struct StartResult {
    bool started = false;
    QString error;  // why it did not start, with the program's path
    QString reason; // the same without the path, for messages that leave the machine's own processes
};

// Starts the program on its own, in a session of its own: it outlives the caller, reads nothing from the
// caller's standard streams and writes nothing to them (a browser waits for its host's output to close),
// and runs in the home folder. Without activates the desktop's startup token is not passed on, so the
// program does not take the focus.
StartResult startDetached(const QString& program, bool activates);

// The path of the program called name in the running program's installation (InstallationLayout).
QString programOfThisInstallation(const QString& name);

} // namespace vz::ApplicationLauncher
