#pragma once
// What the playing queue timeline shows the subsystems around it: the item that plays, its attempts (the
// player's clock, read timing and the buffering reset match events against them), the offset of the
// playing item and whether a seek is in flight. Only the queue timeline writes the item that plays. Where
// items start, their measured durations, the seek's hand-off and navigation, a sentence step's target, the
// items whose voice is checked before they play and the idle player's return are the queue timeline's own,
// behind its operations.

#include "Vevozozu/app-state/records/CaptureRecords.h"

#include <QHash>
#include <QObject>
#include <QUuid>
#include <optional>

namespace vz {

class Timeline : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    std::optional<QUuid> currentPlaybackItemID;
    QHash<QUuid, QUuid> playbackAttemptIDByItemID;
    double currentPlaybackBaseOffsetSeconds = 0;
    bool isTimelineSeekInProgress = false;
};

} // namespace vz
