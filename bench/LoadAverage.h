#pragma once
// The machine's load average for a bench's printout: on a shared machine wall-clock figures drift with it.

#include "platform/core/MachineFacts.h"

#include <QByteArray>

inline QByteArray loadAverage()
{
    const auto load = vz::MachineFacts().loadAverage();
    if (!load)
        return QByteArray("?");
    return QByteArray::number((*load)[0], 'f', 2) + ' ' + QByteArray::number((*load)[1], 'f', 2) + ' ' +
           QByteArray::number((*load)[2], 'f', 2);
}
