#pragma once
// An exclusive whole-file lock held by one process: a single-instance guard. The kernel drops it when the
// process ends however it ends, so a lock file left behind never blocks the next start.

#include <QString>
#include <memory>
#include <optional>

namespace vz {

class ProcessLock {
public:
    // Opens (creating it 0600) and locks the file without waiting. Nothing when another process holds
    // it, or when the path is a symbolic link or not a regular file of ours.
    static std::unique_ptr<ProcessLock> tryAcquire(const QString& path);
    ~ProcessLock();
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;

    bool isHeld() const { return m_descriptor >= 0; }
    // Unlocks and closes; a second call does nothing.
    void release();

private:
    explicit ProcessLock(int descriptor) : m_descriptor(descriptor) {}
    int m_descriptor = -1;
};

// $XDG_RUNTIME_DIR when it is an absolute path to a folder of this user with mode 0700; nothing
// otherwise.
std::optional<QString> userRuntimeDirectory();
// Creates the folder with mode 0700 when missing; true when it then is a folder of this user that no
// one else can enter.
bool ensurePrivateDirectory(const QString& path);
// The real user id of the process.
quint32 realUserID();

} // namespace vz
