#pragma once
// The instruction-set level a bench ran at, for its printout: a processor with AVX-512 whose wide paths
// are switched off (ONEDNN_MAX_CPU_ISA=AVX2) is said to be so, since it is not the same as one without.

#include "bench/LoadAverage.h"
#include "platform/core/VectorLevel.h"

#include <QByteArray>

inline QByteArray processorLevel()
{
    const vz::VectorLevel used = vz::vectorLevel(), processor = vz::processorVectorLevel();
    QByteArray text = QByteArray("level ") + vz::vectorLevelName(used);
    if (used != processor)
        text += QByteArray(" (the processor has ") + vz::vectorLevelName(processor) + ", switched off)";
    return text + ", " + QByteArray::number(vz::MachineFacts::logicalProcessorCount()) +
           " processors offered";
}
