/*
 * Describes a machine from the text files its kernel, firmware and distribution provide. File
 * paths are built on the object's root, so the same parsing can serve another tree;
 * offeredCoreCount and operatingSystemMajorVersion ask isThisMachine() before using calls that
 * know just the running system. Optional results are empty when a file cannot be read or
 * understood, while the other methods fall back to a second source or a neutral answer.
 */
#include "platform/core/MachineFacts.h"

#include "platform/core/detail/SystemFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QSysInfo>
#include <QThread>

#include <set>
#include <thread>

#include <sched.h>

namespace vz {

namespace {

// Values in /sys end with a line break, which would spoil comparisons and number parsing. An empty
// file gives an empty string, not nullopt.
std::optional<QString> readTrimmed(const QString& path)
{
    auto bytes = detail::readSystemFile(path);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes).trimmed();
}

std::optional<double> readNumber(const QString& path)
{
    auto text = readTrimmed(path);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double v = text->toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// The first value of an os-release key, from /etc/os-release or else /usr/lib/os-release.
QString osReleaseValue(const QString& root, QLatin1StringView key)
{
    // Anchored to whole lines, so a key is not found inside a longer one, such as NAME in
    // PRETTY_NAME. The quotes are optional and left out of the capture: VERSION_ID="24.04" gives
    // 24.04. The key goes into the pattern unescaped, so it must hold no special characters.
    const QRegularExpression line(QStringLiteral("^%1=\"?([^\"\\n]*)\"?$").arg(key),
                                  QRegularExpression::MultilineOption);
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        const auto bytes = detail::readSystemFile(root + QLatin1StringView(path));
        if (!bytes)
            continue;
        const auto m = line.match(QString::fromUtf8(*bytes));
        // A missing or blank value moves on to the second file, just as an unreadable file does.
        if (m.hasMatch() && !m.captured(1).trimmed().isEmpty())
            return m.captured(1).trimmed();
    }
    return QString();
}

} // namespace

std::optional<QString> MachineFacts::sysctlString(const QString& name) const
{
    QString systemPath;
    // This name has no file under /proc/sys; the firmware's product name answers it. Other names
    // map dots to folders: kernel.osrelease becomes /proc/sys/kernel/osrelease. Refusing slashes
    // and ".." keeps the lookup below that folder.
    if (name == QLatin1String("hw.model"))
        systemPath = QStringLiteral("/sys/class/dmi/id/product_name");
    else if (!name.isEmpty() && !name.contains(u'/') && !name.contains(QLatin1String("..")))
        systemPath = QStringLiteral("/proc/sys/") + QString(name).replace(u'.', u'/');
    else
        return std::nullopt;
    auto bytes = detail::readSystemFile(path(systemPath));
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    // Keeps the part before the first zero byte, as a C string would end there.
    if (const qsizetype zero = bytes->indexOf('\0'); zero >= 0)
        bytes->truncate(zero);
    // The kernel ends its values with a line break that a sysctl string does not have.
    if (bytes->endsWith('\n'))
        bytes->chop(1);
    return QString::fromUtf8(*bytes);
}

std::optional<quint64> MachineFacts::physicalMemoryBytes() const
{
    const auto meminfo = detail::readSystemFile(path(u"/proc/meminfo"));
    if (!meminfo)
        return std::nullopt;
    static const QRegularExpression total(QStringLiteral("MemTotal:\\s*(\\d+)\\s*kB"));
    const auto match = total.match(QString::fromLatin1(*meminfo));
    if (!match.hasMatch())
        return std::nullopt;
    // The kernel's kB is 1024 bytes: 16384 kB gives 16,777,216.
    return match.captured(1).toULongLong() * 1024;
}

std::optional<qint64> MachineFacts::onlineProcessorCount() const
{
    // Online leaves out processors that are switched off; the present list used below includes
    // them.
    const auto list = readTrimmed(path(u"/sys/devices/system/cpu/online"));
    return list ? cpuListCount(*list) : std::nullopt;
}

std::optional<qint64> MachineFacts::presentProcessorCount() const
{
    const auto list = readTrimmed(path(u"/sys/devices/system/cpu/present"));
    return list ? cpuListCount(*list) : std::nullopt;
}

qint64 MachineFacts::logicalProcessorCount()
{
    return std::max(QThread::idealThreadCount(), 1);
}

