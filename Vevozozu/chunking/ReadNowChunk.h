#pragma once
// One synthesis chunk of a read, as the chunker produces it and the coordinator plays it.

#include <QString>
#include <QtGlobal>

namespace vz {

struct ReadNowChunk {
    enum class Phase { kickoff, bridge, sentence };

    qint64 index = 0;
    QString text;
    Phase phase = Phase::kickoff;

    bool operator==(const ReadNowChunk&) const = default;
};

} // namespace vz
