#pragma once
// Test support: the smallest behaviour of read start's neighbours over the state itself, for the tests of
// read start and of the folders above it (the application's own neighbours are LiveReadStartHost and
// LiveTimelineHost): the text passes unprepared, the voice selection is left as it is, the Playlist saves
// the read as a one-segment item in its store, the replay-audio cache is the real one over the state's
// stores, a stop interrupts the coordinator, the recorder keeps only its attempt mapping, the timeline
// appends and marks the started item as playing, and a session restore from one of its reads is refused. The
// read-action clock is the given one when there is one; otherwise only the pending stamp is kept.

#include "Vevozozu/read-start/PlaybackEventStatus.h"
#include "Vevozozu/read-start/ReadActionTimingRecording.h"
#include "Vevozozu/read-start/ReadStart.h"
#include "Vevozozu/read-start/ReadStartHost.h"
#include "Vevozozu/replay-cache/PlaylistAudioCacheCoordinator.h"

#include <QList>
#include <memory>

namespace vz {

class AppState;

// Keeps only the pending stamp and ends the owner: the clock without the read actions' latencies.
class StandInReadActionTiming final : public ReadActionTimingRecording {
public:
    explicit StandInReadActionTiming(AppState& state) : m_state(state) {}
    void beginReadActionTiming() override;
    void cancelPendingReadActionTiming() override;
    void adoptReadActionTiming(const std::optional<QUuid>&, const std::optional<QUuid>&,
                               const std::optional<QDateTime>&, bool) override
    {
    }
    void startReadActionTimingFromPlay() override {}
    void beginFirstAudibleConfirmation() override {}
    void cancelFirstSoundConfirmation() override {}
    void finishReadActionTiming() override;
    void abandonReadActionTiming() override { finishReadActionTiming(); }
    void restartReadActionTimingFromPlay(const std::optional<QUuid>&) override {}
    void cancelUnstartedReadActionTiming(const std::optional<QUuid>&) override {}

private:
    AppState& m_state;
};

class StandInReadStartHost : public ReadStartHost, public PlaybackEventStatusHost {
public:
    explicit StandInReadStartHost(AppState& state);
    void setReadActionTiming(std::shared_ptr<ReadActionTimingRecording> timing)
    {
        m_readActionTiming = std::move(timing);
    }
    ReadActionTimingRecording& readActionTiming() const { return *m_readActionTiming; }

    // What read start tells its neighbours lands in the stand-in's own steps below, connected until read
    // start goes.
    void follow(ReadStart& readStart);

    QString prepareSpeechText(const QString& text, const QString& sourceDescription) override;
    Task<std::optional<PlaylistReadSave>>
    addReadToPlaylist(const ReadNowPlaybackRequest& request, const QString& text,
                      const std::optional<QString>& originalSourceText,
                      const std::optional<QUuid>& playlistItemID) override;
    bool performExplicitReadNowStop(std::function<void()> completed) override;
    Task<bool> restoreHistorySession(const PendingHistoryPlaybackIntent& intent,
                                     ReadNowConflictMode conflictMode) override;
    Task<void> repairHistoryDurations(const QHash<QUuid, double>& validatedTotalDurationByEntryID) override;
    std::optional<QString> loadCachedOriginalAudio(const QList<HistoryEntry>& entries,
                                                   bool persistentCachingAllowed) override;
    Task<void> retireRuntimeOfOtherBackend(const QString& keepingBackendID) override;
    Result<QueueItem, PlaylistStoreError> queueItemResolvedForPlayback(const QueueItem& item,
                                                                       bool locksSettings) override;
    Task<bool> resolveInvalidatedVoice(QueueItem item) override;
    int retiredRuntimes = 0;

    // Read start's signals: the read-action clock, the recorder and the stand-in's timeline.
    virtual void beginReadActionTiming();
    virtual void cancelPendingReadActionTiming();
    void recordDeveloperPlaybackAttemptStarted(const QUuid& itemID, ContentSource entryPoint,
                                               const QString& backendID);
    void recordDeveloperPlaybackAttemptTerminal(const QUuid& itemID, FlightRecorderAttemptOutcome outcome);
    virtual void clearTimelinePlaybackState();
    virtual void insertQueueItem(const QueueItem& item, qsizetype position);
    virtual void startQueueLookahead() {}
    virtual void scheduleQueueLookaheadIfNeeded(const std::optional<QUuid>& currentItemID) {}
    virtual void playQueueItem(const QueueItem& item, bool appendsToQueue,
                               const std::optional<ReadNowPlaybackLocation>& startingAt);
    virtual void setInitialPlaybackLocation(const QUuid& itemID,
                                            const std::optional<ReadNowPlaybackLocation>& location);
    virtual void invalidateVoiceOf(const QUuid& itemID) { voiceInvalidatedItemIDs.insert(itemID); }

    // Text inspection: no player panel shows the idle reading.
    bool refreshIdleHugeReadingRequest() override { return false; }
    // The status step's player, clock and recorder over the state: the player shows the playing chunk's
    // text, the idle transport clears at a session's start, the clock hears of each step and the
    // recorder's attempts end; the rest waits for its subsystems.
    void attachStatus(PlaybackEventStatus& status);
    // The recorder's attempt of the item ends; none is open without an item.
    void recordDeveloperPlaybackAttemptEnded(const std::optional<QUuid>& itemID,
                                             FlightRecorderAttemptOutcome outcome);

    // The stand-in's timeline: the items whose voice is checked before they play.
    QSet<QUuid> voiceInvalidatedItemIDs;
    // Where each item's session starts when not at its beginning.
    QHash<QUuid, ReadNowPlaybackLocation> initialLocations;
    // The replay-audio cache read start (and the timeline over this) is given.
    PlaylistAudioCacheCoordinator cache;

    // The attempts opened while recording is on, as the flight recorder keeps them.
    QHash<QUuid, QUuid> flightAttemptIDs;

protected:
    AppState& m_state;

private:
    std::shared_ptr<ReadActionTimingRecording> m_readActionTiming;
};

// Read start over the host and its replay-audio cache, with the presenters the state's environment holds.
ReadStart::Dependencies readStartDependencies(AppState& state, std::shared_ptr<StandInReadStartHost> host,
                                              std::shared_ptr<SupportCaptureRegistering> supportCapture);

} // namespace vz
