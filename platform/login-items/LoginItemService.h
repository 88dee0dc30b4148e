#pragma once
// A program that starts with the user's desktop session: an XDG autostart entry
// ($XDG_CONFIG_HOME/autostart/<identifier>.desktop). The desktop's startup-applications settings turn
// an entry off by writing Hidden=true or X-GNOME-Autostart-enabled=false into it; that is the user's
// approval withheld, and we never overwrite it.

#include "shared-identity/Result.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace vz {

enum class LoginItemStatus {
    notRegistered = 0,
    enabled = 1,
    requiresApproval = 2, // the user turned the entry off
    notFound = 3,         // the entry names a program that is not there (any more)
};

class XdgAutostartEntry {
public:
    // The entry in the user's autostart folder: $XDG_CONFIG_HOME (or ~/.config) + "/autostart".
    XdgAutostartEntry(QString identifier, QString displayName, QString programPath);
    XdgAutostartEntry(QString identifier, QString displayName, QString programPath,
                      QString autostartDirectory);

    static QString defaultAutostartDirectory();
    // An entry of ours is a few hundred bytes; a file far larger is not one.
    static constexpr qint64 maximumEntryBytes = 64 * 1024;

    QString entryPath() const;
    LoginItemStatus status() const;
    // Writes the entry atomically (a complete file or the old one). Fails for a program path that cannot
    // be written into an entry (control characters).
    Status<QString> registerItem() const;
    // Removing an absent entry succeeds.
    Status<QString> unregisterItem() const;

    // The file's text.
    static Result<QByteArray, QString> entryText(const QString& displayName, const QString& programPath);
    // The program the entry's Exec line starts; nothing when it has none or cannot be read.
    static std::optional<QString> execProgram(const QByteArray& entry);

private:
    QString m_identifier;
    QString m_displayName;
    QString m_programPath;
    QString m_directory;
};

// The process holding an exclusive lock (flock) on the file, found in /proc/locks by the file's inode.
std::optional<qint64> lockHolderProcess(const QString& lockFilePath);
// When the process started, from /proc/<pid>/stat and the boot time in /proc/stat.
std::optional<QDateTime> processStartTime(qint64 pid);
// A normal quit request (SIGTERM) to a process of this user.
bool requestProcessQuit(qint64 pid);

} // namespace vz