namespace {

// Distinct (package, core) pairs of the CPU table among the processors `offered` accepts; none when the
// table lists no cores.
template <typename Offered> qint64 coresOf(const std::optional<QByteArray>& cpuinfo, Offered offered)
{
    // The set merges the hardware threads of one core: eight processors on four cores yield each
    // pair twice and count as 4. The package belongs to the pair because core numbers repeat from
    // one package to the next.
    std::set<std::pair<QString, QString>> cores;
    if (!cpuinfo)
        return 0;
    // A processor's block starts with its number; its package and core follow.
    bool counted = true;
    QString physical;
    for (const QByteArray& line : cpuinfo->split('\n')) {
        const QString text = QString::fromLatin1(line);
        const QString value = text.section(QLatin1Char(':'), 1).trimmed();
        if (text.startsWith(QLatin1String("processor"))) {
            bool ok = false;
            const int number = value.toInt(&ok);
            // A number that cannot be read counts its block instead of dropping the core.
            counted = !ok || offered(number);
        } else if (text.startsWith(QLatin1String("physical id"))) {
            physical = value;
        } else if (text.startsWith(QLatin1String("core id")) && counted) {
            cores.emplace(physical, value);
        }
    }
    return qint64(cores.size());
}

} // namespace

qint64 MachineFacts::physicalCoreCount() const
{
    // A count of 0 means the table names no cores, as on many ARM systems. The fallback counts
    // logical processors and may itself report 0 for unknown, hence the minimum of 1.
    if (const qint64 cores =
            coresOf(detail::readSystemFile(path(u"/proc/cpuinfo")), [](int) { return true; }))
        return cores;
    return std::max(1u, std::thread::hardware_concurrency());
}

// Counts the cores this process may run on. If its mask holds just processors 0 and 4, and both
// are threads of the same core, the answer is 1.
qint64 MachineFacts::offeredCoreCount() const
{
    // The affinity mask belongs to the running process and says nothing about another machine's
    // files.
    if (!isThisMachine())
        return physicalCoreCount();
    cpu_set_t mask;
    CPU_ZERO(&mask);
    // The call fails, for one, when the kernel's mask is larger than cpu_set_t; all cores are
    // counted then.
    if (sched_getaffinity(0, sizeof mask, &mask) != 0)
        return physicalCoreCount();
    const auto offered = [&](int processor) {
        // The number comes from text, so its range is checked before it indexes the mask.
        return processor >= 0 && processor < CPU_SETSIZE && CPU_ISSET(processor, &mask);
    };
    if (const qint64 cores = coresOf(detail::readSystemFile(path(u"/proc/cpuinfo")), offered))
        return cores;
    // Without core entries the allowed logical processors are counted instead.
    return std::max<qint64>(1, CPU_COUNT(&mask));
}

bool MachineFacts::runsInVirtualMachine() const
{
    if (const auto cpuinfo = detail::readSystemFile(path(u"/proc/cpuinfo"))) {
        for (const QByteArray& line : cpuinfo->split('\n')) {
            if (!line.startsWith("flags"))
                continue;
            // Split into words, so contains() matches a whole flag and not part of a longer one.
            const QList<QByteArray> flags = line.mid(line.indexOf(':') + 1).simplified().split(' ');
            if (flags.contains("hypervisor"))
                return true;
        }
    }
    // Firmware names of the common hypervisors (the processor flag is missing on ARM guests and on some
    // hypervisors that hide it). Makers that also sell bare-metal machines under one name are left out.
    static const char* const vendors[] = {"QEMU",
                                          "KVM",
                                          "VMware",
                                          "VirtualBox",
                                          "innotek",
                                          "Xen",
                                          "Bochs",
                                          "BHYVE",
                                          "Google Compute Engine",
                                          "Parallels",
                                          "Apple Virtualization"};
    // Vendor names are compared as prefixes, so "VMware, Inc." matches VMware. A file that cannot
    // be read is passed over, and false means that no sign was found.
    for (const auto file : {u"/sys/class/dmi/id/sys_vendor", u"/sys/class/dmi/id/product_name",
                            u"/sys/class/dmi/id/board_vendor", u"/sys/class/dmi/id/bios_vendor"}) {
        const auto value = readTrimmed(path(file));
        if (!value)
            continue;
        for (const char* vendor : vendors)
            if (value->startsWith(QLatin1String(vendor), Qt::CaseInsensitive))
                return true;
        // Hyper-V reports its maker's name with this product.
        if (*value == QLatin1String("Virtual Machine"))
            return true;
    }
    return false;
}

QString MachineFacts::operatingSystemName() const
{
    return osReleaseValue(m_root, QLatin1StringView("PRETTY_NAME"));
}

