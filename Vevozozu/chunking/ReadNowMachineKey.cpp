#include "Vevozozu/chunking/ReadNowMachineKey.h"

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>
#include <cmath>

namespace vz {

namespace {

QByteArray readSmallFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(64 * 1024);
}

} // namespace

MachineDescription LinuxMachineDescriptionProvider::machineDescription() const
{
    MachineDescription m;
    QByteArray model = readSmallFile(m_root + QStringLiteral("/sys/class/dmi/id/product_name"));
    if (const qsizetype zero = model.indexOf('\0'); zero >= 0)
        model.truncate(zero);
    m.hardwareModel = QString::fromUtf8(model).trimmed();
    m.processorCount = std::max(QThread::idealThreadCount(), 1);
    const QString meminfo = QString::fromLatin1(readSmallFile(m_root + QStringLiteral("/proc/meminfo")));
    const auto total = QRegularExpression(QStringLiteral("MemTotal:\\s*(\\d+)\\s*kB")).match(meminfo);
    if (total.hasMatch())
        m.physicalMemoryBytes = total.captured(1).toLongLong() * 1024;
    const QString version = m_root.isEmpty() ? QSysInfo::productVersion() : QString();
    m.operatingSystemMajorVersion = version.section(u'.', 0, 0).toLongLong();
    return m;
}

QString machineKey(const MachineDescription& machine)
{
    const double gib = double(machine.physicalMemoryBytes) / double(1ll << 30);
    return QStringLiteral("%1|%2|%3|macOS%4")
        .arg(machine.hardwareModel)
        .arg(machine.processorCount)
        .arg(qint64(std::round(gib)))
        .arg(machine.operatingSystemMajorVersion);
}

QString processMachineKey()
{
    static const QString key = machineKey(LinuxMachineDescriptionProvider().machineDescription());
    return key;
}

} // namespace vz
