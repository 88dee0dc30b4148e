#pragma once
// A system root laid out as a small laptop's kernel and distribution files, for tests of what is
// read from them.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

namespace vz::testing {

inline void putSystemFile(const QString& root, const QString& path, const QByteArray& content)
{
    QDir(root).mkpath(QFileInfo(root + path).path());
    QFile f(root + path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// ThinkPad X1 Carbon, 16303412 kB, CPUs 0-3,6 of 0-7 online, Debian 12 on kernel 6.1.0-18-amd64,
// the power saver on and one zone above its passive trip point.
inline void writeLaptopSystemFiles(const QString& root)
{
    putSystemFile(root, "/sys/class/dmi/id/product_name", "ThinkPad X1 Carbon\n");
    putSystemFile(root, "/proc/meminfo", "MemTotal:       16303412 kB\nMemFree: 1 kB\n");
    putSystemFile(root, "/sys/devices/system/cpu/online", "0-3,6\n");
    putSystemFile(root, "/sys/devices/system/cpu/present", "0-7\n");
    putSystemFile(root, "/etc/os-release",
                  "NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nVERSION_ID=\"12\"\n");
    putSystemFile(root, "/proc/sys/kernel/osrelease", "6.1.0-18-amd64\n");
    putSystemFile(root, "/proc/loadavg", "0.52 1.25 2.00 1/234 5678\n");
    putSystemFile(root, "/proc/cpuinfo",
                  "processor : 0\nphysical id : 0\ncore id : 0\n\nprocessor : 1\nphysical id : 0\n"
                  "core id : 0\n\nprocessor : 2\nphysical id : 0\ncore id : 1\n");
    putSystemFile(root, "/var/lib/power-profiles-daemon/state.ini", "[State]\nProfile=power-saver\n");
    putSystemFile(root, "/sys/class/thermal/thermal_zone0/temp", "91000\n");
    putSystemFile(root, "/sys/class/thermal/thermal_zone0/trip_point_0_type", "passive\n");
    putSystemFile(root, "/sys/class/thermal/thermal_zone0/trip_point_0_temp", "85000\n");
}

} // namespace vz::testing
