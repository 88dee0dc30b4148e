#pragma once
// The playing queue timeline's bookkeeping: the item that plays, its attempts, where items start, measured
// durations, the offset of the playing item, seeks, sentence steps and navigation, and the items whose
// prepared audio no longer matches the engine or voice.

#include "Vevozozu/app-state/records/CaptureRecords.h"
#include "Vevozozu/chunking/ReadNowPlaybackLocation.h"
#include "platform/async/Task.h"

#include <QHash>
#include <QObject>
#include <QSet>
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
    std::optional<QUuid> activeTimelineSeekHandoffID;
    bool activeTimelineSeekPreservesPause = false;
    std::optional<PendingSentenceStepTarget> pendingSentenceStepTarget;
    TaskHandle<> pendingTimelineNavigationTask;
    bool restoresIdlePlaylistPlayerAfterTimelineCleanup = false;
    QSet<QUuid> voiceInvalidatedQueueItemIDs;
};

} // namespace vz
