#pragma once
// One shortcut helper per user: an exclusive lock on a file in the user's private runtime folder, held
// until the process ends.

#include "platform/process-lock/ProcessLock.h"

#include <QString>
#include <memory>
#include <optional>

namespace vz {

class ShortcutHelperProcessLock {
public:
    // <runtime folder>/<helper bundle identifier>.<user id>.lock. Without a private runtime folder, a
    // private folder in the user's cache home stands in; nothing when there is none either.
    static std::optional<QString> defaultLockFilePath();

    // Nothing when another process holds the lock or the file cannot be opened safely.
    static std::unique_ptr<ShortcutHelperProcessLock> acquire(const QString& lockFilePath);

    bool isHeld() const { return m_lock && m_lock->isHeld(); }
    void release()
    {
        if (m_lock)
            m_lock->release();
    }

private:
    explicit ShortcutHelperProcessLock(std::unique_ptr<ProcessLock> lock) : m_lock(std::move(lock)) {}
    std::unique_ptr<ProcessLock> m_lock;
};

} // namespace vz
