#pragma once
// A folder (or a file) that this process cannot write while the object lives, whoever runs the test: for
// another user its permissions are taken away; root, whom permissions do not stop, gets it bound read-only
// over itself (the mount is undone when the object goes). isReadOnly() says whether a probe write failed.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <unistd.h>

namespace vz::test {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(QString folder) : m_path(std::move(folder))
    {
        m_permissions = QFile::permissions(m_path);
        const bool isFolder = QFileInfo(m_path).isDir();
        if (::geteuid() == 0) {
            m_mounted =
                QProcess::execute(QStringLiteral("mount"), {QStringLiteral("--bind"), m_path, m_path}) == 0;
            if (m_mounted)
                QProcess::execute(QStringLiteral("mount"),
                                  {QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), m_path, m_path});
        } else {
            QFile::setPermissions(m_path, isFolder ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner);
        }
        if (isFolder) {
            QFile probe(m_path + QStringLiteral("/.write-probe"));
            m_readOnly = !probe.open(QIODevice::WriteOnly);
            if (!m_readOnly)
                probe.remove();
        } else {
            m_readOnly = !QFile(m_path).open(QIODevice::WriteOnly | QIODevice::Append);
        }
    }
    ~ReadOnlyFolder()
    {
        if (m_mounted)
            // Lazily: a file the test still holds open would keep the mount busy, and it would stay.
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("--lazy"), m_path});
        else
            QFile::setPermissions(m_path, m_permissions);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool isReadOnly() const { return m_readOnly; }

private:
    QString m_path;
    QFile::Permissions m_permissions;
    bool m_mounted = false;
    bool m_readOnly = false;
};

} // namespace vz::test
