/*
 * Builds the machine snapshot for a diagnostic trace by reading small text files under /proc,
 * /sys, /etc and /var. Small readers turn a missing or unparsable file into an empty optional, and
 * the parsers above them turn that into a fallback, so one unreadable source does not stop the
 * rest. linuxMachineInformation calls them in turn and fills one structure, which capture attaches
 * to a trace context. Each path is prefixed with root; with a non-empty root the values Qt reports
 * about the running host are left out, so a fixture tree is not mixed with them.
 */
#include "Vevozozu/playback-coordinator/LinuxMachineInformation.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>

namespace vz {

namespace {

// Reads at most 256 KiB. A file that opens but holds nothing gives an empty array, not nullopt, so
// callers that care about emptiness must test for it.
std::optional<QByteArray> readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.read(256 * 1024);
}

std::optional<QString> readTrimmed(const QString& path)
{
    auto bytes = readFile(path);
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

// The first file with a non-blank PRETTY_NAME wins; a file that lacks one does not end the search.
// Returns an empty string when neither has it, which linuxMachineInformation tests for.
QString osRelease(const QString& root)
{
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        const auto bytes = readFile(root + QLatin1StringView(path));
        if (!bytes)
            continue;
        static const QRegularExpression pretty(QStringLiteral("^PRETTY_NAME=\"?([^\"\\n]*)\"?$"),
                                               QRegularExpression::MultilineOption);
        const auto m = pretty.match(QString::fromUtf8(*bytes));
        if (m.hasMatch() && !m.captured(1).trimmed().isEmpty())
            return m.captured(1).trimmed();
    }
    return QString();
}

} // namespace

std::optional<QString> sysctlString(const QString& name, const QString& root)
{
    QString path;
    // The model is the one name mapped to a fixed path. Others turn dots into directories:
    // "kernel.osrelease" becomes /proc/sys/kernel/osrelease. Empty names and names with a slash or
    // ".." give nothing.
    if (name == QLatin1String("hw.model"))
        path = QStringLiteral("/sys/class/dmi/id/product_name");
    else if (!name.isEmpty() && !name.contains(u'/') && !name.contains(QLatin1String("..")))
        path = QStringLiteral("/proc/sys/") + QString(name).replace(u'.', u'/');
    else
        return std::nullopt;
    auto bytes = readFile(root + path);
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    // The emptiness test above saw the raw bytes, so a file holding just a line break gives an
    // empty string here rather than nothing.
    if (const qsizetype zero = bytes->indexOf('\0'); zero >= 0)
        bytes->truncate(zero);
    // The kernel ends its values with a line break that a sysctl string does not have.
    if (bytes->endsWith('\n'))
        bytes->chop(1);
    return QString::fromUtf8(*bytes);
}

// Adds up inclusive ranges: "0-3,6,8-9" gives 4 + 1 + 2 = 7. A number listed twice is counted
// twice.
std::optional<qint64> cpuListCount(const QString& list)
{
    const QString trimmed = list.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    qint64 count = 0;
    for (const QString& part : trimmed.split(u',')) {
        const QStringList bounds = part.split(u'-');
        // ok2 starts true because a single number such as "6" has no second bound to parse.
        bool ok1 = false, ok2 = true;
        const qint64 first = bounds.value(0).toLongLong(&ok1);
        const qint64 last = bounds.size() == 2 ? bounds[1].toLongLong(&ok2) : first;
        // One bad part, such as "3-1", "1-2-3" or an empty one, voids the whole list instead of
        // giving a partial count.
        if (!ok1 || !ok2 || bounds.size() > 2 || last < first)
            return std::nullopt;
        count += last - first + 1;
    }
    return count;
}

