#pragma once
// Test support: the smallest behaviour of the queue timeline's neighbours over the state itself, for the
// tests of the timeline and of the folders above it (the application's own neighbours are LiveTimelineHost
// and the parts PlaybackCore connects): the replay-audio cache is the real one over the state's stores, an
// item's text is read back as it is and its voice always resolves, the recorder keeps only its attempt
// mapping, and no player panel shows the idle reading. The read-action clock is the given one when there is
// one; otherwise only the pending stamp is kept.

#include "Vevozozu/app-state/records/CaptureRecords.h"
#include "Vevozozu/playlist/QueueItem.h"
#include "Vevozozu/queue-timeline/PlaybackEventStatus.h"
#include "Vevozozu/read-policies/tests/support/QuietReadActionTiming.h"
#include "Vevozozu/replay-cache/PlaylistAudioCacheCoordinator.h"
#include "platform/async/Task.h"

#include <QList>
#include <memory>

namespace vz {

class AppState;

// Keeps only the pending stamp and ends the owner: the clock without the read actions' latencies.
class StandInReadActionTiming final : public QuietReadActionTiming {
public:
    explicit StandInReadActionTiming(AppState& state) : m_state(state) {}
    void beginReadActionTiming() override;
    void cancelPendingReadActionTiming() override;
    void finishReadActionTiming() override;
    void abandonReadActionTiming() override { finishReadActionTiming(); }

private:
    AppState& m_state;
};

class StandInTimelineNeighbors : public PlaybackEventStatusHost {
public:
    explicit StandInTimelineNeighbors(AppState& state);
    // The clock the timeline and its status step over these neighbours drive.
    ReadActionTimingRecording& readActionTiming() const { return *m_readActionTiming; }

    // An item as it plays: its text read back (textUnavailable when it cannot be), its voice always
    // resolved.
    virtual Result<QueueItem, PlaylistStoreError> queueItemResolvedForPlayback(const QueueItem& item,
                                                                               bool locksSettings);
    virtual Task<bool> resolveInvalidatedVoice(QueueItem item);

    // The recorder, as the timeline tells it.
    void recordDeveloperPlaybackAttemptStarted(const QUuid& itemID, ContentSource entryPoint,
                                               const QString& backendID);
    void recordDeveloperPlaybackAttemptTerminal(const QUuid& itemID, FlightRecorderAttemptOutcome outcome);

    // Text inspection: no player panel shows the idle reading.
    bool refreshIdleHugeReadingRequest() override { return false; }
    // The status step's player, clock and recorder over the state: the player shows the playing chunk's
    // text, the idle transport clears at a session's start, the clock hears of each step and the
    // recorder's attempts end.
    void attachStatus(PlaybackEventStatus& status);
    // The recorder's attempt of the item ends; none is open without an item.
    void recordDeveloperPlaybackAttemptEnded(const std::optional<QUuid>& itemID,
                                             FlightRecorderAttemptOutcome outcome);

    // The replay-audio cache the timeline over this is given.
    PlaylistAudioCacheCoordinator cache;

    // The attempts opened while recording is on, as the flight recorder keeps them.
    QHash<QUuid, QUuid> flightAttemptIDs;

protected:
    AppState& m_state;

private:
    std::shared_ptr<ReadActionTimingRecording> m_readActionTiming;
};

} // namespace vz
