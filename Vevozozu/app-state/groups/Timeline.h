#pragma once
// What the playing queue timeline shows the subsystems around it: the item that plays, its attempts (the
// player's clock, read timing and the buffering reset match events against them), the offset of the
// playing item and whether a seek is in flight. Only the queue timeline writes them. Where items start,
// their measured durations, the seek's hand-off and navigation, a sentence step's target, the items whose
// voice is checked before they play and the idle player's return are the queue timeline's own, behind its
// operations.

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

    // The item that plays or is paused; none between reads.
    const std::optional<QUuid>& currentPlaybackItemID() const { return m_currentPlaybackItemID; }
    void setCurrentPlaybackItemID(const std::optional<QUuid>& itemID) { m_currentPlaybackItemID = itemID; }
    // Where in the playing item its running chunk (or a sentence step's target) starts, in seconds.
    double currentPlaybackBaseOffsetSeconds() const { return m_currentPlaybackBaseOffsetSeconds; }
    void setCurrentPlaybackBaseOffsetSeconds(double seconds) { m_currentPlaybackBaseOffsetSeconds = seconds; }
    // From a seek's start until its new session starts or the seek fails.
    bool isTimelineSeekInProgress() const { return m_isTimelineSeekInProgress; }
    void setIsTimelineSeekInProgress(bool inProgress) { m_isTimelineSeekInProgress = inProgress; }

    // The attempt the item's session was started under; none once its session ended or was dropped.
    std::optional<QUuid> playbackAttemptID(const QUuid& itemID) const;
    // Whether some item's session still runs under the attempt.
    bool isPlaybackAttemptRunning(const QUuid& attemptID) const;
    bool hasPlaybackAttempts() const { return !m_playbackAttemptIDByItemID.isEmpty(); }
    // The queue timeline's alone: a session starts under a fresh attempt, and forgetting the attempt
    // silences its late events.
    void startPlaybackAttempt(const QUuid& itemID, const QUuid& attemptID);
    void forgetPlaybackAttempt(const QUuid& itemID) { m_playbackAttemptIDByItemID.remove(itemID); }
    void forgetPlaybackAttempts() { m_playbackAttemptIDByItemID.clear(); }

private:
    std::optional<QUuid> m_currentPlaybackItemID;
    double m_currentPlaybackBaseOffsetSeconds = 0;
    bool m_isTimelineSeekInProgress = false;
    QHash<QUuid, QUuid> m_playbackAttemptIDByItemID;
};

} // namespace vz