QString linuxThermalState(const QString& root)
{
    const QDir dir(root + QStringLiteral("/sys/class/thermal"));
    int worst = -1; // 0 nominal, 1 fair, 2 serious, 3 critical
    for (const QString& zone :
         dir.entryList({QStringLiteral("thermal_zone*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString base = dir.filePath(zone) + u'/';
        const auto temp = readNumber(base + QStringLiteral("temp"));
        if (!temp)
            continue;
        // A zone with a readable temperature counts as nominal even if it has no trip points,
        // which keeps it apart from "unknown".
        int level = 0;
        for (int i = 0; i < 32; ++i) {
            const auto type = readTrimmed(base + QStringLiteral("trip_point_%1_type").arg(i));
            const auto trip = readNumber(base + QStringLiteral("trip_point_%1_temp").arg(i));
            // Trip points are taken as numbered without gaps, so the first index that cannot be
            // read ends the zone.
            if (!type || !trip)
                break;
            // A trip at or below zero is ignored, since nearly every reading would count as past
            // it. At 90000 with passive at 80000 and critical at 100000, only passive is reached
            // and the zone is "fair".
            if (*trip <= 0 || *temp < *trip)
                continue;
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
    return worst < 0 ? QStringLiteral("unknown") : QString::fromLatin1(names[worst]);
}

bool linuxPowerSaverEnabled(const QString& root)
{
    if (const auto state = readFile(root + QStringLiteral("/var/lib/power-profiles-daemon/state.ini"))) {
        static const QRegularExpression profile(QStringLiteral("^Profile=(\\S+)"),
                                                QRegularExpression::MultilineOption);
        const auto m = profile.match(QString::fromUtf8(*state));
        // A saved profile is final, whatever it says; the firmware's profile is consulted only
        // when no Profile line is found.
        if (m.hasMatch())
            return m.captured(1) == QLatin1String("power-saver");
    }
    // An unreadable file gives an empty optional, which never equals the string, so the result is
    // then false.
    return readTrimmed(root + QStringLiteral("/sys/firmware/acpi/platform_profile")) ==
           QStringLiteral("low-power");
}

ReadNowPlaybackDiagnosticTrace::MachineInformation linuxMachineInformation(const QString& root)
{
    ReadNowPlaybackDiagnosticTrace::MachineInformation m;
    m.appVersion = QStringLiteral(VZ_APP_VERSION);
    if (const QString build = QStringLiteral(VZ_APP_BUILD); !build.isEmpty())
        m.appBuild = build;
    QString system = osRelease(root);
    if (system.isEmpty() && root.isEmpty())
        system = QSysInfo::prettyProductName();
    // A kernel release of 6.1.0 gives "Name (kernel 6.1.0)" after a known system name and "Linux
    // 6.1.0" without one.
    if (const auto kernel = sysctlString(QStringLiteral("kernel.osrelease"), root))
        system = system.isEmpty() ? QStringLiteral("Linux ") + *kernel
                                  : system + QStringLiteral(" (kernel ") + *kernel + u')';
    if (!system.isEmpty())
        m.operatingSystemVersion = system;
    if (const auto model = sysctlString(QStringLiteral("hw.model"), root))
        m.hardwareModel = *model;
    if (const auto meminfo = readFile(root + QStringLiteral("/proc/meminfo"))) {
        static const QRegularExpression total(QStringLiteral("MemTotal:\\s*(\\d+)\\s*kB"));
        const auto match = total.match(QString::fromLatin1(*meminfo));
        // The kernel's kB here means 1024 bytes: 16384 kB becomes 16777216.
        if (match.hasMatch())
            m.physicalMemoryBytes = match.captured(1).toULongLong() * 1024;
    }
    const auto online = readTrimmed(root + QStringLiteral("/sys/devices/system/cpu/online"));
    const auto present = readTrimmed(root + QStringLiteral("/sys/devices/system/cpu/present"));
    // Under a non-empty root an unreadable CPU list counts as 0 instead of taking the host's
    // thread count.
    const qint64 fallback = root.isEmpty() ? std::max(QThread::idealThreadCount(), 1) : 0;
    m.activeProcessorCount = online ? cpuListCount(*online).value_or(fallback) : fallback;
    // Falls back to the active count, so this must follow the assignment above.
    m.processorCount =
        present ? cpuListCount(*present).value_or(m.activeProcessorCount) : m.activeProcessorCount;
    m.lowPowerModeEnabled = linuxPowerSaverEnabled(root);
    m.thermalState = linuxThermalState(root);
    return m;
}

ReadNowPlaybackDiagnosticTrace::MachineContext
ReadNowPlaybackDiagnosticTrace::MachineContext::capture(const QString& reason, double elapsedSeconds,
                                                        SystemMemoryPressure memoryPressure)
{
    // Every call reads all the files again, from the live system because root is empty.
    return capture(reason, elapsedSeconds, memoryPressure, linuxMachineInformation());
}

} // namespace vz
