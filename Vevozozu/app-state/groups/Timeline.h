#pragma once
// What the playing queue timeline shows the subsystems around it: the item that plays, its attempts, where
// items start, measured durations, the offset of the playing item, whether a seek is in flight and the
// seek's navigation. The seek's hand-off, a sentence step's target, the items whose voice is checked
// before they play and the idle player's return are the queue timeline's own, behind its operations.

#include "Vevozozu/app-state/records/CaptureRecords.h"
#include "Vevozozu/chunking/ReadNowPlaybackLocation.h"
#include "platform/async/Task.h"

#include <QHash>
#include <QObject>
#include <QUuid>
#include <optional>

namespace vz {

class Timeline : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QHash<QUuid, ReadNowPlaybackLocation> initialPlaybackLocationByItemID;
    std::optional<QUuid> currentPlaybackItemID;
    QHash<QUuid, QUuid> playbackAttemptIDByItemID;
    QHash<QUuid, double> measuredPlaybackDurationSecondsByItemID;
    double currentPlaybackBaseOffsetSeconds = 0;
    bool isTimelineSeekInProgress = false;
    TaskHandle<> pendingTimelineNavigationTask;
};

} // namespace vz
