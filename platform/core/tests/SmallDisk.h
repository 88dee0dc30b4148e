#pragma once
// A file system of a few hundred kilobytes of its own, for the writes that fill a disk: a tmpfs mounted on
// a temporary folder, which only root may do. Where it cannot be mounted, isMounted() is false and the test
// skips; it is unmounted when the object goes.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <unistd.h>

namespace vz::test {

class SmallDisk {
public:
    explicit SmallDisk(int kilobytes) : SmallDisk(kilobytes, QString()) {}
    // On an existing folder of the caller's (what it held is hidden until the unmount).
    SmallDisk(int kilobytes, QString folder) : m_path(folder.isEmpty() ? m_folder.path() : std::move(folder))
    {
        if (::geteuid() != 0 || !m_folder.isValid())
            return;
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                       QStringLiteral("size=%1k").arg(kilobytes), QStringLiteral("tmpfs"),
                                       m_path}) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_path});
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return m_mounted; }
    QString path() const { return m_path; }
    QString filePath(const QString& name) const { return m_path + u'/' + name; }

private:
    QTemporaryDir m_folder;
    QString m_path;
    bool m_mounted = false;
};

} // namespace vz::test