qint64 MachineFacts::operatingSystemMajorVersion() const
{
    const QString version = isThisMachine() ? QSysInfo::productVersion()
                                            : osReleaseValue(m_root, QLatin1StringView("VERSION_ID"));
    // "24.04" gives 24; a missing or non-numeric version gives 0.
    return version.section(u'.', 0, 0).toLongLong();
}

// Reports the worst level over all zones with a readable temperature. Temperatures and trip points
// share one unit, so they compare directly: at 96000, with a passive trip at 95000 and a critical
// one at 105000, the zone is at level 1, "fair".
QString MachineFacts::thermalState() const
{
    const QDir dir(path(u"/sys/class/thermal"));
    int worst = -1; // 0 nominal, 1 fair, 2 serious, 3 critical
    for (const QString& zone :
         dir.entryList({QStringLiteral("thermal_zone*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString base = dir.filePath(zone) + u'/';
        const auto temp = readNumber(base + QStringLiteral("temp"));
        if (!temp)
            continue;
        int level = 0;
        for (int i = 0; i < 32; ++i) {
            const auto type = readTrimmed(base + QStringLiteral("trip_point_%1_type").arg(i));
            const auto trip = readNumber(base + QStringLiteral("trip_point_%1_temp").arg(i));
            // Trip points are numbered from 0 without gaps as far as this loop is concerned: the
            // first incomplete one ends the zone.
            if (!type || !trip)
                break;
            // A trip at or below zero is ignored; otherwise ordinary temperatures would count as
            // having passed it.
            if (*trip <= 0 || *temp < *trip)
                continue;
            // The maximum makes the order of the trips irrelevant. Other types, such as active,
            // leave the level alone.
            if (*type == QLatin1String("critical"))
                level = std::max(level, 3);
            else if (*type == QLatin1String("hot"))
                level = std::max(level, 2);
            else if (*type == QLatin1String("passive"))
                level = std::max(level, 1);
        }
        worst = std::max(worst, level);
    }
    static const char* names[] = {"nominal", "fair", "serious", "critical"};
    // -1 survives only if no zone gave a temperature; "nominal" needs at least one reading.
    return worst < 0 ? QStringLiteral("unknown") : QString::fromLatin1(names[worst]);
}

bool MachineFacts::powerSaverEnabled() const
{
    if (const auto state = detail::readSystemFile(path(u"/var/lib/power-profiles-daemon/state.ini"))) {
        static const QRegularExpression profile(QStringLiteral("^Profile=(\\S+)"),
                                                QRegularExpression::MultilineOption);
        const auto m = profile.match(QString::fromUtf8(*state));
        // A saved profile settles the answer either way; the firmware's profile is consulted only
        // without one.
        if (m.hasMatch())
            return m.captured(1) == QLatin1String("power-saver");
    }
    // An unreadable file gives an empty optional, which equals no string, so the answer is false.
    return readTrimmed(path(u"/sys/firmware/acpi/platform_profile")) == QStringLiteral("low-power");
}

std::optional<std::array<double, 3>> MachineFacts::loadAverage() const
{
    const auto text = readTrimmed(path(u"/proc/loadavg"));
    if (!text)
        return std::nullopt;
    // The line looks like "0.52 0.58 0.59 1/389 12345"; the first three fields are the averages
    // over 1, 5 and 15 minutes. One unreadable field voids all three.
    const QStringList fields = text->split(u' ', Qt::SkipEmptyParts);
    if (fields.size() < 3)
        return std::nullopt;
    std::array<double, 3> load{};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        load[std::size_t(i)] = fields[i].toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    return load;
}

// Counts the processors in a kernel list of numbers and inclusive ranges: "0-3,8,10-11" gives 4 +
// 1 + 2 = 7.
std::optional<qint64> MachineFacts::cpuListCount(const QString& list)
{
    const QString trimmed = list.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    qint64 count = 0;
    for (const QString& part : trimmed.split(u',')) {
        const QStringList bounds = part.split(u'-');
        bool ok1 = false, ok2 = true;
        const qint64 first = bounds.value(0).toLongLong(&ok1);
        const qint64 last = bounds.size() == 2 ? bounds[1].toLongLong(&ok2) : first;
        // One bad part voids the whole list, as "3-1", "1-2-3" or the empty part after a trailing
        // comma would, so a partial count is never returned.
        if (!ok1 || !ok2 || bounds.size() > 2 || last < first)
            return std::nullopt;
        count += last - first + 1;
    }
    return count;
}

} // namespace vz
