#pragma once
// What the coordinator knows of the session it runs now: its task, identity, pause and stop state and
// the parts the session shares with it. Every field is absent, false or 0 between sessions; the
// coordinator sets and clears them field by field, in the order its operations need. Main thread only.

#include "Vevozozu/chunking/ReadNowPredictiveSession.h"
#include "Vevozozu/playback-coordinator/DetailedPlaybackTraceRecorder.h"
#include "Vevozozu/playback-coordinator/ReadNowPlaybackRecords.h"
#include "platform/async/Async.h"

#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace vz {

struct ActiveSessionRecord {
    std::optional<TaskHandle<>> task; // present while a session runs
    std::shared_ptr<ReadNowPredictiveSession> predictive;
    std::shared_ptr<ReadNowReevaluationTimer> reevaluationTimer;
    std::optional<SessionTerminationReason> terminationReason;
    bool stopRequested = false;
    bool didPause = false;
    bool isPaused = false;
    std::optional<QUuid> pauseRequestID;
    qint64 modelWorkCount = 0; // open units of engine work
    bool needsPreparationAfterSuspension = false;
    std::optional<QUuid> requestID;
    std::optional<QString> backendID;
    std::optional<QUuid> generation; // absent: nothing the session does reaches a caller
    ReadNowPlaybackEventHandler onEvent;
    std::shared_ptr<DetailedPlaybackTraceRecorder> traceRecorder;

    bool isGeneration(const QUuid& other) const { return generation && *generation == other; }
    void clearPause()
    {
        isPaused = false;
        pauseRequestID.reset();
    }
};

} // namespace vz
