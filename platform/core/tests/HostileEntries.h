#pragma once
// What another program of the user can leave where one of our readers expects a file it may read: a
// FIFO (an open that waits for a writer), a link to /dev/zero (an endless read), a link to a good file
// elsewhere, a link to nothing, a folder, and a regular file one byte over the reader's cap. For the tests of
// every such reader; links and FIFOs are made through Qt and the mkfifo program, so no test includes a system
// header.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace vz::test {

enum class HostileEntry { fifo, linkToDevZero, linkToGoodFileElsewhere, danglingLink, folder, overCap };

inline constexpr HostileEntry allHostileEntries[] = {
    HostileEntry::fifo,         HostileEntry::linkToDevZero, HostileEntry::linkToGoodFileElsewhere,
    HostileEntry::danglingLink, HostileEntry::folder,        HostileEntry::overCap};

inline const char* hostileEntryName(HostileEntry entry)
{
    switch (entry) {
    case HostileEntry::fifo:
        return "a FIFO";
    case HostileEntry::linkToDevZero:
        return "a link to /dev/zero";
    case HostileEntry::linkToGoodFileElsewhere:
        return "a link to a good file elsewhere";
    case HostileEntry::danglingLink:
        return "a link to nothing";
    case HostileEntry::folder:
        return "a folder";
    case HostileEntry::overCap:
        return "a file over the cap";
    }
    return "";
}

// Replaces whatever is at `path` with the entry. `good` is content the reader would accept: the link
// elsewhere points at a copy of it in `elsewhere`, and the file over the cap is it followed by zeros
// (zero bytes) to cap + 1 bytes.
inline bool placeHostileEntry(HostileEntry entry, const QString& path, const QByteArray& good, qint64 cap,
                              const QString& elsewhere)
{
    QFileInfo existing(path);
    if (existing.isDir() && !existing.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    switch (entry) {
    case HostileEntry::fifo:
        return QProcess::execute(QStringLiteral("mkfifo"), {path}) == 0;
    case HostileEntry::linkToDevZero:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case HostileEntry::linkToGoodFileElsewhere: {
        QDir().mkpath(elsewhere);
        const QString target = QDir(elsewhere).filePath(QFileInfo(path).fileName());
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(good) != good.size())
            return false;
        file.close();
        return QFile::link(target, path);
    }
    case HostileEntry::danglingLink:
        return QFile::link(QDir(elsewhere).filePath(QStringLiteral("never-made")), path);
    case HostileEntry::folder:
        return QDir().mkpath(path);
    case HostileEntry::overCap: {
        // Grown sparse, so a cap of many megabytes costs the test nothing.
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(good) == good.size() &&
               file.resize(std::max<qint64>(cap + 1, good.size()));
    }
    }
    return false;
}

// Bounds a reader that would wait on a FIFO: past the limit the program stops with a message instead of
// holding the run up forever. It says nothing about speed.
class Watchdog {
public:
    explicit Watchdog(const char* what = "the read") : m_what(what)
    {
        m_thread = std::thread([this] {
            std::unique_lock lock(m_mutex);
            if (!m_done.wait_for(lock, std::chrono::seconds(60), [this] { return m_finished; })) {
                std::fprintf(stderr, "watchdog: %s did not return\n", m_what);
                std::abort();
            }
        });
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

private:
    const char* m_what;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

} // namespace vz::test
