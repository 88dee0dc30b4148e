#pragma once
// The machine's load average for a bench's printout: on a shared machine wall-clock figures drift with it.

#include <QByteArray>
#include <QFile>

inline QByteArray loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').mid(0, 3).join(' ') : QByteArray("?");
}
