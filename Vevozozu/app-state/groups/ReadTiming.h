#pragma once
// How fast read actions turn into audible sound: the action's start and timing owner, the measured
// hand-off and first-sound latencies, and the adaptive-buffering snapshots of the read that plays. The
// read-action clock writes the measurement through the operations below; diagnostics read it.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/app-state/records/CaptureRecords.h"
#include "Vevozozu/chunking/ReadNowAdaptiveDiagnostics.h"

#include <QDateTime>
#include <optional>

namespace vz {

// A read action's wait for sound, in seconds from its start: to the session's hand-off, to the first
// audio scheduled and to the first output heard.
struct ReadActionLatencies {
    std::optional<double> handoffSeconds;
    std::optional<double> firstAudibleOutputSeconds;
    std::optional<double> firstAudioScheduledSeconds;
    bool operator==(const ReadActionLatencies&) const = default;
};

class ReadTiming : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(std::optional<ReadNowAdaptivePlaybackSnapshot>, adaptivePlaybackSnapshot,
                  setAdaptivePlaybackSnapshot)
    VZ_OBSERVABLE(bool, firstSoundConfirmationTimedOut, setFirstSoundConfirmationTimedOut)
    VZ_OBSERVABLE(qint64, firstSoundDiagnosticsRevision, setFirstSoundDiagnosticsRevision)
    VZ_OBSERVABLE(std::optional<ReadNowAdaptivePlaybackSnapshot>, currentPlaybackTimingSnapshot,
                  setCurrentPlaybackTimingSnapshot)

public:
    using QObject::QObject;

    // The start a read action stamps, until a playback session adopts it.
    const std::optional<QDateTime>& pendingReadActionStartedAt() const
    {
        return m_pendingReadActionStartedAt;
    }
    void stampPendingReadAction(const QDateTime& at) { m_pendingReadActionStartedAt = at; }
    void clearPendingReadAction() { m_pendingReadActionStartedAt.reset(); }

    // The timed read action, from the session that adopted its start (or the play a paused voice change
    // waits for) to its attempt's end.
    const std::optional<ReadActionTimingOwner>& readActionTimingOwner() const
    {
        return m_readActionTimingOwner;
    }
    void setReadActionTimingOwner(const ReadActionTimingOwner& owner) { m_readActionTimingOwner = owner; }
    void clearReadActionTimingOwner() { m_readActionTimingOwner.reset(); }
    // With an owner only: its attempt moves on to a new session of its item (a seek's hand-off, or the
    // session a from-play owner waited for), it starts, or its audio was scheduled before the start.
    void setTimingOwnerAttempt(const std::optional<QUuid>& attemptID)
    {
        Q_ASSERT(m_readActionTimingOwner);
        m_readActionTimingOwner->playbackAttemptID = attemptID;
    }
    void startTimingOwner(const QDateTime& at)
    {
        Q_ASSERT(m_readActionTimingOwner);
        m_readActionTimingOwner->startedAt = at;
    }
    void markTimingOwnerScheduledAudioBeforeStart()
    {
        Q_ASSERT(m_readActionTimingOwner);
        m_readActionTimingOwner->scheduledAudioBeforeStart = true;
    }

    // The attempt a read action queued, whose session has not started yet.
    const std::optional<QUuid>& awaitingReadActionTimingAttemptID() const
    {
        return m_awaitingReadActionTimingAttemptID;
    }
    void awaitReadActionTiming(const QUuid& attemptID) { m_awaitingReadActionTimingAttemptID = attemptID; }
    void stopAwaitingReadActionTiming() { m_awaitingReadActionTimingAttemptID.reset(); }

    // The timed read action's figures; they end with its owner.
    const ReadActionLatencies& latestReadActionLatencies() const { return m_latest; }
    void recordActionHandoff(double seconds) { m_latest.handoffSeconds = seconds; }
    // The first-sound figures count for the read that plays too.
    void recordFirstAudioScheduled(double seconds)
    {
        m_latest.firstAudioScheduledSeconds = seconds;
        m_current.firstAudioScheduledSeconds = seconds;
    }
    void recordFirstAudibleOutput(double seconds)
    {
        m_latest.firstAudibleOutputSeconds = seconds;
        m_current.firstAudibleOutputSeconds = seconds;
    }
    void clearLatestReadActionLatencies() { m_latest = {}; }

    // The figures of the read that plays, which its previous-read record keeps after the owner ends.
    const ReadActionLatencies& currentPlaybackLatencies() const { return m_current; }
    void adoptLatestAsCurrentPlaybackLatencies() { m_current = m_latest; }
    void clearCurrentPlaybackLatencies() { m_current = {}; }

private:
    std::optional<QDateTime> m_pendingReadActionStartedAt;
    std::optional<ReadActionTimingOwner> m_readActionTimingOwner;
    std::optional<QUuid> m_awaitingReadActionTimingAttemptID;
    ReadActionLatencies m_latest;
    ReadActionLatencies m_current;
};

} // namespace vz
